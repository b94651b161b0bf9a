#!/usr/bin/env bash
# The image of packaging/container/Containerfile and the recipes of docs/containers.md under a real
# podman: the image built without a network from a package folder of the static programs as the
# document builds it, a service image whose writer is busybox's sh, the document's Dockerfile
# (HEALTHCHECK with quillory copied from the image) and its podman command (--health-cmd with
# --health-on-failure restart). Each `podman healthcheck run` is printed with its status and the
# container's restarts: healthy, unhealthy after a FATAL line, healthy after a start line; a
# restart once the retries are spent; a stale log caught by -maxage; a log missing at the start,
# which restarts nothing within the start period.
#   podman_test.sh PACKAGE_DIR    (build/static/x86_64/package, as bash scripts/static makes it)
# podman runs with runc and no network, with a configuration and a storage of the test's own that
# go with it. Skips with 77 where podman cannot run a container, but fails under CI=true.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export RECIPES=${RECIPES:-$here/../../docs/containers.md}
source "$here/../supervisors/recipes.sh"
package=$(cd "${1:?usage: podman_test.sh PACKAGE_DIR}" && pwd)

skip() {
  [ "${CI:-}" != true ] || fail "$1, and CI=true allows no skip"
  echo "$1: skipped"
  exit 77
}
for file in quillory check_quillory README.md LICENSE THIRD-PARTY.txt docs third-party relink; do
  [ -e "$package/$file" ] || fail "$package holds no $file"
done
podman_bin=$(command -v podman) || skip "podman is not installed"
command -v runc >/dev/null || skip "runc is not installed"
busybox=/bin/busybox
[[ $(LC_ALL=C ldd "$busybox" 2>&1 || true) == *"not a dynamic executable"* ]] ||
  skip "$busybox is not busybox-static's"

# Every podman call is bounded, and all of them together well within three minutes.
deadline=$((EPOCHSECONDS + 130))
podman() {
  local left=$((deadline - EPOCHSECONDS))
  ((left > 0)) || fail "the test ran out of its time"
  timeout -k 5 "$((left < 60 ? left : 60))" "$podman_bin" "$@"
}
export -f podman fail
export podman_bin deadline

