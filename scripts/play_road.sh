#!/usr/bin/env bash
# The unattended road, called by run.sh on its Xvfb display once the installation and the
# servers are up: plays Startgate and the client as a person would, through the X server
# (xdotool for the mouse and the keys), takes a picture at each step and prints one line per
# step, each decided from what the programs and the servers recorded ("version.ini", the
# servers' record, the processes, the client's log), never from the pictures.
#
#   play_road.sh GAME_FOLDER SERVERS_LOG PICTURES_FOLDER BROKEN(0|1)
#
# Positions are the programs' own layouts: Startgate's START button at (516, 348) and EXIT at
# (662, 348) of its page, the title's password box at (612, 352) of the client's 800 x 600
# layout, and the field around the hero, whom the camera keeps in the middle of the view.
set -uo pipefail
game=$1 servers_log=$2 pictures=$3 broken=$4
here=$(cd "$(dirname "$0")" && pwd)
run=$(dirname "$pictures")
launcher_log="$run/startgate.log"

failed=0
result() { # TEXT OK(0|1): one line of the report
  if [ "$2" = 0 ]; then echo "$1: yes"; else echo "$1: no"; failed=1; fi
}
# Waits up to SECONDS for the command to succeed.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.2
  done
}
recorded() { grep -qF -- "$1" "$servers_log"; }
installed_version() { sed -n 's/^Value=\([0-9]*\).*/\1/p' "$game/version.ini"; }
is_version() { [ "$(installed_version)" = "$1" ]; }
# The main window of a process: of the windows that carry its process id (SDL puts it on
# them), the largest one still there and shown (SDL may replace a window it has just made;
# a message box is smaller than the program's window).
window_of() {
  local w
  for w in $(xdotool search --pid "$1" 2> /dev/null); do
    xwininfo -id "$w" 2> /dev/null |
      awk -v id="$w" '/Width:/ {w=$NF} /Height:/ {h=$NF} /IsViewable/ {v=1} END {if (v) print w * h, id}'
  done | sort -n | tail -n 1 | cut -d' ' -f2
}
has_window() { [ -n "$(window_of "$1")" ]; }
running() { kill -0 "$1" 2> /dev/null; }
# The client Startgate started: the process running the installation's client program.
client_pid() {
  local p
  for p in /proc/[0-9]*; do
    if [ "$(readlink "$p/exe" 2> /dev/null)" = "$game/Dusk Vale.exe" ]; then
      echo "${p#/proc/}"
      return 0
    fi
  done
  return 1
}
has_client() { client_pid > /dev/null; }
# Every action looks the window up again: a program may replace its window at any time.
window_now() { # PID
  local w
  for _ in $(seq 25); do
    w=$(window_of "$1")
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.2
  done
  return 1
}
# A picture of the program's window, cut from the whole screen (no window manager moves or
# covers anything on this display).
window_geometry() { # PID -> WxH+X+Y of its window on the screen
  local w
  w=$(window_now "$1") || return 0
  xwininfo -id "$w" 2> /dev/null |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF}
         END {if (w) printf "%dx%d+%d+%d", w, h, x, y}'
}
picture() { # NAME PID
  local geometry
  # In front, as a person looks at it.
  xdotool windowraise "$(window_now "$2")" 2> /dev/null
  geometry=$(window_geometry "$2")
  [ -n "$geometry" ] || return 0
  if timeout 20 import -window root -crop "$geometry" +repage "$pictures/$1.png" 2> /dev/null; then
    echo "  picture: $pictures/$1.png"
  fi
}
# The loading screen shows only while the client loads: its window was dumped (xwd is quick)
# over and over until the title asked for the server list. A window shows what lay beneath
# it until it draws its first picture, so a dump the same as the first of its window shows
# nothing of the client; of the others the brightest is the loading screen (the window is
# black until it draws, and the title fades in from black after the request). When no dump
# shows the client's picture, the road says so.
loading_picture() {
  local f id sum mean best="" top=0
  declare -A first=()
  # In the order they were taken: loading-N-WINDOW.xwd by N.
  for f in $(for f in "$run"/loading-*.xwd; do [ -s "$f" ] && n=${f##*/loading-} && echo "${n%%-*} $f"; done |
    sort -n | cut -d' ' -f2-); do
    id=${f##*-}
    sum=$(convert "xwd:$f" rgb:- 2> /dev/null | md5sum) || continue
    if [ -z "${first[$id]:-}" ]; then first[$id]=$sum; continue; fi
    [ "$sum" != "${first[$id]}" ] || continue
    mean=$(convert "xwd:$f" -format '%[fx:int(mean * 10000)]' info: 2> /dev/null) || continue
    if [ -n "$mean" ] && [ "$mean" -gt "$top" ]; then top=$mean best=$f; fi
  done
  if [ -n "$best" ] && [ "$top" -gt 200 ] && convert "xwd:$best" "$pictures/03-loading.png" 2> /dev/null; then
    echo "  picture: $pictures/03-loading.png"
  else
    echo "  picture: none of the loading screen (it passed before a dump of the window showed it)"
  fi
  rm -f "$run"/loading-*.xwd
}

# A click as a hand makes it: the pointer moves there, the button stays down a moment (long
# enough for a program that draws slowly to see it down in one of its frames).
click() { # PID X Y
  local w
  w=$(window_now "$1") || return 1
  xdotool mousemove --window "$w" "$2" "$3"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.4
  xdotool mouseup 1
  sleep 0.2
}
key() { # PID KEY
  local w
  w=$(window_now "$1") || return 1
  xdotool windowfocus "$w"
  sleep 0.2
  xdotool keydown "$2"
  sleep 0.4
  xdotool keyup "$2"
  sleep 0.2
}
type_text() { # PID TEXT
  local w
  w=$(window_now "$1") || return 1
  xdotool windowfocus "$w"
  sleep 0.2
  xdotool type --delay 150 "$2"
}
# Ends a program this road started that did not close the way a player closes it: asked
# first (SDL turns the request into a quit), forced after five seconds.
end_process() {
  kill "$1" 2> /dev/null || return 0
  wait_for 5 bash -c "! kill -0 $1 2> /dev/null" || kill -KILL "$1" 2> /dev/null
}
finish() {
  local c
  [ -n "${dumping:-}" ] && kill "$dumping" 2> /dev/null
  if c=$(client_pid); then end_process "$c"; fi
  [ -n "${launcher:-}" ] && end_process "$launcher"
  echo "run: the servers' record: $servers_log; Startgate's output: $launcher_log"
  echo "run: pictures in $pictures"
  exit "$failed"
}

# ---- Startgate: asks the patch server, downloads, checks and unpacks 101-103.
started=$SECONDS
(cd "$game" && exec ./Startgate) > "$launcher_log" 2>&1 &
launcher=$!
if ! wait_for 20 has_window "$launcher"; then
  result "Startgate started" 1
  finish
fi
wait_for 20 recorded "patch: version query"
result "Startgate asked the patch server" $?
# The first archive is on its way once the manifest has been read.
wait_for 20 recorded "web: GET /manifest.txt 200" && sleep 1.5
picture 01-launcher-patching "$launcher"

if [ "$broken" = 1 ]; then
  # The first archive fails its check three times; Startgate says why in its box.
  wait_for 60 grep -q "Could not download" "$launcher_log"
  sleep 0.5
  import -window root "$pictures/02-launcher-error.png" 2> /dev/null && echo "  picture: $pictures/02-launcher-error.png"
  echo "Startgate's message: $(grep -A1 "Could not download" "$launcher_log" | tr '\n' ' ')"
  is_version 103
  result "patched 100 -> 103" $?
  echo "run: the installation is at version $(installed_version)"
  # The box is answered, and Startgate closed with its EXIT button.
  page=$(window_of "$launcher")
  for box in $(xdotool search --onlyvisible --name "DUSK VALE" 2> /dev/null); do
    [ "$box" = "$page" ] || xdotool windowfocus "$box" sleep 0.1 key Return
  done
  sleep 0.5
  # Behind the box the page says that the update failed.
  picture 03-launcher-failed "$launcher"
  click "$launcher" $((662 + 27)) $((348 + 22))
  wait_for 10 bash -c "! kill -0 $launcher 2> /dev/null"
  finish
fi

wait_for 90 is_version 103
got=$?
# The web server's record follows its log a moment later.
for n in 0101 0102 0103; do wait_for 5 recorded "web: GET /$n.nux 200" || got=1; done
result "patched 100 -> 103" $got
[ "$got" = 0 ] || { cat "$launcher_log"; finish; }
# The page enables START on its next ticks.
sleep 1
picture 02-launcher-done "$launcher"

# ---- START: Startgate starts the client with its command line.
click "$launcher" $((516 + 68)) $((348 + 22))
# The loading screen shows for a moment only: the client's window (looked up again each time,
# SDL may replace it when it draws its first picture) is dumped as fast as xwd goes until the
# title asks for the server list.
(
  for i in $(seq 1000); do
    recorded "login: server list" && break
    w=$(xdotool search --onlyvisible --class 'Dusk Vale.exe' 2> /dev/null | tail -n 1)
    if [ -z "$w" ]; then sleep 0.05; continue; fi
    xwd -id "$w" -silent > "$run/loading-$i-$w.xwd" 2> /dev/null || rm -f "$run/loading-$i-$w.xwd"
  done
) &
dumping=$!
if ! wait_for 15 has_client; then
  click "$launcher" $((516 + 68)) $((348 + 22))
  wait_for 15 has_client
fi
client=$(client_pid)
got=1
if [ -n "$client" ] && tr '\0' ' ' < "/proc/$client/cmdline" | grep -q -- "--from-launcher"; then got=0; fi
result "Startgate started the client" $got
[ "$got" = 0 ] || finish

# ---- The title: the client asks for the server list once it has loaded.
wait_for 60 recorded "login: server list"
result "client loaded, title with the server list" $?
wait "$dumping"
loading_picture
# The login boxes show once the title has faded in.
sleep 2
picture 04-title "$client"
# The account is remembered; the password is typed into its box, then LOGIN is clicked (its
# button at (534, 398), 240 x 50: it fires when the button comes up, so nothing of the
# press reaches character select).
click "$client" $((612 + 20)) $((352 + 6))
sleep 0.3
type_text "$client" demo
sleep 0.3
picture 05-title-password "$client"
click "$client" $((534 + 120)) $((398 + 25))
wait_for 20 recorded 'login of account "demo" accepted'
result "login accepted" $?
recorded "accepted, 4 characters sent"
result "character select lists 4 characters" $?
sleep 2.5
picture 06-character-select "$client"

# ---- Enter chooses the first character; the client joins the world.
key "$client" Return
wait_for 20 recorded "chosen"
result "chose $(sed -n 's/.*character "\(.*\)" chosen.*/\1/p' "$servers_log" | head -n 1)" $?
wait_for 30 recorded "entered [1]Oldharbor.rmd"
result "joined [1]Oldharbor.rmd" $?
# The map is loaded and faded in.
sleep 3
# A creature's name plate shows while the pointer is on it: the first picture shows the Reef
# Crawler's (its class icon), the second the boss's. The camera keeps the hero's feet at
# (400, 278) of the window; the creatures stand where testkit/demo_plate_creatures.h puts
# them from the hero's start, and the pointer rests on the middle of the body.
hero_x=400 hero_y=278 start_x=1312 start_y=656 body_middle=35
hover() { # PID X Y
  local w
  w=$(window_now "$1") || return 1
  xdotool mousemove --window "$w" "$2" "$3"
  sleep 0.5
}
hover "$client" $((hero_x + 110)) $((hero_y + 150 - body_middle))
picture 07-field-joined "$client"

# ---- A click three cells west of the hero walks it there.
# The hero's requests as the game server read them: it has arrived once a stand follows
# its walks, at the last walk's destination.
hero_moves() { grep -E '^game: "[^"]*" (walks from|stands at)' "$servers_log"; }
arrived() { hero_moves | grep -q "walks from" && hero_moves | tail -n 1 | grep -q "stands at"; }
click "$client" $((400 - 3 * 64)) 258
wait_for 30 arrived
walk=$(hero_moves | grep "walks from" | tail -n 1 | sed -n 's/.* to (\([0-9]*\), \([0-9]*\)).*/\1 \2/p')
stand=$(hero_moves | tail -n 1 | sed -n 's/.*stands at (\([0-9]*\), \([0-9]*\)).*/\1 \2/p')
got=1
if [ -n "$walk" ] && [ "$walk" = "$stand" ]; then got=0; fi
result "hero walked to (${stand/ /, })" $got
sleep 0.5
if [ -n "$stand" ]; then
  hover "$client" $((hero_x + start_x - 10 - ${stand% *})) $((hero_y + start_y + 150 - ${stand#* } - body_middle))
fi
# Enter opens the chat line, so the picture shows its box in the chat bar's frame.
key "$client" Return
picture 08-field-walked "$client"

# ---- The player closes the client's window, answers the quit question that a close during
# play asks with its first button (320, 332), 72 x 22, then closes Startgate with its EXIT button.
python3 "$here/close_window.py" "$(window_now "$client")"
sleep 1
picture 09-quit-question "$client"
click "$client" $((320 + 36)) $((332 + 11))
wait_for 40 bash -c "! kill -0 $client 2> /dev/null"
got=$?
grep -q "Application Closed" "$game/log.txt" 2> /dev/null || got=1
result "client closed, its log written" $got
click "$launcher" $((662 + 27)) $((348 + 22))
wait_for 10 bash -c "! kill -0 $launcher 2> /dev/null"
result "Startgate closed" $?
echo "run: the road took $((SECONDS - started)) seconds"
finish
