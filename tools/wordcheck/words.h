// What the word check learns about each word: a variable with static storage or a data
// member of the project's own code, keyed by its USR so that every translation unit that
// sees it adds to one entry.
#pragma once

#include <map>
#include <string>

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
  unsigned touches = 0;
};

using Words = std::map<std::string, Word>;  // by USR

inline void merge(Words& into, const Words& from) {
  for (const auto& [usr, w] : from) {
    auto [it, fresh] = into.try_emplace(usr, w);
    if (fresh) continue;
    it->second.touches |= w.touches;
    if (w.atHome && !it->second.atHome) {
      const unsigned t = it->second.touches;
      it->second = w;
      it->second.touches = t;
    }
  }
}

}  // namespace wordcheck
