#!/usr/bin/env bash
# Configures and builds the station in build/ (Release with debug info).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/configure.sh
station_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
