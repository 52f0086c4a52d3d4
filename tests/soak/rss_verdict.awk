# Judges a series of resident-memory samples, one "seconds<TAB>KiB" line each.
#
#   awk -v warmup=S -v limit=MIB_PER_HOUR -v noise=KIB -f rss_verdict.awk rss.tsv
#
# Prints one line of figures; exits 0 when memory holds, 1 when it grows, 2 when
# there are too few samples to tell.
#
# Samples before `warmup` seconds are left out. The rest are cut into thirds and
# the floor (lowest sample) of the last third is compared with the floor of the
# first: a leak raises the floor, while a buffer that a driver frees again only
# adds short-lived steps above it. Growth counts when the floor rises by more
# than `noise` KiB and faster than `limit` MiB an hour, both.
$1 >= warmup { n++; t[n] = $1; r[n] = $2 }
END {
    if (n < 6) { printf "RSS: %d samples after the warm-up of %d s, too few to judge\n", n, warmup; exit 2 }
    third = int(n / 3)
    for (i = 1; i <= n; i++) {
        if (i == 1 || r[i] < lo) lo = r[i]
        if (r[i] > hi) hi = r[i]
    }
    for (i = 1; i <= third; i++) {
        if (i == 1 || r[i] < early) early = r[i]
        earlyTime += t[i] / third
    }
    for (i = n - third + 1; i <= n; i++) {
        if (i == n - third + 1 || r[i] < late) late = r[i]
        lateTime += t[i] / third
    }
    growth = late - early                                    # KiB
    perHour = growth / (lateTime - earlyTime) * 3600 / 1024  # MiB an hour
    printf "RSS %d samples from %d s: min %d max %d KiB; floor of the first third %d, of the last %d KiB: %+d KiB (allowance %d) = %.2f MiB/h (limit %s)\n",
           n, warmup, lo, hi, early, late, growth, noise, perHour, limit
    exit (growth > noise && perHour > limit) ? 1 : 0
}
