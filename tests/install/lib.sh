# Sourced by the install tests: how they fail, how they skip for a missing tool, and a work folder
# that is removed when the test ends.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Ends the test as skipped unless every tool named is on the PATH.
need() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
  done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
