// wordcheck: lists every word (a variable with static storage or a data member) of the
// covered folders that is written but never read, read but never written (a definition's
// initialiser and a reset are no writes), or never named at all; and every function with a
// body that nothing calls (the callers check). It fails on each entry its lists do not hold.
//
//   wordcheck --build DIR --root DIR --cover a,b,c [--skip x,y] --kept FILE [--uncalled FILE]
//             [--lifetime FILE] [-j N] [--list]
//
// DIR/compile_commands.json gives the units; every unit whose file is covered is read, N at
// a time. --list prints every entry found in the lists' form and passes.
//
// A function is called when main, a virtual function, a fuzzing entry, code outside any
// function (a table, an initialiser), a pointer taken to it, or a called function names it.
// A function listed in the uncalled list counts as called; a word's touches by a function
// that is not called do not count, so a word only such functions use is an entry too.
//
// --lifetime FILE adds the lifetime check (lifetime.h) on the same reading, with FILE as its
// list; with --list it prints the lines that list would hold ("R" put back, "K" kept).
#include <clang/Tooling/CompilationDatabase.h>
#include <clang/Tooling/JSONCompilationDatabase.h>
#include <llvm/ADT/SmallString.h>
#include <llvm/Support/FileSystem.h>
#include <llvm/Support/Path.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/wordcheck/kept.h"
#include "tools/wordcheck/lifetime.h"
#include "tools/wordcheck/scan.h"
#include "tools/wordcheck/words.h"

#ifndef DV_WORDCHECK_RESOURCE_DIR
#define DV_WORDCHECK_RESOURCE_DIR ""
#endif

