# Sourced by the tests that run the programs in a world of their own: a folder of the test's in
# $work, removed at the end, holding app.log, whose last line is an error; and expect and
# passed, which compare the programs' answers and end the test.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'Service started\n2026-12-13 09:00:00 FATAL Out of memory\n' >"$work/app.log"

failures=0
expect() { # WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf '%s: expected\n%s\ngot\n%s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
# Ends the test: with SENTENCE when every expectation held, else with status 1.
passed() { # SENTENCE
  [ "$failures" = 0 ] || exit 1
  echo "$1"
}
