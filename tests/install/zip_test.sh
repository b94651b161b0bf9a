#!/usr/bin/env bash
# The Windows ZIP holds the program, its documents, the notices of the libraries linked into it
# and nothing else; its programs load none but the system's own DLLs; and the program linked
# again as THIRD-PARTY.txt says, from the libsigc++ source and the objects that the ZIP carries,
# runs and shows its version.
set -euo pipefail
build=$1
log=$2
version=$3
cpack=${CPACK:-cpack}
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
need unzip wine x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-ar x86_64-w64-mingw32-objdump

(cd "$build" && "$cpack" -G ZIP -B "$work/package") >"$work/cpack.out" 2>&1 ||
  fail "cpack -G ZIP: $(cat "$work/cpack.out")"
zip=$work/package/quillory-$version-win64.zip
[ -f "$zip" ] || fail "cpack made no quillory-$version-win64.zip: $(ls "$work/package")"
top=quillory-$version-win64
headers=$top/third-party/libsigc++/source/include/sigc++-2.0
unzip -Z1 "$zip" | grep -v '/$' | sort >"$work/list"
files=$(grep -vF "$headers/" "$work/list")
expected_files="$top/LICENSE
$top/README.md
$top/THIRD-PARTY.txt
$top/check_quillory.exe
$top/docs/containers.md
$top/docs/cost-by-distance.svg
$top/docs/monitoring.md
$top/docs/supervisors.md
$top/docs/windows.md
$top/quillory.exe
$top/relink/CheckMain.cpp.obj
$top/relink/Main.cpp.obj
$top/relink/Quillory.rc.res
$top/relink/libquillory_platform.a
$top/relink/libquillory_plugin.a
$top/relink/libquillory_support.a
$top/relink/libquillory_tool.a
$top/relink/libre2.a
$top/third-party/gcc/copyright
$top/third-party/libsigc++/copyright
$top/third-party/libsigc++/source/COPYING
$top/third-party/libsigc++/source/sigc++/connection.cc
$top/third-party/libsigc++/source/sigc++/functors/slot_base.cc
$top/third-party/libsigc++/source/sigc++/signal_base.cc
$top/third-party/libsigc++/source/sigc++/trackable.cc
$top/third-party/licenses/GPL-3
$top/third-party/licenses/LGPL-2.1
$top/third-party/licenses/LGPL-3
$top/third-party/mingw-w64/copyright
$top/third-party/re2/copyright
$top/third-party/zlib/copyright"
[ "$files" = "$expected_files" ] || fail "the ZIP holds: $files"
for header in sigc++config.h sigc++/sigc++.h sigc++/signal.h; do
  grep -qxF "$headers/$header" "$work/list" || fail "the ZIP lacks the libsigc++ header $header"
done

unzip -q "$zip" -d "$work/unpacked"
root=$work/unpacked/$top
notes=$root/THIRD-PARTY.txt
readme_links_hold "the ZIP" "$root"
if grep -q '@' "$notes"; then fail "THIRD-PARTY.txt has an unfilled field: $(grep '@' "$notes")"; fi
for library in libsigc++ zlib RE2; do
  grep -q "^$library [0-9]" "$notes" || fail "THIRD-PARTY.txt names no $library version"
done
grep -q "^License: Zlib" "$root/third-party/zlib/copyright" || fail "the ZIP lacks zlib's license text"

# A library linked as a DLL of its own (zlib1.dll, libstdc++-6.dll, libwinpthread-1.dll) would
# be missing on the machine the ZIP is unpacked on: the programs may load only DLLs that every
# Windows has.
system_dlls="advapi32.dll kernel32.dll msvcrt.dll user32.dll version.dll"
for program in quillory check_quillory; do
  x86_64-w64-mingw32-objdump -p "$root/$program.exe" >"$work/headers" ||
    fail "objdump cannot read $program.exe"
  dlls=$(sed -n 's/^\tDLL Name: //p' "$work/headers" | tr '[:upper:]' '[:lower:]')
  [ -n "$dlls" ] || fail "$program.exe imports no DLL at all: objdump's output has changed"
  for dll in $dlls; do
    [[ " $system_dlls " == *" $dll "* ]] || fail "$program.exe loads $dll, which is no system DLL"
  done
done
# The commands of the note are its indented lines.
sed -n 's/^    //p' "$notes" >"$work/relink.sh"
[ -s "$work/relink.sh" ] || fail "THIRD-PARTY.txt says no commands"
(cd "$root" && bash -e "$work/relink.sh") >"$work/relink.out" 2>&1 ||
  fail "relinking as THIRD-PARTY.txt says: $(cat "$work/relink.out")"

smoke_check "relinked" "$root/relink/quillory.exe" "$root/relink/check_quillory.exe" "$log" "$version" wine
echo "packaged: $(basename "$zip"); relinked from its own objects and libsigc++ source"
