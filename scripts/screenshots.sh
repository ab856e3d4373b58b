#!/usr/bin/env bash
# Screenshots of every screen through the real window, for people to look at: the game runs on a
# virtual X display (Xvfb) at 1280x720 and at 3840x2160, in English and in Russian, driven by xdotool
# with the keyboard alone, and the game's own F12 screenshot of each screen is saved as
# OUTDIR/<width>x<height>-<lang>-<step>-<screen>.png.
#
#   scripts/screenshots.sh OUTDIR            (after a build: cmake --build --preset default)
#
# CARDROW=path/to/cardrow picks another binary; SIZES="1280x720" and LANGS="ru" narrow the runs.
# A whole match is played at the fast game speed, so each run takes a few minutes.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
game=${CARDROW:-$root/build/cardrow}
if [[ ! -x $game ]]; then
  echo "no game at $game: build it first (cmake --preset default && cmake --build --preset default)" >&2
  exit 1
fi
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
done
mkdir -p "$1"
out=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/cardrow-shots.XXXXXX")

server=""
player=""
cleanup() {
  [[ -n $player ]] && kill "$player" 2>/dev/null && wait "$player" 2>/dev/null
  [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

say() { echo "[$(date +%H:%M:%S)] $*"; }
fail() {
  echo "screenshots: $*" >&2
  [[ -f ${log:-} ]] && tail -n 20 "$log" >&2
  exit 1
}

# Waits up to $2 seconds until the command $1 succeeds.
wait_for() {
  local condition=$1 seconds=$2 start=$SECONDS
  until eval "$condition"; do
    ((SECONDS - start < seconds)) || return 1
    sleep 0.2
  done
}
count() { grep -c -- "$1" "$log" 2>/dev/null || true; }

key() {
  local k
  for k in "$@"; do
    DISPLAY=$display xdotool key --window "$window" "$k"
    sleep 0.35
  done
}

# The game's own screenshot (F12) of what the window shows now, saved under the step's name.
shot() {
  local name="$size-$lang-$1" before
  before=$(count "Screenshot written to")
  key F12
  wait_for '(( $(count "Screenshot written to") > before ))' 60 || fail "F12 wrote no screenshot for $name"
  mv "$(grep -- "Screenshot written to" "$log" | tail -n 1 | sed 's/.*Screenshot written to //')" "$out/$name.png"
  say "  $name.png"
}

# Shoots the house advert when one is open, and closes it with Escape.
advert() {
  if (($(count "Interstitial opened") > $(count "Interstitial closed"))); then
    sleep 0.5
    shot "$1"
    key Escape
    sleep 1
  fi
}

# The last line of the table's trace that tells whose turn comes (a deal, a card, a pass or a round).
last_turn_line() { grep -E '^(deal|lay|pass|round) ' "$trace" 2>/dev/null | tail -n 1 || true; }

# Plays the player's seat with Enter (the first press shows the highlight, the next lays it) until
# the condition holds. Enter is pressed only while the player's turn may be next, after a deal or
# after the last bot (seat 3 of the default three), so that it never reaches a window the round's
# end opens.
play_until() {
  local condition=$1 seconds=${2:-400} start=$SECONDS line
  until eval "$condition"; do
    ((SECONDS - start < seconds)) || fail "the match did not get to: $condition"
    line=$(last_turn_line)
    if [[ $line =~ ^deal\  || $line =~ ^(lay|pass)\ [0-9.]+\ 3\  ]]; then
      key Return
    else
      sleep 0.2
    fi
  done
}

start_display() {
  local number="$work/display-$size"
  rm -f "$number"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$number" >"$work/xvfb-$size.log" 2>&1 &
  server=$!
  wait_for '[[ -s $number ]]' 60 || fail "Xvfb did not start: $(cat "$work/xvfb-$size.log")"
  display=":$(head -n 1 "$number")"
}

stop_display() {
  kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  server=""
}

run() {
  local data="$work/data-$size-$lang" width=${size%x*} height=${size#*x}
  mkdir -p "$data"
  # The window fills the virtual screen; the table runs at the fast speed.
  printf '{"window": {"width": %d, "height": %d, "fullscreen": false}, "game_speed": "fast"}\n' \
    "$width" "$height" >"$data/settings.json"
  log="$data/cardrow.log"
  trace="$data/trace.out"
  say "$size $lang"
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --lang "$lang" --seed 7 --trace \
    >"$trace" 2>"$data/stderr.out" &
  player=$!
  window=""
  wait_for 'window=$(DISPLAY=$display xdotool search --name "^Cardrow$" 2>/dev/null | head -n 1); [[ -n $window ]]' 90 ||
    fail "no window: $(cat "$data/stderr.out")"
  wait_for '(( $(count "Loading started") >= 1 ))' 60 || fail "the loading screen did not show"
  shot 01-loading
  wait_for '(( $(count "Loading completed") >= 1 ))' 90 || fail "the menu did not load"
  sleep 2
  shot 02-menu
  key Escape  # asks to quit; its Cancel has the focus, and Escape presses it
  sleep 1.2
  shot 02-menu-quit-confirmation
  key Escape
  sleep 1.2

  # The menu's controls in reading order: Play, the players and bots switches, Settings, Rules,
  # Statistics, Profile. A window closed with Escape gives the focus back to its opener.
  key Tab Tab Tab Tab Return
  sleep 1.5
  shot 03-settings
  key Escape
  sleep 1.2
  key Tab Return
  sleep 1.5
  shot 04-rules
  key Escape
  sleep 1.2
  key Tab Return
  sleep 1.5
  shot 05-statistics-empty
  key Escape
  sleep 1.2
  key Tab Return
  wait_for '(( $(count "Loading completed") >= 2 ))' 60 || fail "the profile did not open"
  sleep 1.5
  shot 06-profile
  key Tab Return  # Back, its first control
  wait_for '(( $(count "Loading completed") >= 3 ))' 60 || fail "the profile did not lead back"
  sleep 1.5

  key Tab Return  # Play
  wait_for '(( $(count "Loading completed") >= 4 ))' 60 || fail "Play did not open the table"
  play_until '(( $(grep -c "^lay [0-9.]* 1 " "$trace") >= 3 ))'
  wait_for '[[ $(last_turn_line) =~ ^(lay|pass)\ [0-9.]+\ 3\  ]]' 30 || true
  sleep 1
  key Right
  shot 07-table
  key Escape
  sleep 1.2
  shot 08-exit-confirmation
  key Escape
  sleep 1.2

  play_until '(( $(count "ROUND ENDED") >= 1 ))'
  sleep 1.5
  shot 09-round-over
  # Every third round's Continue shows the house advert; the match ends on its own.
  local rounds=1
  until (($(count "GAME ENDED") >= 1)); do
    key Return  # Continue
    sleep 1.5
    advert "10-advert-round-$rounds"
    rounds=$((rounds + 1))
    play_until "(( \$(count 'ROUND ENDED') >= $rounds || \$(count 'GAME ENDED') >= 1 ))"
    sleep 1.5
  done
  shot 11-game-over
  key Tab Return  # Menu, beside New game; the menu after a match may show the advert
  sleep 3
  advert 12-advert-menu
  key Tab Tab Tab Tab Tab Tab Return
  sleep 1.5
  shot 13-statistics
  key Escape
  sleep 1.2
  local loads
  loads=$(count "Loading completed")
  key Tab Return
  wait_for '(( $(count "Loading completed") > loads ))' 60 || fail "the profile did not open after the match"
  sleep 1.5
  shot 14-profile-after-match

  kill "$player" 2>/dev/null && wait "$player" 2>/dev/null || true
  player=""
}

for size in ${SIZES:-1280x720 3840x2160}; do
  start_display
  for lang in ${LANGS:-en ru}; do
    run
  done
  stop_display
done
say "done: $(find "$out" -name '*.png' | wc -l) screenshots in $out"
