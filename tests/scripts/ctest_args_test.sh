#!/usr/bin/env bash
# The ctest arguments run-tests.sh builds from CTEST_ARGS (scripts/lib/ctest_args.sh),
# tried on real ctest: a scratch project with one test per kind of label, and
# for each CTEST_ARGS the tests ctest then selects.
# Usage: ctest_args_test.sh SOURCE_ROOT
set -u
root=$1
. "$root/scripts/lib/ctest_args.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "ctest_args_test: $*" >&2; failures=$((failures + 1)); }

mkdir "$work/project"
cat >"$work/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.18)
project(labels NONE)
enable_testing()
foreach(case "fuzzer:fuzz" "window:e2e" "server:host" "music:e2e,sound" "player:sound")
  string(REPLACE ":" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 labels)
  string(REPLACE "," ";" labels "${labels}")
  add_test(NAME ${name} COMMAND true)
  set_tests_properties(${name} PROPERTIES LABELS "${labels}")
endforeach()
CMAKE
cmake -S "$work/project" -B "$work/build" >/dev/null || { echo "ctest_args_test: cmake failed" >&2; exit 1; }

# CTEST_ARGS ; the tests that run, sorted
while IFS=';' read -r args expected; do
    read -r -a given <<<"$args"
    if ! ctest_args_excluding fuzz "${given[@]}"; then
        fail "\"$args\": refused"
        continue
    fi
    got=$(ctest --test-dir "$work/build" -N "${CTEST_ARGS_COMBINED[@]}" |
        sed -n 's/^ *Test *#[0-9]*: //p' | sort | tr '\n' ' ' | sed 's/ $//')
    [ "$got" = "$expected" ] || fail "CTEST_ARGS=\"$args\" (ctest ${CTEST_ARGS_COMBINED[*]}): ran \"$got\", expected \"$expected\""
done <<'TABLE'
;music player server window
-LE e2e;player server
--label-exclude e2e;player server
--label-exclude=e2e;player server
-LE e2e -LE sound;server
-LE e2e|sound;server
-L host;server
-L sound;music player
-L e2e -L sound;music
-L sound -LE e2e;player
-L fuzz;
-R ^m -LE sound -j 2;
-R r$ -LE host;player
TABLE

# An exclusion without its expression is refused, not passed on to swallow the
# next argument.
out=$(ctest_args_excluding fuzz -L host -LE 2>&1)
status=$?
[ "$status" = 2 ] || fail "a dangling -LE gave status $status, not 2"
grep -q -- "-LE needs a regular expression" <<<"$out" || fail "a dangling -LE said: $out"

[ "$failures" = 0 ] || exit 1
echo "ctest_args_test: ok"
