# Shared by the sound scripts. The build finds the programs and the soundfont and passes them in
# SOX, ABC2MIDI, FLUIDSYNTH and SOUNDFONT; by hand:
#   SOX=$(command -v sox) ABC2MIDI=$(command -v abc2midi) FLUIDSYNTH=$(command -v fluidsynth) \
#   SOUNDFONT=/usr/share/sounds/sf2/FluidR3_GM.sf2 tools/assets/abc-to-loop ...
# Every sox call runs with -R: dither and noise start from fixed seeds, so two builds of the same
# sources give the same bytes. Work files are 32-bit float, exact until the level is set at the
# end; sox still clips them at full scale, so FluidSynth plays at a quarter of full gain.
: "${SOX:?the sox program, passed by the build}"

readonly sample_rate=44100
readonly float_wav=(-e floating-point -b 32)

sox_r() { "$SOX" -R "$@"; }

# render_abc SOURCE.abc OUT.wav: the tune played by the General MIDI soundfont, stereo.
render_abc() {
  : "${ABC2MIDI:?the abc2midi program, passed by the build}"
  : "${FLUIDSYNTH:?the fluidsynth program, passed by the build}"
  : "${SOUNDFONT:?the General MIDI soundfont, passed by the build}"
  local source=$1 out=$2 midi="$2.mid" log="$2.log" raw="$2.raw" synth_log="$2.fluidsynth.log"
  local status=0
  "$ABC2MIDI" "$source" -o "$midi" > "$log"
  # Warnings and errors name the line of the tune; the banner and the "writing" line do not.
  grep -v -e '^writing MIDI file' -e ' abc2midi$' "$log" >&2 || true
  if grep -q -i '^error' "$log"; then
    echo "abc2midi: errors in $source" >&2
    return 1
  fi
  # Raw float samples: sox reads FluidSynth's float WAV header only with a warning. FluidSynth
  # goes on without a soundfont it cannot read and renders silence: its messages decide.
  "$FLUIDSYNTH" -ni -q -g 0.25 -r "$sample_rate" -T raw -O float -E little -F "$raw" \
    "$SOUNDFONT" "$midi" > "$synth_log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || [ -s "$synth_log" ] || [ ! -s "$raw" ]; then
    cat "$synth_log" >&2
    echo "fluidsynth could not play $source with $SOUNDFONT" >&2
    return 1
  fi
  sox_r -t raw -r "$sample_rate" -c 2 "${float_wav[@]}" -L "$raw" "$out"
}

peak_db() { sox_r "$1" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}'; }
rms_db() { sox_r "$1" -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}'; }

# loudest_rms_db FILE: the RMS of its loudest 400 ms (all of it if shorter), as a loudness meter
# shows a short sound.
loudest_rms_db() {
  sox_r "$1" -t dat - | awk -v window="$((sample_rate * 2 / 5))" '
    /^; Channels/ { channels = $3 }
    /^;/ { next }
    { power = 0; for (c = 2; c <= channels + 1; c++) power += $c * $c; power = power / channels
      at = n % window; sum += power - squares[at]; squares[at] = power; n++
      if (n >= window && sum > loudest) loudest = sum }
    END { if (n < window) { loudest = sum; window = n }
          printf "%.2f", 10 * log(loudest / window) / log(10) }'
}

# write_levelled IN.wav OUT.wav LEVEL_DB MEASURED_DB PEAK_CEILING_DB: 16-bit stereo, raised or
# lowered by LEVEL_DB - MEASURED_DB, less where the peak would pass the ceiling.
write_levelled() {
  local gain
  gain=$(awk -v t="$3" -v m="$4" -v c="$5" -v p="$(peak_db "$1")" \
    'BEGIN { g = t - m; if (p + g > c) g = c - p; printf "%.2f", g }')
  mkdir -p "$(dirname "$2")"
  sox_r "$1" -b 16 -e signed-integer -c 2 "$2" gain "$gain"
}
