#!/usr/bin/env bash
# Sets everything up, builds with AddressSanitizer + UndefinedBehaviorSanitizer (clang),
# runs every test, the programs that start threads again under ThreadSanitizer, every
# benchmark once, then every fuzz target within one shared time budget.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The time of each stage, printed at the end whether the run passed or not, so that a change
# that slows the command is seen in its own output.
stage_names=()
stage_seconds=()
stage_name=""
stage_started=$SECONDS
stage() {
  if [ -n "$stage_name" ]; then
    stage_names+=("$stage_name")
    stage_seconds+=($((SECONDS - stage_started)))
  fi
  stage_name=$1
  stage_started=$SECONDS
}
print_stage_times() {
  stage ""
  local i
  echo "stage times (s):"
  for i in "${!stage_names[@]}"; do
    printf '  %-10s %5d\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
  done
  printf '  %-10s %5d\n' total "$SECONDS"
}
trap print_stage_times EXIT

stage setup
"$root/scripts/setup.sh"
"$root/scripts/check_floors.sh"
"$root/scripts/check_copies.sh"
"$root/scripts/check_readings.sh"

build=${DV_BUILD_DIR:-$root/build/sanitize}
jobs=${DV_JOBS:-$(nproc)}
stage build
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DDV_SANITIZE=ON -DDV_FUZZ=ON -DDV_WERROR=ON
cmake --build "$build" -j "$jobs"

# Every word of the tree is read and written, or kept on purpose (tools/wordcheck/kept.txt).
stage words
"$root/tools/wordcheck/run.sh" "$build" "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Every test runs once. One failure, and only that one, earns a second run: a web server
# whose ports were all taken by processes outside this run (it prints the line below). A
# test that failed for any other reason fails the run at once; a retried test is named
# with "retry:" so that a pass on the second try never goes unseen.
stage tests
port_taken_line="testkit: every port the server was given was taken by another process"
if ! ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600; then
  failed_list="$build/Testing/Temporary/LastTestsFailed.log"
  test_log="$build/Testing/Temporary/LastTest.log"
  [ -s "$failed_list" ] || exit 1
  while IFS=: read -r _ name; do
    # Looked for in the test's own part of the log: from its "N/M Testing: NAME" line to
    # its end line.
    if ! awk -v name="$name" -v line="$port_taken_line" '
        $0 ~ /^[0-9]+\/[0-9]+ Testing: / && substr($0, index($0, ": ") + 2) == name { inside = 1 }
        inside && index($0, "\"" name "\" end time:") == 1 { inside = 0 }
        inside && $0 == line { found = 1 }
        END { exit !found }' "$test_log"; then
      echo "failed: $name (no retry: only a taken port is retried)"
      exit 1
    fi
  done <"$failed_list"
  while IFS=: read -r _ name; do echo "retry: $name (a port it was given was taken)"; done <"$failed_list"
  ctest --test-dir "$build" --output-on-failure --timeout 600 --rerun-failed
fi

# The programs whose tests start threads (DV_THREAD_TESTS in CMakeLists.txt: the loading mode,
# the map load, the patch worker with its downloads and the self-update, the removal, the
# sound device) are built again with ThreadSanitizer in a folder of their own and their tests
# run once more. A report fails the run; one kept on purpose is listed with its reason in
# tools/tsan/suppressions.txt.
stage tsan
tsan_build=${DV_TSAN_BUILD_DIR:-$root/build/tsan}
cmake -S "$root" -B "$tsan_build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DDV_TSAN=ON -DDV_BENCH=OFF -DDV_WERROR=ON
cmake --build "$tsan_build" -j "$jobs" --target thread_tests
# Every suite of the smaller programs; of the client's, the suites that start, stop and join
# its two threads (the loading mode, the start-up and the shutdown, the join and leave of a
# map): its other suites enter the world too, but only repeat the map load these drive, at
# two thirds of the stage's time.
tsan_suites='^test_(platform|engine_core|engine_sound|launcher|tools_uninstaller)\.'
tsan_suites+='|^test_client_app\.(LoadingMode|Files/LoadingInterface|ClientStartup|InGameScene|WorldEntry|EveryWayOut/ClientExit)$'
TSAN_OPTIONS=${TSAN_OPTIONS:-second_deadlock_stack=1:suppressions=$root/tools/tsan/suppressions.txt} \
  ctest --test-dir "$tsan_build" --output-on-failure -j "$jobs" --timeout 600 -R "$tsan_suites"

# Every benchmark program runs once with the shortest setting (and the smallest archives
# and patches), DV_JOBS at a time, so that one that no longer runs (an error, a skip with
# an error, a crash) fails the run; the figures mean nothing in this build.
stage benchmarks
export DV_BENCH_ARCHIVE_MB=${DV_BENCH_ARCHIVE_MB:-1} DV_BENCH_PATCH_MB=${DV_BENCH_PATCH_MB:-1}
bench_logs="$build/bench-logs"
rm -rf "$bench_logs"
mkdir -p "$bench_logs"
run_bench() {
  local b=$1 name rc=0
  name=$(basename "$b")
  "$b" --benchmark_min_time=0.001 --benchmark_out="$bench_logs/$name.json" --benchmark_out_format=json \
    >"$bench_logs/$name.log" 2>&1 || rc=$?
  if [ "$rc" = 0 ] && { [ ! -s "$bench_logs/$name.json" ] || grep -q '"error_occurred": true' "$bench_logs/$name.json"; }; then
    rc=error
  fi
  echo "$rc" >"$bench_logs/$name.rc"
}
benches=()
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] && benches+=("$b")
done
bench_started=$SECONDS
running=0
for b in "${benches[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_bench "$b" &
  running=$((running + 1))
done
wait || true
bench_failed=0
for b in "${benches[@]}"; do
  name=$(basename "$b")
  rc=$(cat "$bench_logs/$name.rc" 2>/dev/null || echo missing)
  if [ "$rc" != 0 ]; then
    cat "$bench_logs/$name.log"
    echo "bench: $name failed ($rc)"
    bench_failed=1
  fi
done
echo "bench: ${#benches[@]} programs ran once in $((SECONDS - bench_started)) s"
[ "$bench_failed" = 0 ] || exit 1

# Fuzz targets share one time budget (DV_FUZZ_SECONDS, wall clock for the whole stage) and
# run DV_FUZZ_JOBS at a time (the machine's cores by default), so adding targets does not
# stretch the run: the targets run in ceil(count / parallelism) rounds and each gets
# budget / rounds seconds (budget x parallelism / count when the count divides evenly), at
# least DV_FUZZ_MIN_SECONDS. Each starts from a fresh corpus folder and the seeds the
# fixture writers make.
stage fuzz
fuzz_budget=${DV_FUZZ_SECONDS:-240}
fuzz_jobs=${DV_FUZZ_JOBS:-$(nproc)}
fuzz_min=${DV_FUZZ_MIN_SECONDS:-5}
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
    # A target's kept findings (tests/fuzz/<name>_crashes) are played again on every run.
    local kept="$root/tests/fuzz/${name#fuzz_}_crashes"
    [ -d "$kept" ] && seed_dir+=("$kept")
    local rc=0
    # The total time is only checked between inputs, so an input that never ends would hold
    # the run until libFuzzer's own 20-minute limit; stop it soon after its share and report it.
    "$f" -max_total_time="$per" -timeout=$((per + 10)) -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "${seed_dir[@]}" \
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
