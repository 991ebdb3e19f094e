# Sourced by the setup scripts: installs the Debian packages of the array PACKAGES that are not
# there yet. $1 is the script's name for its messages. Needs root only when something is missing.
install_missing_packages() {
  local who=$1 p
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "$who: these Debian packages are missing: ${missing[*]}" >&2
    echo "$who: run this script as root (or install them with apt-get) and try again" >&2
    exit 1
  fi
  echo "$who: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
}
