#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for a number of minutes each with
# clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer:
#   scripts/fuzz.sh [minutes per target, default 1] [fuzz_xxx ...]
# The build tree is $KV_FUZZ_DIR (default build-fuzz; -DKV_FUZZ=ON, clang++-14,
# ccache, Ninja). Each target starts from its seed corpus tests/fuzz/corpus/<target>;
# the inputs it finds on the way stay in a scratch directory. An input that
# crashes, hangs, leaks or breaks a target's property is copied into the seed
# corpus, so that ./test.sh replays it until the reader is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES="${1:-1}"
shift || true
BUILD_DIR="${KV_FUZZ_DIR:-build-fuzz}"

# The packages, clang-14 with its sanitizer and libFuzzer runtimes among them
# (setup.sh stops the run when they cannot be installed; ./test.sh replays the
# corpus without them).
scripts/setup.sh build >/dev/null
CXX=clang++-14
probe="$(mktemp -d)" # the scratch corpora and artifacts
trap 'rm -rf "$probe"' EXIT

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DKV_FUZZ=ON -DCMAKE_CXX_COMPILER="$(command -v $CXX)" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
fi

if [ $# -gt 0 ]; then
  TARGETS=("$@")
else
  mapfile -t TARGETS < <(sed -n 's/^kv_fuzz_target(\(fuzz_[a-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
fi
cmake --build "$BUILD_DIR" --target "${TARGETS[@]}"

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

found=0
for t in "${TARGETS[@]}"; do
  seeds="tests/fuzz/corpus/$t"
  mkdir -p "$seeds"
  scratch="$probe/$t" && mkdir -p "$scratch/corpus" "$scratch/artifacts"
  echo "== $t: $MINUTES min"
  set +e
  "$BUILD_DIR/tests/fuzz/$t" -max_total_time=$((MINUTES * 60)) -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$scratch/artifacts/" "$scratch/corpus" "$seeds" \
    > "$scratch/log" 2>&1
  rc=$?
  set -e
  tail -n 12 "$scratch/log" | grep -E "stat::number_of_executed_units|stat::new_units_added|SUMMARY|property broken" || true
  for a in "$scratch"/artifacts/*; do
    [ -f "$a" ] || continue
    name="$(basename "$a")"
    cp "$a" "$seeds/$name"
    echo "   new reproducer: $seeds/$name"
    found=$((found + 1))
  done
  if [ $rc -ne 0 ] && [ -z "$(ls -A "$scratch/artifacts")" ]; then
    echo "   $t stopped with $rc without a reproducer; log:" && tail -n 30 "$scratch/log"
    found=$((found + 1))
  fi
done
if [ $found -gt 0 ]; then
  echo "fuzz.sh: $found finding(s); the reproducers are in the seed corpus (./test.sh replays them)."
  exit 1
fi
echo "fuzz.sh: no findings."
