#!/bin/sh
# Screenshots of Velmo's main window, panels and print dialog under a virtual display.
# Builds nothing: expects velmo-screens in $BUILD_DIR/velmo (default: build/ in the repo).
# Usage: scripts/screenshots.sh OUTDIR
set -eu
if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build}
program=$build/velmo/velmo-screens
if [ ! -x "$program" ]; then
    echo "$program not built (cmake --build $build --target velmo-screens)" >&2
    exit 1
fi
mkdir -p "$1"
QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1280x800x24" "$program" "$1"
