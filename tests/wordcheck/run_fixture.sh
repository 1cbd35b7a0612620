#!/usr/bin/env bash
# The word check on its fixture: every entry is found and nothing else; the kept list holds
# its entry; the uncalled list holds its function, whose callee and words then count as used;
# an unlisted entry and a line the tree no longer has (or whose file is gone) fail with
# their messages; lists that hold every entry pass. Then the lifetime check on its own.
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
check --kept "$src/kept.txt" --uncalled "$src/uncalled.txt" >"$work/out.txt" 2>&1 || rc=$?
fail() { cat "$work/out.txt"; echo "run_fixture: $1"; exit 1; }
[ "$rc" = 1 ] || fail "an unlisted entry must fail the check (exit $rc)"
grep -qx "fixture/words.h:13: Panel::writtenNeverRead is written but never read; mend it, or keep it in $src/kept.txt as:" "$work/out.txt" ||
  fail "no message for the written-but-never-read member"
grep -q "^fixture/words.cpp:[0-9]*: s_resetThenRead is read but never written" "$work/out.txt" ||
  fail "no message for the word only a reset sets"
grep -qx "  fixture/words.h written-never-read Panel::writtenNeverRead -- REASON" "$work/out.txt" ||
  fail "no line to copy into the list"
grep -qx "$src/kept.txt:6: no longer found, remove the line: fixture/words.h written-never-read Panel::removedLongAgo" "$work/out.txt" ||
  fail "the stale line is not named"
grep -qx "$src/kept.txt:7: no longer found, remove the line: fixture/moved_away.h read-never-written Gone::word" "$work/out.txt" ||
  fail "the line of a file that is gone is not named"
grep -q "^fixture/words.h:[0-9]*: Panel::neverNamed is never used" "$work/out.txt" || fail "no message for the word nothing names"
grep -q "^fixture/words.cpp:[0-9]*: neverCalled is called by nothing outside the tests; mend it, or keep it in $src/uncalled.txt as:" \
  "$work/out.txt" || fail "no message for the function nothing calls"
! grep -q "keptOnPurpose\|uncalledHelper\|calledOnlyByUncalled\|readByUncalled" "$work/out.txt" ||
  fail "a kept entry, or what a listed function calls or reads, is reported"
grep -q "2 kept, 0 to mend, 19 failing" "$work/out.txt" || fail "the counts are not 2 kept and 19 failing"

# Listing uncalledHelper makes what only it calls and reads used: those leave the lists.
grep -v "calledOnlyByUncalled\|readByUncalled" "$src/expected.txt" | sed 's/$/ -- listed/' >"$work/every.txt"
{ echo "[to mend]"; grep -v " uncalled " "$work/every.txt"; } >"$work/all.txt"
{ echo "[to mend]"; grep " uncalled " "$work/every.txt"; } >"$work/all_uncalled.txt"
check --kept "$work/all.txt" --uncalled "$work/all_uncalled.txt" >"$work/out.txt" 2>&1 || fail "lists holding every entry must pass"

# The lifetime check on its own small program: a word the play writes and nothing puts back
# fails, one the way back puts back (itself, its pane assigned whole, its rows' container
# emptied) passes, as do the kept lines; a stale line and a place that moved fail.
mkdir -p "$work/lifetime"
cat >"$work/lifetime/compile_commands.json" <<JSON
[{"directory": "$src", "file": "$src/lifetime/play.cpp",
  "arguments": ["clang++", "-std=c++20", "-I$src", "-c", "lifetime/play.cpp"]}]
JSON
: >"$work/lifetime/none.txt"
lifetime() {
  "$tool" --build "$work/lifetime" --root "$src" --cover lifetime --kept "$work/lifetime/none.txt" \
    --uncalled "$work/lifetime/none.txt" --lifetime "$1"
}
rc=0
lifetime "$src/lifetime/lifetime.txt" >"$work/out.txt" 2>&1 || rc=$?
[ "$rc" = 1 ] || fail "a word the play writes and nothing puts back must fail the check (exit $rc)"
grep -q "^lifetime/play.cpp:[0-9]*: s_forgottenWord is written while a character plays and the way back does not put it back" \
  "$work/out.txt" || fail "no message for the word nothing puts back"
grep -qx "  lifetime/play.cpp lives-for-run s_forgottenWord -- REASON" "$work/out.txt" || fail "no line to copy into the list"
grep -q "lifetime.txt:10: no longer found, remove the line: lifetime/play.cpp lives-for-run s_goneLongAgo" "$work/out.txt" ||
  fail "the stale kept line is not named"
grep -q "lifetime.txt:15: Pane::count lies elsewhere now" "$work/out.txt" || fail "a moved place is not named"
grep -qx "  lifetime/play.cpp reset Pane::count -- at s_pane@lifetime/play.cpp+8:8" "$work/out.txt" || fail "no corrected place"
! grep -q "s_resetWord\|s_keptWord\|s_startUpWord\|s_handledWord\|s_overrideWord\|Pane::shown\|Row::value" "$work/out.txt" ||
  fail "a word put back, kept or written only at start-up is reported"
grep -q "10 written while a character plays: 6 put back by the way back" "$work/out.txt" ||
  fail "the handler the dispatch was given or the override the play calls is not counted as the play's"
sed -e '/s_goneLongAgo/d' -e 's/+16:8/+8:8/' -e 's/^\[to judge\]$/lifetime\/play.cpp lives-for-run s_forgottenWord -- kept\n[to judge]/' \
  "$src/lifetime/lifetime.txt" >"$work/lifetime/mended.txt"
lifetime "$work/lifetime/mended.txt" >"$work/out.txt" 2>&1 || fail "the mended list must pass"
echo "run_fixture: passed"
