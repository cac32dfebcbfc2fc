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

# A short note: a sine with a sharp attack and a tail that dies out inside the
# note, so notes can be joined (and a loop wrapped) without a click.
note() { # file seconds frequency [wave]
  sox "${fmt[@]}" -n "$1" synth "$2" "${4:-sine}" "$3" fade q 0.004 "$2" "$(echo "$2 * 0.8" | bc -l)"
}
# Joins notes in order into one file at a given gain (dB).
join() { # out gain note...
  local dst=$1 g=$2
  shift 2
  sox -R -D "$@" -b 16 "$dst" gain "$g"
}
# Stacks notes played at once (a chord) into one file.
stack() { # out note...
  local dst=$1
  shift
  sox -R -D -m "$@" -b 16 "$dst"
}

# A gate that gives: three notes rising.
note "$tmp/g1.wav" 0.08 660; note "$tmp/g2.wav" 0.08 880; note "$tmp/g3.wav" 0.2 1320
join "$out/gate_gain.wav" -8 "$tmp/g1.wav" "$tmp/g2.wav" "$tmp/g3.wav"
# A gate that takes: two low notes falling, buzzier.
note "$tmp/l1.wav" 0.12 330 triangle; note "$tmp/l2.wav" 0.26 220 triangle
join "$out/gate_loss.wav" -8 "$tmp/l1.wav" "$tmp/l2.wav"
# A caged soldier freed: a bright rising chirp with a sparkle on top.
sox "${fmt[@]}" -n "$out/freed.wav" synth 0.3 sine 500-1500 synth 0.3 sine mix 2000-3000 \
  fade q 0.005 0.3 0.2 gain -10
# A squad soldier lost: a short dull falling thud.
sox "${fmt[@]}" -n "$out/soldier_lost.wav" synth 0.25 sine 220-90 synth 0.25 brownnoise mix \
  lowpass 900 fade q 0.002 0.25 0.2 gain -6
# The end fight starts: a low drum hit under a horn-like fifth.
sox "${fmt[@]}" -n "$tmp/drum.wav" synth 0.5 sine 90-45 fade q 0.002 0.5 0.45 gain -3
sox "${fmt[@]}" -n "$tmp/horn.wav" synth 0.5 sawtooth 220 synth 0.5 sawtooth mix 330 lowpass 1000 \
  fade q 0.03 0.5 0.3 gain -10
stack "$tmp/fight.wav" "$tmp/drum.wav" "$tmp/horn.wav"
sox -R -D "$tmp/fight.wav" "$out/fight_start.wav" gain -n -6
# Win: a major arpeggio ending on a held octave.
note "$tmp/w1.wav" 0.1 523; note "$tmp/w2.wav" 0.1 659; note "$tmp/w3.wav" 0.1 784; note "$tmp/w4.wav" 0.5 1047
join "$out/win.wav" -8 "$tmp/w1.wav" "$tmp/w2.wav" "$tmp/w3.wav" "$tmp/w4.wav"
# Fail: a slow minor fall.
note "$tmp/f1.wav" 0.18 392 triangle; note "$tmp/f2.wav" 0.18 311 triangle; note "$tmp/f3.wav" 0.5 262 triangle
join "$out/fail.wav" -8 "$tmp/f1.wav" "$tmp/f2.wav" "$tmp/f3.wav"
# A purchase: the coin's two notes, then a third higher.
note "$tmp/p1.wav" 0.06 1318; note "$tmp/p2.wav" 0.06 1760; note "$tmp/p3.wav" 0.22 2093
join "$out/purchase.wav" -10 "$tmp/p1.wav" "$tmp/p2.wav" "$tmp/p3.wav"
# An upgrade: a quick rising sweep that lands on a chord.
sox "${fmt[@]}" -n "$tmp/u1.wav" synth 0.12 sine 400-1200 fade q 0.004 0.12 0.02
note "$tmp/u2.wav" 0.3 1047; note "$tmp/u3.wav" 0.3 1319
stack "$tmp/u23.wav" "$tmp/u2.wav" "$tmp/u3.wav"
join "$out/upgrade.wav" -10 "$tmp/u1.wav" "$tmp/u23.wav"

# The two music loops are whole bars of notes whose tails end inside their own
# note, so the loop's end meets its start in silence: no click at the wrap.
# Home: a calm bass and arpeggio at 100 beats a minute (0.3 s an eighth).
loop() { # out gain bass-frequencies... -- melody-frequencies...
  local dst=$1 g=$2 i=0 b=() m=()
  shift 2
  while [ "$1" != "--" ]; do note "$tmp/lb$i.wav" "$step" "$1" triangle; b+=("$tmp/lb$i.wav"); i=$((i + 1)); shift; done
  shift
  for f in "$@"; do note "$tmp/lm$i.wav" "$half" "$f"; m+=("$tmp/lm$i.wav"); i=$((i + 1)); done
  sox -R -D "${b[@]}" "$tmp/bass.wav"
  sox -R -D "${m[@]}" "$tmp/mel.wav"
  sox -R -D -m "$tmp/bass.wav" "$tmp/mel.wav" -b 16 "$dst" gain -n "$g"
}
step=0.6 half=0.3
loop "$out/music_home.wav" -12 131 131 175 175 196 196 131 131 -- \
  523 659 784 659 523 659 784 659 698 880 1047 880 784 988 1175 988
# Level: faster and driving, 140 beats a minute.
step=0.428571 half=0.214286
loop "$out/music_level.wav" -12 110 110 110 131 147 147 131 110 -- \
  440 523 659 523 440 523 659 784 587 698 880 698 659 784 988 784

ls -l "$out"
du -cb "$out"/*.wav | tail -1
