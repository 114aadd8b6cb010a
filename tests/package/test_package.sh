#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, starts the installed game offscreen as
# a user who cannot write to its directory, checks that it keeps running cleanly, and removes
# the package again.
#
# Usage (as root; it installs and removes the package "morva" and a throwaway user):
#   tests/package/test_package.sh [build-dir]        # default build dir: build-pkg
# or through ctest, when the build was configured with -DMORVA_PACKAGE_TEST=ON:
#   ctest --test-dir build-pkg -R package_install --output-on-failure
# Exit status: 0 passed, 1 failed, 77 skipped (not root, no dpkg, or morva already installed).
set -euo pipefail

src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$src/build-pkg}")
run_seconds=${MORVA_PACKAGE_RUN_SECONDS:-3}

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "== $*"; }

[ "$(id -u)" -eq 0 ] || skip "needs root: it installs a package and adds a user"
command -v dpkg >/dev/null && command -v apt-get >/dev/null || skip "needs dpkg and apt-get"
command -v setpriv >/dev/null && command -v useradd >/dev/null || skip "needs setpriv and useradd"
if dpkg-query -W -f='${Status}' morva 2>/dev/null | grep -q "ok installed"; then
  skip "a package named morva is installed already; this test would replace and remove it"
fi

work=$(mktemp -d /tmp/morva-pkgtest.XXXXXX)
chmod 755 "$work"
user="morvapkg$$"
game_pid=""
installed=0
user_added=0
# Ends the game (our own child) and waits for it, so that its user can be removed.
stop_game() {
  kill "$game_pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}
cleanup() {
  [ -z "$game_pid" ] || stop_game
  if [ "$installed" -eq 1 ]; then
    dpkg --purge morva >/dev/null || echo "warning: could not remove the package morva" >&2
  fi
  if [ "$user_added" -eq 1 ]; then
    userdel "$user" 2>/dev/null || echo "warning: could not remove the user $user" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- build the package ----------------------------------------------------------------------
"$src/tools/deps.sh" package
step "building the program and the package in $build"
[ -f "$build/CPackConfig.cmake" ] ||
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVA_BUILD_QT=ON >/dev/null
cmake --build "$build" --target morva
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >/dev/null
debs=("$work"/pkg/morva_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no morva_*.deb"
deb=${debs[0]}
chmod 644 "$deb"
echo "package: $(basename "$deb")"

# --- what the package declares and holds ----------------------------------------------------
step "checking the package's control data and contents"
control=$(dpkg-deb -f "$deb")
echo "$control" | sed 's/^/  /'
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 fonts-liberation fonts-comic-neue; do
  echo "$depends" | grep -Eq "(^|[ ,])$dep([ ,(]|$)" || fail "Depends does not name $dep: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] ||
  fail "the package does not recommend qt6-wayland: $(dpkg-deb -f "$deb" Recommends)"
[ "$(dpkg-deb -f "$deb" Package)" = morva ] || fail "the package is not named morva"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package's section is not games"
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/morva ./usr/share/applications/morva.desktop \
         ./usr/share/metainfo/morva.metainfo.xml; do
  echo "$contents" | grep -qx "$f" || fail "the package lacks $f"
done
for size in 16 22 24 32 48 64 128 256; do
  f=./usr/share/icons/hicolor/${size}x${size}/apps/morva.png
  echo "$contents" | grep -qx "$f" || fail "the package lacks $f"
done

# --- install it -------------------------------------------------------------------------------
step "installing the package"
export DEBIAN_FRONTEND=noninteractive
installed=1
apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get could not install the package"; }
dpkg-query -W -f='${Status}' morva | grep -q "ok installed" || fail "morva is not installed"
[ -x /usr/bin/morva ] || fail "/usr/bin/morva is missing after the install"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate /usr/share/applications/morva.desktop || fail "the desktop entry is invalid"
fi

# --- a user who cannot write beside the program ---------------------------------------------
step "starting the installed game offscreen as user $user"
home="$work/home"
useradd --no-create-home --home-dir "$home" --shell /usr/sbin/nologin "$user"
user_added=1
mkdir -p "$home/tmp" "$home/runtime"
chown -R "$user:" "$home"
chmod 700 "$home/runtime"
if setpriv --reuid="$user" --regid="$user" --init-groups test -w /usr/bin; then
  fail "user $user can write to /usr/bin; the test proves nothing"
fi

# Started directly (no subshell): setpriv and env replace themselves by the game, so $! is the
# game's own process.
cd "$home"
setpriv --reuid="$user" --regid="$user" --init-groups \
  env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen \
  /usr/bin/morva >"$work/out.log" 2>"$work/err.log" &
game_pid=$!
sleep "$run_seconds"

if ! kill -0 "$game_pid" 2>/dev/null; then
  rc=0; wait "$game_pid" || rc=$?
  game_pid=""
  echo "--- output:"; cat "$work/out.log"; echo "--- errors:"; cat "$work/err.log"
  fail "the installed game ended within ${run_seconds}s (exit status $rc)"
fi
[ "$(readlink /proc/"$game_pid"/exe)" = /usr/bin/morva ] || fail "the process is not /usr/bin/morva"
[ "$(stat -c %U /proc/"$game_pid")" = "$user" ] || fail "the game does not run as $user"
# Qt's offscreen platform notes the window calls it cannot carry out (raise, activate); they are
# about the offscreen platform, not the game, and are the only lines let through.
offscreen_note='^This plugin does not support [A-Za-z ]+(\(\))?$'
grep -E "$offscreen_note" "$work/err.log" | sed 's/^/note (offscreen platform): /' || true
if grep -Evq "$offscreen_note" "$work/err.log"; then
  echo "--- errors:"; cat "$work/err.log"
  fail "the installed game wrote error output"
fi
[ ! -e /usr/bin/~temp.jpg ] || fail "a ~temp.jpg was left next to the program"
# The pictures went through the user's private temporary directory, which holds no picture.
private=("$home"/tmp/morva-*)
[ -d "${private[0]}" ] || fail "no private temporary directory was made under \$TMPDIR"
[ ! -e "${private[0]}/~temp.jpg" ] || fail "the temporary picture file was not deleted"

stop_game
cd /

# --- remove it --------------------------------------------------------------------------------
step "removing the package"
dpkg --purge morva >/dev/null
installed=0
[ ! -e /usr/bin/morva ] || fail "/usr/bin/morva is still there after removing the package"
echo "PASS: the Debian package installs, runs as a normal user and uninstalls"
