#!/usr/bin/env bash
# Installs everything the project needs on a Debian 12 machine. Idempotent: when every
# package is already there it only checks and returns.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake pkg-config ninja-build clang clang-format libclang-rt-dev
  libsqlite3-dev sqlite3 nlohmann-json3-dev libssl-dev openssl libcurl4-openssl-dev libbrotli-dev brotli
  libgtest-dev libgmock-dev libbenchmark-dev faketime
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver xvfb xauth openbox wmctrl xdotool x11-utils imagemagick x11-apps
  chromium nodejs
  fonts-noto-color-emoji
  python3
  epubcheck libreoffice-writer-nogui poppler-utils
  dpkg-dev desktop-file-utils appstream
)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's nodejs may come without npm (the machine's own Node.js ships it).
if ! command -v npm >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends npm
fi

# Page packages, pinned by the lock file; reinstalled only when the lock file changed.
if [ -f ui/package-lock.json ]; then
  stamp=ui/node_modules/.lock-stamp
  if [ ! -f "$stamp" ] || ! cmp -s ui/package-lock.json "$stamp"; then
    (cd ui && npm ci --no-audit --no-fund)
    cp ui/package-lock.json "$stamp"
  fi
fi
