#!/usr/bin/env bash
# The Zabbix recipe of docs/monitoring.md, run by the real agent in test mode (zabbix_agentd -t)
# as the agent's own user, as the document says to try it: the status item's value is quillory's
# status, 1, 0 or 255, with the date macros in the parameter and Zabbix's default
# UnsafeUserParameters=0; the text item's value is the plugin's line; the agent takes the
# recipe's Timeout, above the plugin's -t; and a log that only root may read is 255 for the
# agent's user, where root would have read it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
: "${QUILLORY:?}"
command -v zabbix_agentd >/dev/null || { echo "zabbix_agentd is not installed"; exit 77; }
as_agent=()
if [ "$(id -u)" = 0 ]; then
  command -v sudo >/dev/null || { echo "sudo is not installed"; exit 77; }
  as_agent=(sudo -u "$(daemon_user zabbix)")
fi

recipe zabbix | sed -e "s|/usr/bin/quillory|$QUILLORY|g" -e "s|/usr/lib/nagios/plugins/check_quillory|$PLUGIN|g" \
  -e "s|/var/log/orders/|$sandbox/|g" >"$sandbox/quillory.conf"
printf 'LogType=console\nInclude=%s\n' "$sandbox/quillory.conf" >"$sandbox/zabbix_agentd.conf"
chmod 644 "$sandbox"/*.conf
log=$sandbox/orders-$(date +%Y%m%d).log

agent_timeout=$(sed -n 's/^Timeout=//p' "$sandbox/quillory.conf")
plugin_timeout=$(sed -nE 's/^UserParameter=quillory\.orders\.text,.* -t ([0-9]+)( .*)?$/\1/p' "$sandbox/quillory.conf")
((3 < agent_timeout && agent_timeout <= 30 && plugin_timeout < agent_timeout)) ||
  fail "the agent's Timeout is '$agent_timeout' and the plugin's -t '$plugin_timeout'"

# The value of ITEM as the agent's test mode shows it, run by the command in the rest.
value() {
  local item=$1 out
  shift
  out=$(timeout 60 "$@" zabbix_agentd -c "$sandbox/zabbix_agentd.conf" -t "$item" 2>&1) ||
    fail "zabbix_agentd -t $item failed: $out"
  # A value given in full, and so the Timeout taken: one that ran out has no [t|...].
  sed -n "s/^${item//./\\.} *\[t|\(.*\)\]\$/\1/p" <<<"$out" | grep . || fail "$item: $out"
}
expect() {
  local name=$1 status=$2 text=$3 actual
  actual=$(value quillory.orders "${as_agent[@]}")
  [ "$actual" = "$status" ] || fail "$name: quillory.orders is $actual, not $status"
  actual=$(value quillory.orders.text "${as_agent[@]}")
  [[ $actual == "$text"* ]] || fail "$name: quillory.orders.text is '$actual'"
  echo "$name: quillory.orders [t|$status], quillory.orders.text [t|$actual]"
}

printf 'Service started\n2026-12-13 09:00:00 FATAL Out of memory\n' >"$log"
chmod 644 "$log"
expect "a log that ends in FATAL" 1 "QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom of $log: [2026-12-13 09:00:00 FATAL Out of memory] | lines=1;;;0 time="
echo "Service started" >>"$log"
expect "a log that ends in a start" 0 "QUILLORY OK - ok string \"Service started\" found 1 line(s) from the bottom of $log: [Service started] | lines=1;;;0 time="
if [ ${#as_agent[@]} -gt 0 ]; then
  chmod 600 "$log"
  expect "a log that only root may read" 255 "QUILLORY UNKNOWN - $sandbox/orders-"
  [ "$(value quillory.orders)" = 0 ] || fail "root reads the log as something else than 0"
fi
rm "$log"
expect "a missing log" 255 "QUILLORY UNKNOWN - "
echo "zabbix_agentd -t as the agent's user gives 1, 0 and 255 with the plugin's line beside them"
