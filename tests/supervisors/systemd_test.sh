#!/usr/bin/env bash
# The documented systemd units: they pass `systemd-analyze verify`; systemd itself, in its test
# mode, reads them and shows the argument vectors below, which reach the shell, quillory, logger and
# mail as written here; and the check's command restarts orders.service on status 1 only and fails
# the oneshot unit on every other status.
source "$(dirname "$0")/lib.sh"

systemd=/lib/systemd/systemd
if ! command -v systemd-analyze >/dev/null || [ ! -x "$systemd" ]; then
  echo "SKIP: systemd-analyze or $systemd is missing"
  exit 77
fi

# The recipes as files, beside a stand-in for orders.service, the unit that the drop-in extends.
units=$sandbox/units
mkdir -p "$units/orders.service.d"
recipe systemd-service >"$units/quillory-orders.service"
recipe systemd-timer >"$units/quillory-orders.timer"
recipe systemd-alert >"$units/quillory-alert@.service"
recipe systemd-restart-limit >"$units/orders.service.d/restart-limit.conf"
printf '%s\n' '[Service]' 'ExecStart=/bin/sleep infinity' >"$units/orders.service"
# UNIT-RECIPE with its ExecStart= line replaced by the one of LINE-RECIPE.
with_exec_start() {
  LINE=$(recipe "$2") awk '/^ExecStart=/ { print ENVIRON["LINE"]; next } { print }' <<<"$(recipe "$1")"
}
with_exec_start systemd-service systemd-service-daily >"$units/quillory-orders-daily.service"
with_exec_start systemd-service systemd-service-journal >"$units/quillory-orders-journal.service"
with_exec_start systemd-alert systemd-alert-mail >"$units/quillory-mail@.service"
# The trap that the document warns of: the daily command in single quotes.
printf '%s\n' '[Service]' 'Type=oneshot' \
  "ExecStart=/bin/sh -c 'quillory '/var/log/orders/orders-\$\$YEAR4\$\$MONTH\$\$DAY.log' -e FATAL -ok \"Service started\"'" \
  >"$units/single-quotes.service"
printf '%s\n' '[Unit]' 'Description=Everything above' \
  'Wants=quillory-orders.timer quillory-orders-daily.service quillory-orders-journal.service quillory-mail@quillory-orders.service.service single-quotes.service' \
  >"$units/recipes.target"

