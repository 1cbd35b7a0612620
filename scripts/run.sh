#!/usr/bin/env bash
# The main job: sets everything up, builds the programs and the demo data set, installs the
# game at version 100 in build/run/game, publishes patches 101-103 in build/run/patches and
# starts the local servers (dv_test_server: the login and game servers of the demo world
# with the account demo/demo, the patch server and nginx serving the patches). Then Startgate
# starts from the installation.
#
# With a display, a person plays: Startgate patches, its START button starts the client,
# log in with demo/demo. Closing the client ends the servers.
#
# Without a display (or with --unattended) the road is played as a person would, on an Xvfb
# display through xdotool: Startgate patches to 103, START is clicked, the client loads, the
# password is typed at the title, LOGIN is clicked, Enter chooses the first character, the hero
# joins Oldharbor and a click on the field walks it; then the client and Startgate are
# closed as a player closes them. One line per step says whether it happened, decided from
# what the programs and servers recorded; pictures of each step go to build/run/pictures.
# The exit status is 0 only when every step happened.
#
#   bash scripts/run.sh [--unattended] [--broken-patch]
#
# --broken-patch publishes the first patch with a wrong SHA-256 in the manifest: the road
# stops at the patch step with Startgate's message and the installation stays at 100.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

unattended=0
broken=0
for a in "$@"; do
  case "$a" in
    --unattended) unattended=1 ;;
    --broken-patch) broken=1 ;;
    -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run: unknown option $a (see --help)" >&2; exit 2 ;;
  esac
done
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then unattended=1; fi

"$root/scripts/setup.sh"

build=${DV_BUILD_DIR:-$root/build/release}
# The builder and the test server come with the test kit.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDV_TESTS=ON -DDV_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build "$build" -j "$(nproc)" --target duskvale Startgate Tunebench Sweepaway dv_build_data dv_test_server

# ---- The installation at version 100, the published patches, the user's key store.
run="$root/build/run"
game="$run/game"
patches="$run/patches"
pictures="$run/pictures"
rm -rf "$run"
mkdir -p "$game" "$pictures" "$run/config" "$run/runtime"
chmod 700 "$run/runtime"
"$build/dv_build_data" "$game" "$root/tools/databuild/sources" > "$run/build_data.log"
cp "$build/Startgate" "$game/Startgate"
cp "$build/DuskVale" "$game/Dusk Vale.exe"
cp "$build/Tunebench" "$game/Tunebench.exe"
cp "$build/Sweepaway" "$game/Sweepaway"
"$build/dv_build_data" --publish-patches "$patches" "$root/tools/databuild/sources" >> "$run/build_data.log"
if [ "$broken" = 1 ]; then
  # The manifest names a SHA-256 for 0101.nux that is not the archive's.
  awk '$1 == "101" { $3 = "0000000000000000000000000000000000000000000000000000000000000000" } { print }' \
    "$patches/manifest.txt" > "$patches/manifest.new" && mv "$patches/manifest.new" "$patches/manifest.txt"
fi
# The programs find the installation through the user's key store; this run keeps its own,
# and its own folder for Startgate's single-copy lock.
export XDG_CONFIG_HOME="$run/config" XDG_RUNTIME_DIR="$run/runtime"
"$build/dv_build_data" --register "$game" >> "$run/build_data.log"

# ---- The servers, and in an unattended run the X display.
pids=()
# Asked to stop first, forced when one has not stopped after five seconds.
stop_started() {
  local i p
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p=${pids[$i]}
    kill "$p" 2> /dev/null || continue
    for _ in $(seq 50); do kill -0 "$p" 2> /dev/null || break; sleep 0.1; done
    kill -KILL "$p" 2> /dev/null || true
    wait "$p" 2> /dev/null || true
  done
}
trap stop_started EXIT

servers_log="$run/servers.log"
# Slowed to a line a person can watch: the patches take a few seconds to arrive.
"$build/dv_test_server" --quiet --patches "$patches" --patch-rate "${DV_PATCH_RATE:-2500}" \
  --patch-message "Welcome to the demo world of Dusk Vale." > "$servers_log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  grep -q "login server on" "$servers_log" && break
  kill -0 "${pids[-1]}" 2> /dev/null || break
  sleep 0.1
done
if ! grep -q "login server on" "$servers_log"; then
  echo "run: the servers did not start:" >&2
  cat "$servers_log" >&2
  exit 1
fi

if [ "$unattended" = 0 ]; then
  echo "run: the servers run; Startgate patches the game to 103, then START, account demo, password demo."
  (cd "$game" && exec ./Startgate) &
  launcher=$!
  pids+=("$launcher")
  # The session lasts while Startgate or the client it started runs; closing the client
  # (once it has run) ends it.
  seen_client=0
  while :; do
    client=""
    for p in /proc/[0-9]*; do
      [ "$(readlink "$p/exe" 2> /dev/null)" = "$game/Dusk Vale.exe" ] && client=${p#/proc/} && break
    done
    if [ -n "$client" ]; then seen_client=1
    elif [ "$seen_client" = 1 ] || ! kill -0 "$launcher" 2> /dev/null; then break
    fi
    sleep 1
  done
  echo "run: the game has ended; the servers stop. Their record: $servers_log"
  exit 0
fi

# Unattended: an X display of our own (never the desktop of the person who runs this), no
# sound device needed.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$run/xvfb.display" 2> "$run/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$run/xvfb.display" ] && break
  sleep 0.1
done
if ! [ -s "$run/xvfb.display" ]; then
  echo "run: Xvfb did not start:" >&2
  cat "$run/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$run/xvfb.display")" SDL_AUDIODRIVER=dummy
echo "run: unattended, on the Xvfb display $DISPLAY"
status=0
"$root/scripts/play_road.sh" "$game" "$servers_log" "$pictures" "$broken" || status=$?
exit $status
