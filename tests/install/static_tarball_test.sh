#!/usr/bin/env bash
# The static release tarball: it holds the programs, the notices of what is linked into them,
# and a relinking kit whose commands, run as THIRD-PARTY.txt gives them, make programs that work.
#   static_tarball_test.sh TARBALL
set -euo pipefail
tarball=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
tar -C "$work" -xzf "$tarball"
top=$work/$(basename "$tarball" .tar.gz)
[ -d "$top" ] || fail "the tarball holds no folder $(basename "$top")"
for file in quillory check_quillory README.md LICENSE THIRD-PARTY.txt \
  third-party/libsigc++/copyright third-party/libsigc++/source/COPYING third-party/glibc/copyright \
  third-party/zlib/copyright third-party/re2/copyright third-party/gcc/copyright \
  third-party/licenses/LGPL-2.1 third-party/licenses/GPL-3 relink/Main.cpp.o relink/CheckMain.cpp.o; do
  [ -s "$top/$file" ] || fail "the tarball lacks $file"
done
# README's links hold inside the tarball.
for link in $(grep -o '](docs/[^)#]*' "$top/README.md" | sed 's/^](//' | sort -u); do
  [ -e "$top/$link" ] || fail "README.md links to $link, which the tarball lacks"
done
sed -n 's/^    //p' "$top/THIRD-PARTY.txt" >"$work/relink.sh"
[ -s "$work/relink.sh" ] || fail "THIRD-PARTY.txt says no commands"
(cd "$top" && bash -e "$work/relink.sh") >"$work/relink.out" 2>&1 || fail "relinking: $(cat "$work/relink.out")"
printf 'Service started\nFATAL Out of memory\n' >"$work/app.log"
status=0
"$top/relink/quillory" "$work/app.log" -e FATAL -ok 'Service started' || status=$?
[ "$status" = 1 ] || fail "the relinked quillory gave $status"
status=0
"$top/relink/check_quillory" -f "$work/app.log" -e FATAL >/dev/null || status=$?
[ "$status" = 2 ] || fail "the relinked check_quillory gave $status"
echo "the tarball holds the programs, their notices and a relinking kit that works"
