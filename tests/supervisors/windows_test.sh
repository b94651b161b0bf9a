#!/usr/bin/env bash
# The Task Scheduler script of docs/windows.md, put where the task runs it and run by Wine's cmd,
# with the real quillory.exe where the MSI installs it, then where the ZIP recipe, run as written,
# puts it. On status 1 the script stops and starts the service; on 0 it does nothing; every other
# status, -1 for a failed check and 9009 for a program that is not at its path, and a failed
# net stop or net start each give an event and a history line with the number and what was said.
# net, eventcreate and tar are stand-ins, Windows programs that record their calls.
# The caller sets RECIPES (docs/windows.md), QUILLORY_EXE (quillory.exe), VERSION (the release, as
# the ZIP's name has it), CXX (a compiler for Windows programs) and WINE_TEST_PREFIX (a Wine prefix
# of the test's own; without it a new one is made, which takes a while).
source "$(dirname "$0")/recipes.sh"
: "${QUILLORY_EXE:?}" "${VERSION:?}" "${CXX:?}"
for tool in wine wineserver "$CXX"; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done

sandbox=$(mktemp -d)
windows_path() {
  printf 'Z:%s' "${1//\//\\}"
}
export WINEPREFIX=${WINE_TEST_PREFIX:-$sandbox/wine} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
calls=$sandbox/calls
WINEPATH=$(windows_path "$sandbox/bin")
STUB_CALLS=$(windows_path "$calls")
export WINEPATH STUB_CALLS
drive_c=$WINEPREFIX/drive_c
program_files=$drive_c/Program\ Files
unpacked=$program_files/quillory-$VERSION-win64
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$sandbox" "$drive_c/ProgramData/Quillory" "$drive_c/ProgramData/Orders" "$program_files/Quillory" \
    "$unpacked"
}
trap cleanup EXIT
# The first start makes the prefix, before anything is put into its drive C.
wine cmd /c exit 0 >"$sandbox/wine.out" 2>&1 || fail "wine does not start: $(cat "$sandbox/wine.out")"

