#!/usr/bin/env bash
# Configures and builds Velmo into build/ (programs land in build/velmo/).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
