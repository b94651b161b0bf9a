#!/usr/bin/env bash
# Both programs where libsystemd cannot be loaded (an empty file over it, in a mount namespace of
# their own): a log is checked as anywhere else, and a journal gives 255 / UNKNOWN with the reason.
#   no_systemd_library_test.sh QUILLORY PLUGIN
set -euo pipefail
quillory=$1
plugin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'Service started\n2026-12-13 09:00:00 FATAL Out of memory\n' >"$work/app.log"
library=$(PATH=$PATH:/usr/sbin:/sbin ldconfig -p | awk '$1 == "libsystemd.so.0" { print $NF; exit }')
[ -n "$library" ] || { echo "no libsystemd.so.0 to hide"; exit 1; }
: >"$work/empty"

# Runs "$@" with libsystemd hidden and prints its output and status.
without_libsystemd() {
  timeout 60 unshare -m sh -c 'mount --bind "$0" "$1" || exit 99
shift; "$@"; echo "status $?"' "$work/empty" "$library" "$@" 2>&1
}

failures=0
expect() { # WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf '%s: expected\n%s\ngot\n%s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
expect "quillory on a log" "status 1" "$(without_libsystemd "$quillory" "$work/app.log" -e FATAL -ok 'Service started')"
expect "check_quillory on a log" "status 2" \
  "$(without_libsystemd "$plugin" -f "$work/app.log" -e FATAL -o 'Service started' | tail -n 1)"
reason="the systemd library cannot be loaded: $library: file too short"
expect "quillory on a journal" "Unable to read the journal of unit \"app\": $reason.
status 255" "$(without_libsystemd "$quillory" -unit app -e FATAL | grep -v '^$')"
expect "check_quillory on a journal" "QUILLORY UNKNOWN - Unable to read the journal of unit \"app\": $reason.
status 3" "$(without_libsystemd "$plugin" -u app -e FATAL)"
[ "$failures" = 0 ] && echo "both programs check logs, and refuse a journal in a sentence, without libsystemd"
