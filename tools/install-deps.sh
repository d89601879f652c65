#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Lumora need, when missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config git
  clang-format
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev
  libsdl2-dev libstb-dev
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  fonts-dejavu-core
  dpkg-dev file lintian desktop-file-utils appstream help2man
  glslang-tools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "lumora: installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "lumora: these Debian packages are missing and neither root nor sudo is available:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them (apt-get install ${missing[*]}) and run the command again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq || true
if ! "${run[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}"; then
  echo "lumora: could not install: ${missing[*]}" >&2
  exit 1
fi
