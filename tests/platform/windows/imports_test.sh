#!/usr/bin/env bash
# imports_test.sh OBJDUMP PROGRAM.exe...
# Each program imports DLLs of Windows itself only (so that the one file runs on
# a bare system): the C runtime, winpthread, libstdc++ and libxmp are linked in.
# Prints each program's DLLs; fails on any other.
set -euo pipefail
objdump=$1
shift
# System32 DLLs a program of ours may use (compared without regard to case).
allowed=" kernel32.dll user32.dll gdi32.dll opengl32.dll glu32.dll winmm.dll msvcrt.dll advapi32.dll "
status=0
for program in "$@"; do
    dlls=$("$objdump" -p "$program" | awk '/DLL Name:/ { print tolower($3) }' | sort -u)
    [ -n "$dlls" ] || { echo "imports: $program: no import table found" >&2; status=1; continue; }
    echo "$(basename "$program"): $(echo $dlls)"
    for dll in $dlls; do
        case $allowed in
            *" $dll "*) ;;
            *) echo "imports: $program: needs $dll, which Windows does not ship" >&2; status=1 ;;
        esac
    done
done
exit $status
