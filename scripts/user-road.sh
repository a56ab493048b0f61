#!/usr/bin/env bash
# Runs a user's road through Velmo on a real X display so a person can watch it: from an
# empty home through styling, pictures, saving with a bundle, a restart, opening,
# printing to PDF, dropping the bundle back in and a picture handed over.
#   scripts/user-road.sh [SHOTS_DIR] [PAUSE_MS]
# Without $DISPLAY it runs under Xvfb; with SHOTS_DIR it leaves a picture of every step.
set -euo pipefail
cd "$(dirname "$0")/.."
shots="${1:-}"
pause="${2:-800}"
test -x build/velmo/tst_userroad || { echo "build first: scripts/build.sh" >&2; exit 1; }
# The window on the display; Bindlex, started by Velmo, reports on standard error.
run=(env QT_QPA_PLATFORM=offscreen VELMO_ROAD_PAUSE_MS="$pause")
[ -n "$shots" ] && run+=(VELMO_ROAD_SHOTS="$(realpath -m "$shots")")
run+=(build/velmo/tst_userroad -platform xcb)
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x800x24" "${run[@]}"
else
  "${run[@]}"
fi
