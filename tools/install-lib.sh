# shellcheck shell=bash
# The install scripts' shared steps; sourced, never run. Each step does nothing when what it
# installs is already there, so the scripts are cheap to run before every build.

# Installs the Debian packages named that are missing, with sudo when not root.
install_debian_packages() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "lumora: installing missing packages: ${missing[*]}"
  local run=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "lumora: these Debian packages are missing and neither root nor sudo is available:" >&2
      echo "  ${missing[*]}" >&2
      echo "Install them (apt-get install ${missing[*]}) and run the command again." >&2
      return 1
    fi
    run=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${run[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq || true
  if ! "${run[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}"; then
    echo "lumora: could not install: ${missing[*]}" >&2
    return 1
  fi
}

# Node.js and npm from Debian, unless a Node.js from elsewhere (with its own npm) is on the path.
node_packages() {
  command -v node >/dev/null 2>&1 || echo nodejs
  command -v npm >/dev/null 2>&1 || echo npm
}

# The npm packages of FOLDER exactly as its package-lock.json pins them, again only when the
# lock changed. Further arguments go to `npm ci`.
npm_ci_locked() {
  local folder="$1"
  shift
  local stamp="$folder/node_modules/.lumora-lock"
  if ! cmp -s "$folder/package-lock.json" "$stamp" 2>/dev/null; then
    (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error "$@")
    cp "$folder/package-lock.json" "$stamp"
  fi
}
