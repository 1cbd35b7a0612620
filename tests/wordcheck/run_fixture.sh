#!/usr/bin/env bash
# The word check on its fixture: every entry is found and nothing else; the kept list holds
# its entry; an unlisted entry and a line the tree no longer has (or whose file is gone)
# fail with their messages;
# a list that holds every entry passes.
# usage: run_fixture.sh WORDCHECK FIXTURE_ROOT WORK_DIR
set -euo pipefail
tool=$1 src=$2 work=$3
mkdir -p "$work"
cat >"$work/compile_commands.json" <<JSON
[{"directory": "$src", "file": "$src/fixture/words.cpp",
  "arguments": ["clang++", "-std=c++20", "-I$src", "-c", "fixture/words.cpp"]}]
JSON
check() { "$tool" --build "$work" --root "$src" --cover fixture "$@"; }

check --list | sed 's/ -- line [0-9]*$//' >"$work/found.txt"
diff -u "$src/expected.txt" "$work/found.txt"

rc=0
check --kept "$src/kept.txt" >"$work/out.txt" 2>&1 || rc=$?
fail() { cat "$work/out.txt"; echo "run_fixture: $1"; exit 1; }
[ "$rc" = 1 ] || fail "an unlisted entry must fail the check (exit $rc)"
grep -qx "fixture/words.h:13: Panel::writtenNeverRead is written but never read; mend it, or keep it in $src/kept.txt as:" "$work/out.txt" ||
  fail "no message for the written-but-never-read member"
grep -q "^fixture/words.cpp:7: s_resetThenRead is read but never written" "$work/out.txt" ||
  fail "no message for the word only a reset sets"
grep -qx "  fixture/words.h written-never-read Panel::writtenNeverRead -- REASON" "$work/out.txt" ||
  fail "no line to copy into the list"
grep -qx "$src/kept.txt:6: no longer found, remove the line: fixture/words.h written-never-read Panel::removedLongAgo" "$work/out.txt" ||
  fail "the stale line is not named"
grep -qx "$src/kept.txt:7: no longer found, remove the line: fixture/moved_away.h read-never-written Gone::word" "$work/out.txt" ||
  fail "the line of a file that is gone is not named"
! grep -q "keptOnPurpose" "$work/out.txt" || fail "a kept entry is reported"
grep -q "1 kept, 0 to mend, 13 failing" "$work/out.txt" || fail "the counts are not 1 kept and 13 failing"

{ echo "[to mend]"; sed 's/$/ -- listed/' "$src/expected.txt"; } >"$work/all.txt"
check --kept "$work/all.txt" >"$work/out.txt" 2>&1 || fail "a list holding every entry must pass"
echo "run_fixture: passed"
