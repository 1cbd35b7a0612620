#!/usr/bin/env bash
# Sets everything up, builds the programs and the demo data set, starts the local test
# server with the demo account (account "demo", password "demo") and runs the client
# against it in a game folder under build/run. Without a display it runs under Xvfb when
# that is installed, else with SDL's dummy drivers; an unattended run closes itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build=${DV_BUILD_DIR:-$root/build/release}
# The builder and the test server come with the test kit.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDV_TESTS=ON -DDV_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" -j "$(nproc)" --target duskvale dv_build_data dv_test_server

run="$root/build/run"
game="$run/game"
mkdir -p "$game"
cp "$build/DuskVale" "$game/DuskVale"
"$build/dv_build_data" "$game" "$root/tools/databuild/sources"

# The client finds its install folder through its key store; this run keeps its own.
export XDG_CONFIG_HOME="$run/config"
mkdir -p "$XDG_CONFIG_HOME/duskvale"
printf '[HKCU\\\\software\\\\Fenwick Softworks\\\\Dusk Vale for Umber]\nPath=s:%s\n' "$game" \
  > "$XDG_CONFIG_HOME/duskvale/registry.txt"

server_pid=""
xvfb_pid=""
stop_helpers() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap stop_helpers EXIT

"$build/dv_test_server" --account demo --password demo --quiet > "$run/test_server.log" 2>&1 &
server_pid=$!

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if command -v Xvfb > /dev/null; then
    for n in $(seq 90 120); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp > "$run/xvfb.log" 2>&1 &
      xvfb_pid=$!
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      export DISPLAY=":$n"
      echo "run: no display, running under Xvfb on $DISPLAY"
      break
    done
  fi
  if [ -z "${DISPLAY:-}" ]; then
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    echo "run: no display, running headless"
  fi
  # Nobody listens to sound in an unattended run.
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
fi

cd "$game"
status=0
# An unattended run closes the window by itself after this many frames (about ten seconds).
DV_CLOSE_AFTER_FRAMES=${DV_CLOSE_AFTER_FRAMES:-600} ./DuskVale --from-launcher || status=$?
echo "run: DuskVale exited with $status"
for f in result.txt log.txt; do
  if [ -f "$f" ]; then echo "---- $game/$f"; cat "$f"; fi
done
echo "---- $run/test_server.log"
tail -n 20 "$run/test_server.log" || true
exit $status
