#!/usr/bin/env bash
# The documented timer and oneshot service: the units pass systemd's own check, and the service's
# command restarts orders.service on status 1 only and fails the oneshot unit on 255.
source "$(dirname "$0")/lib.sh"

mkdir "$sandbox/units"
recipe systemd-service >"$sandbox/units/quillory-orders.service"
recipe systemd-timer >"$sandbox/units/quillory-orders.timer"
if command -v systemd-analyze >/dev/null; then
  report=$(systemd-analyze verify "$sandbox"/units/* 2>&1) && [ -z "$report" ] ||
    fail "systemd-analyze verify: $report"
fi

# systemd passes the command to /bin/sh once it has turned each "$$" into "$".
command=$(sed -n 's/^ExecStart=//p' "$sandbox/units/quillory-orders.service" | in_sandbox)
command=${command//\$\$/\$}

# name | last lines of the log ("" for no log) | status of the oneshot unit | systemctl calls
cases=(
  "start-up line last|FATAL [main] pool stopped\nINFO  [main] Service started|0|"
  "error last|INFO  [main] Service started\nERROR [jobs] Out of memory|0|restart orders.service"
  "no log||255|"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name lines expected_status expected_calls <<<"$case"
  rm -f "$sandbox/orders.log" "$calls"
  [ -z "$lines" ] || printf '%b\n' "$lines" >"$sandbox/orders.log"
  status=0
  PATH="$sandbox/bin:$PATH" sh -c "$command" >/dev/null || status=$?
  actual_calls=$(cat "$calls" 2>/dev/null || true)
  [ "$status" = "$expected_status" ] || fail "$name: the unit's status is $status, not $expected_status"
  [ "$actual_calls" = "$expected_calls" ] || fail "$name: systemctl was called with '$actual_calls'"
  "$sandbox/bin/systemctl" stop orders.service
done
echo "the oneshot service restarts on status 1 only"
