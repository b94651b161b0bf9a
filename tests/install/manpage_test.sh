#!/usr/bin/env bash
# The manual page renders without a warning and has the sections a reader looks for. HEADINGS
# and ENTRIES name others than quillory's own page has.
set -euo pipefail
page=$1
command -v man >/dev/null || { echo "man is not installed"; exit 77; }

warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "FAIL: $warnings" >&2; exit 1; }

text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
IFS=, read -ra headings <<<"${HEADINGS:-NAME,SYNOPSIS,DESCRIPTION,OPTIONS,EXIT STATUS,EXAMPLES,NOTES,SEE ALSO}"
default_entries='\$DAY \$MONTH \$YEAR2 \$YEAR4 0 1 255'
read -ra entries <<<"${ENTRIES:-$default_entries}"
for heading in "${headings[@]}"; do
  grep -qx "$heading" <<<"$text" || { echo "FAIL: no section $heading" >&2; exit 1; }
done
# The date macros and the exit statuses, each an entry of its own (as regular expressions).
for item in "${entries[@]}"; do
  grep -qE "^ +$item( |\$)" <<<"$text" || { echo "FAIL: no entry for $item" >&2; exit 1; }
done
echo "the manual page renders cleanly"
