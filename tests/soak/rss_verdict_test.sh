#!/usr/bin/env bash
# The soak's memory verdict on recorded series of resident memory: what a driver
# frees again must pass, a leak must not, and a series too short to judge says so.
set -u
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/fixtures
failures=0

# fixture                           warm-up  verdict  what it is
cases='
busy_machine_60s.tsv                15       0        a 1 MiB band of orphaned vertex buffers that come and go while 300 other tests run
two_driver_steps_60s.tsv            15       0        two 0.5 MiB steps in a row within a minute, as a CI run showed
half_hour.tsv                       450      0        thirty minutes on an idle machine
sanitizer_quarantine_60s.tsv        15       0        a sanitized build whose allocator quarantine shrinks
leak_64_bytes_a_frame_120s.tsv      30       1        64 bytes lost every frame for two minutes
leak_64_bytes_a_frame_120s.tsv      115      2        only two samples after the warm-up
'
while read -r file warmup expected what; do
    [ -n "$file" ] || continue
    figures=$(awk -v warmup="$warmup" -v limit=4 -v noise=1536 -f "$here/rss_verdict.awk" "$fixtures/$file")
    got=$?
    if [ "$got" = "$expected" ]; then
        echo "ok   $file (warm-up $warmup s): verdict $got, $what"
    else
        echo "FAIL $file (warm-up $warmup s): verdict $got, expected $expected ($what)"
        echo "     $figures"
        failures=$((failures + 1))
    fi
done <<<"$cases"

# A steady leak that stays inside the allowance over a short run is not flagged,
# while the same rate over a longer run is: the allowance is absolute.
series() { awk -v n="$1" -v rate="$2" 'BEGIN { for (t = 0; t <= n; t += 3) printf "%d\t%d\n", t, 120000 + rate * t }'; }
short=$(series 60 20 | awk -v warmup=15 -v limit=4 -v noise=1536 -f "$here/rss_verdict.awk" >/dev/null; echo $?)
long=$(series 600 20 | awk -v warmup=150 -v limit=4 -v noise=1536 -f "$here/rss_verdict.awk" >/dev/null; echo $?)
if [ "$short" = 0 ] && [ "$long" = 1 ]; then
    echo "ok   20 KiB/s: within the allowance over a minute, growth over ten"
else
    echo "FAIL 20 KiB/s: verdict $short over a minute (expected 0), $long over ten (expected 1)"
    failures=$((failures + 1))
fi
exit $((failures > 0))
