#!/usr/bin/env bash
# The game for Windows: one self-contained morva.exe, cross-compiled with MinGW-w64 and tested
# under Wine on Xvfb.
#
# Usage: tools/windows.sh build        builds morva.exe in build-windows/ and packs
#                                      dist/morva-<version>-win64.zip
#        tools/windows.sh test-build   builds, in the same folder, the tests' programs beside
#                                      the product: the engine's tests and the harness
#        tools/windows.sh test         every test of the Windows program under Wine, through
#                                      ctest (ctest -L win32 in build-test/; a Wine prefix kept
#                                      in build-windows/wine-prefix)
#        tools/windows.sh bench        test-build, then the Windows rows of ./bench.sh (Wine's
#                                      figures)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
exe=$build/src/ui/hosts/win32/morva.exe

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

# The product: morva.exe alone, its imports checked, packed.
build() {
    configure
    cmake --build "$build" --target morva
    check_imports
    pack
}

test_build() {
    configure
    cmake --build "$build" --target morva morva_harness morva_tests
}

case "${1:-build}" in
    build) build ;;
    test-build) test_build ;;
    test)
        tools/deps.sh test
        cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVA_WERROR=ON \
            -DMORVA_SANITIZE=ON >/dev/null
        exec ctest --test-dir build-test -L win32 --output-on-failure -j"$(nproc 2>/dev/null || echo 2)"
        ;;
    bench)
        # The rows alone on stdout, for ./bench.sh; the build's output goes to stderr.
        test_build >&2
        bench/win32/run.sh "$build"
        ;;
    *)
        echo "usage: tools/windows.sh build|test-build|test|bench" >&2
        exit 2
        ;;
esac
