#!/usr/bin/env bash
# The Nagios recipes of docs/monitoring.md under a real Nagios 4 core, started here with a
# configuration of its own and a one-second interval: the local service, and beside it the same
# log through NRPE, with a real nrpe daemon on the loopback that runs the NRPE recipe, and through
# check_by_ssh, with a real sshd on the loopback. status.dat shows all three CRITICAL with the
# plugin's text and performance data for a log that ends in FATAL, then all three OK once the
# service's start is logged below it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
nagios=$(command -v nagios4 || true)
[ -n "$nagios" ] || { echo "nagios4 is not installed"; exit 77; }
for tool in nrpe "$check_nrpe" "$check_by_ssh" /usr/sbin/sshd ssh-keygen; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
mkdir "$sandbox/var" "$sandbox/spool"
log=$sandbox/orders.log
printf 'Service started\n2026-12-13 09:00:00 FATAL Out of memory\n' >"$log"

user=$(id -un)
group=$(id -gn)
cat >"$sandbox/nagios.cfg" <<CFG
log_file=$sandbox/var/nagios.log
cfg_file=$sandbox/objects.cfg
cfg_file=$sandbox/orders.cfg
object_cache_file=$sandbox/var/objects.cache
precached_object_file=$sandbox/var/objects.precache
resource_file=$sandbox/resource.cfg
status_file=$sandbox/var/status.dat
status_update_interval=1
temp_file=$sandbox/var/nagios.tmp
temp_path=$sandbox/var
lock_file=$sandbox/var/nagios.lock
state_retention_file=$sandbox/var/retention.dat
retain_state_information=0
check_result_path=$sandbox/spool
command_file=$sandbox/var/nagios.cmd
check_external_commands=0
nagios_user=$user
nagios_group=$group
interval_length=1
enable_notifications=0
execute_host_checks=0
check_result_reaper_frequency=1
service_inter_check_delay_method=n
max_service_check_spread=1
CFG
echo "\$USER1\$=$(dirname "$PLUGIN")" >"$sandbox/resource.cfg"
# What a site has already: a time period, a contact, the host and the service template.
cat >"$sandbox/objects.cfg" <<'CFG'
define timeperiod {
    timeperiod_name 24x7
    alias           always
    sunday          00:00-24:00
    monday          00:00-24:00
    tuesday         00:00-24:00
    wednesday       00:00-24:00
    thursday        00:00-24:00
    friday          00:00-24:00
    saturday        00:00-24:00
}
define command {
    command_name none
    command_line /bin/true
}
define contact {
    contact_name                  nobody
    host_notifications_enabled    0
    service_notifications_enabled 0
    host_notification_period      24x7
    service_notification_period   24x7
    host_notification_options     n
    service_notification_options  n
    host_notification_commands    none
    service_notification_commands none
}
define host {
    host_name             orders-host
    address               127.0.0.1
    max_check_attempts    1
    check_period          24x7
    contacts              nobody
    notification_period   24x7
}
define service {
    name                    generic-service
    register                0
    max_check_attempts      1
    retry_interval          1
    check_period            24x7
    notification_period     24x7
    contacts                nobody
}
CFG
recipe nrpe | sed -e "s|/usr/lib/nagios/plugins/check_quillory|$PLUGIN|g" \
  -e "s|/var/log/orders/|$sandbox/|g" >"$sandbox/nrpe.cfg"
start_nrpe "$sandbox/nrpe.cfg"
start_sshd
{ recipe nagios-command; recipe nagios-service; recipe nagios-nrpe-command; recipe nagios-nrpe-service
  recipe nagios-ssh; } |
  sed -e "s|/var/log/orders/|$sandbox/|g" -e "s|\\\$USER1\\\$/check_nrpe|$check_nrpe -p $NRPE_PORT|" \
    -e "s|\\\$USER1\\\$/check_by_ssh|$check_by_ssh -p $SSH_PORT -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null|" \
    -e "s|-l nagios -i /var/lib/nagios/.ssh/id_ed25519|-l $user -i $SSH_KEY|" \
    -e "s|/usr/lib/nagios/plugins/check_quillory|$PLUGIN|" >"$sandbox/orders.cfg"
"$nagios" -v "$sandbox/nagios.cfg" >"$sandbox/verify.out" 2>&1 ||
  fail "nagios4 -v: $(cat "$sandbox/verify.out")"
setsid timeout 120 "$nagios" "$sandbox/nagios.cfg" >"$sandbox/nagios.out" 2>&1 &
daemons+=($!)

# The entry in status.dat of the service DESCRIPTION once it shows STATE.
wait_for_state() {
  local entry
  for ((i = 0; i < 300; i++)); do
    entry=$(awk -v name="	service_description=$1" '
      /^servicestatus {/ { block = ""; inside = 1 }
      inside { block = block $0 "\n" }
      inside && $0 == name { mine = 1 }
      /^\t}/ && inside { if (mine) { printf "%s", block; exit } inside = 0 }' "$sandbox/var/status.dat" 2>/dev/null)
    if grep -qx "	current_state=$2" <<<"$entry" && grep -q "has_been_checked=1" <<<"$entry"; then
      printf '%s\n' "$entry"
      return
    fi
    sleep 0.1
  done
  fail "Nagios never showed $1 in state $2: $entry $(tail -n 5 "$sandbox/var/nagios.log")"
}

for service in "Orders log" "Orders log through NRPE" "Orders log through SSH"; do
  entry=$(wait_for_state "$service" 2)
  grep -qxF "	plugin_output=QUILLORY CRITICAL - error string \"FATAL\" found 1 line(s) from the bottom of $log: [2026-12-13 09:00:00 FATAL Out of memory]" <<<"$entry" ||
    fail "$service: CRITICAL with: $entry"
  grep -qE '^	performance_data=lines=1;;;0 time=[0-9.]+s;;;0 age=[0-9]+s;;86400;0$' <<<"$entry" || fail "$service: data: $entry"
  grep -E 'service_description|plugin_output|performance_data' <<<"$entry"
done

echo "2026-12-13 09:01:00 INFO Service started" >>"$log"
for service in "Orders log" "Orders log through NRPE" "Orders log through SSH"; do
  entry=$(wait_for_state "$service" 0)
  grep -qxF "	plugin_output=QUILLORY OK - ok string \"Service started\" found 1 line(s) from the bottom of $log: [2026-12-13 09:01:00 INFO Service started]" <<<"$entry" ||
    fail "$service: OK with: $entry"
  grep -E 'service_description|plugin_output|performance_data' <<<"$entry"
done
echo "Nagios 4 shows CRITICAL, then OK, for the log on its own host, through NRPE and through check_by_ssh"
