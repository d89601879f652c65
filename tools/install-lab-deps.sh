#!/usr/bin/env bash
# Installs what the level lab's report needs, when missing: Node.js and npm, Chromium for the
# report's browser test, and the npm packages pinned in lab/report/package-lock.json (the
# charting library every report carries, and puppeteer-core to drive Debian's Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/install-lib.sh

mapfile -t node < <(node_packages)
install_debian_packages chromium "${node[@]}"
npm_ci_locked lab/report
