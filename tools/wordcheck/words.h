// What the word check learns about each word (a variable with static storage or a data
// member of the project's own code) and each function, keyed by USR so that every
// translation unit that sees one adds to one entry.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

namespace wordcheck {

// How a use touches the word. A reset write restores a start value (a constructor, a
// function whose name begins with "reset", a memset, an assignment of a value-initialised
// record); it counts as neither a write nor a read.
constexpr unsigned kRead = 1, kWrite = 2, kReset = 4;

struct Word {
  std::string name;  // qualified name, as the kept list writes it
  std::string file;  // relative to the source root
  unsigned line = 0;
  bool atHome = false;  // the location is the definition (or the in-class declaration)
  // The touches by the function whose code makes them (its key, "" outside any function):
  // a use by a function nothing calls does not count.
  std::map<std::string, unsigned> byFunction;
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
    if (w.atHome && !it->second.atHome) {
      auto touches = std::move(it->second.byFunction);
      it->second = w;
      it->second.byFunction = std::move(touches);
    }
  }
}

}  // namespace wordcheck
