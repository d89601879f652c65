#!/usr/bin/env bash
# Installs what the browser build and its tests need, when missing: Debian's Emscripten (with
# the acorn module its optimiser loads), fonttools to cut the fonts, the three browser engines of
# the browser test (Chromium; Firefox ESR and WebKitGTK's WebDriver, both drawn in a virtual X
# display), Node.js and npm, and the test's npm packages, pinned in web/test/package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/install-lib.sh

mapfile -t node < <(node_packages)
install_debian_packages emscripten node-acorn fonttools chromium firefox-esr webkit2gtk-driver xvfb xauth \
  fonts-dejavu-core googletest "${node[@]}"
npm_ci_locked web/test
