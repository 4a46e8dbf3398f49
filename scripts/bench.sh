#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the tests) in build-bench/, the window ones
# offscreen unless told otherwise, then times the command-line companion as whole processes
# (start-up, work, teardown and peak memory) against Python's csv module splitting the same
# 7000-logger survey.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOCTAVOX_TESTS=OFF -DNOCTAVOX_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)"
build-bench/bin/bench_survey_file "$@"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} build-bench/bin/bench_survey_window "$@"
build-bench/bin/bench_merge "$@"
build-bench/bin/bench_report "$@"
build-bench/bin/bench_cowl "$@"
build-bench/bin/bench_catalogue "$@"
build-bench/bin/bench_map "$@"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} build-bench/bin/bench_map_window "$@"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build-bench/bin/noctavox-gensurvey 7000 "$work/survey.pdb" 42
build-bench/bin/noctavox-gensurvey 1 "$work/one.pdb" 42
python3 bench/process_bench.py build-bench/bin/noctavox-survey "$work/survey.pdb" "$work/one.pdb"
