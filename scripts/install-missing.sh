# Sourced by the scripts that need Debian packages: install_missing PACKAGE... installs those that
# are not installed yet, with apt-get, through sudo unless run as root.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

install_missing() {
  local package missing=()
  for package; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
