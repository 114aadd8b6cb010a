#!/usr/bin/env bash
# The game for Windows: one self-contained morva.exe, cross-compiled with MinGW-w64 and tested
# under Wine on Xvfb.
#
# Usage: tools/windows.sh build   builds build-windows/ and packs dist/morva-<version>-win64.zip
#        tools/windows.sh test    build, then the engine's tests and the real program's checks
#                                 under Wine (a prefix kept in build-windows/wine-prefix)
#        tools/windows.sh bench   build, then the Windows rows of ./bench.sh (Wine's figures)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
exe=$build/src/ui/hosts/win32/morva.exe
# The same program with the switches of the checks and benchmarks (tests/wine/Harness.h).
harness=$build/src/ui/hosts/win32/morva_harness.exe

configure() {
    tools/deps.sh windows
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DMORVA_BUILD_QT=OFF -DMORVA_WERROR=ON \
        -DMORVA_GTEST_SOURCE=/usr/src/googletest >"$build.configure.log" 2>&1 ||
        { cat "$build.configure.log"; exit 1; }
    rm -f "$build.configure.log"
}

# morva.exe may import Windows' own DLLs only: everything else is linked in.
check_imports() {
    local dlls other
    dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
    other=$(echo "$dlls" | grep -vxE 'kernel32.dll|user32.dll|gdi32.dll|msvcrt.dll|ole32.dll|shcore.dll|advapi32.dll|shell32.dll|oleaut32.dll' || true)
    if [ -n "$other" ]; then
        echo "morva.exe needs DLLs that are not Windows' own: $other" >&2
        exit 1
    fi
    echo "morva.exe imports only Windows' own DLLs: $(echo $dlls)"
}

# The zip, packed by CPack (cmake/Install.cmake): the stripped program, its README and
# licences in one folder morva-<version>-win64, every entry at one fixed time. The program's
# own time stamp is SOURCE_DATE_EPOCH (1980-01-01 unless set) and the zip's times are UTC, so
# the same program packs into the same zip.
pack() {
    mkdir -p "$root/dist"
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-315532800} TZ=UTC \
        cpack --config "$build/CPackConfig.cmake" -B "$build" \
        -D CPACK_OUTPUT_FILE_PREFIX="$root/dist" >"$build/cpack.log" 2>&1 ||
        { cat "$build/cpack.log"; exit 1; }
    local zip
    zip=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$build/cpack.log")
    echo "Packed ${zip#"$root"/} ($(du -k "$zip" | cut -f1) kB)"
}

build() {
    configure
    cmake --build "$build" --target morva morva_harness
    check_imports
    pack
}

run_tests() {
    cmake --build "$build" --target morva_tests
    . tests/wine/common.sh "$build"
    trap 'wineserver -k 2>/dev/null || true; stop_xvfb' EXIT
    wine_display 1024x768
    wine_prefix
    # One wine server (and one Wine desktop) for every program started below: a program that
    # starts while the last one's session is winding down would otherwise race its end.
    wineserver -p
    echo "== The engine's tests under Wine"
    wine "$build/tests/morva_tests.exe" --gtest_brief=1
    echo "== The real morva.exe under Wine on Xvfb"
    /usr/bin/python3 tests/wine/exe_checks.py "$exe" "$harness"
    echo "== Random input under Wine"
    tests/wine/random_input.sh "$exe" 3000
}

case "${1:-build}" in
    build) build ;;
    test)
        build
        run_tests
        ;;
    bench)
        # The rows alone on stdout, for ./bench.sh; the build's output goes to stderr.
        build >&2
        bench/win32/run.sh "$build"
        ;;
    *)
        echo "usage: tools/windows.sh build|test|bench" >&2
        exit 2
        ;;
esac
