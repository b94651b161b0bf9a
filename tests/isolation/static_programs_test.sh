#!/usr/bin/env bash
# The static programs where nothing else is: in a root that holds only them and a log (through
# EMULATOR, with no root of libraries, for another processor). They check the log, and refuse the
# journal in a sentence.   static_programs_test.sh FOLDER [EMULATOR]
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
folder=$(cd "$1" && pwd)
emulator=${2:-}
cp "$folder/quillory" "$folder/check_quillory" "$work/"

# Runs a program of the root with its arguments, and prints its output and status.
alone() {
  if [ -n "$emulator" ]; then
    (cd "$work" && env -i PATH="$PATH" QEMU_LD_PREFIX=/nonexistent timeout 60 "$emulator" "$work/$1" "${@:2}"; echo "status $?") 2>&1 |
      sed "s|$work||g"
  else
    env -i PATH="$PATH" timeout 60 chroot "$work" "/$1" "${@:2}" 2>&1; echo "status $?"
  fi
}

# The log as the program sees it; the root's folder is taken out of what the programs print.
log=/app.log
[ -z "$emulator" ] || log=$work/app.log
expect "quillory" "Matched an error string 1 line(s) from the bottom of the file: [2026-12-13 09:00:00 FATAL Out of memory]
status 1" "$(alone quillory "$log" -e FATAL -ok 'Service started' -v | grep -E '^(Matched|status)')"
expect "check_quillory" "QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom of /app.log: [2026-12-13 09:00:00 FATAL Out of memory]
status 2" "$(alone check_quillory -f "$log" -e FATAL -o 'Service started' | sed 's/ | .*//')"
reason='this static build cannot read the systemd journal; the Debian package'"'"'s can.'
expect "quillory -unit" "Unable to read the journal of unit \"app\": $reason
status 255" "$(alone quillory -unit app -e FATAL | grep -v '^$')"
expect "check_quillory -u" "QUILLORY UNKNOWN - Unable to read the journal of unit \"app\": $reason
status 3" "$(alone check_quillory -u app -e FATAL)"
passed "the static programs run alone, and refuse the journal in a sentence"
