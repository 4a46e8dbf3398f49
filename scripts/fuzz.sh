#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for SECONDS (default 60),
# starting from the sample surveys (the cowl frames from nothing).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing"; exit 1; }
seconds=${1:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNOCTAVOX_FUZZ=ON -DNOCTAVOX_TESTS=OFF -DNOCTAVOX_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_survey_file fuzz_cowl_frames
corpus=build-fuzz/corpus/survey
mkdir -p "$corpus"
cp samples/*.pdb "$corpus/"
build-fuzz/bin/fuzz_survey_file -max_total_time="$seconds" -max_len=20000 "$corpus"
corpus=build-fuzz/corpus/cowl
mkdir -p "$corpus"
build-fuzz/bin/fuzz_cowl_frames -max_total_time="$seconds" -max_len=2000 "$corpus"
