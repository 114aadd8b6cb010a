#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test (only what is missing).
# Usage: tools/deps.sh build|run|test|bench|package|screenshot
set -euo pipefail

need=(cmake ninja-build g++ pkg-config qt6-base-dev libturbojpeg0-dev libgl-dev
      fonts-liberation fonts-comic-neue)
case "${1:-build}" in
  test) need+=(libgtest-dev googletest xvfb xauth xdotool imagemagick) ;;   # imagemagick: import, for tests/xvfb
  bench) need+=(libbenchmark-dev xvfb xauth) ;;
  package) need+=(dpkg-dev desktop-file-utils) ;;                # cpack -G DEB, its test
  screenshot) need+=(xvfb xdotool imagemagick python3-pil) ;;   # tools/screenshot.sh
esac

missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
