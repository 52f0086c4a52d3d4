#!/bin/bash
# What a tool leaves on disk when it writes a file: a successful write replaces
# the target (its mode kept, a link kept as a link); a failed one, on a full file
# system or a full device, leaves the previous file byte for byte and no stray
# temporary file; a device or FIFO target is written in place and never removed.
# SIGINT or SIGTERM in the middle of a write ends the tool with 130 or 143 and
# leaves no temporary file; a FIFO reader that leaves gives "Broken pipe" and 1.
# Everything happens inside this test's own temporary folder.
#
#   safe_write.sh TOOL EXECUTABLE FIFO_READER [INPUT]
#
# FIFO_READER is tests/tools/fifo_reader, which holds a FIFO's reader end so that
# the tool is provably in the middle of its write.
#
# TOOL names the row of the table below (how the tool is run, which file it
# writes). A full file system is a small tmpfs mounted in a private mount
# namespace (unshare -m; it vanishes with the test); where that is not allowed,
# a file size limit (ulimit -f) makes the writes fail instead.
set -u
tool=$1
exe=$2
fifo_reader=$3
input=${4:-}
failures=0

fail() {
    echo "FAIL [$tool] $*"
    failures=$((failures + 1))
}

# The table: TARGET is the name of the file a run writes into folder DIR (the one
# these checks look at; for genpictures the first it writes), command_into DIR
# sets the command line that writes it, and run_into DIR runs it. Every output is
# larger than the one-page pipe of fifo_reader plus a byte.
case $tool in
wkoenc) target=out.wko; command_into() { cmd=("$exe" "$input" "$1/$target"); } ;;
wkodec) target=out.png; command_into() { cmd=("$exe" "$input" "$1/$target"); } ;;
genmusic) target=out.xm; command_into() { cmd=("$exe" "$1/$target"); } ;;
genfont) target=out.raw; command_into() { cmd=("$exe" "$input" "$1/$target"); } ;;
genpictures) target=background_left.png; command_into() { cmd=("$exe" "$1"); } ;;
*) echo "unknown tool $tool"; exit 2 ;;
esac
run_into() { command_into "$1"; "${cmd[@]}"; }

# Names in a folder, hidden ones too, one a line.
listing() { (cd "$1" && ls -A | sort); }

# Inside a private mount namespace: a full tmpfs holding the previous file.
if [ "${SAFE_WRITE_FULL_DISK:-}" = inside ]; then
    dir=$SAFE_WRITE_DIR
    mount -t tmpfs -o size=256k tmpfs "$dir" || exit 77
    printf 'previous good file\n' >"$dir/$target"
    cp "$dir/$target" "$SAFE_WRITE_DIR.saved"
    dd if=/dev/zero of="$dir/filler" bs=4096 2>/dev/null
    dd if=/dev/zero of="$dir/filler2" bs=1 2>/dev/null
    before=$(listing "$dir")
    run_into "$dir" >"$SAFE_WRITE_DIR.log" 2>&1
    status=$?
    [ "$status" -eq 1 ] || fail "full disk: exit $status, want 1"
    grep -q "No space left on device" "$SAFE_WRITE_DIR.log" || fail "full disk: says $(cat "$SAFE_WRITE_DIR.log")"
    cmp -s "$dir/$target" "$SAFE_WRITE_DIR.saved" || fail "full disk: the previous file changed"
    [ "$(listing "$dir")" = "$before" ] || fail "full disk: files now $(listing "$dir" | tr '\n' ' ')"
    exit $((failures > 0))
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/safe_write.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# A normal run: what a successful write gives, and the files it makes.
mkdir "$work/reference"
if ! run_into "$work/reference" >"$work/log" 2>&1; then
    echo "FAIL [$tool] the reference run fails:"; sed 's/^/    /' "$work/log"; exit 1
fi
made=$(listing "$work/reference")
reference=$work/reference/$target

