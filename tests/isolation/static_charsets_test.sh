#!/usr/bin/env bash
# The static programs in an empty root, where no iconv module exists: under a locale of an 8-bit
# set, single-byte or not, they check a log in that set as the shared programs do, comparing
# bytes, and a UTF-16LE log too. On this host, under a single-byte locale, they open nothing but
# the log.
#   static_charsets_test.sh QUILLORY [PLUGIN]   (the static programs)
set -euo pipefail
quillory=$1
plugin=${2:-}
skip() {
  echo "$1"
  [ "${CI:-}" = true ] && exit 1
  exit 77
}
[ "$(id -u)" = 0 ] || skip "chroot needs root"
chroot=$(PATH=$PATH:/usr/sbin:/sbin command -v chroot) || skip "no chroot"
strace=$(command -v strace) || skip "no strace: bash scripts/setup installs it"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir "$root"
cp "$quillory" "$root/quillory"
[ -z "$plugin" ] || cp "$plugin" "$root/check_quillory"
# "Größe €" in ISO-8859-15, "Ошибка" in KOI8-R, "エラー" in EUC-JP.
latin9=$'Gr\xf6\xdfe \xa4'
koi8=$'\xef\xdb\xc9\xc2\xcb\xc1'
eucjp=$'\xa5\xa8\xa5\xe9\xa1\xbc'
printf 'Service started\n2026-12-13 09:00:00 Fehler: %s \xfcberschritten\n' "$latin9" >"$root/latin9.log"
printf 'Service started\n2026-12-13 09:00:00 %s: no memory\n' "$koi8" >"$root/koi8.log"
printf 'Service started\n2026-12-13 09:00:00 %s: no memory\n' "$eucjp" >"$root/eucjp.log"
printf '\xff\xfe' >"$root/utf16.log"
printf 'Service started\n2026-12-13 09:00:00 Fehler: Größe\n' | iconv -f UTF-8 -t UTF-16LE >>"$root/utf16.log"

# Runs a program of the root under the locale LANG=$1 alone, and prints its output and status.
in_root() {
  local locale=$1
  shift
  timeout 60 env -i LANG="$locale" "$chroot" "$root" "$@" 2>&1 && echo "status 0" || echo "status $?"
}

failures=0
expect() { # WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf '%s: expected\n%s\ngot\n%s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
matched() { # LINE
  printf 'Matched an error string 1 line(s) from the bottom of the file: [%s]
Processed 1 lines from the bottom of the file.
Done. Return value is 1.
status 1' "$1"
}
expect "ISO-8859-15" "$(matched "2026-12-13 09:00:00 Fehler: $latin9 $(printf '\xfc')berschritten")" \
  "$(in_root de_DE.ISO-8859-15@euro /quillory /latin9.log -e "$latin9" -ok 'Service started' -v |
    sed -n '/^Matched/,$p')"
expect "KOI8-R" "$(matched "2026-12-13 09:00:00 $koi8: no memory")" \
  "$(in_root ru_RU.KOI8-R /quillory /koi8.log -e "$koi8" -ok 'Service started' -v | sed -n '/^Matched/,$p')"
expect "UTF-16LE" "$(matched "2026-12-13 09:00:00 Fehler: Größe")" \
  "$(in_root C.UTF-8 /quillory /utf16.log -e Größe -ok 'Service started' -v | sed -n '/^Matched/,$p')"
# The locale changes nothing, even where it names a set that the static programs cannot convert.
expect "EUC-JP" "$(matched "2026-12-13 09:00:00 $eucjp: no memory")" \
  "$(in_root ja_JP.EUC-JP /quillory /eucjp.log -e "$eucjp" -ok 'Service started' -v | sed -n '/^Matched/,$p')"
if [ -n "$plugin" ]; then
  expect "check_quillory, KOI8-R" "status 2" \
    "$(in_root ru_RU.KOI8-R /check_quillory -f /koi8.log -e "$koi8" -o 'Service started' | tail -n 1)"
  expect "check_quillory, EUC-JP" "status 2" \
    "$(in_root ja_JP.EUC-JP /check_quillory -f /eucjp.log -e "$eucjp" -o 'Service started' | tail -n 1)"
fi

# On a host that has iconv modules, the static program still loads none.
env -i LANG=ru_RU.KOI8-R "$(command -v timeout)" 60 "$strace" -f -qq -e trace=open,openat -o "$work/trace" \
  "$quillory" "$root/koi8.log" -e "$koi8" >/dev/null || [ $? = 1 ]
expect "files opened on the host" "$root/koi8.log" \
  "$(sed -n 's/.*open[a-z]*([^"]*"\([^"]*\)".*/\1/p' "$work/trace")"

[ "$failures" = 0 ] &&
  echo "the static programs check 8-bit and UTF-16LE logs in any locale without iconv"
