#!/usr/bin/env bash
# Rebuilds every trainer sound in assets/trainer-media/: the music loops, the
# spoken announcements, the cues and the move sounds. All of it is synthesised
# here (numpy, espeak-ng, sox) and encoded with lame; fixed random seeds make
# each run give the same files.
# Needs: python3 with numpy, espeak-ng, sox, lame, and mpg123 for the level
# check (Debian: python3-numpy espeak-ng sox lame mpg123).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$root/assets/trainer-media"
src="$here/sounds"

# The first python3 that has numpy (a pyenv shim may shadow Debian's).
py="$(for c in ${PYTHON:-} python3 /usr/bin/python3; do
  "$c" -c "import numpy" 2>/dev/null && { echo "$c"; break; }; done)"
[ -n "$py" ] || { echo "make-sounds: python3 with numpy is needed" >&2; exit 1; }
for tool in espeak-ng sox lame mpg123; do
  command -v "$tool" >/dev/null || { echo "make-sounds: $tool is needed" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# An arcade announcer: a deep, slow voice, lowered further, driven a little,
# squeezed, with a hall and a slap echo.
announce() {
  local name="$1" text="$2"
  espeak-ng -v en-us+m3 -s 118 -p 28 -g 3 -w "$work/raw-$name.wav" "$text"
  sox -R "$work/raw-$name.wav" -r 44100 -c 1 -b 16 "$work/$name.wav" \
    highpass 90 pitch -350 overdrive 8 30 \
    compand 0.005,0.15 -70,-70,-40,-16,-10,-6,0,-3 -9 \
    equalizer 180 1q +3 pad 0.02 0.8 reverb 35 40 70 40 12 \
    echo 0.85 0.6 110 0.18 norm -1.5 reverse silence 1 0.01 -60d reverse
}

announce chooseyourmode "Choose your mode!"
announce chooseyourcombo "Choose your combo!"
announce chooseyourfatality "Choose your fatality!"
announce trainingon "Training on."
announce trainingoff "Training off."
announce round-1 "Round one!"
announce round-2 "Round two!"
announce round-3 "Round three!"
announce round-4 "Round four!"
announce speech-fatality "Fatality!"
announce speech-get-over-here "Get over here!"

"$py" "$src/music.py" "$work"
"$py" "$src/effects.py" "$work"

encode() {
  local name="$1" rate="$2"
  lame --quiet --noreplaygain -q 2 -m m -b "$rate" "$work/$name.wav" "$out/$name.mp3"
}

music=(training-mode combo-mode fatality-menu brutality-menu trainer-theme)
effects=(chooseyourmode chooseyourcombo chooseyourfatality trainingon trainingoff
         round-1 round-2 round-3 round-4 fail success-chime
         hadouken shoryuken hurricane-kick get-over-here fatality liu-kang-kick bicycle-kick)
for name in "${music[@]}"; do encode "$name" 96; done
for name in "${effects[@]}"; do encode "$name" 96; done

echo "Music loops:"
(cd "$out" && "$py" "$src/check.py" --loop "${music[@]/%/.mp3}")
echo "Announcements, cues and move sounds:"
(cd "$out" && "$py" "$src/check.py" "${effects[@]/%/.mp3}")
