#!/usr/bin/env bash
# Both programs in a mount namespace without /proc, as in a chroot or a hardened unit: they
# take their arguments from main and answer as anywhere else.   no_proc_test.sh QUILLORY PLUGIN
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
quillory=$1
plugin=$2

# Runs "$@" with /proc unmounted and prints its output and status.
without_proc() {
  timeout 60 unshare -m sh -c 'umount -l /proc && ! test -e /proc/self/cmdline || exit 99
"$@"; echo "status $?"' sh "$@"
}

expect "quillory without /proc" "Matched an error string 1 line(s) from the bottom of the file: [2026-12-13 09:00:00 FATAL Out of memory]
Processed 1 lines from the bottom of the file.
Done. Return value is 1.
status 1" "$(without_proc "$quillory" "$work/app.log" -e FATAL -ok 'Service started' -v | sed -n '/^Matched/,$p')"
expect "check_quillory without /proc" "status 2" \
  "$(without_proc "$plugin" -f "$work/app.log" -e FATAL -o 'Service started' | tail -n 1)"
passed "both programs answer without /proc"
