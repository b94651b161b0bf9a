#!/usr/bin/env bash
# The Prometheus recipes of docs/monitoring.md: the service's command writes a textfile that
# promtool accepts and a real node_exporter serves beside another check's, of a missing log with
# an awkward name, UNKNOWN (3) and escaped; the units pass `systemd-analyze verify`; and the
# alerting rules fire on the series as served.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
for tool in promtool prometheus-node-exporter curl; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

textfiles=$sandbox/node-exporter
mkdir -p "$textfiles"
recipe prometheus-service | sed -e "s|/usr/lib/nagios/plugins/check_quillory|$PLUGIN|g" \
  -e "s|/var/log/orders/|$sandbox/|g" -e "s|/var/lib/prometheus/node-exporter/|$textfiles/|g" \
  >"$sandbox/quillory-orders-metrics.service"
recipe prometheus-timer >"$sandbox/quillory-orders-metrics.timer"
if command -v systemd-analyze >/dev/null; then
  report=$(systemd-analyze verify --man=no "$sandbox"/quillory-orders-metrics.{service,timer} 2>&1) &&
    [ -z "$report" ] || fail "systemd-analyze verify: $report"
fi

printf 'Service started\n2026-12-13 09:00:00 FATAL Out of memory\n' >"$sandbox/orders.log"
gone=$sandbox/gone\ \"1\"\\.log
command=$(sed -n 's/^ExecStart=//p' "$sandbox/quillory-orders-metrics.service")
status=0
eval "$command" >"$sandbox/out" || status=$?
[ "$status" = 2 ] || fail "the check gave $status: $(cat "$sandbox/out")"
# A second check's file in the same folder, of a log that is missing.
status=0
"$PLUGIN" -f "$gone" -e FATAL --textfile "$textfiles/quillory-gone.prom" >"$sandbox/out" || status=$?
[ "$status" = 3 ] || fail "the check of a missing log gave $status: $(cat "$sandbox/out")"
prom=$textfiles/quillory-orders.prom
[ "$(stat -c %a "$prom")" = 644 ] || fail "the textfile's mode is $(stat -c %a "$prom")"
[ "$(cd "$textfiles" && echo *)" = "quillory-gone.prom quillory-orders.prom" ] ||
  fail "left in the folder: $(ls "$textfiles")"
for file in "$textfiles"/*; do
  promtool check metrics <"$file" || fail "promtool check metrics: $(cat "$file")"
done

port=$(free_port)
setsid timeout 60 prometheus-node-exporter --web.listen-address="127.0.0.1:$port" \
  --collector.disable-defaults --collector.textfile --collector.textfile.directory="$textfiles" \
  >"$sandbox/node-exporter.out" 2>&1 &
daemons+=($!)
scrape() { curl -sf "http://127.0.0.1:$port/metrics" >"$sandbox/scraped"; }
wait_for 20 scrape || fail "node_exporter did not serve: $(cat "$sandbox/node-exporter.out")"
grep '^quillory_' "$sandbox/scraped"
orders="{log=\"$sandbox/orders.log\"}"
for series in "quillory_check_state$orders 2" "quillory_check_state{log=\"$sandbox/gone \\\"1\\\"\\\\.log\"} 3" \
  "quillory_lines_walked$orders 1" "node_textfile_scrape_error 0"; do
  grep -qxF "$series" "$sandbox/scraped" || fail "node_exporter does not serve '$series'"
done
grep -q '^quillory_log_age_seconds{log=' "$sandbox/scraped" || fail "no age with -a"
# Of two files, the collector serves a series once and drops the other's.
grep -q "^quillory_check_timestamp_seconds{log=\"$sandbox/gone " "$sandbox/scraped" &&
  grep -q "^quillory_check_timestamp_seconds$orders " "$sandbox/scraped" ||
  fail "the timestamp of each check is not served"

# The rules over the series as served, from the host's instance; a file last rewritten at 0 is
# stale once 300 seconds have passed.
recipe prometheus-rules >"$sandbox/rules.yml"
at="${orders%\}},instance=\"orders-host:9100\"}"
cat >"$sandbox/rules_test.yml" <<YAML
rule_files: [rules.yml]
evaluation_interval: 1m
tests:
  - interval: 1m
    input_series:
      - series: 'quillory_check_state$at'
        values: '0 2x5'
      - series: 'quillory_check_timestamp_seconds$at'
        values: '0x10'
    alert_rule_test:
      - {eval_time: 2m, alertname: QuilloryCheckFailed}
      - eval_time: 3m
        alertname: QuilloryCheckFailed
        exp_alerts:
          - exp_labels: {severity: critical, log: "$sandbox/orders.log", instance: "orders-host:9100"}
            exp_annotations: {summary: "$sandbox/orders.log on orders-host:9100 ends in an error"}
      - {eval_time: 3m, alertname: QuilloryTextfileStale}
      - eval_time: 6m
        alertname: QuilloryTextfileStale
        exp_alerts:
          - exp_labels: {severity: warning, log: "$sandbox/orders.log", instance: "orders-host:9100"}
            exp_annotations: {summary: "No check of $sandbox/orders.log on orders-host:9100 for 5 minutes"}
YAML
(cd "$sandbox" && promtool test rules rules_test.yml) || fail "promtool test rules"
