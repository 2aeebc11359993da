#!/usr/bin/env bash
# Builds everything, then renders a few generated plucked notes through both plug-ins, at the
# default program, at a setting with the filters in the feedback loop ("analog") and, for
# Ondrel, auto-pan, and at a factory preset of each. Writes the WAV files into demo-output/,
# says where the echoes land, and draws them in demo-output/echoes.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

build=${ONDREL_BUILD_DIR:-build}
out=demo-output
# What the package manager and the build say goes here; each phase prints one line.
log=$out/demo.log
mkdir -p "$out"
: >"$log"

# Reads the build's output and shows how far it got, on one line of a terminal.
show_progress() {
    local line percent
    while IFS= read -r line; do
        if [ -t 1 ] && [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
            percent=${BASH_REMATCH[1]}
            printf '\r  %3d%%' "$percent"
        fi
    done
    [ -t 1 ] && printf '\r  100%%\n'
    return 0
}

ONDREL_PACKAGE_LOG=$log ondrel_require_packages
echo "Building in $build/ (the compiler's output: $log) ..."
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$build" -j "$(nproc)"; } 2>&1 | tee -a "$log" | show_progress; then
    echo "The build failed; see $log" >&2
    exit 1
fi
echo "Rendering ..."

"$build/ondrel-demo-input" "$out/notes.wav" "$out/click.wav"

plotted=()  # the picture's rows: click render, title

# render NAME PLUGIN DESCRIPTION [--preset NAME] [--set NAME=VALUE]...
render() {
    local name=$1 plugin=$2 description=$3
    shift 3
    "$build/ondrel-render" --plugin "$plugin" "$@" "$out/notes.wav" "$out/$name.wav" >/dev/null
    # The tail rule decides how long: every echo above the floor is counted.
    "$build/ondrel-render" --plugin "$plugin" "$@" \
        "$out/click.wav" "$out/$name-click.wav" >/dev/null
    echo "$name.wav: $description"
    "$build/ondrel-demo-report" "$out/$name-click.wav" "$out/$name.wav"
    plotted+=("$out/$name-click.wav" "$description")
}

analog=(--set Filter=0.7 --set "High Cutoff=0.5" --set "Low Cutoff=0.2")

echo "Four plucked notes (notes.wav) and a click (click.wav), through each plug-in;"
echo "the echoes are those of the click, the peak that of the notes."
echo
render ondrel-default ondrel "Ondrel, default program (120 bpm, lines 3/4 and 5/4 of a beat long)"
render ondrel-analog-autopan ondrel "Ondrel, analog filters in the loop, both lines auto-panned" \
    "${analog[@]}" --set "Feedback 1=0.6" --set "Pan 1=1" --set "Pan 2=0.8" \
    --set "Wave 2=0.5" --set "Speed 1=0.2"
render lite-default lite "OndrelLite, default program (dry signal and one line, 3/4 of a beat long)"
render lite-analog lite "OndrelLite, analog filters in the loop" \
    "${analog[@]}" --set Feedback=0.6
render ondrel-ping-pong ondrel "Ondrel, preset Ping-Pong (eighths left, dotted eighths right)" \
    --preset Ping-Pong
render lite-dub lite "OndrelLite, preset Analog Dub Echo (high feedback, 24 dB in the loop)" \
    --preset "Analog Dub Echo"
"$build/ondrel-demo-plot" "$out/echoes.png" "${plotted[@]}"
echo
echo "The WAV files are in $out/ (32-bit float, 44.1 kHz); $out/echoes.png shows the echoes of"
echo "the click per channel over time, and the spectra of the first repeats."
