#!/usr/bin/env bash
# Both programs in a mount namespace without /proc, as in a chroot or a hardened unit: they
# take their arguments from main and answer as anywhere else.   no_proc_test.sh QUILLORY PLUGIN
set -euo pipefail
quillory=$1
plugin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'Service started\n2026-12-13 09:00:00 FATAL Out of memory\n' >"$work/app.log"

# Runs "$@" with /proc unmounted and prints its output and status.
without_proc() {
  timeout 60 unshare -m sh -c 'umount -l /proc && ! test -e /proc/self/cmdline || exit 99
"$@"; echo "status $?"' sh "$@"
}

expected="Matched an error string 1 line(s) from the bottom of the file: [2026-12-13 09:00:00 FATAL Out of memory]
Processed 1 lines from the bottom of the file.
Done. Return value is 1.
status 1"
actual=$(without_proc "$quillory" "$work/app.log" -e FATAL -ok 'Service started' -v | sed -n '/^Matched/,$p')
if [ "$actual" != "$expected" ]; then
  printf 'quillory without /proc: expected\n%s\ngot\n%s\n' "$expected" "$actual"
  exit 1
fi
actual=$(without_proc "$plugin" -f "$work/app.log" -e FATAL -o 'Service started' | tail -n 1)
if [ "$actual" != "status 2" ]; then
  printf 'check_quillory without /proc: expected status 2, got\n%s\n' "$actual"
  exit 1
fi
echo "both programs answer without /proc"
