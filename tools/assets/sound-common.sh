# Shared by the sound scripts. The build finds the programs and the soundfont and passes them in
# SOX, ABC2MIDI, FLUIDSYNTH and SOUNDFONT; by hand:
#   SOX=$(command -v sox) ABC2MIDI=$(command -v abc2midi) FLUIDSYNTH=$(command -v fluidsynth) \
#   SOUNDFONT=/usr/share/sounds/sf2/FluidR3_GM.sf2 tools/assets/abc-to-loop ...
# Every sox call runs with -R: dither and noise start from fixed seeds, so two builds of the same
# sources give the same bytes. Work files are 32-bit float, so that nothing clips before the
# level is set at the end; FluidSynth plays at a quarter of full gain for the same reason.
: "${SOX:?the sox program, passed by the build}"

readonly sample_rate=44100
readonly float_wav=(-e floating-point -b 32)
readonly peak_ceiling_db=-1.05  # leaves room for the 16-bit rounding under -1 dBFS

sox_r() { "$SOX" -R "$@"; }

# render_abc SOURCE.abc OUT.wav: the tune played by the General MIDI soundfont, stereo.
render_abc() {
  : "${ABC2MIDI:?the abc2midi program, passed by the build}"
  : "${FLUIDSYNTH:?the fluidsynth program, passed by the build}"
  : "${SOUNDFONT:?the General MIDI soundfont, passed by the build}"
  local source=$1 out=$2 midi="$2.mid" log="$2.log" raw="$2.raw"
  "$ABC2MIDI" "$source" -o "$midi" > "$log"
  # Warnings and errors name the line of the tune; the banner and the "writing" line do not.
  if grep -v -e '^writing MIDI file' -e ' abc2midi$' "$log" >&2; then
    if grep -q -i error "$log"; then
      echo "abc2midi: errors in $source" >&2
      return 1
    fi
  fi
  # Raw float samples: sox reads FluidSynth's float WAV header only with a warning.
  "$FLUIDSYNTH" -ni -q -g 0.25 -r "$sample_rate" -T raw -O float -E little -F "$raw" "$SOUNDFONT" "$midi"
  if [ ! -s "$raw" ]; then
    echo "fluidsynth rendered nothing from $source" >&2
    return 1
  fi
  sox_r -t raw -r "$sample_rate" -c 2 "${float_wav[@]}" -L "$raw" "$out"
}

# level_gain FILE TARGET_RMS_DB: the gain in dB that brings FILE's RMS to the target, lowered
# where the peak would pass the ceiling.
level_gain() {
  local peak rms
  read -r peak rms < <(sox_r "$1" -n stats 2>&1 |
    awk '/^Pk lev dB/ {peak=$4} /^RMS lev dB/ {rms=$4} END {print peak, rms}')
  awk -v p="$peak" -v r="$rms" -v t="$2" -v c="$peak_ceiling_db" \
    'BEGIN { g = t - r; if (p + g > c) g = c - p; printf "%.2f", g }'
}

# write_levelled IN.wav OUT.wav TARGET_RMS_DB: 16-bit stereo at the target level.
write_levelled() {
  mkdir -p "$(dirname "$2")"
  sox_r "$1" -b 16 -e signed-integer -c 2 "$2" gain "$(level_gain "$1" "$3")"
}
