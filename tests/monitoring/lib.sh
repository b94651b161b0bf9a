# Shared by the monitoring recipe tests: the recipes of docs/monitoring.md, a sandbox that the
# daemons' own users can read, daemons that end with the test, and an NRPE daemon on the loopback.
# The caller sets RECIPES (docs/monitoring.md) and PLUGIN (the built check_quillory).
source "$(dirname "${BASH_SOURCE[0]}")/../supervisors/recipes.sh"
: "${PLUGIN:?}"

sandbox=$(mktemp -d)
chmod 755 "$sandbox"
daemons=()
# Each daemon runs under timeout in a process group of its own, kept by its id and ended whole:
# Icinga 2's processes do not all end on the signal that timeout hands on.
stop_daemons() {
  local pid
  for pid in "${daemons[@]}"; do
    kill -- "-$pid" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do kill -0 -- "-$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$sandbox"
}
trap stop_daemons EXIT

# The user that the daemons hand the check to: the distribution's own when the test runs as root,
# as a packaged daemon does, else the test's.
daemon_user() {
  if [ "$(id -u)" = 0 ]; then echo "$1"; else id -un; fi
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_for.sh"

# A TCP port on the loopback that nothing listens on now.
free_port() {
  local port
  for ((i = 0; i < 100; i++)); do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
  fail "no free port on the loopback"
}

# What the plugin prints, with the seconds it took and the log's age left out, so that two runs
# compare equal.
without_time() {
  sed -E -e 's/time=[0-9.]+s;/time=s;/g' -e 's/age=[0-9]+s;/age=s;/g'
}

check_nrpe=/usr/lib/nagios/plugins/check_nrpe
check_by_ssh=/usr/lib/nagios/plugins/check_by_ssh

# sshd on a free port of the loopback (SSH_PORT), with host and user keys of the sandbox's own;
# the test's user logs in with the key SSH_KEY.
start_sshd() {
  mkdir -p "$sandbox/ssh"
  ssh-keygen -q -t ed25519 -N '' -f "$sandbox/ssh/host_key"
  SSH_KEY=$sandbox/ssh/id_ed25519
  ssh-keygen -q -t ed25519 -N '' -f "$SSH_KEY"
  cp "$SSH_KEY.pub" "$sandbox/ssh/authorized_keys"
  SSH_PORT=$(free_port)
  cat >"$sandbox/ssh/sshd_config" <<CFG
ListenAddress 127.0.0.1
Port $SSH_PORT
HostKey $sandbox/ssh/host_key
AuthorizedKeysFile $sandbox/ssh/authorized_keys
PidFile $sandbox/ssh/sshd.pid
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
CFG
  # The folder that a root sshd's unprivileged child runs in.
  [ "$(id -u)" != 0 ] || mkdir -p /run/sshd
  setsid timeout 300 /usr/sbin/sshd -D -e -f "$sandbox/ssh/sshd_config" >"$sandbox/ssh/sshd.out" 2>&1 &
  daemons+=($!)
  wait_for 20 ssh -p "$SSH_PORT" -i "$SSH_KEY" -o BatchMode=yes -o StrictHostKeyChecking=no \
    -o UserKnownHostsFile=/dev/null "$(id -un)@127.0.0.1" true >/dev/null 2>&1 ||
    fail "sshd did not start: $(cat "$sandbox/ssh/sshd.out")"
}
# nrpe on a free port of the loopback (NRPE_PORT), with a site's nrpe.cfg as Debian ships it
# (allowed_hosts for the loopback, its own user) that includes the file INCLUDE, as nrpe.d/ is.
start_nrpe() {
  local include=$1 user
  user=$(daemon_user nagios)
  NRPE_PORT=$(free_port)
  mkdir -p "$sandbox/nrpe"
  cat >"$sandbox/nrpe/nrpe.cfg" <<CFG
pid_file=$sandbox/nrpe/nrpe.pid
server_address=127.0.0.1
server_port=$NRPE_PORT
nrpe_user=$user
nrpe_group=$(id -gn "$user")
allowed_hosts=127.0.0.1,::1
dont_blame_nrpe=0
allow_bash_command_substitution=0
command_timeout=60
connection_timeout=300
disable_syslog=1
log_file=$sandbox/nrpe/nrpe.log
debug=1
include=$include
CFG
  # In the foreground, and ended by timeout should the test be killed before it can end it.
  setsid timeout 300 nrpe -c "$sandbox/nrpe/nrpe.cfg" -f >"$sandbox/nrpe/nrpe.out" 2>&1 &
  daemons+=($!)
  wait_for 20 "$check_nrpe" -H 127.0.0.1 -p "$NRPE_PORT" >/dev/null 2>&1 ||
    fail "nrpe did not start: $(cat "$sandbox/nrpe/nrpe.out" "$sandbox/nrpe/nrpe.log" 2>/dev/null)"
}
