#!/usr/bin/env bash
# The Icinga 2 recipes of docs/monitoring.md under a real Icinga 2 daemon, started here on a
# configuration of its own with its own run, data, log and cache folders and a one-second
# interval, as the user that Debian's icinga2 runs as. The service runs where the daemon runs, as
# an agent runs it for command_endpoint (which needs a second daemon and certificates, so it is
# left out here). A PerfdataWriter records each result: the state, the text and the performance
# data are those of the plugin run by hand with the argument vector that the recipe means, every
# string of each list handed on with its own option; a log that the daemon's user cannot read is
# UNKNOWN with its name; and the counts give WARNING with their performance data.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v icinga2 >/dev/null || { echo "icinga2 is not installed"; exit 77; }

user=$(daemon_user nagios)
icinga=$sandbox/icinga2
mkdir -p "$icinga"/{run,lib,log,cache,spool,perfdata}
log=$sandbox/orders.log
recipe icinga2-command >"$icinga/quillory.conf"
# The agent's endpoint is this daemon itself.
recipe icinga2-service | sed -e '/command_endpoint/d' -e 's/_interval = 1m/_interval = 1s/' \
  -e "s|/var/log/orders/|$sandbox/|g" >"$icinga/orders.conf"
cat >"$icinga/icinga2.conf" <<CFG
const PluginDir = "$(dirname "$PLUGIN")"
object CheckerComponent "checker" {}
object PerfdataWriter "perfdata" {
  service_perfdata_path = "$icinga/perfdata/service"
  service_temp_path = "$icinga/perfdata/service.tmp"
  host_perfdata_path = "$icinga/perfdata/host"
  host_temp_path = "$icinga/perfdata/host.tmp"
  service_format_template = "\$service.name\$\t\$service.state\$\t\$service.output\$\t\$service.perfdata\$"
  rotation_interval = 1s
}
object CheckCommand "nothing" { command = [ "/bin/true" ] }
object Host "orders-host" { check_command = "nothing"; enable_active_checks = false }
include "quillory.conf"
include "orders.conf"
object Service "orders-log-counted" {
  host_name = "orders-host"
  check_command = "quillory"
  check_interval = 1s
  retry_interval = 1s
  vars.quillory_file = "$log"
  vars.quillory_error = [ "FATAL", "Out of memory" ]
  vars.quillory_ok = [ "Service started" ]
  vars.quillory_warning = 2
  vars.quillory_critical = 4
}
CFG
chown -R "$user:" "$icinga"
defines=()
for dir in run:InitRunDir lib:DataDir log:LogDir cache:CacheDir spool:SpoolDir; do
  defines+=("-DConfiguration.${dir#*:}=$icinga/${dir%%:*}")
done
defines+=("-DConfiguration.RunAsUser=$user" "-DConfiguration.RunAsGroup=$(id -gn "$user")")
timeout 60 icinga2 daemon -C -c "$icinga/icinga2.conf" "${defines[@]}" >"$icinga/validate.out" 2>&1 ||
  fail "icinga2 daemon -C: $(grep -E 'critical|warning' "$icinga/validate.out")"
# Ended by timeout should the test be killed before it can end it.
setsid timeout 300 icinga2 daemon -c "$icinga/icinga2.conf" "${defines[@]}" >"$icinga/daemon.out" 2>&1 &
daemons+=($!)

# The newest result of SERVICE once it is a line that the function LIKE accepts.
result_of() {
  local service=$1 like=$2 line
  for ((i = 0; i < 300; i++)); do
    # A file a second: the newest few hold the newest results.
    line=$(find "$icinga/perfdata" -name 'service.[0-9]*' | sort | tail -n 3 | xargs -r cat |
      grep "^$service	" | tail -n 1 || true)
    if [ -n "$line" ] && $like "$line"; then
      printf '%s\n' "$line"
      return
    fi
    sleep 0.1
  done
  fail "Icinga 2 never recorded the result wanted for $service; last: $line $(tail -n 5 "$icinga/daemon.out")"
}
# The line that the PerfdataWriter writes for the plugin's own output, given the state.
as_recorded() {
  local state=$1 out=$2
  printf '%s\t%s\t%s\n' "$state" "${out%%|*}" "$(sed 's/^[^|]*| *//' <<<"$out")" | without_time
}
state_name=(OK WARNING CRITICAL UNKNOWN)

# name | service | the log's lines | the plugin's arguments after the log, as the recipe means them
recipe_args="-e|FATAL|-e|Out of memory|-W|Queue is full|-o|Service started|-r|4|-a|1440|-t|20"
cases=(
  "the second error string last|orders-log|Service started\n2026-12-13 09:00:00 ERROR Out of memory|$recipe_args"
  "warning string last|orders-log|Service started\n2026-12-13 09:00:00 WARN Queue is full, 5000 orders waiting|$recipe_args"
  "start-up line last|orders-log|2026-12-13 09:00:00 FATAL Out of memory\n2026-12-13 09:01:00 INFO Service started|$recipe_args"
  "two errors since the start, counted|orders-log-counted|FATAL before the start\nService started\nFATAL one\nFATAL two|-e|FATAL|-e|Out of memory|-o|Service started|-r|4|-a|1440|-t|20|-w|2|-c|4"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name service lines rest <<<"$case"
  IFS='|' read -ra args <<<"$rest"
  printf '%b\n' "$lines" >"$log"
  chmod 644 "$log"
  status=0
  out=$("$PLUGIN" -f "$log" "${args[@]}") || status=$?
  expected=$(as_recorded "${state_name[status]}" "$out")
  matches() { [ "$(cut -f 2- <<<"$1" | without_time)" = "$expected" ]; }
  line=$(result_of "$service" matches)
  echo "$name: $line"
done
grep -q 'errors=2;2;4;0' <<<"$line" || fail "the counted service's performance data: $line"

# The daemon's user, not root: a log that only root may read is UNKNOWN, and the text names it.
printf 'Service started\nFATAL Out of memory\n' >"$log"
chmod 600 "$log"
[ "$(id -u)" = 0 ] || chmod 000 "$log"
unknown_naming_log() { [[ $1 == "orders-log	UNKNOWN	"*"$log"* ]]; }
line=$(result_of orders-log unknown_naming_log)
echo "unreadable by $user: $line"
echo "Icinga 2 records each state, text and performance data as the plugin gives them"
