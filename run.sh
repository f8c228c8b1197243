#!/usr/bin/env bash
# Sets up, builds and starts KV.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build
cmake --build build --target KV
exec build/program/KV "$@"
