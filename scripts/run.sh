#!/usr/bin/env bash
# Sets everything up, builds the programs and runs the main job: the client in a game
# folder under build/run, headless when no display is reachable.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build=${DV_BUILD_DIR:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDV_TESTS=OFF -DDV_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" -j "$(nproc)" --target duskvale

game="$root/build/run/game"
mkdir -p "$game"
cp "$build/DuskVale" "$game/DuskVale"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  echo "run: no display, running headless"
fi
cd "$game"
status=0
./DuskVale --from-launcher || status=$?
echo "run: DuskVale exited with $status"
for f in result.txt log.txt; do
  if [ -f "$f" ]; then echo "---- $game/$f"; cat "$f"; fi
done
exit $status
