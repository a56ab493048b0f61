#!/usr/bin/env bash
# Makes data/velmo-fogra39.icc, the CMYK output profile of the print-shop PDF/X-1a file,
# from Fogra's characterization data of the ISO 12647-2 coated printing condition
# (FOGRA39L.ti3, shipped by Debian's icc-profiles-free under the Zlib licence). Debian
# ships no CMYK profile for it, so it is made once with ArgyllCMS and the result is kept in
# the repository; neither the build nor the tests run this.
#
# Black: ramp generation (-kr), 95 % black at most; 330 % total ink, the limit of the
# coated condition's usual profiles. Medium quality keeps the file small.
#
# Needs: apt-get install argyll icc-profiles-free
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
source=${FOGRA39:-/usr/share/color/icc/FOGRA39L.ti3}
out=${1:-$here/data/velmo-fogra39.icc}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source" "$work/fogra39.ti3"
(
  cd "$work"
  colprof -qm -bl -nc -kr -l330 -L95 -Zr \
    -A "Velmo" \
    -D "Velmo FOGRA39 coated (ISO 12647-2), from FOGRA39L.ti3" \
    -C "Made with ArgyllCMS from Fogra's FOGRA39L data (Zlib licence); no copyright claimed" \
    fogra39
)
cp "$work/fogra39.icc" "$out"
echo "wrote $out ($(stat -c %s "$out") bytes)"
