#!/usr/bin/env bash
# jalv-edit.sh LV2_FOLDER: opens OndrelLite's editor in jalv.gtk3 (through suil) on an Xvfb
# display of its own, with a metronome into the plug-in on a JACK server of its own, and drags
# the Mix knob to "0/100" with xdotool. The plug-in's output, recorded before and after, loses
# its echoes: the edit reached the plug-in.
set -euo pipefail
bundles=$(realpath "$1")
work=$(mktemp -d)
pids=()
# Last started, first stopped: the clients before the JACK server, so that it leaves cleanly.
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"

# JACK keeps a few server names in a table that a server killed outright never leaves: a name
# of the build's own takes that place again, where one per run would fill the table.
JACK_DEFAULT_SERVER="ondrel-editor-$(printf %s "$bundles" | md5sum | cut -c1-8)"
export JACK_DEFAULT_SERVER JACK_NO_AUDIO_RESERVATION=1
jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 1024 >"$work/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done

LV2_PATH=$bundles jalv.gtk3 --jack-name lite urn:ondrel:ondrel-lite >"$work/jalv.log" 2>&1 &
pids+=($!)
# The editor is the one window of its size; its place on the screen is under jalv's menu.
editor=
for _ in $(seq 200); do
    editor=$(xwininfo -root -tree | awk '/ 760x580\+/ { print $1; exit }')
    [ -n "$editor" ] && break
    sleep 0.1
done
[ -n "$editor" ] || { echo "jalv showed no editor"; cat "$work/jalv.log"; exit 1; }
left=$(xwininfo -id "$editor" | awk '/Absolute upper-left X/ { print $4 }')
top=$(xwininfo -id "$editor" | awk '/Absolute upper-left Y/ { print $4 }')

jack_metro -n metro -b 400 -D 2 >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do jack_lsp | grep -q '^lite:in$' && jack_lsp | grep -q '^metro:' && break; sleep 0.1; done
jack_connect "$(jack_lsp | grep '^metro:' | head -n 1)" lite:in

record() { (cd "$work" && jack_rec -f "$1" -d 2 lite:out >/dev/null 2>&1); }
rms() { sox "$work/$1" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'; }

record before.wav
# Mix is OndrelLite's last section's knob: the layout's column 4, first row.
x=$((left + 603))
y=$((top + 93))
xdotool mousemove "$x" "$y" mousedown 1
for step in $(seq 10 10 220); do xdotool mousemove "$x" $((y - step)); sleep 0.02; done
xdotool mouseup 1
sleep 0.5
record after.wav

before=$(rms before.wav)
after=$(rms after.wav)
echo "output RMS before the edit $before, after $after"
awk -v b="$before" -v a="$after" 'BEGIN { exit !(b > 0 && a < 0.8 * b) }' ||
    { echo "the edit did not reach the plug-in"; exit 1; }
