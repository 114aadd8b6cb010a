#!/usr/bin/env bash
# The game in a browser: builds the WebAssembly site, serves it, tests it in Chromium, measures it.
#
# Usage: tools/web.sh build          builds the product into build-web/ and writes the static
#                                    site dist/web/ and the page that plays from a file,
#                                    dist/morva.html
#        tools/web.sh serve [PORT]   serves dist/web on 127.0.0.1 (default port 8080)
#        tools/web.sh test-build     builds, in the same folder, the tests' programs beside the
#                                    product: the engine's tests for node and the page with the
#                                    tests' view of the window (Module.morva.describe), whose
#                                    site goes to build-web/test-site/, never to dist/
#        tools/web.sh test           every web test, through ctest (ctest -L web in build-test/)
#        tools/web.sh bench          test-build, then the browser's rows of ./bench.sh (with
#                                    MORVA_BENCH_X, the clicks measured from outside too)
#        tools/web.sh screenshot     test-build, then docs/web-screenshot.png taken in Chromium
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-web
dist=$root/dist/web
# The tests' site, laid out as dist/ is: the site in web/, the page that plays from a file beside it.
tests_site=$build/test-site/web
web=$root/src/ui/hosts/web
# Debian's emcc runs on the machine's node, which may not search Debian's own node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
# Puppeteer drives Debian's Firefox; it downloads no browser of its own.
export PUPPETEER_SKIP_DOWNLOAD=1

# emcmake names node with a switch today's node refuses; the engine's tests run under plain node.
configure() {
    tools/deps.sh web
    emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
        -DCMAKE_CXX_FLAGS=-fexceptions -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DMORVA_BUILD_QT=OFF -DMORVA_BUILD_TESTS=ON -DMORVA_WERROR=ON \
        -DMORVA_GTEST_SOURCE=/usr/src/googletest >"$build.configure.log" 2>&1 ||
        { cat "$build.configure.log"; exit 1; }
    rm -f "$build.configure.log"
}

# The site in folder $2 from the program build-web/$1 (morva.js and morva.wasm).
site() {
    local out=$build/$1 dist=$2
    rm -rf "$dist"
    mkdir -p "$dist/fonts" "$dist/licences"
    cp "$web/index.html" "$web/NOTICE.html" "$out/morva.js" "$out/morva.wasm" "$dist/"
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
    service_worker "$dist"
}

# The product: only the page's own program (morva_web); the tests' targets stay unbuilt here.
build() {
    configure
    cmake --build "$build" --target morva_web
    site src/ui/hosts/web "$dist"
    echo "Site written to dist/web ($(du -sk "$dist" | cut -f1) kB)"
    single_file "$dist"
    echo "Page that plays from a file written to dist/morva.html ($(du -k dist/morva.html | cut -f1) kB)"
}

# What the tests run: the engine's tests for node and the tests' page, with its site.
test_build() {
    configure
    cmake --build "$build" --target morva_web morva_web_test morva_tests
    site src/ui/hosts/web/test "$tests_site"
    single_file "$tests_site"
    echo "The tests' site written to ${tests_site#"$root"/} and its page beside it"
}

# The page that plays from a file, beside the site in folder $1: its morva.html.
single_file() {
    node tools/web/single_file.js "$web/index.html" "$1/morva.js" "$1/morva.wasm" "$1/fonts" \
        "$1/../morva.html"
}

# The service worker keeps every file of the site, each checked by its digest, in a cache named
# by the version and a hash of the files: a build that changes any file is a new cache, which
# replaces the old one. The version is the project's, as CMake read it from project().
service_worker() {
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
    node tools/web/service_worker.js "$web/sw.js" "$1" "$version"
}

node_modules() {
    # Playwright's and Puppeteer's own browsers cannot be downloaded here: the tests drive
    # Debian's Chromium and Firefox.
    if [ ! -d tests/web/node_modules/playwright-core ] || [ ! -d tests/web/node_modules/puppeteer-core ] ||
       [ ! -d tests/web/node_modules/pngjs ] ||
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
    test-build) test_build ;;
    node-modules) node_modules ;;
    test)
        tools/deps.sh test
        cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVA_WERROR=ON \
            -DMORVA_SANITIZE=ON >/dev/null
        exec ctest --test-dir build-test -L web --output-on-failure -j"$(nproc 2>/dev/null || echo 2)"
        ;;
    bench)
        test_build
        node_modules
        node bench/web/bench.js "$tests_site"
        # The clicks from outside need the desktop's X client (./bench.sh names it).
        if [ -n "${MORVA_BENCH_X:-}" ]; then
            bench/web/clicks.sh "$build" "$tests_site" "$MORVA_BENCH_X"
        fi
        ;;
    screenshot)
        test_build
        node_modules
        MORVA_WEB_DIST=$tests_site node tests/web/screenshot.js docs/web-screenshot.png
        ;;
    *)
        echo "usage: $0 build|serve [PORT]|test-build|node-modules|test|bench|screenshot" >&2
        exit 2
        ;;
esac
