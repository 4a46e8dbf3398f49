#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for SECONDS (default 60), or only the one named:
#   scripts/fuzz.sh [SECONDS] [TARGET]     e.g. scripts/fuzz.sh 600 location
# Each starts from its seeds in tests/fuzz/corpus/<target>/ (the survey target also from the
# sample surveys) and grows its own corpus in build-fuzz/corpus/<target>/; an input that
# breaks a target is kept in build-fuzz/artifacts/<target>/ and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# clang with its runtime libraries (libFuzzer and the sanitizers), only for this build.
scripts/install-deps.sh clang libclang-rt-dev
seconds=${1:-60}
only=${2:-}
only=${only#fuzz_}
targets=(survey_file import_line location lang_file settings cowl_frames lat_long)
if [ -n "$only" ]; then
  [[ " ${targets[*]} " == *" $only "* ]] || { echo "No fuzz target $only; there are: ${targets[*]}"; exit 2; }
  targets=("$only")
fi

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNOCTAVOX_FUZZ=ON -DNOCTAVOX_TESTS=OFF -DNOCTAVOX_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The targets write their files through the synced writer; in memory a sync costs nothing.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
failed=()
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  artifacts=build-fuzz/artifacts/$t
  mkdir -p "$corpus" "$artifacts" build-fuzz/logs
  cp tests/fuzz/corpus/"$t"/* "$corpus/"
  max_len=4096
  if [ "$t" = survey_file ]; then
    cp samples/*.pdb "$corpus/"
    max_len=20000
  fi
  echo "== fuzz_$t for ${seconds}s"
  set +e
  build-fuzz/bin/fuzz_"$t" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" 2>&1 | tee "build-fuzz/logs/$t.log" \
    | grep -E '^#[0-9]+ +(INITED|DONE)|^Done|stat::|ERROR|property broken'
  status=${PIPESTATUS[0]}
  set -e
  [ "$status" -eq 0 ] || failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that found a fault: ${failed[*]} (inputs in build-fuzz/artifacts/, logs in build-fuzz/logs/)"
  exit 1
fi
