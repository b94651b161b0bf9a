#!/usr/bin/env bash
# cmake --install and the Debian package hold the program, its manual page and its documents and
# nothing else; the package is clean to lintian even when built under a strict umask, names
# libsigc++ and zlib among its dependencies, and the packaged program runs.
set -euo pipefail
build=$1
log=$2
cmake=${CMAKE:-cmake}
cpack=${CPACK:-cpack}
# The emulator that runs a build for another processor, if any.
read -r -a emulator <<<"${EMULATOR:-}"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
expected_files="./bin/quillory
./lib/nagios/plugins/check_quillory
./share/doc/quillory/README.md
./share/doc/quillory/changelog.gz
./share/doc/quillory/copyright
./share/doc/quillory/docs/containers.md
./share/doc/quillory/docs/cost-by-distance.svg
./share/doc/quillory/docs/monitoring.md
./share/doc/quillory/docs/supervisors.md
./share/doc/quillory/docs/windows.md
./share/man/man1/check_quillory.1.gz
./share/man/man1/quillory.1.gz"

"$cmake" --install "$build" --prefix "$work/stage" >/dev/null
files=$(cd "$work/stage" && find . ! -type d | sort)
[ "$files" = "$expected_files" ] || fail "cmake --install put in place: $files"
readme_links_hold "cmake --install" "$work/stage/share/doc/quillory"
smoke_check "cmake --install" "$work/stage/bin/quillory" "$work/stage/lib/nagios/plugins/check_quillory" \
  "$log" "" "${emulator[@]}"

need dpkg-deb dpkg-shlibdeps lintian
# A umask that would leave the package's directories unreadable to all but root.
(cd "$build" && umask 077 && "$cpack" -G DEB -B "$work/package") >"$work/cpack.out" 2>&1 ||
  fail "cpack -G DEB: $(cat "$work/cpack.out")"
deb=$(echo "$work"/package/*.deb)
[ -f "$deb" ] || fail "cpack made no package"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$files" = "$(sed 's|^\./|./usr/|' <<<"$expected_files")" ] || fail "the package holds: $files"
depends=$(dpkg-deb -f "$deb" Depends)
# The name of each package depended on, without its version: zlib1g-dev is no zlib1g.
names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for package in 'libsigc++-2.0-0v5' zlib1g libsystemd0; do
  grep -qxF "$package" <<<"$names" || fail "the package does not depend on $package: $depends"
done

status=0
tags=$(lintian --fail-on error,warning "$deb" 2>"$work/lintian.err") || status=$?
[ "$status" = 0 ] && [ -z "$tags" ] || fail "lintian (status $status): $tags $(cat "$work/lintian.err")"

# Stripping must keep the version block that the usage screen shows, and the changelog's latest
# entry is this version.
dpkg-deb -x "$deb" "$work/root"
version=$(dpkg-deb -f "$deb" Version)
smoke_check "the package" "$work/root/usr/bin/quillory" "$work/root/usr/lib/nagios/plugins/check_quillory" \
  "$log" "$version" "${emulator[@]}"
readme_links_hold "the package" "$work/root/usr/share/doc/quillory"
# Every document a manual page sends its reader to is where the package puts it.
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
  for named in $(gzip -dc "$page" | grep -oE '/usr/share/doc/quillory/[^ ]*[a-z]' | sort -u); do
    [ -e "$work/root$named" ] || fail "$(basename "$page") names $named, which the package does not hold"
  done
done
gzip -dc "$work/root/usr/share/doc/quillory/changelog.gz" >"$work/changelog"
latest=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$latest" = "$version" ] || fail "the changelog's latest entry is $latest, the package is $version"
echo "installed and packaged: $(basename "$deb"), clean to lintian"
