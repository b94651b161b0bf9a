#!/usr/bin/env bash
# monit, with the documented entry: it restarts the service when its log ends with an error, with
# the deciding line in the event; it alerts, and never restarts, on a failed check or any other
# status; it gives up on a service that dies right after its start, after three restarts; and
# with the start program for a Type=simple service it restarts once, not every cycle.
source "$(dirname "$0")/lib.sh"
command -v monit >/dev/null || { echo "monit is not installed"; exit 77; }

monitrc=$sandbox/monitrc
monit_pid=
stop_monit() {
  [ -n "$monit_pid" ] || return 0
  kill "$monit_pid" 2>/dev/null || true
  wait "$monit_pid" 2>/dev/null || true
  monit_pid=
}
finish() {
  local status=$?
  stop_monit
  ((status == 0)) || { echo "monit's log:"; cat "$sandbox/monit.log" "$sandbox/monit.out" "$calls" 2>/dev/null || true; } >&2
  cleanup_sandbox
}
trap finish EXIT

# A one-second cycle, every file of monit's in the sandbox, and its control interface on a socket
# there; then the entry. A fresh monit has no state from the last one.
start_monit() {
  stop_monit
  cat >"$monitrc" <<EOF
set daemon 1
set log $sandbox/monit.log
set pidfile $sandbox/monit.pid
set idfile $sandbox/monit.id
set statefile $sandbox/monit.state
set httpd unixsocket $sandbox/monit.sock
    allow localhost
EOF
  printf '%s\n' "$1" >>"$monitrc"
  chmod 600 "$monitrc"
  rm -f "$sandbox/monit.state"
  monit -t -c "$monitrc" >/dev/null || fail "monit rejects the entry"
  # In the foreground, and ended by timeout should this script be killed before it can end it.
  timeout 60 monit -I -c "$monitrc" >>"$sandbox/monit.out" 2>&1 &
  monit_pid=$!
}

# A verdict is acted on by the time the check after it starts.
after_runs() {
  local target=$(($(run_count) + $1))
  wait_for 15 runs_reached "$target" || fail "monit ran quillory too seldom"
}
runs_reached() { (($(run_count) >= $1)); }
service_restarted() {
  local pid
  pid=$(service_pid)
  [ -n "$pid" ] && [ "$pid" != "$1" ]
}
starts() { grep -c '^start ' "$calls" 2>/dev/null || true; }
logged() { grep -qF -- "$1" "$sandbox/monit.log"; }
entry=$(recipe monit | in_sandbox)

# The service logs its start, then FATAL on SIGUSR1: one restart, with the FATAL line in the event.
"$sandbox/bin/systemctl" start orders.service
first=$(service_pid)
start_monit "$entry"
after_runs 3
[ "$(service_pid)" = "$first" ] || fail "monit restarted a service whose log ends with its start"

kill -USR1 "$first"
wait_for 15 service_restarted "$first" || fail "monit did not restart the service after FATAL"
second=$(service_pid)
kill -0 "$second" || fail "the restarted service is not running"
kill -0 "$first" 2>/dev/null && fail "the old service still runs"
logged "FATAL [main] Worker pool stopped after an unrecoverable error]" \
  || fail "the event of the restart does not carry the deciding line"
after_runs 3
[ "$(service_pid)" = "$second" ] || fail "monit restarted the service again after its start"

# A log that cannot be read is a failed check, and a wrapper whose program is gone gives 127:
# an alert each, with the reason, never a restart.
rm "$sandbox/orders.log"
wait_for 15 logged "status failed (255) -- " || fail "monit did not report status 255"
logged "Unable to access file \"$sandbox/orders.log\"." || fail "the 255 alert lacks quillory's reason"
after_runs 2
mv "$sandbox/bin/quillory" "$sandbox/quillory.wrapper"
printf '#!/bin/sh\nexec %s/gone/quillory "$@"\n' "$sandbox" >"$sandbox/bin/quillory"
chmod +x "$sandbox/bin/quillory"
wait_for 15 logged "status failed (127) -- " || fail "monit did not report status 127"
mv "$sandbox/quillory.wrapper" "$sandbox/bin/quillory"
after_runs 2
[ "$(service_pid)" = "$second" ] || fail "monit restarted the service on a status other than 1"

