# Shared by the supervisor recipe tests: the recipes as docs/supervisors.md gives them, a
# sandbox, a stand-in for systemctl and a small service for it to start and stop.
# The caller sets QUILLORY (the built program) and RECIPES (docs/supervisors.md).
source "$(dirname "${BASH_SOURCE[0]}")/recipes.sh"
: "${QUILLORY:?}"

# The recipe's paths, pointed into the sandbox.
in_sandbox() {
  sed -e "s|/usr/bin/quillory|$sandbox/bin/quillory|g" \
      -e "s|/usr/bin/systemctl|$sandbox/bin/systemctl|g" \
      -e "s|/var/log/orders/|$sandbox/|g"
}

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
service_pidfile=$sandbox/orders.pid
calls=$sandbox/systemctl.calls
runs=$sandbox/quillory.runs
mkdir "$sandbox/bin"

# quillory, counting its runs.
cat >"$sandbox/bin/quillory" <<EOF
#!/bin/sh
echo run >>'$runs'
exec '$QUILLORY' "\$@"
EOF

# The watched service: it logs its start, logs a fatal error on SIGUSR1, and ends on SIGTERM or
# after two minutes, so that it cannot outlive a test that was killed.
cat >"$sandbox/orders-service" <<'EOF'
#!/bin/bash
log=$1
echo "$(date '+%F %T') INFO  [main] Service started, pid $$" >>"$log"
trap 'echo "$(date "+%F %T") FATAL [main] Worker pool stopped after an unrecoverable error" >>"$log"' USR1
trap 'exit 0' TERM
for ((i = 0; i < 1200; i++)); do sleep 0.1; done
EOF

# systemctl for orders.service alone: it records each call and starts or stops the service.
cat >"$sandbox/bin/systemctl" <<EOF
#!/bin/bash
echo "\$*" >>'$calls'
[ "\${2:-}" = orders.service ] || exit 1
stop() {
  local pid
  pid=\$(cat '$service_pidfile' 2>/dev/null) || return 0
  kill "\$pid" 2>/dev/null || true
  for ((i = 0; i < 100; i++)); do kill -0 "\$pid" 2>/dev/null || break; sleep 0.05; done
  rm -f '$service_pidfile'
}
# Back once the service has logged its start, as systemctl is for a service that reports ready.
start() {
  setsid bash '$sandbox/orders-service' '$sandbox/orders.log' </dev/null >/dev/null 2>&1 &
  local pid=\$!
  for ((i = 0; i < 100; i++)); do grep -q "pid \$pid\\\$" '$sandbox/orders.log' 2>/dev/null && break; sleep 0.05; done
  echo "\$pid" >'$service_pidfile'
}
case \$1 in
  start) start ;;
  stop) stop ;;
  restart) stop; start ;;
  *) exit 1 ;;
esac
EOF
chmod +x "$sandbox/bin/quillory" "$sandbox/bin/systemctl"

cleanup_sandbox() {
  "$sandbox/bin/systemctl" stop orders.service
  rm -rf "$sandbox"
}
trap cleanup_sandbox EXIT

service_pid() {
  cat "$service_pidfile" 2>/dev/null || true
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_for.sh"

run_count() {
  [ -f "$runs" ] && wc -l <"$runs" || echo 0
}
