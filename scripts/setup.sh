#!/usr/bin/env bash
# Installs the Debian packages KV needs (only those missing) and configures
# the build tree given as $1 (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."

# clang-14 with its sanitizer and libFuzzer runtimes builds scripts/sanitize.sh's
# and scripts/fuzz.sh's trees.
PACKAGES=(g++ cmake ninja-build ccache qt6-base-dev libgl-dev libeigen3-dev
          libsuitesparse-dev libopenblas0-serial
          libgtest-dev libgmock-dev libbenchmark-dev fonts-wqy-microhei
          python3-ezdxf unrtf qt6-translations-l10n clang-format-14
          clang-14 libclang-rt-14-dev)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

BUILD_DIR="${1:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
