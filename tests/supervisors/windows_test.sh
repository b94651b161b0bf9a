#!/usr/bin/env bash
# The Task Scheduler script of docs/windows.md, put where the task runs it and run by Wine's cmd:
# on status 1 it stops and starts the service, on -1 or any other failed check it writes an event
# and a line to its history file, and on 0 it does nothing. quillory is a stand-in that gives the
# status a case wants, or with QUILLORY_EXE set the real quillory.exe on a real log.
# The caller sets RECIPES (docs/windows.md) and WINE_TEST_PREFIX (a Wine prefix of the test's own;
# without it a new one is made, which takes a while).
source "$(dirname "$0")/recipes.sh"
command -v wine >/dev/null && command -v wineserver >/dev/null || { echo "wine is not installed"; exit 77; }

sandbox=$(mktemp -d)
export WINEPREFIX=${WINE_TEST_PREFIX:-$sandbox/wine} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPATH="Z:${sandbox//\//\\}\\bin"
drive_c=$WINEPREFIX/drive_c
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$sandbox" "$drive_c/ProgramData/Quillory" "$drive_c/ProgramData/Orders" "$drive_c/Program Files/Quillory"
}
trap cleanup EXIT
calls=$sandbox/calls
# The first start makes the prefix, before anything is put into its drive C.
wine cmd /c exit 0 >"$sandbox/wine.out" 2>&1 || fail "wine does not start: $(cat "$sandbox/wine.out")"

quillory_call='"C:\Program Files\Quillory\quillory.exe"'
log_path='C:\ProgramData\Orders\Logs\orders.log'
missing_log_message="Unable to access file \"$log_path\"."
windows_to_unix() {
  local path=${1#C:}
  printf '%s\n' "$drive_c${path//\\//}"
}

script_path=$(recipe schtasks | sed -n 's|.* /tr \([^ ]*\) .*|\1|p')
[ -n "$script_path" ] || fail "the task runs no script"
script=$(windows_to_unix "$script_path")
history=${script%.cmd}.log
text=$(recipe check-orders.cmd)
grep -qF "$quillory_call \"$log_path\"" <<<"$text" || fail "the script does not run $quillory_call on $log_path"
log=$(windows_to_unix "$log_path")

if [ -n "${QUILLORY_EXE:-}" ]; then
  mkdir -p "$drive_c/Program Files/Quillory"
  cp "$QUILLORY_EXE" "$drive_c/Program Files/Quillory/quillory.exe"
else
  # A batch file gives its status back through cmd /c; "call" under Wine always gives 1.
  text=${text//"$quillory_call"/cmd /c Z:${sandbox//\//\\}\\quillory.cmd}
fi
mkdir -p "$(dirname "$script")" "$(dirname "$log")" "$sandbox/bin"
sed 's/$/\r/' <<<"$text" >"$script"

# Wine runs a file with a #! line as a Unix program, so these return to the script as net.exe
# would; a batch file started without "call" would end the script instead.
for command in net sc eventcreate; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$command" "$calls" >"$sandbox/bin/$command.exe"
  chmod +x "$sandbox/bin/$command.exe"
done


# name | the log's lines, or - for no log | the stand-in's status | calls expected, as a pattern
cases=(
  "error last|INFO  [main] Service started\nFATAL [main] Worker pool stopped|1|net stop Orders\nnet start Orders"
  "start-up line last|FATAL [main] Worker pool stopped\nINFO  [main] Service started|0|"
  "log missing|-|-1|eventcreate /t ERROR /l APPLICATION /so Quillory *exited with -1*"
  "255, as a check that failed on Linux reports it|-|255|eventcreate /t ERROR /l APPLICATION /so Quillory *exited with 255*"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name lines status expected_calls <<<"$case"
  rm -f "$calls" "$history" "$log"
  if [ -n "${QUILLORY_EXE:-}" ]; then
    [ "$status" != 255 ] || continue # the real program gives -1
  else
    message="echo $missing_log_message"
    [ "$status" = 0 ] || [ "$status" = 1 ] && message=""
    printf '@echo off\r\n%s\r\nexit /b %s\r\n' "$message" "$status" >"$sandbox/quillory.cmd"
  fi
  [ "$lines" = - ] || printf '%b\n' "$lines" | sed 's/$/\r/' >"$log"

  (cd "$sandbox" && wine cmd /c "$script_path") >"$sandbox/wine.out" 2>&1 || true
  actual_calls=$(cat "$calls" 2>/dev/null || true)
  # shellcheck disable=SC2053 # the expected calls are a pattern
  [[ $actual_calls == $(printf '%b' "$expected_calls") ]] ||
    fail "$name: the calls were '$actual_calls'; cmd said: $(cat "$sandbox/wine.out")"
  if [ "$status" = 0 ] || [ "$status" = 1 ]; then
    [ ! -e "$history" ] || fail "$name: the history file was written: $(cat "$history")"
  else
    grep -qF "quillory exited with $status:" "$history" && grep -qF "$missing_log_message" "$history" ||
      fail "$name: the history file holds: $(cat "$history" 2>/dev/null)"
  fi
done
echo "the Task Scheduler script restarts on 1 only and reports -1 and 255 as failed checks"
