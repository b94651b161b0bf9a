#!/usr/bin/env bash
# The documented crontab line, run as cron runs it, just after midnight on 26 May 2026: it
# restarts the service on status 1 only, and prints quillory's message for cron to mail on 255.
source "$(dirname "$0")/lib.sh"
faketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -f "$faketime" ] || { echo "libfaketime is not installed"; exit 77; }

read -r _ _ _ _ _ user command <<<"$(recipe cron)"
[ "$user" = root ] || fail "the line names no user: $user"
command=$(in_sandbox <<<"$command")

# name | file written | its last lines | calls expected | output expected
cases=(
  "start-up line last|orders-20260526.log|FATAL [main] pool stopped\nINFO  [main] Service started||"
  "error last|orders-20260526.log|INFO  [main] Service started\nFATAL [main] pool stopped|restart orders.service|"
  "only yesterday's file|orders-20260525.log|INFO  [main] Service started||Unable to access file \"$sandbox/orders-20260526.log\"."
)
for case in "${cases[@]}"; do
  IFS='|' read -r name file lines expected_calls expected_output <<<"$case"
  rm -f "$sandbox"/orders-*.log "$calls"
  printf '%b\n' "$lines" >"$sandbox/$file"
  output=$(env -i PATH="$sandbox/bin:/usr/bin:/bin" LD_PRELOAD="$faketime" \
    FAKETIME="@2026-05-26 00:00:30" /bin/sh -c "$command") || fail "$name: the line failed"
  actual_calls=$(cat "$calls" 2>/dev/null || true)
  [ "$actual_calls" = "$expected_calls" ] || fail "$name: systemctl was called with '$actual_calls'"
  [ "$output" = "$expected_output" ] || fail "$name: cron would mail '$output'"
  "$sandbox/bin/systemctl" stop orders.service
done
echo "the crontab line restarts on status 1 only and reports 255"
