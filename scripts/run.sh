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

# Little-endian words and stored texts (u16 length with the zero, the text, the zero).
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
stored_text() { le16 $((${#1} + 1)); printf '%s\0' "$1"; }
embedded_text() { le32 ${#1}; printf '%s' "$1"; }

# The demo text tables, stored plain: a message table and empty tables for the other slots,
# the three help pages, four empty face names, empty record blocks and the end marker.
write_text_data() {
  local data=$1
  mkdir -p "$data"
  {
    le32 2; stored_text "Dusk Vale"; stored_text "Screenshots"
    for _ in $(seq 18); do le32 0; done
    embedded_text "Help pages of the demo world."
    embedded_text "OX quiz help."
    embedded_text "Word quiz help."
    head -c 256 /dev/zero
    le32 0; le32 0; le32 0; le32 0; le32 0
    le32 0x12345678
  } > "$data/textData.dat"
  { le32 1; stored_text "gamemaster"; head -c 16 /dev/zero; } > "$data/nameFilter.dat"
}

game="$root/build/run/game"
mkdir -p "$game"
cp "$build/DuskVale" "$game/DuskVale"
write_text_data "$game/data"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  echo "run: no display, running headless"
fi
cd "$game"
status=0
# An unattended run closes the window by itself after this many frames (about five seconds).
DV_CLOSE_AFTER_FRAMES=${DV_CLOSE_AFTER_FRAMES:-300} ./DuskVale --from-launcher || status=$?
echo "run: DuskVale exited with $status"
for f in result.txt log.txt; do
  if [ -f "$f" ]; then echo "---- $game/$f"; cat "$f"; fi
done
exit $status
