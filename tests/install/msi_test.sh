#!/usr/bin/env bash
# The MSI under Wine's msiexec, in a new Wine prefix as on a clean machine: a quiet install puts
# what the ZIP holds into C:\Program Files\Quillory, where both programs run; a later build, which
# differs in the fourth field of the version only, and then a later release each take the place of
# the one installed; an older one is refused; a quiet uninstall leaves nothing behind.
set -euo pipefail
build=$1
msi=$2
source=$3
log=$4
version=$5
cmake=${CMAKE:-cmake}
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
need wixl wine wineboot wineserver msiexec
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
windows_path() {
  printf 'Z:%s' "${1//\//\\}"
}

"$cmake" --build "$build" --target msi >"$work/out" 2>&1 || fail "building the MSI: $(cat "$work/out")"
[ -f "$msi" ] || fail "the msi target made no $msi"
# The files that the MSI carries, as MsiSource.cmake staged them beside the source.
stage=$(dirname "$source")/stage
IFS=. read -r major minor patch tweak <<<"$version"
later_build=$major.$minor.$patch.$((tweak + 1))
later_release=$major.$minor.$((patch + 1)).0
for newer in "$later_build" "$later_release"; do
  wixl -a x64 -D Version="$newer" -o "$work/quillory-$newer.msi" "$source" >"$work/out" 2>&1 ||
    fail "wixl $newer: $(cat "$work/out")"
done

wineboot --init >"$work/out" 2>&1 || fail "wineboot: $(cat "$work/out")"
installed=$WINEPREFIX/drive_c/Program\ Files/Quillory
folder='C:\Program Files\Quillory'
quiet_msiexec() {
  wine msiexec "$1" "$(windows_path "$2")" /qn >"$work/out" 2>&1
}
# The version of each Quillory in the system's list of installed programs, one a line.
registered() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk 'function flush() { if (name == "Quillory") print version; name = version = "" }
      /^HKEY/ { flush() }
      $1 == "DisplayName" { name = $0; sub(/^ *DisplayName +REG_SZ +/, "", name) }
      $1 == "DisplayVersion" { version = $3 }
      END { flush() }'
}
expect_installed() {
  local versions
  versions=$(registered)
  [ "$versions" = "$1" ] || fail "$2: the installed Quillory versions are: ${versions//$'\n'/, }"
  diff -r "$stage" "$installed" >"$work/out" || fail "$2: the installed files differ: $(cat "$work/out")"
}

quiet_msiexec /i "$msi" || fail "msiexec /i $(basename "$msi"): $(cat "$work/out")"
expect_installed "$version" "after the install"
smoke_check "installed" "$folder\\quillory.exe" "$folder\\check_quillory.exe" "$(windows_path "$log")" \
  "$version" wine

quiet_msiexec /i "$work/quillory-$later_build.msi" || fail "installing build $later_build: $(cat "$work/out")"
expect_installed "$later_build" "after build $later_build"
quiet_msiexec /i "$work/quillory-$later_release.msi" || fail "installing release $later_release: $(cat "$work/out")"
expect_installed "$later_release" "after release $later_release"
! quiet_msiexec /i "$msi" || fail "$version was installed over $later_release"
expect_installed "$later_release" "after $version was refused"

quiet_msiexec /x "$work/quillory-$later_release.msi" || fail "msiexec /x: $(cat "$work/out")"
[ -z "$(registered)" ] || fail "still installed after msiexec /x: $(registered)"
[ ! -e "$installed" ] || fail "msiexec /x left: $(cd "$installed" && find . | head)"
echo "installed $(basename "$msi"), replaced by $later_build and $later_release, refused $version, removed"