# A service that dies right after its start line: monit stops checking it after the third restart.
"$sandbox/bin/systemctl" stop orders.service
cat >"$sandbox/orders-service" <<'EOF'
#!/bin/bash
echo "$(date '+%F %T') INFO  [main] Service started, pid $$" >>"$1"
echo "$(date '+%F %T') FATAL [main] Configuration file is missing" >>"$1"
EOF
"$sandbox/bin/systemctl" start orders.service
rm -f "$calls"
start_monit "$entry"
wait_for 30 logged "service restarted 3 times" || fail "monit did not stop after 3 restarts"
logged "unmonitor" || fail "monit did not unmonitor the service"
sleep 1
unmonitored_runs=$(run_count)
after_cap=$(starts)
sleep 2
((after_cap == 3)) || fail "monit started the service $after_cap times before it gave up"
(($(starts) == 3 && $(run_count) == unmonitored_runs)) || fail "monit went on after the cap"
# Mended, the service is checked again once monit is told to.
cat >"$sandbox/orders-service" <<'EOF'
#!/bin/bash
echo "$(date '+%F %T') INFO  [main] Service started, pid $$" >>"$1"
trap 'exit 0' TERM
for ((i = 0; i < 600; i++)); do sleep 0.1; done
EOF
"$sandbox/bin/systemctl" restart orders.service
monit -c "$monitrc" monitor orders-log >/dev/null || fail "monit monitor failed"
# The first result may be that of the check left over from the third restart: one more restart.
after_runs 2
monitored_starts=$(starts)
after_runs 2
((monitored_starts <= 4 && $(starts) == monitored_starts)) || fail "monit restarted the mended service"

# A Type=simple service: systemctl start returns at once, the start line comes 1.5 s later.
# With the documented start program monit restarts it once after FATAL, not every cycle.
"$sandbox/bin/systemctl" stop orders.service
cat >"$sandbox/orders-service" <<'EOF'
#!/bin/bash
sleep 1.5
echo "$(date '+%F %T') INFO  [main] Service started, pid $$" >>"$1"
trap 'echo "$(date "+%F %T") FATAL [main] Worker pool stopped after an unrecoverable error" >>"$1"' USR1
trap 'exit 0' TERM
for ((i = 0; i < 600; i++)); do sleep 0.1; done
EOF
cat >"$sandbox/bin/systemctl-simple" <<EOF
#!/bin/bash
[ "\$1" = start ] || exec '$sandbox/bin/systemctl' "\$@"
echo "\$*" >>'$calls'
setsid bash '$sandbox/orders-service' '$sandbox/orders.log' </dev/null >/dev/null 2>&1 &
echo \$! >'$service_pidfile'
EOF
chmod +x "$sandbox/bin/systemctl-simple"
"$sandbox/bin/systemctl-simple" start orders.service
first=$(service_pid)
wait_for 5 grep -q "pid $first\$" "$sandbox/orders.log" || fail "the Type=simple service did not start"
rm -f "$calls"
simple_start=$(recipe monit-start-simple | in_sandbox | sed "s|$sandbox/bin/systemctl |$sandbox/bin/systemctl-simple |")
start_monit "$(while IFS= read -r line; do
  [[ $line == *"start program = "* ]] && line=$simple_start
  printf '%s\n' "$line"
done <<<"$entry")"
after_runs 2
kill -USR1 "$first"
wait_for 15 service_restarted "$first" || fail "monit did not restart the Type=simple service"
after_runs 3
(($(starts) == 1)) || fail "monit started the Type=simple service $(starts) times after one FATAL"
echo "monit restarted on FATAL only, alerted on 255 and 127, and gave up after 3 restarts"
