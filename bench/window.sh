#!/usr/bin/env bash
# The window's figures under a virtual X display (Xvfb), with audio on SDL's dummy driver so that
# music plays as on a desktop: CPU of the idle menu and of the table waiting for the player, the
# anonymous memory of the title screen and of the table, the session's peak resident memory, and the
# start to the first interactive menu frame. Measurements, not tests: a miss never fails.
#   bench/window.sh [GAME]     the game binary, build-bench/cardrow unless given
# Skips, with one line, when Xvfb or xdotool is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build-bench/cardrow}

for tool in Xvfb xdotool /usr/bin/time; do
    if ! command -v "$tool" >/dev/null; then
        echo "window figures: skipped, $tool is not installed"
        exit 0
    fi
done

work=$(mktemp -d /tmp/cardrow-window.XXXXXX)
display=
for n in $(seq 70 99); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
        display=:$n
        break
    fi
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
timer=
cleanup() {
    if [[ -n $timer ]]; then
        kill "$timer" 2>/dev/null || true
    fi
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X${display#:} ]] && break
    sleep 0.1
done
export DISPLAY=$display SDL_AUDIODRIVER=dummy

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
kib() { awk -v k="$2" '$1 == k":" {print $2}' "$1"; }
mb() { awk -v v="$1" 'BEGIN {printf "%.1f MB", v / 1024}'; }
# CPU over the seconds given, in per cent of one core.
cpu() {
    local before after
    before=$(ticks "$1")
    sleep "$2"
    after=$(ticks "$1")
    awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$2" 'BEGIN {printf "%.1f %%", 100 * t / hz / s}'
}
line() { printf '%-41s%-11s%-50s%s\n' "$1" "$2" "$3" "$4"; }
# Median wall time of five runs of the command, in ms.
wall() {
    local runs=() start
    for _ in 1 2 3 4 5; do
        start=$EPOCHREALTIME
        "$@" >/dev/null 2>&1
        runs+=("$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.1f", (b - a) * 1000}')")
    done
    printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p
}

# One session: the title screen, then the table, under /usr/bin/time for the peak.
/usr/bin/time -f %M -o "$work/peak" "$game" --data-dir "$work/session" --size 1280x720 >/dev/null 2>&1 &
timer=$!
sleep 1
pid=$(pgrep -P "$timer" | head -1)
sleep 5
idle=$(cpu "$pid" 20)
titleAnon=$(kib "/proc/$pid/smaps_rollup" Anonymous)
titleRss=$(kib "/proc/$pid/status" VmRSS)
window=$(xdotool search --pid "$pid" | tail -1)
# The first Return gives the menu's first control (Play) the focus, the second presses it.
xdotool key --window "$window" Return
sleep 0.3
xdotool key --window "$window" Return
sleep 8
table=$(cpu "$pid" 10)
tableAnon=$(kib "/proc/$pid/smaps_rollup" Anonymous)
tableRss=$(kib "/proc/$pid/status" VmRSS)
# SDL turns the signal into a quit, so the session ends as a closed window does.
kill -TERM "$pid"
wait "$timer" || true
timer=
peak=$(cat "$work/peak" | tail -1)

version=$(wall "$game" --version)
start=$(wall "$game" --exit-at-menu --data-dir "$work/session")

line "window: menu idle, CPU over 20 s" "$idle" "of one core" "no goal"
line "window: table, player's turn, CPU 10 s" "$table" "of one core" "no goal"
line "window: title screen, anonymous" "$(mb "$titleAnon")" "resident $(mb "$titleRss")" \
    "≤ 20.0 MB$( ((titleAnon <= 20480)) && echo '  meets' || echo '  MISSES')"
line "window: table, anonymous" "$(mb "$tableAnon")" "resident $(mb "$tableRss")" "no goal"
line "window: peak resident, menu and table" "$(mb "$peak")" "" \
    "≤ 120.0 MB$( ((peak <= 122880)) && echo '  meets' || echo '  MISSES')"
line "window: start to the interactive menu" "$start ms" \
    "× $(awk -v a="$start" -v b="$version" 'BEGIN {printf "%.2f", a / b}') cardrow --version ($version ms)" "no goal"
