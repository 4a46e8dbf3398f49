#!/usr/bin/env bash
# Configures and builds into build/ (or the folder in BUILD_DIR) with Ninja.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOCTAVOX_BENCH=OFF "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
