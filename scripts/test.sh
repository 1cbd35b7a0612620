#!/usr/bin/env bash
# Sets everything up, builds with AddressSanitizer + UndefinedBehaviorSanitizer (clang),
# runs every test, then runs each fuzz target for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build=${DV_BUILD_DIR:-$root/build/sanitize}
jobs=${DV_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DDV_SANITIZE=ON -DDV_FUZZ=ON
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600

# Fuzz targets: a bounded run each, from a fresh corpus folder and the seeds the fixture
# writers make.
fuzz_seconds=${DV_FUZZ_SECONDS:-30}
seeds="$build/fuzz-seeds"
if [ -x "$build/fuzz/make_fuzz_seeds" ]; then
  rm -rf "$seeds"
  "$build/fuzz/make_fuzz_seeds" "$seeds"
fi
if [ -d "$build/fuzz" ]; then
  for f in "$build"/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="$build/fuzz-corpus/$name"
    mkdir -p "$corpus"
    seed_dir=()
    [ -d "$seeds/$name" ] && seed_dir=("$seeds/$name")
    echo "fuzz: $name for ${fuzz_seconds}s"
    "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" "${seed_dir[@]}" 2>"$build/fuzz-corpus/$name.log" \
      || { tail -n 60 "$build/fuzz-corpus/$name.log"; echo "fuzz: $name found a fault"; exit 1; }
  done
fi
echo "all tests passed"