sandbox=$(mktemp -d)
# podman keeps a cache of layer digests and runc its state here whatever the configuration: each
# is removed at the end if this test made it.
made_cache=$([ -e /var/lib/containers ] || echo yes)
made_runc=$([ -e /run/runc ] || echo yes)
cleanup() {
  set +e
  timeout -k 5 20 "$podman_bin" rm --all --force --time 0 >/dev/null 2>&1
  timeout -k 5 20 "$podman_bin" rmi --all --force >/dev/null 2>&1
  local mount
  for mount in $(awk -v top="$sandbox/" 'index($5, top) == 1 { print $5 }' /proc/self/mountinfo | sort -r); do
    umount -l "$mount"
  done
  rm -rf "$sandbox"
  if [ -n "$made_cache" ]; then
    rm -f /var/lib/containers/cache/blob-info-cache-v1.boltdb
    rmdir /var/lib/containers/cache /var/lib/containers 2>/dev/null
  fi
  [ -z "$made_runc" ] || rmdir /run/runc 2>/dev/null
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# runc: crun refuses a mixed cgroup hierarchy. No default ulimits: a container that may not set
# them would not start. vfs: no mount to leave behind, and the images are small.
mkdir "$sandbox/tmp"
cat >"$sandbox/containers.conf" <<CONF
[containers]
default_ulimits = []
[engine]
runtime = "runc"
cgroup_manager = "cgroupfs"
events_logger = "file"
events_logfile_path = "$sandbox/events.log"
tmp_dir = "$sandbox/libpod"
volume_path = "$sandbox/volumes"
image_copy_tmp_dir = "$sandbox/tmp"
[network]
network_config_dir = "$sandbox/networks"
CONF
cat >"$sandbox/storage.conf" <<CONF
[storage]
driver = "vfs"
graphroot = "$sandbox/storage"
runroot = "$sandbox/run"
CONF
export CONTAINERS_CONF=$sandbox/containers.conf CONTAINERS_STORAGE_CONF=$sandbox/storage.conf
export TMPDIR=$sandbox/tmp
podman info >"$sandbox/info.out" 2>&1 || skip "podman cannot start here: $(tail -n 3 "$sandbox/info.out")"

# The service, orders:1.4: busybox's sh logs the start (unless ORDERS_QUIET is set, as for a service
# still starting up) and idles until it is stopped; the test writes its other lines with podman exec.
mkdir "$sandbox/orders"
cp "$busybox" "$sandbox/orders/busybox"
cat >"$sandbox/orders/orders" <<'SH'
trap 'exit 0' TERM
busybox mkdir -p /var/log/orders
[ -n "$ORDERS_QUIET" ] || busybox date '+%F %T INFO Service started' >>/var/log/orders/orders.log
while :; do busybox sleep 1 & wait $!; done
SH
cat >"$sandbox/orders/Containerfile" <<'CONTAINERFILE'
FROM scratch
COPY busybox /bin/busybox
COPY orders /usr/local/bin/orders
ENTRYPOINT ["/bin/busybox", "sh", "/usr/local/bin/orders"]
CONTAINERFILE
podman build --network none -t orders:1.4 "$sandbox/orders" >"$sandbox/build.out" 2>&1 ||
  fail "orders:1.4 did not build: $(cat "$sandbox/build.out")"
# busybox alone tells whether podman can run a container here at all.
podman run --rm --network none --entrypoint /bin/busybox orders:1.4 true >"$sandbox/run.err" 2>&1 ||
  skip "podman cannot run a container here: $(tail -n 3 "$sandbox/run.err")"

# The image, built as the document builds it, from the package's folder.
version=$("$package/check_quillory" -V) || true
version=${version##* }
[[ $version =~ ^[0-9]+(\.[0-9]+)+$ ]] || fail "check_quillory -V gave no version: $version"
build=$(recipe build)
grep -qF "quillory:$version " <<<"$build" || fail "docs/containers.md builds another version than the package's $version: $build"
(cd "$here/../.." && bash -c "${build//build\/static\/x86_64\/package/$package}") >"$sandbox/build.out" 2>&1 ||
  fail "the image did not build: $(cat "$sandbox/build.out")"
image=quillory:$version

label() {
  podman image inspect --format "{{index .Labels \"org.opencontainers.image.$1\"}}" "$image"
}
[ "$(label version)" = "$version" ] || fail "label version: $(label version)"
for name in licenses source title description; do
  [ -n "$(label "$name")" ] || fail "no label $name"
done
grep -q '^MIT' <<<"$(label licenses)" || fail "label licenses: $(label licenses)"
podman create --name files "$image" >/dev/null
podman export files | tar -t | sort >"$sandbox/files"
podman rm files >/dev/null
for file in usr/local/bin/quillory usr/local/bin/check_quillory usr/share/doc/quillory/{README.md,LICENSE} \
  usr/share/doc/quillory/{THIRD-PARTY.txt,docs/supervisors.md,third-party/licenses/LGPL-2.1,relink/Main.cpp.o}; do
  grep -qxF "$file" "$sandbox/files" || fail "the image holds no /$file: $(cat "$sandbox/files")"
done

# The entry point is quillory.
status=0
out=$(podman run --rm --network none "$image" /var/log/none.log -e FATAL 2>&1) || status=$?
[ "$status" = 255 ] && [ "$out" = 'Unable to access file "/var/log/none.log".' ] ||
  fail "quillory in the image: status $status, $out"
status=0
out=$(podman run --rm --network none --entrypoint /usr/local/bin/check_quillory "$image" -V) || status=$?
[ "$status" = 3 ] && [ "$out" = "check_quillory $version" ] || fail "check_quillory -V in the image: $status, $out"
echo "$image: $(wc -l <"$sandbox/files") files, $(podman image inspect --format '{{.Size}}' "$image") bytes, labels $(podman image inspect --format '{{json .Labels}}' "$image")"

# The document's check of a host's log with the image alone, the log's folder mounted read-only.
mkdir "$sandbox/host"
printf '2026-12-13 09:00:00 INFO Service started\n2026-12-13 09:05:00 FATAL Out of memory\n' >"$sandbox/host/orders.log"
out=$(recipe image-run | sed "s|-v /var/log/orders:|-v $sandbox/host:|" | bash 2>&1)
printf '%s\n' "$out"
[ "$(tail -n 1 <<<"$out")" = "status 1" ] || fail "the image on the host's log: $out"

# The document's Dockerfile over it, in Docker's format, which keeps HEALTHCHECK; podman's own
# format drops it.
mkdir "$sandbox/checked"
recipe dockerfile >"$sandbox/checked/Dockerfile"
podman build --format docker --network none -t orders:1.4-checked "$sandbox/checked" >"$sandbox/build.out" 2>&1 ||
  fail "the Dockerfile did not build: $(cat "$sandbox/build.out")"
healthcheck=$(podman image inspect --format '{{json .HealthCheck}}' orders:1.4-checked)
grep -qF '"Test":["CMD","/usr/local/bin/quillory","-v","/var/log/orders/orders.log"' <<<"$healthcheck" ||
  fail "the image's HEALTHCHECK: $healthcheck"
podman build --network none -t orders:1.4-oci "$sandbox/checked" >"$sandbox/build.out" 2>&1 ||
  fail "the Dockerfile did not build as OCI: $(cat "$sandbox/build.out")"
[ "$(podman image inspect --format '{{json .HealthCheck}}' orders:1.4-oci)" = null ] ||
  fail "an OCI image kept the HEALTHCHECK"
echo "orders:1.4-checked: HEALTHCHECK $healthcheck"

# Runs the health check of CONTAINER once, as the engine does at each interval, and prints its
# status, the container's health and restarts, and what the check printed last (quillory's -v).
# Sets checked (the status), restarts (the restart events), started (when the container last
# started) and output (the line of the check's output that tells its verdict).
check() {
  local container=$1 what=$2 out state health streak count
  checked=0
  out=$(podman healthcheck run "$container" 2>&1) || checked=$?
  # The state on the first line, each check's output, JSON-quoted, on a line below.
  state=$(podman inspect --format '{{.State.Health.Status}} {{.State.Health.FailingStreak}} {{.RestartCount}}
    {{- " "}}{{.State.StartedAt.UnixNano}}{{range .State.Health.Log}}{{"\n"}}{{json .Output}}{{end}}' "$container")
  read -r health streak count started <<<"$state"
  restarts=$(podman events --stream=false --filter "container=$container" --filter event=restart | wc -l)
  output=$(tail -n 1 <<<"$state" | sed -e 's/^"//' -e 's/"$//' -e 's/\\n/\n/g' -e 's/\\"/"/g' |
    grep -E '^(Matched|File|Unable)' | head -n 1) || true
  printf '%-9s %-38s healthcheck run: exit %s%s; health %s, failing streak %s, RestartCount %s, restarts %s\n' \
    "$container" "$what" "$checked" "${out:+ \"$out\"}" "$health" "$streak" "$count" "$restarts"
  [ -z "$output" ] || printf '%-9s %-38s   %s\n' '' '' "$output"
}
expect() { # STATUS RESTARTS [THE START OF THE CHECK'S VERDICT]
  [ "$checked" = "$1" ] || fail "healthcheck run gave $checked, not $1"
  [ "$restarts" = "$2" ] || fail "$restarts restarts, not $2"
  [[ $output == "${3:-}"* ]] || fail "the check said: $output"
}
write() { # CONTAINER LINE
  podman exec "$1" /bin/busybox sh -c "echo \"\$(busybox date '+%F %T') $2\" >>/var/log/orders/orders.log"
}
starts() {
  podman exec "$1" /bin/busybox grep -c 'Service started' /var/log/orders/orders.log
}

# The Dockerfile's check: no action on failure, so a start line ends the failure.
podman run -d --name checked --network none orders:1.4-checked >/dev/null 2>"$sandbox/run.err" ||
  fail "orders:1.4-checked did not start: $(cat "$sandbox/run.err")"
check checked "started"
expect 0 0
write checked "FATAL Out of memory"
check checked "after FATAL Out of memory"
expect 1 0 "Matched an error string"
write checked "INFO Service started"
check checked "after Service started"
expect 0 0

# The podman command, with the engine's interval left to the test (podman's timer needs systemd).
# $1: the container's name; $2: its start period; $3: more options.
podman_recipe() {
  recipe podman-run | sed -e "s/--name orders/--name $1/" -e "s/--health-interval 1m/--health-interval disable/" \
    -e "s/--health-start-period 2m/--health-start-period $2/" -e "s/^podman run -d/podman run -d --network none $3/"
}
podman_recipe orders 0s "" >"$sandbox/orders.sh"
bash "$sandbox/orders.sh" >/dev/null 2>"$sandbox/run.err" || fail "the podman recipe: $(cat "$sandbox/run.err")"
check orders "started"
expect 0 0
first=$started
write orders "FATAL Out of memory"
for try in 1 2; do
  check orders "after FATAL, check $try of 3"
  expect 1 0 "Matched an error string"
done
check orders "after FATAL, check 3 of 3: restart"
expect 1 1
((started > first)) || fail "the container was not started anew"
check orders "restarted"
expect 0 1
[ "$(starts orders)" = 2 ] || fail "the restarted service did not log its start"

# A service that hangs: the document's -maxage line in the command, and a log written 20 minutes
# ago, as the writer left it.
maxage=$(recipe health-cmd-maxage)
podman_recipe hung 0s "" | awk -v line="$maxage" '/--health-cmd/ { print line; next } { print }' >"$sandbox/hung.sh"
grep -q -- '"-maxage", "15"' "$sandbox/hung.sh" || fail "no -maxage in: $(cat "$sandbox/hung.sh")"
bash "$sandbox/hung.sh" >/dev/null 2>"$sandbox/run.err" || fail "the -maxage recipe: $(cat "$sandbox/run.err")"
check hung "started"
expect 0 0
podman exec hung /bin/busybox sh -c 'busybox touch -d "@$(($(busybox date +%s) - 1200))" /var/log/orders/orders.log'
for try in 1 2; do
  check hung "log written 20 min ago, check $try of 3"
  expect 1 0 'File "/var/log/orders/orders.log" was last written'
done
check hung "log written 20 min ago, check 3 of 3"
expect 1 1 'File "/var/log/orders/orders.log" was last written'
check hung "restarted"
expect 0 1

# The command as written, with its start period of two minutes, for a service that has not yet
# written its log: the check fails (255), and restarts nothing.
podman_recipe starting 2m "-e ORDERS_QUIET=1" >"$sandbox/starting.sh"
bash "$sandbox/starting.sh" >/dev/null 2>"$sandbox/run.err" || fail "the podman recipe: $(cat "$sandbox/run.err")"
for try in 1 2 3 4; do
  check starting "no log yet, check $try"
  expect 1 0 'Unable to access file "/var/log/orders/orders.log".'
done
write starting "INFO Service started"
check starting "after Service started"
expect 0 0

echo "podman $("$podman_bin" version --format '{{.Client.Version}}'): the image and the recipes of docs/containers.md pass, in $((130 - deadline + EPOCHSECONDS)) s"