# Replacing a file: new bytes, the old mode, nothing left over.
mkdir "$work/replace"
printf 'previous good file\n' >"$work/replace/$target"
chmod 640 "$work/replace/$target"
run_into "$work/replace" >"$work/log" 2>&1 || fail "replace: exit $? ($(cat "$work/log"))"
cmp -s "$work/replace/$target" "$reference" || fail "replace: the file is not the new one"
[ "$(stat -c %a "$work/replace/$target")" = 640 ] || fail "replace: mode now $(stat -c %a "$work/replace/$target")"
[ "$(listing "$work/replace")" = "$made" ] || fail "replace: files $(listing "$work/replace" | tr '\n' ' ')"

# Through a link: the file it names is replaced, the link stays.
mkdir -p "$work/link" "$work/linked"
printf 'previous good file\n' >"$work/linked/file"
ln -s ../linked/file "$work/link/$target"
run_into "$work/link" >"$work/log" 2>&1 || fail "link: exit $? ($(cat "$work/log"))"
[ -L "$work/link/$target" ] || fail "link: the link was replaced"
cmp -s "$work/linked/file" "$reference" || fail "link: the linked file is not the new one"
[ "$(listing "$work/linked")" = file ] || fail "link: files beside the linked one: $(listing "$work/linked" | tr '\n' ' ')"

# A full device behind a link: the write fails, the link and the device stay.
if [ -w /dev/full ]; then
    mkdir "$work/full"
    ln -s /dev/full "$work/full/$target"
    run_into "$work/full" >"$work/log" 2>&1
    status=$?
    [ "$status" -eq 1 ] || fail "/dev/full: exit $status, want 1"
    grep -q "No space left on device" "$work/log" || fail "/dev/full: says $(cat "$work/log")"
    [ -L "$work/full/$target" ] && [ "$(readlink "$work/full/$target")" = /dev/full ] ||
        fail "/dev/full: the link is gone"
    [ -c /dev/full ] || fail "/dev/full is no longer a device"
    [ "$(listing "$work/full")" = "$target" ] || fail "/dev/full: files $(listing "$work/full" | tr '\n' ' ')"
fi

# /dev/null behind a link: written in place, the link stays.
mkdir "$work/null"
ln -s /dev/null "$work/null/$target"
run_into "$work/null" >"$work/log" 2>&1 || fail "/dev/null: exit $? ($(cat "$work/log"))"
[ -L "$work/null/$target" ] || fail "/dev/null: the link is gone"
[ "$(listing "$work/null")" = "$made" ] || fail "/dev/null: files $(listing "$work/null" | tr '\n' ' ')"

# A FIFO: written in place, whole, and still a FIFO.
mkdir "$work/fifo"
mkfifo "$work/fifo/$target"
cat "$work/fifo/$target" >"$work/fifo.read" &
reader=$!
run_into "$work/fifo" >"$work/log" 2>&1 || fail "FIFO: exit $? ($(cat "$work/log"))"
wait "$reader"
[ -p "$work/fifo/$target" ] || fail "FIFO: no longer a FIFO"
cmp -s "$work/fifo.read" "$reference" || fail "FIFO: the reader got other bytes"
[ "$(listing "$work/fifo")" = "$made" ] || fail "FIFO: files $(listing "$work/fifo" | tr '\n' ' ')"

# start_reader MODE FIFO: fifo_reader on FIFO, returning once it has the FIFO
# open and shrunk; its lines are then read from $reader_out. stop_reader waits
# for it to end (it does once the writer has closed the FIFO).
start_reader() {
    coproc reader { exec "$fifo_reader" "$@"; }
    reader_pid=$reader_PID
    exec {reader_out}<&"${reader[0]}"
    local said
    read -r said <&"$reader_out"
    [ "$said" = open ] || fail "fifo_reader $*: says '$said'"
}
stop_reader() {
    wait "$reader_pid" || fail "fifo_reader failed"
    exec {reader_out}<&-
}

