#!/usr/bin/env bash
# Installs what the level lab's report needs, when missing: Node.js and npm, Chromium for the
# report's browser test, and the npm packages pinned in lab/report/package-lock.json (the
# charting library every report carries, and puppeteer-core to drive Debian's Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(chromium)
# A Node.js from elsewhere (with its own npm) is used as it is.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "lumora: installing missing packages: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    run=()
  elif command -v sudo >/dev/null 2>&1; then
    run=(sudo)
  else
    echo "lumora: these Debian packages are missing and neither root nor sudo is available:" >&2
    echo "  ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${run[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq || true
  if ! "${run[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}"; then
    echo "lumora: could not install: ${missing[*]}" >&2
    exit 1
  fi
fi

# The packages exactly as locked, again only when the lock changed.
stamp=lab/report/node_modules/.lumora-lock
if ! cmp -s lab/report/package-lock.json "$stamp" 2>/dev/null; then
  (cd lab/report && npm ci --no-audit --no-fund --loglevel=error)
  cp lab/report/package-lock.json "$stamp"
fi
