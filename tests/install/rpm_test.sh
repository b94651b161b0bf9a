#!/usr/bin/env bash
# The RPM holds the programs, their manual pages, the documents and the license where Red
# Hat-family hosts keep them, with the modes they need even when built under a strict umask, and
# owns no directory of the system's; it requires libsigc++ and zlib by the sonames that rpmbuild
# finds, names no library package by hand, and is clean to rpmlint.
set -euo pipefail
build=$1
lint_config=$2
cpack=${CPACK:-cpack}
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
need rpm rpmbuild rpmlint rpm2cpio cpio

(cd "$build" && umask 077 && "$cpack" -G RPM -B "$work/package") >"$work/cpack.out" 2>&1 ||
  fail "cpack -G RPM: $(cat "$work/cpack.out")"
rpm=$(echo "$work"/package/*.rpm)
[ -f "$rpm" ] || fail "cpack made no package"

# Every entry the package owns, its mode, and its flags: d a document, l the license.
expected="/usr/bin/quillory -rwxr-xr-x
/usr/lib64/nagios drwxr-xr-x
/usr/lib64/nagios/plugins drwxr-xr-x
/usr/lib64/nagios/plugins/check_quillory -rwxr-xr-x
/usr/share/doc/quillory drwxr-xr-x
/usr/share/doc/quillory/README.md -rw-r--r-- d
/usr/share/doc/quillory/docs drwxr-xr-x
/usr/share/doc/quillory/docs/containers.md -rw-r--r-- d
/usr/share/doc/quillory/docs/cost-by-distance.svg -rw-r--r-- d
/usr/share/doc/quillory/docs/monitoring.md -rw-r--r-- d
/usr/share/doc/quillory/docs/supervisors.md -rw-r--r-- d
/usr/share/doc/quillory/docs/windows.md -rw-r--r-- d
/usr/share/licenses/quillory drwxr-xr-x
/usr/share/licenses/quillory/LICENSE -rw-r--r-- l
/usr/share/man/man1/check_quillory.1.gz -rw-r--r-- d
/usr/share/man/man1/quillory.1.gz -rw-r--r-- d"
files=$(rpm -qp --qf '[%{FILENAMES} %{FILEMODES:perms} %{FILEFLAGS:fflags}\n]' "$rpm" | sed 's/ $//')
[ "$files" = "$expected" ] || fail "the package holds: $files"

requires=$(rpm -qp --requires "$rpm")
# Whole lines, as basic regular expressions.
for required in 'libsigc-2\.0\.so\.0().*' 'libz\.so\.1().*' 'libsystemd\.so\.0().*'; do
  grep -qx "$required" <<<"$requires" || fail "the package does not require $required: $requires"
done
# A package name beside the soname would be a second, distribution-bound claim on the same library.
for named in 'libsigc++20' 'zlib'; do
  ! grep -qx "$named" <<<"$requires" || fail "the package requires $named by name: $requires"
done

mkdir "$work/root"
(cd "$work/root" && rpm2cpio "$rpm" | cpio -idm --quiet) || fail "the package does not unpack"
readme_links_hold "the package" "$work/root/usr/share/doc/quillory"

status=0
lint=$(rpmlint --strict -c "$lint_config" "$rpm" 2>&1) || status=$?
[ "$status" = 0 ] || fail "rpmlint (status $status): $lint"
echo "packaged: $(basename "$rpm"), clean to rpmlint"
