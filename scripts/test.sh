#!/usr/bin/env bash
# Sets everything up, builds with AddressSanitizer + UndefinedBehaviorSanitizer (clang),
# runs every test, then every fuzz target within one shared time budget.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/check_floors.sh"

build=${DV_BUILD_DIR:-$root/build/sanitize}
jobs=${DV_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DDV_SANITIZE=ON -DDV_FUZZ=ON
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A test that fails is run once more before the run fails: the tests that start real
# servers on free ports can lose a port to another test between choosing and binding it.
# A fault fails both times; the first failure's output stays in the log.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:2

# Fuzz targets share one time budget (DV_FUZZ_SECONDS, wall clock for the whole stage) and
# run DV_FUZZ_JOBS at a time (the machine's cores by default), so adding targets does not
# stretch the run: the targets run in ceil(count / parallelism) rounds and each gets
# budget / rounds seconds (budget x parallelism / count when the count divides evenly), at
# least DV_FUZZ_MIN_SECONDS. Each starts from a fresh corpus folder and the seeds the
# fixture writers make.
fuzz_budget=${DV_FUZZ_SECONDS:-240}
fuzz_jobs=${DV_FUZZ_JOBS:-$(nproc)}
fuzz_min=${DV_FUZZ_MIN_SECONDS:-10}
seeds="$build/fuzz-seeds"
if [ -x "$build/fuzz/make_fuzz_seeds" ]; then
  rm -rf "$seeds"
  "$build/fuzz/make_fuzz_seeds" "$seeds"
fi
targets=()
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] && targets+=("$f")
done
if [ ${#targets[@]} -gt 0 ]; then
  [ "$fuzz_jobs" -ge 1 ] || fuzz_jobs=1
  [ "$fuzz_jobs" -le ${#targets[@]} ] || fuzz_jobs=${#targets[@]}
  rounds=$(( (${#targets[@]} + fuzz_jobs - 1) / fuzz_jobs ))
  per=$(( fuzz_budget / rounds ))
  [ "$per" -ge "$fuzz_min" ] || per=$fuzz_min
  echo "fuzz: ${#targets[@]} targets, $fuzz_jobs at a time, ${per}s each (budget ${fuzz_budget}s)"
  logs="$build/fuzz-corpus"
  mkdir -p "$logs"
  run_target() {
    local f=$1 name corpus
    name=$(basename "$f")
    corpus="$logs/$name"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    local seed_dir=()
    [ -d "$seeds/$name" ] && seed_dir=("$seeds/$name")
    local rc=0
    "$f" -max_total_time="$per" -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "${seed_dir[@]}" \
      >"$logs/$name.log" 2>&1 || rc=$?
    echo "$rc" >"$logs/$name.rc"
  }
  running=0
  for f in "${targets[@]}"; do
    if [ "$running" -ge "$fuzz_jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
    rm -f "$logs/$(basename "$f").rc"
    run_target "$f" &
    running=$((running + 1))
  done
  wait || true
  failed=0
  for f in "${targets[@]}"; do
    name=$(basename "$f")
    rc=$(cat "$logs/$name.rc" 2>/dev/null || echo missing)
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$name.log" | grep -o '[0-9]*$' || true)
    cov=$(grep -o 'cov: [0-9]*' "$logs/$name.log" | tail -n 1 || true)
    seeded=$([ -d "$seeds/$name" ] && echo "from seeds" || echo "no seeds")
    echo "fuzz: $name ${per}s, ${runs:-?} runs, ${cov:-cov: ?} ($seeded)"
    if [ "$rc" != 0 ]; then
      tail -n 60 "$logs/$name.log"
      echo "fuzz: $name found a fault (exit $rc)"
      failed=1
    fi
  done
  [ "$failed" = 0 ] || exit 1
fi
echo "all tests passed"
