#!/usr/bin/env bash
# Builds the tests once more with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build tree of their own (ccache, Ninja) and
# runs them; then the project lock's watch tests (test_folderkit_watch: its
# reader thread beside the checks) under ThreadSanitizer, in a tree of their
# own ($KV_TSAN_DIR, default build-tsan) that builds only that program. Any sanitizer report fails the run; the only suppressions are leaks
# inside fontconfig (scripts/lsan.supp). Clang is the compiler of the fuzz build
# (scripts/fuzz.sh): every fuzz target is built here as the replay program that
# CTest runs over its seed corpus, so a change that breaks the fuzz build fails.
#   scripts/sanitize.sh [all]       build dir: $KV_SANITIZE_DIR, default build-asan
# By default the calculation, file-reader and fuzz-replay tests run; "all" runs
# the whole suite. CMAKE_BUILD_PARALLEL_LEVEL limits the build jobs, KV_TEST_JOBS
# the tests run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${KV_SANITIZE_DIR:-build-asan}"
SCOPE="${1:-}"

scripts/setup.sh build >/dev/null # the packages, clang among them; build/ itself is test.sh's
CXX=clang++-14

# Configures build tree $1 with clang and the sanitizer flags $2. A tree configured with another
# compiler (an older g++ sanitizer tree) is made anew.
configure() {
  if [ -f "$1/CMakeCache.txt" ] &&
     ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*/$CXX\$" "$1/CMakeCache.txt"; then
    rm -rf "${1:?}"
  fi
  if [ ! -f "$1/build.ninja" ]; then
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER="$(command -v $CXX)" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
      -DCMAKE_CXX_FLAGS="$2" -DCMAKE_EXE_LINKER_FLAGS="$2" >/dev/null
  fi
}
configure "$BUILD_DIR" "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

# Calculation and reader tests: the libraries without windows, and the replay of
# every fuzz target.
TESTS=(test_corekit test_folderkit test_folderkit_watch test_matcodes test_memberkit test_framefem test_femcore test_penkit
       test_kvshared test_lining test_shells test_doorwall test_layoutkit)
mapfile -t FUZZ < <(sed -n 's/^kv_fuzz_target(\(fuzz_[a-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
if [ "$SCOPE" = all ]; then
  cmake --build "$BUILD_DIR"
  FILTER=()
else
  targets=("${TESTS[@]}" "${FUZZ[@]}")
  cmake --build "$BUILD_DIR" --target "${targets[@]}"
  FILTER=(-R "^($(IFS='|'; echo "${targets[*]}"))\$")
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# clang 14's AddressSanitizer takes no allocator lock around fork(): a test's child forked while
# another thread held one waits for ever. A test program that times out runs once more; any
# failure still fails.
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${KV_TEST_JOBS:-$(nproc)}" \
  --repeat after-timeout:2 "${FILTER[@]}"

# The lock's watch read on a thread of its own: ThreadSanitizer over its tests alone.
TSAN_DIR="${KV_TSAN_DIR:-build-tsan}"
configure "$TSAN_DIR" "-fsanitize=thread -fno-omit-frame-pointer"
cmake --build "$TSAN_DIR" --target test_folderkit_watch
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" ctest --test-dir "$TSAN_DIR" \
  --output-on-failure -R '^test_folderkit_watch$'
