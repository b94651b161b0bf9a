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

# The smoke check of an installed pair of programs: without arguments quillory exits with 255 and
# its usage screen shows VERSION (unless it is empty); on a log that ends in FATAL quillory
# answers 1 and check_quillory CRITICAL. Any words after VERSION run the programs (an emulator,
# wine), and the names are as those take them.
smoke_check() {
  local where=$1 program=$2 plugin=$3 log=$4 version=$5 status out
  local runner=("${@:6}")
  status=0
  out=$("${runner[@]}" "$program" 2>"$work/smoke.err" | tr -d '\r') || status=$?
  [ "$status" = 255 ] || fail "$where: quillory without arguments exits with $status: $(cat "$work/smoke.err")"
  if [ -n "$version" ] && ! grep -qF "Version:          $version (" <<<"$out"; then
    fail "$where: quillory shows no version $version: $out"
  fi
  status=0
  "${runner[@]}" "$program" "$log" -e FATAL -ok "Service started" >/dev/null 2>"$work/smoke.err" || status=$?
  [ "$status" = 1 ] || fail "$where: quillory exits with $status on a log that ends in FATAL: $(cat "$work/smoke.err")"
  status=0
  out=$("${runner[@]}" "$plugin" -f "$log" -e FATAL -o "Service started" 2>"$work/smoke.err" | tr -d '\r') ||
    status=$?
  [ "$status" = 2 ] || fail "$where: check_quillory exits with $status on a log that ends in FATAL: $out $(cat "$work/smoke.err")"
  [[ $out == "QUILLORY CRITICAL - "* ]] || fail "$where: check_quillory reports: $out"
}

# Every file that the README in FOLDER links to is there.
readme_links_hold() {
  local where=$1 folder=$2 target
  [ -f "$folder/README.md" ] || fail "$where holds no README.md in $folder"
  for target in $(grep -oE '\]\([^)#:]+[)#]' "$folder/README.md" | sed -E 's/^\]\(//; s/[)#]$//' | sort -u); do
    [ -e "$folder/$target" ] || fail "$where: README.md links to $target, which is not there"
  done
}
