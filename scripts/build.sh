#!/usr/bin/env bash
# Configures and builds Velmo into build/ (programs land in build/velmo/).
# VELMO_WERROR=ON (as CI sets it) makes a compiler warning fail the build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DVELMO_WERROR="${VELMO_WERROR:-OFF}"
cmake --build build -j"$(nproc)"
