#!/usr/bin/env bash
# Both programs where libsystemd cannot be loaded (an empty file over it, in a mount namespace of
# their own): a log is checked as anywhere else, and a journal gives 255 / UNKNOWN with the reason.
#   no_systemd_library_test.sh QUILLORY PLUGIN
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
quillory=$1
plugin=$2
library=$(PATH=$PATH:/usr/sbin:/sbin ldconfig -p | awk '$1 == "libsystemd.so.0" { print $NF; exit }')
[ -n "$library" ] || { echo "no libsystemd.so.0 to hide"; exit 1; }
: >"$work/empty"

# Runs "$@" with libsystemd hidden and prints its output and status.
without_libsystemd() {
  timeout 60 unshare -m sh -c 'mount --bind "$0" "$1" || exit 99
shift; "$@"; echo "status $?"' "$work/empty" "$library" "$@" 2>&1
}

expect "quillory on a log" "status 1" "$(without_libsystemd "$quillory" "$work/app.log" -e FATAL -ok 'Service started')"
expect "check_quillory on a log" "status 2" \
  "$(without_libsystemd "$plugin" -f "$work/app.log" -e FATAL -o 'Service started' | tail -n 1)"
reason="the systemd library cannot be loaded: $library: file too short"
expect "quillory on a journal" "Unable to read the journal of unit \"app\": $reason.
status 255" "$(without_libsystemd "$quillory" -unit app -e FATAL | grep -v '^$')"
expect "check_quillory on a journal" "QUILLORY UNKNOWN - Unable to read the journal of unit \"app\": $reason.
status 3" "$(without_libsystemd "$plugin" -u app -e FATAL)"
passed "both programs check logs, and refuse a journal in a sentence, without libsystemd"