# Stopped in the middle of writing into a FIFO whose reader has stopped reading:
# the signal ends the blocked write, the tool ends with 128 + the signal and
# leaves nothing beside the FIFO. (A regular target's temporary file goes the
# same way: OutputFileTest stops a write in each of its steps.)
for stop in INT:130 TERM:143; do
    signal=${stop%:*} want=${stop#*:}
    dir=$work/stop$signal
    mkdir "$dir"
    mkfifo "$dir/$target"
    start_reader hold "$dir/$target"
    command_into "$dir"
    "${cmd[@]}" >"$work/log" 2>&1 &
    writer=$!
    read -r said <&"$reader_out"
    [ "$said" = stalled ] || fail "SIG$signal: the reader says '$said'"
    kill -s "$signal" "$writer"
    # A tool that ignores the signal would stay blocked for good: give it a minute.
    for ((tenths = 0; tenths < 600; ++tenths)); do
        kill -0 "$writer" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$writer" 2>/dev/null; then
        fail "SIG$signal mid-write: the tool is still running a minute later"
        kill -s KILL "$writer"
    fi
    wait "$writer"
    status=$?
    stop_reader
    [ "$status" -eq "$want" ] || fail "SIG$signal mid-write: exit $status, want $want ($(cat "$work/log"))"
    signo=$(kill -l "$signal")
    grep -q "^$tool: .*: stopped by signal $signo\$" "$work/log" ||
        fail "SIG$signal mid-write: says $(cat "$work/log")"
    [ -p "$dir/$target" ] || fail "SIG$signal mid-write: the FIFO is gone"
    [ "$(listing "$dir")" = "$target" ] || fail "SIG$signal mid-write: files $(listing "$dir" | tr '\n' ' ')"
done

# A FIFO whose reader leaves in the middle of the output: a write error.
mkdir "$work/gone"
mkfifo "$work/gone/$target"
start_reader leave "$work/gone/$target"
run_into "$work/gone" >"$work/log" 2>&1
status=$?
stop_reader
[ "$status" -eq 1 ] || fail "reader left: exit $status, want 1 ($(cat "$work/log"))"
grep -q "^$tool: $work/gone/$target: Broken pipe\$" "$work/log" || fail "reader left: says $(cat "$work/log")"
[ -p "$work/gone/$target" ] || fail "reader left: the FIFO is gone"
[ "$(listing "$work/gone")" = "$target" ] || fail "reader left: files $(listing "$work/gone" | tr '\n' ' ')"

# A full file system: the previous file stays as it was.
mkdir "$work/disk"
if [ "$(id -u)" -eq 0 ]; then namespace=(unshare -m); else namespace=(unshare -rm); fi
SAFE_WRITE_FULL_DISK=inside SAFE_WRITE_DIR=$work/disk "${namespace[@]}" bash "$0" "$@"
status=$?
if [ "$status" -eq 77 ] || [ "$status" -eq 1 -a ! -e "$work/disk.log" ]; then
    # No mount allowed here: a size limit makes the writes fail the same way.
    echo "note [$tool]: no tmpfs could be mounted; a file size limit stands in for a full disk"
    printf 'previous good file\n' >"$work/disk/$target"
    cp "$work/disk/$target" "$work/disk.saved"
    before=$(listing "$work/disk")
    (trap '' XFSZ; ulimit -f 1; run_into "$work/disk") >"$work/log" 2>&1
    status=$?
    [ "$status" -eq 1 ] || fail "size limit: exit $status, want 1"
    grep -q "File too large" "$work/log" || fail "size limit: says $(cat "$work/log")"
    cmp -s "$work/disk/$target" "$work/disk.saved" || fail "size limit: the previous file changed"
    [ "$(listing "$work/disk")" = "$before" ] || fail "size limit: files $(listing "$work/disk" | tr '\n' ' ')"
elif [ "$status" -ne 0 ]; then
    fail "full disk (see above)"
fi

[ "$failures" -eq 0 ] && echo "[$tool] every write left the disk as it should"
exit $((failures > 0))
