#!/usr/bin/env bash
# The manual page renders without a warning, is clean to the roff linters, and has the sections a
# reader looks for, in the order of grep(1). HEADINGS and ENTRIES name others than quillory's own
# page has; VERSION, when given, is the version the page's footer must carry.
set -euo pipefail
page=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
need man mandoc

warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man: $warnings"
# groff's -ww is all of its warnings; man --warnings leaves some of them out.
lint=$(groff -ww -z -man "$page" 2>&1) && [ -z "$lint" ] || fail "groff -ww: $lint"
# lexgrog is what mandb and whatis read the NAME line with.
lexgrog "$page" >/dev/null || fail "lexgrog cannot read the NAME section"
lint=$(mandoc -T lint "$page" 2>&1) && [ -z "$lint" ] || fail "mandoc -T lint: $lint"

text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
IFS=, read -ra headings <<<"${HEADINGS:-NAME,SYNOPSIS,DESCRIPTION,OPTIONS,THE SYSTEMD JOURNAL,DATE MACROS,EXIT STATUS,ENVIRONMENT,FILES,DIAGNOSTICS,CAVEATS,EXAMPLES,SEE ALSO}"
# Every section, each once and in this order, and no other.
expected=$(printf '%s\n' "${headings[@]}")
actual=$(grep -E '^[A-Z][A-Z ]*[A-Z]$' <<<"$text" || true)
[ "$actual" = "$expected" ] || fail "the sections are
$actual
and not
$expected"

# The date macros and the exit statuses, each an entry of its own (as regular expressions).
default_entries='\$DAY \$MONTH \$YEAR2 \$YEAR4 0 1 255'
read -ra entries <<<"${ENTRIES:-$default_entries}"
for item in "${entries[@]}"; do
  grep -qE "^ +$item( |\$)" <<<"$text" || fail "no entry for $item"
done

# The footer names the version that is built: "Quillory 3.0.0.17   DATE   QUILLORY(1)".
if [ -n "${VERSION:-}" ]; then
  footer=$(tail -n 1 <<<"$text")
  [[ $footer == "Quillory $VERSION "* ]] || fail "the footer is '$footer', not of Quillory $VERSION"
fi

# crontab has no continuation lines: a crontab line in an example is one line.
while IFS= read -r line; do
  [[ $line != *\\ ]] || fail "a crontab line goes on on the next line: $line"
done < <(grep -E '^ +([-*/,0-9]+ +){5}[a-z_][a-z0-9_-]* ' <<<"$text" || true)
echo "the manual page renders cleanly"
