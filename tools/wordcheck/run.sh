#!/usr/bin/env bash
# Runs the word check over the client, the engine, Startgate and the tools (never the tests,
# the test kit or the benchmarks), with the kept list beside it; the callers check with
# uncalled.txt and the lifetime check with lifetime.txt run on the same reading.
# usage: tools/wordcheck/run.sh [BUILD_DIR] [JOBS] [--list]
#   BUILD_DIR: a configured build with the wordcheck program built (default build/sanitize,
#   whose precompiled headers make the run several times faster); --list prints every
#   entry found, kept or not.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/sanitize}
jobs=${2:-$(nproc)}
shift $(( $# < 2 ? $# : 2 ))
tool=$build/tools/wordcheck/wordcheck
if [ ! -x "$tool" ]; then
  echo "wordcheck: $tool is not built (scripts/setup.sh installs clang's tooling library; then build the target wordcheck)" >&2
  exit 2
fi
exec "$tool" --build "$build" --root "$root" --cover client,engine,launcher,tools --skip tools/wordcheck \
  --kept "$root/tools/wordcheck/kept.txt" --uncalled "$root/tools/wordcheck/uncalled.txt" \
  --lifetime "$root/tools/wordcheck/lifetime.txt" -j "$jobs" "$@"
