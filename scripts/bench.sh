#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the tests) in build-bench/, the window ones
# offscreen unless told otherwise, then times Python's csv module splitting the same
# 7000-logger survey, for comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOCTAVOX_TESTS=OFF -DNOCTAVOX_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)"
build-bench/bin/bench_survey_file "$@"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} build-bench/bin/bench_survey_window "$@"
build-bench/bin/bench_merge "$@"
survey=$(mktemp --suffix=.pdb)
trap 'rm -f "$survey"' EXIT
build-bench/bin/noctavox-gensurvey 7000 "$survey" 42
echo "survey file: $(stat -c %s "$survey") bytes"
python3 bench/python_csv_split.py "$survey" 10