namespace {

using namespace wordcheck;

std::vector<std::string> splitCommas(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ',')) {
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

std::string absolute(const std::string& path) {
  llvm::SmallString<256> p(path);
  llvm::sys::fs::make_absolute(p);
  llvm::sys::path::remove_dots(p, true);
  llvm::SmallString<256> real;
  if (!llvm::sys::fs::real_path(p, real)) return std::string(real);
  return std::string(p);
}

int usage() {
  std::cerr << "usage: wordcheck --build DIR --root DIR --cover a,b [--skip x,y] --kept FILE [--uncalled FILE] [--lifetime FILE] [-j N] "
               "[--list]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string build, keptPath, uncalledPath, lifetimePath;
  Scope scope;
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  bool listAll = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--build") {
      build = value();
    } else if (a == "--root") {
      scope.root = absolute(value());
    } else if (a == "--cover") {
      scope.covered = splitCommas(value());
    } else if (a == "--skip") {
      scope.skipped = splitCommas(value());
    } else if (a == "--kept") {
      keptPath = absolute(value());
    } else if (a == "--uncalled") {
      uncalledPath = absolute(value());
    } else if (a == "--lifetime") {
      lifetimePath = absolute(value());
    } else if (a == "-j") {
      jobs = static_cast<unsigned>(std::max(1, std::atoi(value().c_str())));
    } else if (a == "--list") {
      listAll = true;
    } else {
      return usage();
    }
  }
  if (build.empty() || scope.root.empty() || scope.covered.empty() || (keptPath.empty() && !listAll)) return usage();

  const auto started = std::chrono::steady_clock::now();
  std::string error;
  auto db = clang::tooling::JSONCompilationDatabase::loadFromFile(build + "/compile_commands.json", error,
                                                                   clang::tooling::JSONCommandLineSyntax::AutoDetect);
  if (!db) {
    std::cerr << "wordcheck: " << error << "\n";
    return 2;
  }
  // One command for each covered file (a file built into two programs is read once).
  std::vector<clang::tooling::CompileCommand> units;
  std::set<std::string> unitFiles;
  for (auto& c : db->getAllCompileCommands()) {
    llvm::SmallString<256> file(c.Filename);
    if (!llvm::sys::path::is_absolute(file)) llvm::sys::fs::make_absolute(c.Directory, file);
    const std::string path = absolute(std::string(file));
    if (scope.relative(path).empty() || !unitFiles.insert(path).second) continue;
    c.Filename = path;
    units.push_back(std::move(c));
  }
  if (units.empty()) {
    std::cerr << "wordcheck: no unit of " << build << "/compile_commands.json is in the covered folders\n";
    return 2;
  }

  Words words;
  Functions functions;
  Calls calls, overrides, taken;
  std::vector<std::string> errors;
  std::mutex lock;
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < std::min<size_t>(jobs, units.size()); ++j) {
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < units.size();) {
        ScanResult r = scanUnit(units[i], scope, DV_WORDCHECK_RESOURCE_DIR);
        std::lock_guard<std::mutex> guard(lock);
        merge(words, r.words);
        for (auto& [key, f] : r.functions) {
          auto [it, fresh] = functions.try_emplace(key, f);
          if (!fresh) it->second.entry = it->second.entry || f.entry;
        }
        calls.insert(r.calls.begin(), r.calls.end());
        overrides.insert(r.overrides.begin(), r.overrides.end());
        taken.insert(r.taken.begin(), r.taken.end());
        errors.insert(errors.end(), r.errors.begin(), r.errors.end());
      }
    });
  }
  for (auto& w : workers) w.join();
  if (!errors.empty()) {
    for (const auto& e : errors) std::cerr << e << "\n";
    std::cerr << "wordcheck: a unit did not parse, so its uses are unknown\n";
    return 2;
  }

  KeptList kept;
  if (!listAll) kept = readKept(keptPath, {"written-never-read", "read-never-written", "never-used"});
  if (!listAll && !uncalledPath.empty()) {
    KeptList more = readKept(uncalledPath, {"uncalled"});
    for (auto& e : more.entries) e.list = uncalledPath;
    kept.entries.insert(kept.entries.end(), more.entries.begin(), more.entries.end());
    kept.errors.insert(kept.errors.end(), more.errors.begin(), more.errors.end());
  }
  std::map<std::string, const Entry*> keptByKey;
  for (const auto& e : kept.entries) keptByKey[entryKey(e)] = &e;

  // Which functions are called: from the entries and the listed ones outward.
  std::set<std::string> called;
  std::vector<std::string> todo;
  auto reach = [&](const std::string& key) {
    if (called.insert(key).second) todo.push_back(key);
  };
  std::map<std::string, std::vector<std::string>> callees, callers;
  for (const auto& [from, to] : calls) {
    if (from.empty() || !functions.count(from)) {
      reach(to);
    } else if (from != to) {
      callees[from].push_back(to);
      callers[to].push_back(from);
    }
  }
  for (const auto& [key, f] : functions) {
    if (f.entry || keptByKey.count(f.file + " uncalled " + f.name)) reach(key);
  }
  while (!todo.empty()) {
    const std::string key = todo.back();
    todo.pop_back();
    for (const auto& to : callees[key]) reach(to);
  }

  std::vector<Entry> found;
  std::set<std::string> seenFiles;
  for (const auto& [usr, w] : words) {
    seenFiles.insert(w.file);
    unsigned touches = 0;
    for (const auto& [fn, t] : w.byFunction) {
      if (fn.empty() || !functions.count(fn) || called.count(fn)) touches |= t;
    }
    const bool read = touches & kRead;
    // A word only a reset stores into and nothing reads is written and never read.
    const bool written = (touches & kWrite) || (!read && (touches & kReset));
    if (touches && read == written) continue;
    const char* kind = !touches ? "never-used" : written ? "written-never-read" : "read-never-written";
    found.push_back({w.file, kind, w.name, w.line, "", false, false, ""});
  }
  // A listed function counts as called for what it calls and uses; it is still an entry
  // while no other called function, no pointer and no table names it.
  std::set<std::string> rooted;
  for (const auto& [from, to] : calls) {
    if (from.empty() || !functions.count(from)) rooted.insert(to);
  }
  for (const auto& [key, f] : functions) {
    seenFiles.insert(f.file);
    bool isCalled = f.entry || rooted.count(key);
    for (const auto& from : callers[key]) isCalled = isCalled || called.count(from);
    if (!isCalled) found.push_back({f.file, "uncalled", f.name, f.line, "", false, false, ""});
  }
  std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.file, a.line, a.name) < std::tie(b.file, b.line, b.name);
  });
  // Overloads share their entry.
  std::set<std::string> keys;
  found.erase(std::remove_if(found.begin(), found.end(), [&keys](const Entry& e) { return !keys.insert(entryKey(e)).second; }),
              found.end());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char timing[160];
  std::snprintf(timing, sizeof timing, "wordcheck: %zu units, %zu words, %zu entries, %.0f s with %u jobs\n", units.size(),
                words.size(), found.size(), seconds, jobs);

  const Graph graph{functions, calls, overrides, taken};
  if (listAll) {
    for (const auto& e : found) std::cout << e.file << " " << e.kind << " " << e.name << " -- line " << e.line << "\n";
    std::cout.flush();
    if (!lifetimePath.empty()) checkLifetimes(words, graph, lifetimePath, scope.root, true);
    std::cerr << timing;
    return 0;
  }

  for (const auto& e : kept.errors) std::cerr << e << "\n";
  int failures = kept.errors.empty() ? 0 : 1;
  size_t toMend = 0, keptHits = 0, toTriage = 0;
  std::set<std::string> foundKeys;
  for (const auto& e : found) {
    foundKeys.insert(entryKey(e));
    auto it = keptByKey.find(entryKey(e));
    if (it != keptByKey.end()) {
      (it->second->toTriage ? toTriage : it->second->toMend ? toMend : keptHits)++;
      continue;
    }
    const bool function = e.kind == "uncalled";
    const char* what = e.kind == "written-never-read" ? "written but never read"
                       : e.kind == "read-never-written" ? "read but never written (only its initialiser or a reset sets it)"
                       : e.kind == "never-used" ? "never used (nothing names it outside its definition, or only functions nothing calls do)"
                                                : "called by nothing outside the tests";
    const std::string& list = function ? uncalledPath : keptPath;
    std::cout << e.file << ":" << e.line << ": " << e.name << " is " << what << "; mend it, or keep it in " << list
              << " as:\n  " << e.file << " " << e.kind << " " << e.name << " -- REASON\n";
    ++failures;
  }
  // A listed entry the check no longer finds makes the list untrue: it fails too, so that
  // the line goes with its mend. An entry of a file that is there but that no unit of this
  // build reached says nothing; one of a file that is gone is stale.
  for (const auto& e : kept.entries) {
    if (foundKeys.count(entryKey(e))) continue;
    if (!seenFiles.count(e.file) && llvm::sys::fs::exists(scope.root + "/" + e.file)) continue;
    std::cout << e.list << ":" << e.line << ": no longer found, remove the line: " << entryKey(e) << "\n";
    ++failures;
  }
  std::cout.flush();
  if (!lifetimePath.empty()) failures += checkLifetimes(words, graph, lifetimePath, scope.root, false);
  std::cerr << timing;
  std::cerr << "wordcheck: " << keptHits << " kept, " << toMend << " to mend";
  if (toTriage) std::cerr << ", " << toTriage << " to triage";
  if (failures) std::cerr << ", " << failures << " failing";
  std::cerr << "\n";
  return failures ? 1 : 0;
}
