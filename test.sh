#!/usr/bin/env bash
# Sets up, builds everything and runs every test (headless).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build
cmake --build build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
