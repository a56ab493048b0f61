#!/usr/bin/env bash
# Sets up, builds and runs every test. Under CI=true the code checks of scripts/lint.sh
# run after the build, and a test that misses a tool it needs fails instead of skipping.
set -euo pipefail
cd "$(dirname "$0")/.."
step() {
    local started=$SECONDS
    "$@"
    echo "step '$*': $((SECONDS - started)) s"
}
step scripts/setup.sh
step scripts/build.sh
if [ "${CI:-}" = true ]; then
    step scripts/lint.sh format tidy cppcheck
fi
step ctest --test-dir build --output-on-failure -j2
step scripts/sanitize.sh
