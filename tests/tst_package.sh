#!/usr/bin/env bash
# Installs the build into a fresh root and packs it as a .deb: both hold the programs in
# lib/velmo, the launcher link and the desktop files, the validators accept the entry,
# the metadata and the file type, the package names what Velmo needs to run, and
# removing it leaves no file behind.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
mkdir -p "$HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }
missing=()
have() { command -v "$1" >/dev/null || { missing+=("$1"); return 1; }; }

expected="./usr/bin/velmo -> ../lib/velmo/velmo
./usr/lib/velmo/bindlex
./usr/lib/velmo/velmo
./usr/lib/velmo/velmo-fogra39.icc
./usr/lib/velmo/velmo-fonts.conf
./usr/lib/velmo/velmo-print
./usr/lib/velmo/velmo-sheets.tsv
./usr/lib/velmo/velmo.htm
./usr/share/applications/velmo.desktop
./usr/share/icons/hicolor/scalable/apps/velmo.svg
./usr/share/metainfo/jp.velmo.Velmo.metainfo.xml
./usr/share/mime/packages/velmo.xml"

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
installed=$(cd "$root" && find . ! -type d | sort | while read -r f; do
  if [ -L "$f" ]; then echo "$f -> $(readlink "$f")"; else echo "$f"; fi; done)
[ "$installed" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$installed"))"
[ -x "$root/usr/bin/velmo" ] || fail "the launcher link does not reach the program"

share=$root/usr/share
if have desktop-file-validate; then
  # Hints too: an entry in two main categories shows the program twice in some menus.
  findings=$(desktop-file-validate "$share/applications/velmo.desktop" 2>&1) &&
    [ -z "$findings" ] || fail "desktop entry: $findings"
fi
if have appstreamcli; then
  appstreamcli validate --no-net "$share/metainfo/jp.velmo.Velmo.metainfo.xml" >/dev/null ||
    fail "metadata: $(appstreamcli validate --no-net "$share/metainfo/jp.velmo.Velmo.metainfo.xml")"
fi
if have update-mime-database; then
  update-mime-database "$share/mime" >/dev/null 2>&1 || fail "file type package"
  type=$share/mime/application/x-velmo-bundle.xml
  [ -f "$type" ] || fail "no bundle type in the database"
  grep -q 'xml:lang="ja"' "$type" || fail "the bundle type has no Japanese comment"
  grep -q 'application/x-velmo-bundle' "$share/mime/globs2" || fail "no *.oxu pattern"
  grep -q 'application/x-velmo-bundle' "$share/mime/magic" || fail "no signature magic"
fi

if have dpkg-deb && have dpkg-shlibdeps; then
  (cd "$work" && cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1) ||
    fail "cpack: $(cat "$work/cpack.log")"
  deb=$(ls "$work"/package/velmo_*.deb)
  packed=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' | sort)
  [ "$packed" = "$expected" ] || fail "package contents differ:
$(diff <(echo "$expected") <(echo "$packed"))"
  depends=$(dpkg-deb -f "$deb" Depends)
  for need in fonts-ipafont qt6-qpa-plugins libqt6widgets6 libqt6printsupport6 libqt6svg6 \
              libicu libharfbuzz0b libfontconfig1 liblcms2; do
    case "$depends" in *"$need"*) ;; *) fail "the package does not depend on $need: $depends" ;; esac
  done
  case "$depends" in *poppler*) fail "poppler is only for the tests: $depends" ;; esac

  # Installed into a fresh root by dpkg and purged again: nothing stays behind.
  fresh=$work/fresh
  mkdir -p "$fresh/var/lib/dpkg/info" "$fresh/var/lib/dpkg/updates" "$fresh/var/log"
  touch "$fresh/var/lib/dpkg/status"
  dpkg=(dpkg "--root=$fresh" --force-depends --force-not-root --force-script-chrootless
        --no-triggers "--log=$work/dpkg.log")
  "${dpkg[@]}" -i "$deb" >"$work/dpkg.out" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.out")"
  [ -f "$fresh/usr/share/applications/velmo.desktop" ] || fail "dpkg installed no menu entry"
  "${dpkg[@]}" -P velmo >"$work/dpkg.out" 2>&1 || fail "dpkg -P: $(cat "$work/dpkg.out")"
  left=$(cd "$fresh" && find . -path ./var/lib/dpkg -prune -o ! -type d -print)
  [ -z "$left" ] || fail "left behind after removal: $left"
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: not installed: ${missing[*]}"
  exit 77
fi
echo "PASS"
