# Sourced by the scripts that run ctest. Under CI a skipped test fails the run: a test that a
# missing tool turned into a skip proves nothing, and ctest would exit 0 on it.
no_skips() { # CTEST_LOG
  if [ "${CI:-}" = true ] && grep -q '(Skipped)' "$1"; then
    sed -n '/tests did not run/,$p' "$1"
    echo "$0: tests were skipped; install what they need (scripts/packages/test)" >&2
    exit 1
  fi
}
