#!/usr/bin/env bash
# The Zabbix recipe of docs/monitoring.md, run by the real agent in test mode
# (zabbix_agentd -t): the item's value is quillory's status, 1, 0 or 255, with the date macros
# in the parameter and Zabbix's default UnsafeUserParameters=0.
source "$(dirname "${BASH_SOURCE[0]}")/../supervisors/recipes.sh"
: "${QUILLORY:?}"
command -v zabbix_agentd >/dev/null || { echo "zabbix_agentd is not installed"; exit 77; }
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT

recipe zabbix | sed -e "s|/usr/bin/quillory|$QUILLORY|g" -e "s|/var/log/orders/|$sandbox/|g" \
  >"$sandbox/quillory.conf"
printf 'LogType=console\nInclude=%s\n' "$sandbox/quillory.conf" >"$sandbox/zabbix_agentd.conf"
log=$sandbox/orders-$(date +%Y%m%d).log

value() {
  local out
  out=$(timeout 30 zabbix_agentd -c "$sandbox/zabbix_agentd.conf" -t quillory.orders) ||
    fail "zabbix_agentd -t failed: $out"
  echo "$out"
  sed -n 's/^quillory\.orders *\[t|\(.*\)\]$/\1/p' <<<"$out"
}

printf 'Service started\n2026-12-13 09:00:00 FATAL Out of memory\n' >"$log"
[ "$(value | tail -n 1)" = 1 ] || fail "a log that ends in FATAL: $(value)"
echo "Service started" >>"$log"
[ "$(value | tail -n 1)" = 0 ] || fail "a log that ends in a start: $(value)"
rm "$log"
[ "$(value | tail -n 1)" = 255 ] || fail "a missing log: $(value)"
echo "zabbix_agentd -t gives 1, 0 and 255"
