#!/usr/bin/env bash
# The NRPE recipe of docs/monitoring.md under a real nrpe daemon on the loopback, started here
# with a site's nrpe.cfg that includes the recipe, and asked by check_nrpe from the address that
# the recipe allows (127.0.0.2 stands for the Nagios server): each state, text and performance
# data arrive as the plugin gives them on the log's host; the check runs as NRPE's user, so a log
# that only root may read is UNKNOWN with its name; another address is refused; and the time
# limits nest.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
for tool in nrpe "$check_nrpe"; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

recipe nrpe | sed -e "s|/usr/lib/nagios/plugins/check_quillory|$PLUGIN|g" \
  -e "s|/var/log/orders/|$sandbox/|g" -e "s|192\.0\.2\.10|127.0.0.2|g" >"$sandbox/quillory.cfg"
command_line=$(sed -n 's/^command\[check_orders_log\]=//p' "$sandbox/quillory.cfg")
[ -n "$command_line" ] || fail "the recipe defines no command check_orders_log"

# The plugin ends first, then NRPE kills the command, then check_nrpe gives up.
plugin_timeout=$(sed -nE 's/.* -t ([0-9]+)( .*)?$/\1/p' <<<"$command_line")
command_timeout=$(sed -n 's/^command_timeout=//p' "$sandbox/quillory.cfg")
client_timeout=$(recipe nagios-nrpe-command | sed -nE 's/.*check_nrpe .* -t ([0-9]+)(:[A-Z]+)?( .*)?$/\1/p')
((plugin_timeout < command_timeout && command_timeout < client_timeout)) ||
  fail "the time limits do not nest: plugin $plugin_timeout, nrpe $command_timeout, check_nrpe $client_timeout"

start_nrpe "$sandbox/quillory.cfg"
log=$sandbox/orders.log
ask() {
  local status=0
  out=$("$check_nrpe" -H 127.0.0.1 -p "$NRPE_PORT" -b "$1" -c check_orders_log -t "$client_timeout:UNKNOWN" 2>&1) ||
    status=$?
  printf '%s\n' "$status" "$out"
}

# name | the log's lines | status
cases=(
  "error last|Service started\n2026-12-13 09:00:00 FATAL Out of memory|2"
  "warning string last|Service started\n2026-12-13 09:00:00 WARN Queue is full, 5000 orders waiting|1"
  "start-up line last|2026-12-13 09:00:00 FATAL Out of memory\n2026-12-13 09:01:00 INFO Service started|0"
  "a line that only looks like performance data|Service started\nFATAL at 10% | lines=0;;;0|2"
)
for case in "${cases[@]}"; do
  name=${case%%|*}
  expected_status=${case##*|}
  lines=${case#*|}
  lines=${lines%|*}
  printf '%b\n' "$lines" >"$log"
  chmod 644 "$log"
  { read -r status; out=$(cat); } < <(ask 127.0.0.2)
  [ "$status" = "$expected_status" ] || fail "$name: check_nrpe exits with $status, not $expected_status: $out"
  # On the log's host, by hand, the same command gives the same line.
  direct=$(/bin/sh -c "$command_line" 2>&1) || true
  [ "$(without_time <<<"$out")" = "$(without_time <<<"$direct")" ] ||
    fail "$name: through NRPE '$out', on the host '$direct'"
  echo "$name: status $status: $out"
done

# NRPE's user, not root: a log that only root may read is a failed check that names the log.
chmod 600 "$log"
[ "$(id -u)" = 0 ] || chmod 000 "$log"
{ read -r status; out=$(cat); } < <(ask 127.0.0.2)
[ "$status" = 3 ] && [[ $out == "QUILLORY UNKNOWN - "*"$log"* ]] ||
  fail "a log that NRPE's user cannot read: status $status: $out"
echo "unreadable by $(daemon_user nagios): status $status: $out"

# An address that neither nrpe.cfg nor the recipe allows. NRPE closes the connection at once;
# check_nrpe then says it could not connect, or, when its query is still being written, dies of
# SIGPIPE (141) without a word. Either way no check ran.
{ read -r status; out=$(cat); } < <(ask 127.0.0.3)
[ "$status" != 0 ] && { [[ $out == "CHECK_NRPE: Error - Could not connect"* ]] ||
  { [ "$status" = 141 ] && [ -z "$out" ]; }; } ||
  fail "127.0.0.3 was not refused: status $status: $out"
echo "from 127.0.0.3: status $status: $out"
echo "NRPE hands on CRITICAL, WARNING, OK and UNKNOWN as the plugin gives them, and refuses other hosts"
