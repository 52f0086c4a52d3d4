#!/usr/bin/env bash
# imports_test.sh OBJDUMP PROGRAM.exe...
# Each program imports DLLs of Windows itself only (so that the one file runs on
# a bare system: the C runtime, winpthread, libstdc++ and libxmp are linked in).
# intro.exe imports exactly the DLLs it draws, plays and times with, and no call
# that starts another program or a pipe to one: it plays its own embedded module
# and runs nothing else (test programs may: GoogleTest's death tests do). Prints
# each program's DLLs; fails on anything else.
set -euo pipefail
objdump=$1
shift
# System32 DLLs a program of ours may use (compared without regard to case).
allowed=" kernel32.dll user32.dll gdi32.dll opengl32.dll glu32.dll winmm.dll msvcrt.dll advapi32.dll "
intro_dlls="gdi32.dll glu32.dll kernel32.dll msvcrt.dll opengl32.dll user32.dll winmm.dll"
# Process creation and pipes, by the names the import table gives them.
forbidden='^(CreateProcess|CreatePipe$|CreateNamedPipe|ShellExecute|WinExec$|_w?popen$|_w?system$|system$|_w?spawn|_w?exec)'
status=0
for program in "$@"; do
    table=$("$objdump" -p "$program")
    dlls=$(awk '/DLL Name:/ { print tolower($3) }' <<<"$table" | sort -u)
    [ -n "$dlls" ] || { echo "imports: $program: no import table found" >&2; status=1; continue; }
    echo "$(basename "$program"): $(echo $dlls)"
    for dll in $dlls; do
        case $allowed in
            *" $dll "*) ;;
            *) echo "imports: $program: needs $dll, which Windows does not ship" >&2; status=1 ;;
        esac
    done
    [ "$(basename "$program")" = intro.exe ] || continue
    if [ "$(echo $dlls)" != "$intro_dlls" ]; then
        echo "imports: $program: imports $(echo $dlls), expected exactly $intro_dlls" >&2
        status=1
    fi
    # The rows of the import tables: hint, ordinal-or-hint number, name.
    calls=$(awk '/DLL Name:/ { inside = 1; next } inside && NF == 3 && $1 ~ /^[0-9a-f]+$/ { print $3 }' <<<"$table" |
        grep -E "$forbidden" || true)
    if [ -n "$calls" ]; then
        echo "imports: $program: imports $(echo $calls), which start programs or pipes" >&2
        status=1
    fi
done
exit $status
