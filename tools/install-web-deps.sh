#!/usr/bin/env bash
# Installs what the browser build and its tests need, when missing: Debian's Emscripten (with
# the acorn module its optimiser loads), fonttools to cut the fonts, the three browser engines of
# the browser test (Chromium; Firefox ESR and WebKitGTK's WebDriver, both drawn in a virtual X
# display), Node.js and npm, and the test's npm packages, pinned in web/test/package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten node-acorn fonttools chromium firefox-esr webkit2gtk-driver xvfb xauth fonts-dejavu-core
  googletest)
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

# The browser test's packages, exactly as locked; again only when the lock changed.
stamp=web/test/node_modules/.lumora-lock
if ! cmp -s web/test/package-lock.json "$stamp" 2>/dev/null; then
  (cd web/test && npm ci --no-audit --no-fund --loglevel=error)
  cp web/test/package-lock.json "$stamp"
fi
