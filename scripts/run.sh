#!/usr/bin/env bash
# Installs what is missing, builds Noctavox and shows the sample survey.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
survey=${1:-samples/Riverside-DMA.pdb}
build/bin/noctavox-survey dump "$survey"
