#!/usr/bin/env bash
# Configures and builds the station in build/ (Release with debug info).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/compiler-cache.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${station_cmake_cache_args[@]}" >/dev/null
cmake --build build -j"$(nproc)"