# The stand-in appends its name and arguments to STUB_CALLS; when that call begins with STUB_FAIL,
# it says so and exits with 2, as net does. A real Windows program, so that cmd waits for it and
# sees its status.
mkdir "$sandbox/bin"
cat >"$sandbox/stand-in.cpp" <<'EOF'
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(int argc, char** argv) {
  const char* name = argv[0];
  for (const char* p = argv[0]; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  char call[4096];
  snprintf(call, sizeof call, "%.*s", (int)strcspn(name, "."), name);
  for (int i = 1; i < argc; ++i) {
    strncat(call, " ", sizeof call - strlen(call) - 1);
    strncat(call, argv[i], sizeof call - strlen(call) - 1);
  }
  FILE* calls = fopen(getenv("STUB_CALLS"), "ab");
  if (!calls) return 3;
  fprintf(calls, "%s\n", call);
  fclose(calls);
  const char* failing = getenv("STUB_FAIL");
  if (!failing || !*failing || strncmp(call, failing, strlen(failing)) != 0) return 0;
  printf("The stand-in for %s failed.\n", failing);
  return 2;
}
EOF
"$CXX" -static -O -o "$sandbox/bin/net.exe" "$sandbox/stand-in.cpp" >"$sandbox/cxx.out" 2>&1 ||
  fail "building the stand-in: $(cat "$sandbox/cxx.out")"
cp "$sandbox/bin/net.exe" "$sandbox/bin/eventcreate.exe"
cp "$sandbox/bin/net.exe" "$sandbox/bin/tar.exe"

# Where the MSI installs the program (Install.Msi shows it), and the recipes call it.
quillory_call='"C:\Program Files\Quillory\quillory.exe"'
log_path='C:\ProgramData\Orders\Logs\orders.log'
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
mkdir -p "$(dirname "$script")" "$(dirname "$log")"
sed 's/$/\r/' <<<"$text" >"$script"

# name | the log's lines, or - for no log | the call that fails | the calls expected, as a
# pattern | what the history file holds, one string a line, or nothing for no history file
run_cases() {
  local case name lines failing expected_calls expected_history actual_calls
  for case in "$@"; do
    IFS='|' read -r name lines failing expected_calls expected_history <<<"$case"
    rm -f "$calls" "$history" "$log"
    [ "$lines" = - ] || printf '%b\n' "$lines" | sed 's/$/\r/' >"$log"
    (cd "$sandbox" && STUB_FAIL=$failing wine cmd /c "$script_path") >"$sandbox/wine.out" 2>&1 || true
    actual_calls=$(cat "$calls" 2>/dev/null || true)
    # shellcheck disable=SC2053 # the expected calls are a pattern
    [[ $actual_calls == $(printf '%b' "$expected_calls") ]] ||
      fail "$name: the calls were '$actual_calls'; cmd said: $(cat "$sandbox/wine.out")"
    if [ -z "$expected_history" ]; then
      [ ! -e "$history" ] || fail "$name: the history file was written: $(cat "$history")"
      continue
    fi
    while IFS= read -r line; do
      grep -qF "$line" "$history" 2>/dev/null || fail "$name: no '$line' in the history file: $(cat "$history" 2>/dev/null)"
    done <<<"${expected_history//\\n/$'\n'}"
  done
}
restart='net stop Orders\nnet start Orders'
check_failed='eventcreate /t ERROR /l APPLICATION /so Quillory /id 255 /d *'

# As the MSI installs it.
mkdir -p "$program_files/Quillory"
cp "$QUILLORY_EXE" "$program_files/Quillory/quillory.exe"
run_cases \
  "error last|INFO  [main] Service started\nFATAL [main] Worker pool stopped||$restart|" \
  "start-up line last|FATAL [main] Worker pool stopped\nINFO  [main] Service started|||" \
  "log missing|-||${check_failed}[(]quillory exited with -1[)]*|quillory exited with -1:\nUnable to access file \"$log_path\"."
rm -r "$program_files/Quillory"
run_cases "program missing|FATAL [main] Worker pool stopped||${check_failed}[(]quillory exited with 9009[)]*|quillory exited with 9009:"

# As the ZIP recipe installs it, over an earlier release: tar unpacks the folder that the ZIP
# holds (Install.Zip shows what it holds), the rest of the recipe runs as it is written.
mkdir -p "$program_files/Quillory" "$unpacked"
touch "$program_files/Quillory/earlier.txt"
cp "$QUILLORY_EXE" "$unpacked/quillory.exe"
rm -f "$calls"
recipe zip | sed -e "s/VERSION/$VERSION/g" -e 's/$/\r/' >"$sandbox/zip.cmd"
usage=$(cd "$sandbox" && wine cmd /c zip.cmd 2>&1 | tr -d '\r') || true
[ "$(cat "$calls")" = "tar -xf quillory-$VERSION-win64.zip -C C:\\Program Files" ] || fail "the ZIP recipe ran: $(cat "$calls")"
if [ ! -f "$program_files/Quillory/quillory.exe" ] || [ -e "$unpacked" ] || [ -e "$program_files/Quillory/earlier.txt" ]; then
  fail "after the ZIP recipe, C:\\Program Files holds: $(cd "$program_files" && find Quillory quillory-* 2>/dev/null)"
fi
grep -qF "Version:          $VERSION (" <<<"$usage" || fail "the ZIP recipe's last line showed: $usage"
run_cases \
  "net start fails|FATAL [main] Worker pool stopped|net start|$restart\neventcreate /t ERROR /l APPLICATION /so Quillory /id 1 /d *[(]net start Orders exited with 2[)]*|net start Orders exited with 2:\nThe stand-in for net start failed." \
  "net stop fails, net start runs|FATAL [main] Worker pool stopped|net stop|net stop Orders\neventcreate /t ERROR /l APPLICATION /so Quillory /id 1 /d *[(]net stop Orders exited with 2[)]*\nnet start Orders|net stop Orders exited with 2:\nThe stand-in for net stop failed."
echo "the Task Scheduler script, from where the MSI and the ZIP recipe put quillory.exe, restarts on 1 only and logs -1, 9009 and failed net commands with their numbers"
