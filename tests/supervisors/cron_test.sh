#!/usr/bin/env bash
# The documented crontab line, run as cron runs it (/bin/sh, nothing in the environment but cron's
# PATH), just after midnight on 26 May 2026, when yesterday's file answers until today's exists:
# it restarts the service on status 1 only, reports every other status (255, 127 when quillory
# is not where the line says, and 124 when it hangs, with the line's time limit cut to seconds)
# on its output and through logger, and a second run while the first still restarts does nothing.
source "$(dirname "$0")/lib.sh"
faketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -f "$faketime" ] || { echo "libfaketime is not installed"; exit 77; }
command -v flock >/dev/null || { echo "flock is not installed"; exit 77; }

read -r _ _ _ _ _ user command <<<"$(recipe cron)"
[ "$user" = root ] || fail "the line names no user: $user"
[[ $command == *"timeout -k 10 50 /usr/bin/quillory "* ]] ||
  fail "the line gives quillory no time limit"
command=$(in_sandbox <<<"$command" | sed -e "s|/run/lock/|$sandbox/|g" -e "s|timeout -k 10 50 |timeout -k 1 2 |")

# Ahead of cron's PATH, stand-ins for what would act on this host, and nothing else: quillory is
# reached only by the path the line gives. logger records its message. systemctl holds a restart
# while the file "hold" exists, fails while "refuse" exists, and otherwise starts and stops the
# sandbox's service; like systemd, it does not hand the job's descriptors (the lock) to it.
stubs=$sandbox/stubs
logged=$sandbox/logger.calls
mkdir "$stubs"
cat >"$stubs/logger" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>'$logged'
EOF
cat >"$stubs/systemctl" <<EOF
#!/bin/bash
for fd in 3 4 5 6 7 8 9; do eval "exec \$fd>&-"; done
if [ -e '$sandbox/hold' ]; then
  touch '$sandbox/held'
  for ((i = 0; i < 200; i++)); do [ -e '$sandbox/hold' ] || break; sleep 0.05; done
fi
[ -e '$sandbox/refuse' ] && exit 1
exec '$sandbox/bin/systemctl' "\$@"
EOF
chmod +x "$stubs/logger" "$stubs/systemctl"

run_line() {
  env -i PATH="$stubs:/usr/bin:/bin" LD_PRELOAD="$faketime" FAKETIME="@2026-05-26 00:00:30" \
    timeout 30 /bin/sh -c "$command"
}
hide_quillory() { mv "$sandbox/bin/quillory" "$sandbox/quillory.hidden"; }
hang_quillory() {
  hide_quillory
  printf '#!/bin/sh\nexec sleep 30\n' >"$sandbox/bin/quillory"
  chmod +x "$sandbox/bin/quillory"
}
refuse_restarts() { touch "$sandbox/refuse"; }

today=orders-20260526.log
fatal="INFO  [main] Service started\nFATAL [main] pool stopped"
# name | before the run | file written | its lines | systemctl calls | output | logger messages
cases=(
  "start-up line last|:|$today|FATAL [main] pool stopped\nINFO  [main] Service started|||"
  "error last|:|$today|$fatal|restart orders.service||"
  "restart refused|refuse_restarts|$today|$fatal|||-p daemon.err -t quillory-orders restart of orders.service failed"
  "only yesterday's file, error last|:|orders-20260525.log|$fatal|restart orders.service||"
  "only yesterday's file, start-up line last|:|orders-20260525.log|FATAL [main] pool stopped\nINFO  [main] Service started|||"
  "no file of any day|:|orders.log|$fatal||status 255: Unable to access file \"$sandbox/$today\".|-p daemon.err -t quillory-orders status 255: Unable to access file \"$sandbox/$today\"."
  "quillory not found|hide_quillory|$today|$fatal||status 127: timeout: failed to run command '$sandbox/bin/quillory': No such file or directory|-p daemon.err -t quillory-orders status 127: timeout: failed to run command '$sandbox/bin/quillory': No such file or directory"
  "quillory hangs|hang_quillory|$today|$fatal||status 124: |-p daemon.err -t quillory-orders status 124: "
)
for case in "${cases[@]}"; do
  IFS='|' read -r name prepare file lines expected_calls expected_output expected_logged <<<"$case"
  rm -f "$sandbox"/orders-*.log "$sandbox"/orders.log "$calls" "$logged"
  printf '%b\n' "$lines" >"$sandbox/$file"
  $prepare
  output=$(run_line) || fail "$name: the line failed"
  [ -f "$sandbox/quillory.hidden" ] && mv "$sandbox/quillory.hidden" "$sandbox/bin/quillory"
  rm -f "$sandbox/refuse"
  actual_calls=$(cat "$calls" 2>/dev/null || true)
  actual_logged=$(cat "$logged" 2>/dev/null || true)
  [ "$actual_calls" = "$expected_calls" ] || fail "$name: systemctl was called with '$actual_calls'"
  [ "$output" = "$expected_output" ] || fail "$name: cron would mail '$output'"
  [ "$actual_logged" = "$expected_logged" ] || fail "$name: logger was given '$actual_logged'"
  "$sandbox/bin/systemctl" stop orders.service
done

# The lock: while one run restarts the service, the next one does nothing at all; after it, the
# next run checks again and finds the new start-up line.
rm -f "$sandbox"/orders-*.log "$calls" "$logged" "$runs"
printf '%b\n' "$fatal" >"$sandbox/$today"
touch "$sandbox/hold"
run_line >"$sandbox/first.out" &
first=$!
wait_for 10 test -e "$sandbox/held" || fail "the first run did not restart the service"
output=$(run_line) || fail "the second run failed"
[ -z "$output" ] || fail "the second run printed '$output'"
(($(run_count) == 1)) || fail "the second run checked the log while the first held the lock"
rm "$sandbox/hold"
wait "$first" || fail "the first run failed"
[ "$(cat "$calls")" = "restart orders.service" ] || fail "systemctl was called with '$(cat "$calls")'"
# The sandbox's service logs to orders.log; here its start-up line goes to the day's file.
echo "INFO  [main] Service started" >>"$sandbox/$today"
output=$(run_line) || fail "the run after the restart failed"
(($(run_count) == 2)) || fail "the run after the restart did not check the log"
[ "$(cat "$calls")" = "restart orders.service" ] || fail "the run after the restart restarted again"
[ -z "$output$(cat "$logged" 2>/dev/null)" ] || fail "the runs reported '$output'"
echo "the crontab line restarts on 1, reports 255, 127 and 124, and skips a run while one restarts"
