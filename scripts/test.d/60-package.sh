#!/usr/bin/env bash
# The Linux installation: `cmake --install` into a staging folder and the Debian
# package built by CPack hold the program, the desktop entry, the icons and the
# AppStream description; the entry and the description pass their validators.
set -euo pipefail
cd "$(dirname "$0")/../.."
id=com.vesprel.corvane
files=(
  usr/bin/vesprel-corvane
  usr/share/applications/$id.desktop
  usr/share/icons/hicolor/32x32/apps/$id.png
  usr/share/icons/hicolor/128x128/apps/$id.png
  usr/share/icons/hicolor/256x256/apps/$id.png
  usr/share/metainfo/$id.metainfo.xml
)
fail() { echo "package: $*" >&2; exit 1; }

stage=$(mktemp -d)
out=$(mktemp -d)
trap 'rm -rf "$stage" "$out"' EXIT
DESTDIR="$stage" cmake --install build --prefix /usr >/dev/null
for f in "${files[@]}"; do [ -f "$stage/$f" ] || fail "cmake --install put no $f"; done
for size in 32 128 256; do
  got=$(identify -format '%wx%h' "$stage/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done
desktop-file-validate "$stage/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$id.metainfo.xml" >/dev/null

(cd build && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/*.deb)
listing=$(dpkg-deb -c "$deb")
for f in "${files[@]}"; do grep -q " \./$f\$" <<<"$listing" || fail "the package holds no /$f"; done
# Nothing of the tests or the placeholder program goes into it.
[ "$(grep -c ' \./usr/bin/.' <<<"$listing")" = 1 ] || fail "the package holds more than the one program"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libwebkit2gtk-4.1-0 libgtk-3-0 libsqlite3-0 libcurl4 libssl3 libbrotli1; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
version=$(dpkg-deb -f "$deb" Version)
[ "$(build/vesprel-corvane --version)" = "Vesprel Corvane $version" ] || fail "package version $version differs from the program's"
echo "package: $(basename "$deb") holds the ${#files[@]} files; Depends: $depends"
