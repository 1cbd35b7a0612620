// What the word check learns about each word (a variable with static storage or a data
// member of the project's own code) and each function, keyed by USR so that every
// translation unit that sees one adds to one entry.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace wordcheck {

// How a use touches the word. A reset write restores a start value (a constructor, a
// function whose name begins with "reset", a memset, an assignment of a value-initialised
// record); it counts as neither a write nor a read.
constexpr unsigned kRead = 1, kWrite = 2, kReset = 4;
// The store replaces the whole word (an assignment of it, a memset, a container emptied or
// refilled): what the word holds by value is put back with it. It comes with kWrite or kReset.
constexpr unsigned kWhole = 8;

// Where a word lies inside a variable of static storage: the variable's symbol in the
// program, and the word's bytes from there. plain: the bytes hold no pointer, so two runs
// with the same value have the same bytes.
struct Place {
  std::string symbol;
  std::string file;  // the variable's definition, which tells two file-local symbols apart
  unsigned long long offset = 0, size = 0;
  bool plain = false;
  bool operator<(const Place& o) const { return std::tie(symbol, file, offset) < std::tie(o.symbol, o.file, o.offset); }
};

struct Word {
  std::string name;  // qualified name, as the kept list writes it
  std::string file;  // relative to the source root
  unsigned line = 0;
  bool atHome = false;  // the location is the definition (or the in-class declaration)
  // The touches by the function whose code makes them (its key, "" outside any function):
  // a use by a function nothing calls does not count.
  std::map<std::string, unsigned> byFunction;
  // For the lifetime check: a variable of static storage, or a member (owner: its record's
  // key); the records its type holds by value (itself, an array's element, a standard
  // container's or pointer's element); where it lies in variables of static storage.
  bool isStatic = false;
  std::string owner;
  std::set<std::string> holds;
  std::set<Place> places;
};

using Words = std::map<std::string, Word>;  // by USR

// A function of the covered folders with a body.
struct Function {
  std::string name;
  std::string file;
  unsigned line = 0;
  bool entry = false;  // called from outside the code: main, a virtual, a fuzzing entry
};

using Functions = std::map<std::string, Function>;  // by key, as the calls name them
// Who names whom: (the naming function's key, "" outside any function or where a pointer
// is taken; the named function's key).
using Calls = std::set<std::pair<std::string, std::string>>;

inline void merge(Words& into, const Words& from) {
  for (const auto& [usr, w] : from) {
    auto [it, fresh] = into.try_emplace(usr, w);
    if (fresh) continue;
    for (const auto& [fn, t] : w.byFunction) it->second.byFunction[fn] |= t;
    it->second.holds.insert(w.holds.begin(), w.holds.end());
    it->second.places.insert(w.places.begin(), w.places.end());
    it->second.isStatic = it->second.isStatic || w.isStatic;
    if (it->second.owner.empty()) it->second.owner = w.owner;
    if (w.atHome && !it->second.atHome) {
      auto touches = std::move(it->second.byFunction);
      auto holds = std::move(it->second.holds);
      auto places = std::move(it->second.places);
      const bool isStatic = it->second.isStatic;
      it->second = w;
      it->second.byFunction = std::move(touches);
      it->second.holds = std::move(holds);
      it->second.places = std::move(places);
      it->second.isStatic = isStatic;
    }
  }
}

}  // namespace wordcheck