report=$(systemd-analyze verify --man=no "$units"/*.service "$units"/*.timer 2>&1) && [ -z "$report" ] ||
  fail "systemd-analyze verify: $report"

# systemd's test mode loads the units as the manager would and dumps them, each ExecStart= as the
# argument vector it will run, quoted for a shell. It refuses to run as root.
chmod 755 "$sandbox"
chmod -R a+rX "$units"
as_user=()
[ "$(id -u)" != 0 ] || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
dump=$sandbox/dump
SYSTEMD_UNIT_PATH="$units:" timeout 60 "${as_user[@]}" env HOME=/ \
  "$systemd" --test --system --unit=recipes.target --no-pager >"$dump" 2>"$sandbox/dump.err" ||
  fail "systemd --test: $(cat "$sandbox/dump.err")"

unit_dump() {
  awk -v head="	-> Unit $1:" '$0 == head { found = 1; next } found && /^	-> Unit / { exit } found' "$dump"
}
expect_property() {
  local unit=$1 line=$2
  grep -xF "		$line" <<<"$(unit_dump "$unit")" >/dev/null || fail "$unit: systemd does not show '$line'"
}
expect_property quillory-orders.service "Type: oneshot"
expect_property quillory-orders.service "TimeoutStartSec: 5min"
expect_property quillory-orders.service "OnFailure: quillory-alert@quillory-orders.service.service (origin-file)"
expect_property quillory-orders.timer "OnCalendar: *-*-* *:*:00"
expect_property quillory-orders.timer "Accuracy: 1s"
expect_property quillory-orders.timer "Unit: quillory-orders.service"
expect_property quillory-orders-journal.service "OnFailure: quillory-alert@quillory-orders-journal.service.service (origin-file)"
expect_property orders.service "OnFailure: quillory-alert@orders.service.service (origin-file)"

# The argument vector of UNIT's ExecStart= into argv. systemd takes quotes and escapes and fills
# in %i and %H when it reads the unit, as dumped; "$" when it runs the command. For that last step
# this is a stand-in, as no service manager runs here: in a unit without Environment=, "$$" becomes
# "$", and the recipes use no other "$" (a lone $NAME is systemd's variable, which this refuses).
exec_start_argv() {
  local line arg
  line=$(awk '/^		-> ExecStart:$/ { getline; sub(/^			Command Line: /, ""); print; exit }' <<<"$(unit_dump "$1")")
  [ -n "$line" ] || fail "$1: systemd shows no ExecStart="
  eval "argv=($line)"
  for arg in "${argv[@]}"; do
    local rest=${arg//\$\$/}
    [[ $rest != *\$* ]] || fail "$1: a lone \$ in '$arg'"
  done
  argv=("${argv[@]//\$\$/\$}")
}
expect_argv() {
  local what=$1
  shift
  [ "$(printf '[%s]' "${argv[@]}")" = "$(printf '[%s]' "$@")" ] ||
    fail "$what: the arguments are $(printf '[%s]' "${argv[@]}"), not $(printf '[%s]' "$@")"
}

# Stand-ins that record their arguments, for the commands that the shell runs.
mkdir "$sandbox/recording"
for tool in quillory mail journalctl; do
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/%s.argv"\n' "$sandbox" "$tool" >"$sandbox/recording/$tool"
done
echo 'cat >/dev/null' >>"$sandbox/recording/mail"
chmod +x "$sandbox/recording"/*
# What the shell command in argv hands to TOOL.
shell_hands() {
  local tool=$1
  rm -f "$sandbox/$tool.argv"
  [ "${argv[0]}" = /bin/sh ] && [ "${argv[1]}" = -c ] && [ ${#argv[@]} = 3 ] ||
    fail "not a shell command: $(printf '[%s]' "${argv[@]}")"
  PATH="$sandbox/recording:$sandbox/bin:$PATH" /bin/sh -c "${argv[2]}" >/dev/null 2>&1 || true
  mapfile -t argv <"$sandbox/$tool.argv"
}

exec_start_argv quillory-orders.service
shell_hands quillory
expect_argv "quillory-orders.service" /var/log/orders/orders.log -e FATAL -e "Out of memory" -ok "Service started" -rotated 4 -maxage 1440
exec_start_argv quillory-orders-daily.service
shell_hands quillory
expect_argv "quillory-orders-daily.service" '/var/log/orders/orders-$YEAR4$MONTH$DAY.log' -e FATAL -e "Out of memory" -ok "Service started" -rotated 4 -maxage 1440
exec_start_argv quillory-orders-journal.service
shell_hands quillory
expect_argv "quillory-orders-journal.service" -unit orders.service -e FATAL -e "orders.service: Failed with result" -ok "Started orders.service"
exec_start_argv single-quotes.service
shell_hands quillory
expect_argv "single-quotes.service" /var/log/orders/orders-.log -e FATAL -ok "Service started"
host=$(uname -n)
exec_start_argv quillory-alert@quillory-orders.service.service
expect_argv "quillory-alert@" /usr/bin/logger -p daemon.err -t quillory \
  "quillory-orders.service failed on $host; see journalctl -u quillory-orders.service"
exec_start_argv quillory-mail@quillory-orders.service.service
shell_hands journalctl
expect_argv "the mail alert's journalctl" -u quillory-orders.service -n 20 --no-pager
exec_start_argv quillory-mail@quillory-orders.service.service
shell_hands mail
expect_argv "the mail alert's mail" -s "quillory-orders.service failed on $host" root
echo "systemd hands the shell, quillory, logger and mail the arguments the document intends"

# The check's command as the shell runs it, with the real quillory, in the sandbox. A refused
# restart (the start limit hit) and a missing quillory must fail the oneshot unit as well.
mkdir "$sandbox/refusing" "$sandbox/no-quillory"
cat >"$sandbox/refusing/systemctl" <<EOF
#!/bin/sh
echo "\$*" >>'$calls'
echo "Job for orders.service failed. See \"systemctl status orders.service\" for details." >&2
exit 1
EOF
chmod +x "$sandbox/refusing/systemctl"
ln -s "$sandbox/bin/systemctl" "$sandbox/no-quillory/systemctl"
exec_start_argv quillory-orders.service
fixed=$(in_sandbox <<<"${argv[2]}")
exec_start_argv quillory-orders-daily.service
daily=$(in_sandbox <<<"${argv[2]}")

# name | command | PATH | log file | its last lines ("" for none) | status | systemctl calls
today='orders-$(date +%Y%m%d).log'
yesterday='orders-$(date -d yesterday +%Y%m%d).log'
path=$sandbox/bin:$PATH
cases=(
  "start-up line last|fixed|$path|orders.log|FATAL [main] pool stopped\nINFO  [main] Service started|0|"
  "error last|fixed|$path|orders.log|INFO  [main] Service started\nERROR [jobs] Out of memory|0|restart orders.service"
  "no log|fixed|$path|||255|"
  "restart refused|fixed|$sandbox/refusing:$path|orders.log|INFO  [main] Service started\nFATAL [main] pool stopped|1|restart orders.service"
  "quillory not on PATH|fixed|$sandbox/no-quillory|orders.log|INFO  [main] Service started\nFATAL [main] pool stopped|127|"
  "daily, error last|daily|$path|$today|INFO  [main] Service started\nFATAL [main] pool stopped|0|restart orders.service"
  "daily, after midnight|daily|$path|$yesterday|INFO  [main] Service started\nFATAL [main] pool stopped|0|restart orders.service"
  "rotated, error last|fixed|$path|orders.log.1|INFO  [main] Service started\nFATAL [main] pool stopped|0|restart orders.service"
  "no file of any day|daily|$path|orders.log|INFO  [main] Service started\nFATAL [main] pool stopped|255|"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name which run_path log lines expected_status expected_calls <<<"$case"
  command=${!which}
  for attempt in 1 2; do
    day=$(date +%Y%m%d)
    rm -f "$sandbox"/orders*.log "$sandbox"/orders*.log.* "$calls"
    file=$(eval "echo $log")
    [ -z "$lines" ] || printf '%b\n' "$lines" >"$sandbox/$file"
    status=0
    PATH=$run_path /bin/sh -c "$command" >/dev/null 2>&1 || status=$?
    actual_calls=$(cat "$calls" 2>/dev/null || true)
    "$sandbox/bin/systemctl" stop orders.service
    # A case that ran across midnight is run again.
    [ "$day" != "$(date +%Y%m%d)" ] || break
  done
  [ "$status" = "$expected_status" ] || fail "$name: the unit's status is $status, not $expected_status"
  [ "$actual_calls" = "$expected_calls" ] || fail "$name: systemctl was called with '$actual_calls'"
done
echo "the oneshot service restarts on status 1 only and fails on every other status"

# Typed --ok: quillory ignores it, so the start-up line no longer stops the walk, and says so only
# under a -v that comes first.
printf '%s\n' "FATAL [main] pool stopped" "INFO  [main] Service started" >"$sandbox/orders.log"
status=0
"$QUILLORY" "$sandbox/orders.log" -e FATAL --ok "Service started" >/dev/null || status=$?
[ "$status" = 1 ] || fail "--ok: status $status, not 1"
out=$("$QUILLORY" -v "$sandbox/orders.log" -e FATAL --ok "Service started" || true)
grep -qxF "Unrecognized parameter ignored: [--ok]." <<<"$out" || fail "-v does not report --ok: $out"
echo "a typed --ok is ignored, and reported under -v"
