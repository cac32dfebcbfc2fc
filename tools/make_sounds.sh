#!/usr/bin/env bash
# Makes the game's short sound effects with sox into assets/sounds/. The output
# is committed; run this again only to change a sound. sox's repeatable mode
# (-R) makes the noise the same on every run, so the files only change when
# this script does.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v sox >/dev/null || { echo "tools/make_sounds.sh: needs sox (apt-get install sox)" >&2; exit 1; }
out=assets/sounds
mkdir -p "$out"
fmt=(-R -D -r 22050 -c 1 -b 16)

# A gunshot: a burst of noise with a sharp attack, low-passed, falling fast.
sox "${fmt[@]}" -n "$out/shot.wav" synth 0.18 whitenoise lowpass 3500 fade q 0.002 0.18 0.16 gain -4
# A bullet striking flesh: a short low thump under a click of noise.
sox "${fmt[@]}" -n "$out/hit.wav" synth 0.09 sine 140-60 synth 0.09 brownnoise mix fade q 0.001 0.09 0.07 gain -3
# A zombie's death: a falling growl with a rough edge.
sox "${fmt[@]}" -n "$out/zombie_death.wav" synth 0.6 sawtooth 180-55 synth 0.6 pinknoise amod 0.5 \
  lowpass 1200 tremolo 18 60 fade q 0.02 0.6 0.35 gain -4
# A coin: two bright notes, the second a fourth up.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox "${fmt[@]}" -n "$tmp/a.wav" synth 0.07 sine 1318 fade q 0.002 0.07 0.02
sox "${fmt[@]}" -n "$tmp/b.wav" synth 0.22 sine 1760 fade q 0.002 0.22 0.18
sox -R -D "$tmp/a.wav" "$tmp/b.wav" -b 16 "$out/coin.wav" gain -6
# A UI click: a very short tick.
sox "${fmt[@]}" -n "$out/click.wav" synth 0.03 square 2200 fade q 0.001 0.03 0.025 gain -12
# A footstep: a soft low scuff of noise.
sox "${fmt[@]}" -n "$out/step.wav" synth 0.12 brownnoise lowpass 600 fade q 0.005 0.12 0.1 gain -6

ls -l "$out"
