#!/usr/bin/env bash
# The game in a browser: builds the WebAssembly site, serves it, tests it in Chromium, measures it.
#
# Usage: tools/web.sh build          builds into build-web/ and writes the static site dist/web/
#                                    and the page that plays from a file, dist/morva.html
#                                    (test, bench and screenshot build it with the tests' view
#                                    of the window, Module.morva.describe; build leaves it out)
#        tools/web.sh serve [PORT]   serves dist/web on 127.0.0.1 (default port 8080)
#        tools/web.sh test           build, then the tests in headless Chromium (Playwright) and
#                                    Firefox ESR (Puppeteer over WebDriver BiDi)
#        tools/web.sh bench          build, then the browser's rows of ./bench.sh (with
#                                    MORVA_BENCH_X, the clicks measured from outside too)
#        tools/web.sh screenshot     build, then docs/web-screenshot.png taken in Chromium
#        tools/web.sh unit           the engine's tests compiled to WebAssembly, run under node
#                                    (built in build-web-tests/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-web
dist=$root/dist/web
web=$root/src/ui/hosts/web
# Debian's emcc runs on the machine's node, which may not search Debian's own node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
# Puppeteer drives Debian's Firefox; it downloads no browser of its own.
export PUPPETEER_SKIP_DOWNLOAD=1

build() {
    local describe=${1:-OFF}
    tools/deps.sh web
    emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS=-fexceptions -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DMORVA_BUILD_QT=OFF -DMORVA_BUILD_TESTS=OFF -DMORVA_WERROR=ON \
        -DMORVA_WEB_DESCRIBE="$describe" >"$build.configure.log" 2>&1 ||
        { cat "$build.configure.log"; exit 1; }
    rm -f "$build.configure.log"
    cmake --build "$build"
    rm -rf "$dist"
    mkdir -p "$dist/fonts" "$dist/licences"
    cp "$web/index.html" "$web/NOTICE.html" "$build/src/ui/hosts/web/morva.js" \
       "$build/src/ui/hosts/web/morva.wasm" "$dist/"
    cp /usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf \
       /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf \
       /usr/share/fonts-comic-neue/woff/ComicNeue-Regular.woff "$dist/fonts/"
    cp /usr/share/doc/fonts-liberation/copyright "$dist/licences/fonts-liberation.txt"
    cp /usr/share/doc/fonts-comic-neue/copyright "$dist/licences/fonts-comic-neue.txt"
    cp /usr/share/doc/libstb-dev/copyright "$dist/licences/stb.txt"
    cp /usr/share/common-licenses/GPL-2 "$dist/licences/GPL-2.txt"
    mkdir -p "$dist/icons"
    cp "$web/morva.webmanifest" "$dist/"
    cp packaging/icons/morva-128.png packaging/icons/morva-256.png "$dist/icons/"
    service_worker
    echo "Site written to dist/web ($(du -sk "$dist" | cut -f1) kB)"
    node tools/web/single_file.js "$web/index.html" "$dist/morva.js" "$dist/morva.wasm" \
        "$dist/fonts" "$root/dist/morva.html"
    echo "Page that plays from a file written to dist/morva.html ($(du -k dist/morva.html | cut -f1) kB)"
}

# The service worker keeps every file of the site in a cache named by the version and a hash of
# the files: a build that changes any file is a new cache, which replaces the old one.
service_worker() {
    local files hash list
    files=$(cd "$dist" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
    hash=$(cd "$dist" && echo "$files" | xargs sha256sum | sha256sum | cut -c1-12)
    list=$(echo "./"; echo "$files")
    list="[$(echo "$list" | sed 's/.*/"&"/' | paste -sd,)]"
    # The version is the project's, as CMake read it from project().
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
    sed -e "s|@MORVA_VERSION@|$version-$hash|" -e "s|@MORVA_FILES@|$list|" "$web/sw.js" >"$dist/sw.js"
}

# The engine's tests in WebAssembly under node: GoogleTest from Debian's sources, node's own
# file system under the module's, no Qt and no host.
unit() {
    tools/deps.sh web
    local tests=$root/build-web-tests
    emcmake cmake -S . -B "$tests" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS=-fexceptions -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DMORVA_BUILD_QT=OFF -DMORVA_BUILD_TESTS=ON -DMORVA_WERROR=ON \
        -DMORVA_GTEST_SOURCE=/usr/src/googletest >"$tests.configure.log" 2>&1 ||
        { cat "$tests.configure.log"; exit 1; }
    rm -f "$tests.configure.log"
    cmake --build "$tests" --target morva_tests
    echo "== The engine's tests in WebAssembly under node"
    node "$tests/tests/morva_tests.js" --gtest_brief=1
}

node_modules() {
    # Playwright's and Puppeteer's own browsers cannot be downloaded here: the tests drive
    # Debian's Chromium and Firefox.
    if [ ! -d tests/web/node_modules/playwright-core ] || [ ! -d tests/web/node_modules/puppeteer-core ] ||
       [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
        (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    fi
}

case "${1:-build}" in
    build) build ;;
    serve)
        [ -f "$dist/index.html" ] || build
        exec node tests/web/serve.js "$dist" "${2:-8080}"
        ;;
    test)
        build ON
        node_modules
        MORVA_WEB_DIST=$dist node --test tests/web/
        ;;
    bench)
        build ON
        node_modules
        node bench/web/bench.js "$dist"
        # The clicks from outside need the desktop's X client (./bench.sh names it).
        if [ -n "${MORVA_BENCH_X:-}" ]; then
            bench/web/clicks.sh "$build" "$dist" "$MORVA_BENCH_X"
        fi
        ;;
    unit) unit ;;
    screenshot)
        build ON
        node_modules
        node tests/web/screenshot.js docs/web-screenshot.png
        ;;
    *)
        echo "usage: $0 build|serve [PORT]|test|bench|screenshot|unit" >&2
        exit 2
        ;;
esac
