#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test (only what is missing).
# Usage: tools/deps.sh build|run|test|bench|package|screenshot|web|windows
set -euo pipefail

need=(cmake ninja-build g++ pkg-config qt6-base-dev libstb-dev libgl-dev
      fonts-liberation fonts-comic-neue)
# The browser build (tools/web.sh): the compiler, the browsers its tests drive (Chromium,
# Firefox, and WebKitGTK's MiniBrowser with its WebDriver), the JPEG reader, GoogleTest's
# sources for the engine's tests under node, the fonts the page ships, the X server
# MiniBrowser draws on, and Python, whose plain web server the update test serves builds from.
web=(cmake ninja-build emscripten chromium firefox-esr webkit2gtk-driver libstb-dev googletest
     fonts-liberation fonts-comic-neue xvfb xauth python3)
# The Windows build (tools/windows.sh): the cross compiler, the JPEG reader, Wine and an X
# server to test morva.exe on, GoogleTest's sources and the look-alike fonts (CPack packs the
# zip itself).
windows=(cmake ninja-build g++-mingw-w64-x86-64 libstb-dev wine wine64 googletest xvfb xauth xdotool
         imagemagick python3-pil fonts-liberation fonts-comic-neue)
# Native windows on Wayland desktops (the program falls back on XWayland without it).
run=(qt6-wayland)
case "${1:-build}" in
  run) need+=("${run[@]}") ;;
  # imagemagick: import, for tests/xvfb; weston: tests/wayland runs the game under it.
  # unzip: the product check reads the Windows zip; x11-utils: xmessage, a second X client.
  test) need+=(libgtest-dev googletest xvfb xauth xdotool x11-utils imagemagick unzip "${run[@]}" weston
               "${web[@]}" "${windows[@]}") ;;
  web) need=("${web[@]}") ;;
  windows) need=("${windows[@]}") ;;
  bench) need+=(libbenchmark-dev xvfb xauth libxtst-dev libxdamage-dev) ;;   # XTest, Damage: morva_bench_x
  package) need+=(dpkg-dev desktop-file-utils) ;;                # cpack -G DEB, its test
  screenshot) need+=(xvfb xdotool imagemagick python3-pil) ;;   # tools/screenshot.sh
esac

# Node and npm run the browser tests. Where the machine brings its own (a nodesource node comes
# with npm), they are used as they are: Debian's npm package would conflict with it. Only where
# there is no npm at all do Debian's nodejs and npm come in.
case "${1:-build}" in
  test|web)
    command -v npm >/dev/null || need+=(nodejs npm) ;;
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
