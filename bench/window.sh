#!/usr/bin/env bash
# The window's figures under a virtual X display (Xvfb, 1920x1080), each beside the same figure of the
# desktop's own card game (aisleriot, /usr/games/sol) measured the same way in the same run: the
# anonymous memory (RssAnon) of the title screen and of the table, the peak resident memory (VmHWM)
# after reaching the table, the CPU of the idle menu and of the table waiting for the player, the
# idle table at 3840x2160, and the start to the first interactive menu frame (the peer: to its window
# mapped). Both windows are 1280x720 (4K: the whole display); audio is on SDL's dummy driver, so the
# music plays as on a desktop. Measurements, not tests: a miss never fails.
#   bench/window.sh [GAME [OPTION...]]   the game binary (build-bench/cardrow unless given), and
#                                        options for it, such as --renderer gpu
# Skips, with one line, when Xvfb or xdotool is missing; without the peer, its column stays empty.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build-bench/cardrow}
shift || true
options=("$@")
peer=/usr/games/sol

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "window figures: skipped, $tool is not installed"
        exit 0
    fi
done
[[ -x $peer ]] || peer=

work=$(mktemp -d /tmp/cardrow-window.XXXXXX)
servers=()
running=()
cleanup() {
    for pid in "${running[@]}" "${servers[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Starts an X server of the size on a free display; sets display.
display=
xserver() {
    display=
    for n in $(seq 70 99); do
        if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
            display=:$n
            break
        fi
    done
    Xvfb "$display" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
    servers+=($!)
    for _ in $(seq 50); do
        [[ -e /tmp/.X11-unix/X${display#:} ]] && break
        sleep 0.1
    done
}
xserver 1920x1080
hd=$display
xserver 3840x2160
uhd=$display
export SDL_AUDIODRIVER=dummy
# The peer keeps its settings and scores in a home of its own; no accessibility bus to wait for.
peerEnv=(env HOME="$work/peer-home" XDG_CONFIG_HOME="$work/peer-home/config" NO_AT_BRIDGE=1 GDK_BACKEND=x11)
mkdir -p "$work/peer-home"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
status() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/status"; }
# CPU over the seconds given, in per cent of one core.
cpu() {
    local before after
    before=$(ticks "$1")
    sleep "$2"
    after=$(ticks "$1")
    awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$2" 'BEGIN {printf "%.1f", 100 * t / hz / s}'
}
# The first visible window of the process, waited for up to 10 s; empty when none came.
windowOf() {
    local w=
    for _ in $(seq 1000); do
        w=$(DISPLAY=$2 xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -1 || true)
        [[ -n $w ]] && break
        sleep 0.01
    done
    echo "$w"
}
stop() {
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    running=()
}

# The game: the title screen, then the table. Sets the g* figures.
gameSession() {
    local pid window
    DISPLAY=$hd "$game" --data-dir "$work/session" --size 1280x720 "${options[@]}" >/dev/null 2>&1 &
    pid=$!
    running=("$pid")
    sleep 5
    gIdle=$(cpu "$pid" 20)
    gMenuAnon=$(status "$pid" RssAnon)
    window=$(windowOf "$pid" "$hd")
    # The first Return gives the menu's first control (Play) the focus, the second presses it.
    DISPLAY=$hd xdotool key --window "$window" Return
    sleep 0.3
    DISPLAY=$hd xdotool key --window "$window" Return
    sleep 8
    gTable=$(cpu "$pid" 10)
    gTableAnon=$(status "$pid" RssAnon)
    gPeak=$(status "$pid" VmHWM)
    # SDL turns the signal into a quit, so the session ends as a closed window does.
    stop "$pid"
    DISPLAY=$uhd "$game" --data-dir "$work/session" --size 3840x2160 "${options[@]}" >/dev/null 2>&1 &
    pid=$!
    running=("$pid")
    window=$(windowOf "$pid" "$uhd")
    sleep 4
    DISPLAY=$uhd xdotool key --window "$window" Return
    sleep 0.3
    DISPLAY=$uhd xdotool key --window "$window" Return
    sleep 8
    gUhd=$(cpu "$pid" 10)
    stop "$pid"
}

# The peer, the same way: its first screen is its table, so menu and table are the same screen at
# two times. Sets the p* figures.
peerSession() {
    local pid window
    DISPLAY=$hd "${peerEnv[@]}" "$peer" >/dev/null 2>&1 &
    pid=$!
    running=("$pid")
    window=$(windowOf "$pid" "$hd")
    DISPLAY=$hd xdotool windowsize "$window" 1280 720
    sleep 5
    pIdle=$(cpu "$pid" 20)
    pMenuAnon=$(status "$pid" RssAnon)
    sleep 8.3
    pTable=$(cpu "$pid" 10)
    pTableAnon=$(status "$pid" RssAnon)
    pPeak=$(status "$pid" VmHWM)
    stop "$pid"
    DISPLAY=$uhd "${peerEnv[@]}" "$peer" >/dev/null 2>&1 &
    pid=$!
    running=("$pid")
    window=$(windowOf "$pid" "$uhd")
    DISPLAY=$uhd xdotool windowsize "$window" 3840 2160
    sleep 12.3
    pUhd=$(cpu "$pid" 10)
    stop "$pid"
}

# Median of five, in ms: the game's start to its first interactive menu frame (--exit-at-menu), the
# peer's start to its window being mapped.
median() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.1f", (b - a) * 1000}'; }
gameStart() {
    local runs=() start
    for _ in 1 2 3 4 5; do
        start=$EPOCHREALTIME
        DISPLAY=$hd "$game" --exit-at-menu --data-dir "$work/session" --size 1280x720 "${options[@]}" >/dev/null 2>&1
        runs+=("$(since "$start")")
    done
    median "${runs[@]}"
}
peerStart() {
    local runs=() start pid
    for _ in 1 2 3 4 5; do
        start=$EPOCHREALTIME
        DISPLAY=$hd "${peerEnv[@]}" "$peer" >/dev/null 2>&1 &
        pid=$!
        running=("$pid")
        windowOf "$pid" "$hd" >/dev/null
        runs+=("$(since "$start")")
        stop "$pid"
    done
    median "${runs[@]}"
}

gameSession
gStart=$(gameStart)
pIdle= pMenuAnon= pTable= pTableAnon= pPeak= pUhd= pStart=
if [[ -n $peer ]]; then
    peerSession
    pStart=$(peerStart)
fi

line() { printf '%-46s%-11s%-40s%s\n' "$1" "$2" "$3" "$4"; }
mb() { awk -v v="$1" 'BEGIN {printf "%.1f MB", v / 1024}'; }
verdict() { awk -v a="$1" -v b="$2" 'BEGIN {print (a <= b ? "meets" : "MISSES")}'; }
# Memory (KiB) beside the peer's, goal: no more than the peer.
memory() {
    if [[ -z $3 ]]; then
        line "$1" "$(mb "$2")" "(no peer)" "≤ the peer"
        return
    fi
    line "$1" "$(mb "$2")" "$(awk -v a="$2" -v b="$3" 'BEGIN {printf "× %.2f", a / b}') of the peer ($(mb "$3"))" \
        "≤ the peer  $(verdict "$2" "$3")"
}
# CPU (per cent of a core) beside the peer's, goal: at most 1 %.
load() {
    line "$1" "$2 %" "${3:+peer $3 %}" "≤ 1.0 %  $(verdict "$2" 1.0)"
}

load "window: menu idle, CPU over 20 s" "$gIdle" "$pIdle"
load "window: table, player's turn, CPU 10 s" "$gTable" "$pTable"
load "window: idle table 3840×2160, CPU 10 s" "$gUhd" "$pUhd"
memory "window: title screen, RssAnon" "$gMenuAnon" "$pMenuAnon"
memory "window: table, RssAnon" "$gTableAnon" "$pTableAnon"
memory "window: peak resident (VmHWM) at the table" "$gPeak" "$pPeak"
line "window: start to the interactive menu" "$gStart ms" \
    "${pStart:+$(awk -v a="$gStart" -v b="$pStart" 'BEGIN {printf "× %.2f", a / b}') of the peer mapped ($pStart ms)}" \
    "≤ 300 ms  $(verdict "$gStart" 300)"
