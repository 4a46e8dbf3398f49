#!/usr/bin/env bash
# Installs what is missing, builds Noctavox and starts it with a survey (the sample one
# unless another is given); with --cowl first, on a simulated logger at port 1. The field
# receiver and the handheld are stand-ins over copies of samples/receiver and
# samples/handheld. Without a display it runs on a virtual one (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

# --cowl: a simulated logger on port 1, on a copy of the sample state and of the user's
# options, so neither the sample nor the user's own port settings change.
if [[ "${1:-}" == --cowl ]]; then
  shift
  work=$(mktemp -d)
  trap 'kill "${sim_pid:-}" 2>/dev/null; rm -rf "$work"' EXIT
  cp samples/logger-state.json "$work/logger-state.json"
  build/bin/noctavox-logger-sim "$work/logger-state.json" --log "$work/logger.log" > "$work/device" &
  sim_pid=$!
  for _ in $(seq 50); do [[ -s "$work/device" ]] && break; sleep 0.1; done
  device=$(head -n1 "$work/device")
  [[ -n "$device" ]] || { echo "The logger simulator did not start." >&2; exit 1; }
  mkdir -p "$work/config/Noctavox"
  conf="$work/config/Noctavox/Noctavox.conf"
  user_conf="${XDG_CONFIG_HOME:-$HOME/.config}/Noctavox/Noctavox.conf"
  [[ -f "$user_conf" ]] && grep -v '^CowlPort1=' "$user_conf" > "$conf"
  if grep -q '^\[Settings\]' "$conf" 2>/dev/null; then
    sed -i "/^\[Settings\]/a CowlPort1=$device" "$conf"
  else
    printf '[Settings]\nCowlPort1=%s\n' "$device" >> "$conf"
  fi
  export XDG_CONFIG_HOME="$work/config"
  echo "Simulated logger on $device (port 1); its log: $work/logger.log" >&2
fi

# The stand-ins of the field receiver and the handheld work on folders in the data folder
# ("receiver" and "handheld"); the first run fills them from the samples, so Receive All
# brings patrols and Synchronise PDA drops files into AutoImport. Later runs keep what the
# demonstrations left there, as a real receiver and handheld would.
data=${NOCTAVOX_HOME:-build/bin}
for folder in receiver handheld; do
  [[ -d "$data/$folder" ]] || { mkdir -p "$data" && cp -r "samples/$folder" "$data/$folder"; }
done

# The map shows the sample district on the offline map the build draws, unless your own map
# settings or NOCTAVOX_MBTILES name another source.
if [[ -z "${NOCTAVOX_MBTILES:-}" && -f build/samples/Riverside-DMA.mbtiles ]]; then
  export NOCTAVOX_MBTILES="$PWD/build/samples/Riverside-DMA.mbtiles"
fi

survey=${1:-samples/Riverside-DMA.pdb}
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display: starting Noctavox on a virtual screen (xvfb-run)." >&2
  xvfb-run -a -s "-screen 0 1280x800x24" build/bin/noctavox "$survey"
  exit
fi
build/bin/noctavox "$survey"
