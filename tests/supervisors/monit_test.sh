#!/usr/bin/env bash
# monit, with the documented entry, restarts the service when its log ends with an error, and
# leaves it alone when the log ends with the start-up line or cannot be read.
source "$(dirname "$0")/lib.sh"
command -v monit >/dev/null || { echo "monit is not installed"; exit 77; }

monit_pid=
stop_monit() {
  [ -n "$monit_pid" ] || return 0
  kill "$monit_pid" 2>/dev/null || true
  wait "$monit_pid" 2>/dev/null || true
}
finish() {
  local status=$?
  stop_monit
  ((status == 0)) || { echo "monit's log:"; cat "$sandbox/monit.log" "$sandbox/monit.out" "$calls" 2>/dev/null || true; } >&2
  cleanup_sandbox
}
trap finish EXIT

# A one-second cycle, and every file of monit's in the sandbox; no control port.
cat >"$sandbox/monitrc" <<EOF
set daemon 1
set log $sandbox/monit.log
set pidfile $sandbox/monit.pid
set idfile $sandbox/monit.id
set statefile $sandbox/monit.state
EOF
recipe monit | in_sandbox >>"$sandbox/monitrc"
chmod 600 "$sandbox/monitrc"
monit -t -c "$sandbox/monitrc" >/dev/null || fail "monit rejects the entry"

"$sandbox/bin/systemctl" start orders.service
first=$(service_pid)

# In the foreground, and ended by timeout should this script be killed before it can end it.
timeout 90 monit -I -c "$sandbox/monitrc" >"$sandbox/monit.out" 2>&1 &
monit_pid=$!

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

after_runs 3
[ "$(service_pid)" = "$first" ] || fail "monit restarted a service whose log ends with its start"

kill -USR1 "$first"
wait_for 15 service_restarted "$first" || fail "monit did not restart the service after FATAL"
second=$(service_pid)
kill -0 "$second" || fail "the restarted service is not running"
kill -0 "$first" 2>/dev/null && fail "the old service still runs"

# The new start-up line is now the last one: no further restarts.
after_runs 3
[ "$(service_pid)" = "$second" ] || fail "monit restarted the service again after its start"

# A log that cannot be read is a failed check: an alert, never a restart.
rm "$sandbox/orders.log"
wait_for 15 grep -q "status failed (255)" "$sandbox/monit.log" || fail "monit did not report status 255"
after_runs 2
[ "$(service_pid)" = "$second" ] || fail "monit restarted the service on status 255"
echo "monit restarted the service on FATAL only"
