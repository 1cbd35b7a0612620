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
# The visible window of a process, by the process id SDL puts on its windows.
window_of() { xdotool search --onlyvisible --pid "$1" 2> /dev/null | head -n 1; }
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
picture() { # NAME WINDOW
  if import -window "$2" "$pictures/$1.png" 2> /dev/null; then echo "  picture: $pictures/$1.png"; fi
}
# A click as a hand makes it: the pointer moves there, the button stays down a moment.
click() { # WINDOW X Y
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}
key() { # WINDOW KEY
  xdotool windowfocus "$1" 2> /dev/null
  sleep 0.1
  xdotool keydown "$2"
  sleep 0.15
  xdotool keyup "$2"
}
finish() {
  local launcher_pid=${launcher:-}
  if [ -n "$launcher_pid" ] && running "$launcher_pid"; then
    kill "$launcher_pid" 2> /dev/null
    wait "$launcher_pid" 2> /dev/null
  fi
  local c
  if c=$(client_pid); then kill "$c" 2> /dev/null; fi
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
startgate=$(window_of "$launcher")
wait_for 20 recorded "patch: version query"
result "Startgate asked the patch server" $?
# The first archive is on its way once the manifest has been read.
wait_for 20 recorded "web: GET /manifest.txt 200" && sleep 1.5
picture 01-launcher-patching "$startgate"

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
  box=$(xdotool search --onlyvisible --name "DUSK VALE" 2> /dev/null | grep -v "^$startgate\$" | head -n 1)
  [ -n "$box" ] && key "$box" Return
  sleep 0.5
  click "$startgate" $((662 + 27)) $((348 + 22))
  wait_for 10 bash -c "! kill -0 $launcher 2> /dev/null"
  finish
fi

wait_for 90 is_version 103
got=$?
for n in 0101 0102 0103; do recorded "web: GET /$n.nux 200" || got=1; done
result "patched 100 -> 103" $got
[ "$got" = 0 ] || { cat "$launcher_log"; finish; }
# The page enables START on its next ticks.
sleep 1
picture 02-launcher-done "$startgate"

# ---- START: Startgate starts the client with its command line.
click "$startgate" $((516 + 68)) $((348 + 22))
if ! wait_for 15 has_client; then
  click "$startgate" $((516 + 68)) $((348 + 22))
  wait_for 15 has_client
fi
client=$(client_pid)
got=1
if [ -n "$client" ] && tr '\0' ' ' < "/proc/$client/cmdline" | grep -q -- "--from-launcher"; then got=0; fi
result "Startgate started the client" $got
[ "$got" = 0 ] || finish
wait_for 20 has_window "$client"
window=$(window_of "$client")
picture 03-loading "$window"

# ---- The title: the client asks for the server list once it has loaded.
wait_for 60 recorded "login: server list"
result "client loaded, title with the server list" $?
# The login boxes show once the title has faded in.
sleep 2
picture 04-title "$window"
# The account is remembered; the password is typed into its box, then Enter.
click "$window" $((612 + 20)) $((352 + 6))
xdotool windowfocus "$window" 2> /dev/null
sleep 0.2
xdotool type --delay 120 demo
sleep 0.3
picture 05-title-password "$window"
key "$window" Return
wait_for 20 recorded 'login of account "demo" accepted'
result "login accepted" $?
recorded "accepted, 4 characters sent"
result "character select lists 4 characters" $?
sleep 2.5
picture 06-character-select "$window"

# ---- Enter chooses the first character; the client joins the world.
key "$window" Return
wait_for 20 recorded "chosen"
result "chose $(sed -n 's/.*character "\(.*\)" chosen.*/\1/p' "$servers_log" | head -n 1)" $?
wait_for 30 recorded "entered [1]Oldharbor.rmd"
result "joined [1]Oldharbor.rmd" $?
# The map is loaded and faded in.
sleep 3
picture 07-field-joined "$window"

# ---- A click three cells west of the hero walks it there.
click "$window" $((400 - 3 * 64)) 258
wait_for 20 recorded "stands at"
walk=$(grep -m1 'walks from' "$servers_log" | sed -n 's/.* to (\([0-9]*\), \([0-9]*\)).*/\1 \2/p')
stand=$(grep -m1 'stands at' "$servers_log" | sed -n 's/.*stands at (\([0-9]*\), \([0-9]*\)).*/\1 \2/p')
got=1
if [ -n "$walk" ] && [ "$walk" = "$stand" ]; then got=0; fi
result "hero walked to (${stand/ /, })" $got
sleep 0.5
picture 08-field-walked "$window"

# ---- The player closes the client's window, then Startgate with its EXIT button.
python3 "$here/close_window.py" "$window"
wait_for 20 bash -c "! kill -0 $client 2> /dev/null"
got=$?
grep -q "Application Closed" "$game/log.txt" 2> /dev/null || got=1
result "client closed, its log written" $got
click "$startgate" $((662 + 27)) $((348 + 22))
wait_for 10 bash -c "! kill -0 $launcher 2> /dev/null"
result "Startgate closed" $?
echo "run: the road took $((SECONDS - started)) seconds"
finish
