#!/usr/bin/env bash
# cmake --install and the Debian package hold the program and its manual page and nothing else,
# the package names libsigc++ among its dependencies, and the packaged program runs.
set -euo pipefail
build=$1
log=$2
cmake=${CMAKE:-cmake}
cpack=${CPACK:-cpack}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expected_files="./bin/quillory
./share/man/man1/quillory.1"

"$cmake" --install "$build" --prefix "$work/stage" >/dev/null
files=$(cd "$work/stage" && find . ! -type d | sort)
[ "$files" = "$expected_files" ] || fail "cmake --install put in place: $files"
status=0
"$work/stage/bin/quillory" "$log" -e FATAL -ok "Service started" >/dev/null || status=$?
[ "$status" = 1 ] || fail "the installed program exits with $status on a log that ends in FATAL"

command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null ||
  { echo "dpkg-deb or dpkg-shlibdeps is missing"; exit 77; }
(cd "$build" && "$cpack" -G DEB -B "$work/package") >"$work/cpack.out" 2>&1 ||
  fail "cpack -G DEB: $(cat "$work/cpack.out")"
deb=$(echo "$work"/package/*.deb)
[ -f "$deb" ] || fail "cpack made no package"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$files" = "$(sed 's|^\./|./usr/|' <<<"$expected_files")" ] || fail "the package holds: $files"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libsigc++-2\.0-0v5' <<<"$depends" || fail "the package depends on: $depends"

# Stripping must keep the version block that the usage screen shows.
dpkg-deb -x "$deb" "$work/root"
version=$(dpkg-deb -f "$deb" Version)
usage=$("$work/root/usr/bin/quillory" || true)
grep -qF "Version:          $version (" <<<"$usage" || fail "the packaged program shows no version $version"
echo "installed and packaged: $(basename "$deb")"
