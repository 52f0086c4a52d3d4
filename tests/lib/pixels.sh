# Pixel counts for the test scripts (POSIX sh; source it).
#
#   pixels_differing A B [OPTION...]   prints how many pixels of pictures A and B
#                                      differ (ImageMagick compare -metric AE,
#                                      OPTIONs before the pictures, e.g. -fuzz 2%);
#                                      status 2, with the reason, when it cannot tell
#
# compare writes the count on standard error in a form that changes between
# ImageMagick releases: "0" and "12345" (6.9), "0 (0)" and "12345 (0.188)"
# (7.1), sometimes "1.2345e+06"; it answers 1 when the pictures differ. The
# first field of the first line that starts with a number is the count; any
# other answer is an error, never a count.
pixels_differing() {
    pixels_a=$1
    pixels_b=$2
    shift 2
    pixels_status=0
    pixels_out=$(timeout 30 compare -metric AE "$@" "$pixels_a" "$pixels_b" null: 2>&1) || pixels_status=$?
    if [ "$pixels_status" -gt 1 ]; then
        echo "pixels_differing: compare $pixels_a $pixels_b failed ($pixels_status): $pixels_out" >&2
        return 2
    fi
    printf '%s\n' "$pixels_out" | awk '
        $1 ~ /^[0-9]+(\.[0-9]*)?([eE][-+]?[0-9]+)?$/ { printf "%.0f\n", $1; found = 1; exit }
        END { exit !found }' && return 0
    echo "pixels_differing: no pixel count in compare's answer: $pixels_out" >&2
    return 2
}
