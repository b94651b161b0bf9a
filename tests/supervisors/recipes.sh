# Shared by the recipe tests: fail, and the recipes as the document in RECIPES gives them.
set -euo pipefail
: "${RECIPES:?}"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The fenced block that follows "<!-- recipe: NAME -->".
recipe() {
  local text
  text=$(awk -v marker="<!-- recipe: $1 -->" '
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$RECIPES")
  [ -n "$text" ] || fail "no recipe '$1' in $RECIPES"
  printf '%s\n' "$text"
}
