#!/usr/bin/env bash
# The main window with its frame and icon, as a window manager shows it, under a virtual
# display: the picture the software-centre metadata names. With a program after OUT.png,
# the window that program shows instead (a message box of Bindlex, say), run in the same
# fresh home from the build's program folder.
# Usage: scripts/window-screenshot.sh [OUT.png [PROGRAM [ARGUMENT...]]]
#        (default: data/screenshots/main-window.png of velmo)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build}
out=${1:-$repo/data/screenshots/main-window.png}
[ $# -gt 0 ] && shift
program=${1:-velmo}
[ $# -gt 0 ] && shift
for tool in xvfb-run openbox xwd python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$build/velmo/$program" ] || { echo "$build/velmo/$program not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$(dirname "$out")"

# A fresh user, so the window shows as on a first start.
HOME=$work/home XDG_RUNTIME_DIR=$work/home QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1100x760x24" sh -c '
    openbox >/dev/null 2>&1 & wm=$!
    sleep 1
    shot=$1; shift
    "$@" >/dev/null 2>&1 & program=$!
    sleep 5
    xwd -root -silent > "$shot"
    kill $program $wm' sh "$work/screen.xwd" "$build/velmo/$program" "$@"

# The screen cut to the frame of the window (all that is not the black root).
python3 - "$work/screen.xwd" "$out" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
size, width, height, order, bits, line_bytes, colours = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
n = bits // 8
start = size + colours * 12
rows = []
for y in range(height):
    line = data[start + y * line_bytes:start + y * line_bytes + width * n]
    rgb = bytearray()
    for x in range(width):
        p = line[n * x:n * x + n] if order == 0 else line[n * x:n * x + n][::-1]
        rgb += bytes((p[2], p[1], p[0]))
    rows.append(bytes(rgb))
lit = [(x, y) for y in range(0, height, 4) for x in range(0, width, 4) if any(rows[y][3 * x:3 * x + 3])]
x0 = max(min(x for x, _ in lit) - 4, 0); x1 = min(max(x for x, _ in lit) + 4, width)
y0 = max(min(y for _, y in lit) - 4, 0); y1 = min(max(y for _, y in lit) + 4, height)
while x0 < x1 and not any(r[3 * x0:3 * x0 + 3] != b'\0\0\0' for r in rows[y0:y1]): x0 += 1
while x1 > x0 and not any(r[3 * x1 - 3:3 * x1] != b'\0\0\0' for r in rows[y0:y1]): x1 -= 1
while y0 < y1 and not any(rows[y0][3 * x0:3 * x1].strip(b'\0')): y0 += 1
while y1 > y0 and not any(rows[y1 - 1][3 * x0:3 * x1].strip(b'\0')): y1 -= 1
raw = b''.join(b'\0' + r[3 * x0:3 * x1] for r in rows[y0:y1])
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', x1 - x0, y1 - y0, 8, 2, 0, 0, 0))
       + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
open(sys.argv[2], 'wb').write(png)
PY
echo "$out"
