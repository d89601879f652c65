#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Lumora need, when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/install-lib.sh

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

install_debian_packages "${packages[@]}"
