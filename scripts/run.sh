#!/usr/bin/env bash
# Installs what is missing, builds Noctavox and starts it with a survey (the sample one
# unless another is given). Without a display it runs on a virtual one (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
survey=${1:-samples/Riverside-DMA.pdb}
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display: starting Noctavox on a virtual screen (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1280x800x24" build/bin/noctavox "$survey"
fi
exec build/bin/noctavox "$survey"
