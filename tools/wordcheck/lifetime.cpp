// Which functions run when: the play (the frame's update and draw, the message dispatch and
// the handlers it was given, the answers), the start-up (static construction, the loader,
// the title's first entry) and the way back (resetForNextLogin). Each is what its roots
// reach through calls, overrides of a virtual called, and functions whose address a reached
// function takes (a callback it hands on). A "handlers" root adds what the named function,
// and what it calls, take the address of, but not the function itself: the table it fills
// is start-up's, the handlers run in the play. A root's name may end in "*": every function
// whose name begins so (the installs that fill the hooks the play calls through).
//
// A word is written while a character plays when a play function stores into it (a write
// or a reset); it is put back when a way-back function stores into it, or when a way-back
// function replaces as a whole (an assignment, a memset, a container emptied, an owning
// pointer replaced) a word of static storage that holds its record by value, or one that
// is itself put back so. Stores by constructors and initialisers are start-up's: a
// constructor run in the play makes a new object, which only an assignment puts in place.
#include "tools/wordcheck/lifetime.h"

#include <llvm/Support/FileSystem.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace wordcheck {
namespace {

struct Line {
  unsigned number = 0;
  std::string file, kind, name, rest;
  bool toJudge = false;  // found, not yet judged: reset it from the way back, or keep it with its reason
};

struct List {
  std::vector<std::pair<std::string, std::string>> roots;  // (kind, function name)
  std::map<std::string, Line> kept, reset;                 // by "FILE NAME"
  std::vector<std::string> errors;
};

List readList(const std::string& path) {
  List list;
  std::ifstream in(path);
  if (!in) {
    list.errors.push_back(path + ": cannot be read");
    return list;
  }
  std::string section, text;
  for (unsigned n = 1; std::getline(in, text); ++n) {
    const std::string where = path + ":" + std::to_string(n) + ": ";
    if (text.empty() || text[0] == '#') continue;
    if (text == "[roots]" || text == "[kept]" || text == "[to judge]" || text == "[reset]") {
      section = text;
      continue;
    }
    if (section == "[roots]") {
      std::istringstream words(text);
      std::string kind, name;
      words >> kind >> name;
      if (kind != "play" && kind != "handlers" && kind != "start-up" && kind != "way-back") {
        list.errors.push_back(where + "a root is play, handlers, start-up or way-back, then a function's name");
        continue;
      }
      list.roots.emplace_back(kind, name);
      continue;
    }
    const size_t s1 = text.find(' ');
    const size_t s2 = s1 == std::string::npos ? s1 : text.find(' ', s1 + 1);
    const size_t sep = text.find(" -- ");
    if (section.empty() || s2 == std::string::npos || sep == std::string::npos || sep <= s2) {
      list.errors.push_back(where + "not FILE KIND NAME -- REASON under [kept], [to judge] or [reset]");
      continue;
    }
    Line l{n, text.substr(0, s1), text.substr(s1 + 1, s2 - s1 - 1), text.substr(s2 + 1, sep - s2 - 1), text.substr(sep + 4),
           section == "[to judge]"};
    const std::string want = section == "[reset]" ? "reset" : "lives-for-run";
    if (l.kind != want) {
      list.errors.push_back(where + "the kind under " + section + " is " + want);
      continue;
    }
    if (l.rest.find_first_not_of(' ') == std::string::npos) {
      list.errors.push_back(where + "an entry needs its reason");
      continue;
    }
    auto& into = section == "[reset]" ? list.reset : list.kept;
    if (!into.emplace(l.file + " " + l.name, l).second) list.errors.push_back(where + "listed twice");
  }
  return list;
}

// The places a reset line gives: "at SYMBOL@FILE+OFFSET:SIZE ..." for the plain ones.
std::string placesText(const Word& w) {
  std::string out;
  for (const Place& p : w.places) {
    if (!p.plain) continue;
    out += (out.empty() ? "at " : " ") + p.symbol + "@" + p.file + "+" + std::to_string(p.offset) + ":" + std::to_string(p.size);
  }
  return out;
}

}  // namespace

int checkLifetimes(const Words& words, const Graph& graph, const std::string& path, const std::string& root, bool listAll) {
  const List list = readList(path);
  for (const auto& e : list.errors) std::cerr << e << "\n";
  if (!list.errors.empty()) return 1;
  int failures = 0;

  // The edges, and the roots by name.
  std::map<std::string, std::vector<std::string>> calls, taken;
  for (const auto& [from, to] : graph.calls) {
    if (!from.empty() && from != to) calls[from].push_back(to);
  }
  for (const auto& [base, over] : graph.overrides) calls[base].push_back(over);
  for (const auto& [from, to] : graph.taken) {
    if (!from.empty()) taken[from].push_back(to);
  }
  std::map<std::string, std::vector<std::string>> byName;
  for (const auto& [key, f] : graph.functions) byName[f.name].push_back(key);
  auto reach = [&](const std::vector<std::string>& roots, bool throughTaken) {
    std::set<std::string> seen;
    std::vector<std::string> todo;
    for (const auto& r : roots) {
      if (seen.insert(r).second) todo.push_back(r);
    }
    while (!todo.empty()) {
      const std::string key = todo.back();
      todo.pop_back();
      for (const auto* edges : {&calls, &taken}) {
        if (edges == &taken && !throughTaken) continue;
        auto it = edges->find(key);
        if (it == edges->end()) continue;
        for (const auto& to : it->second) {
          if (seen.insert(to).second) todo.push_back(to);
        }
      }
    }
    return seen;
  };
  std::map<std::string, std::vector<std::string>> roots;
  for (const auto& [kind, name] : list.roots) {
    // NAME, or PREFIX* for every function whose name begins so.
    std::vector<std::string> keys;
    const bool prefix = !name.empty() && name.back() == '*';
    for (const auto& [fn, ks] : byName) {
      const std::string bare = fn.rfind("(anonymous namespace)::", 0) == 0 ? fn.substr(23) : fn;
      if (prefix ? bare.rfind(name.substr(0, name.size() - 1), 0) == 0 : bare == name) keys.insert(keys.end(), ks.begin(), ks.end());
    }
    if (keys.empty()) {
      std::cerr << path << ": the root " << name << " is no function of the tree\n";
      ++failures;
      continue;
    }
    if (kind != "handlers") {
      roots[kind].insert(roots[kind].end(), keys.begin(), keys.end());
      continue;
    }
    for (const auto& registrar : reach(keys, false)) {
      auto t = taken.find(registrar);
      if (t != taken.end()) roots["play"].insert(roots["play"].end(), t->second.begin(), t->second.end());
    }
  }
  const std::set<std::string> play = reach(roots["play"], true);
  const std::set<std::string> startUp = reach(roots["start-up"], true);
  const std::set<std::string> wayBack = reach(roots["way-back"], true);

  // The words of static storage: the variables, and the members of every record they hold,
  // and of what those members hold in turn.
  std::set<std::string> staticRecords;
  std::map<std::string, std::vector<const Word*>> holders;  // record -> static words holding it
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [usr, w] : words) {
      if (!w.isStatic && !staticRecords.count(w.owner)) continue;
      for (const auto& r : w.holds) grew = staticRecords.insert(r).second || grew;
    }
  }
  for (const auto& [usr, w] : words) {
    if (!w.isStatic && !staticRecords.count(w.owner)) continue;
    for (const auto& r : w.holds) holders[r].push_back(&w);
  }
  auto storedBy = [](const Word& w, const std::set<std::string>& fns, unsigned bits) {
    for (const auto& [fn, t] : w.byFunction) {
      if ((t & bits) && fns.count(fn)) return true;
    }
    return false;
  };
  // Replaced as a whole by the way back, itself or through what holds it.
  std::map<const Word*, int> whole;  // 0 unknown, 1 yes, 2 no, 3 being decided
  std::function<bool(const Word&)> replacedWhole = [&](const Word& w) -> bool {
    int& state = whole[&w];
    if (state == 1 || state == 2 || state == 3) return state == 1;
    state = 3;
    bool yes = storedBy(w, wayBack, kWhole);
    if (!yes && !w.owner.empty()) {
      auto it = holders.find(w.owner);
      if (it != holders.end()) {
        for (const Word* h : it->second) yes = yes || (h != &w && replacedWhole(*h));
      }
    }
    whole[&w] = yes ? 1 : 2;
    return yes;
  };

  // Kept: listed itself, or every word of static storage that holds its record is kept (a
  // listed variable keeps what it holds, while nothing else holds that too).
  std::set<std::string> usedLines;
  std::map<const Word*, int> keptState;  // as whole
  std::function<const Line*(const Word&)> keptBy = [&](const Word& w) -> const Line* {
    auto listed = list.kept.find(w.file + " " + w.name);
    if (listed != list.kept.end()) {
      usedLines.insert(listed->first);
      return &listed->second;
    }
    int& state = keptState[&w];
    if (state == 2 || state == 3 || w.owner.empty()) return nullptr;
    state = 3;
    const Line* by = nullptr;
    auto it = holders.find(w.owner);
    if (it != holders.end()) {
      for (const Word* h : it->second) {
        if (h == &w) continue;
        const Line* l = keptBy(*h);
        if (!l) {
          by = nullptr;
          break;
        }
        by = by ? by : l;
      }
    }
    keptState[&w] = by ? 0 : 2;  // a kept answer is asked again, so that its lines count as used
    return by;
  };

  size_t total = 0, startUpOnly = 0, elsewhere = 0, perCharacter = 0, putBack = 0, keptCount = 0, judgeCount = 0, compared = 0;
  std::set<std::string> putBackKeys;
  std::vector<std::string> listing;
  for (const auto& [usr, w] : words) {
    if (!w.isStatic && !staticRecords.count(w.owner)) continue;
    ++total;
    if (!storedBy(w, play, kWrite | kReset)) {
      bool other = false;
      for (const auto& [fn, t] : w.byFunction) {
        if ((t & (kWrite | kReset)) && !fn.empty() && !startUp.count(fn) && graph.functions.count(fn)) other = true;
      }
      ++(other ? elsewhere : startUpOnly);
      continue;
    }
    ++perCharacter;
    const std::string key = w.file + " " + w.name;
    bool back = storedBy(w, wayBack, kWrite | kReset);
    if (auto held = holders.find(w.owner); !back && !w.owner.empty() && held != holders.end()) {
      for (const Word* h : held->second) back = back || (h != &w && replacedWhole(*h));
    }
    if (back) {
      ++putBack;
      putBackKeys.insert(key);
      const std::string at = placesText(w);
      if (!at.empty()) ++compared;
      auto it = list.reset.find(key);
      if (listAll) {
        const std::string rest = it != list.reset.end() && it->second.rest.rfind("kept out: ", 0) == 0 ? it->second.rest
                                 : at.empty() ? (it != list.reset.end() && it->second.rest.rfind("not compared: ", 0) == 0
                                                     ? it->second.rest
                                                     : "not compared: REASON")
                                              : at;
        listing.push_back("R " + w.file + " reset " + w.name + " -- " + rest);
        continue;
      }
      if (it == list.reset.end()) {
        std::cout << w.file << ":" << w.line << ": " << w.name << " is put back by the way back; list it in " << path
                  << " under [reset] as:\n  " << w.file << " reset " << w.name << " -- "
                  << (at.empty() ? "not compared: REASON" : at) << "\n";
        ++failures;
        continue;
      }
      const std::string& rest = it->second.rest;
      const bool ok = rest.rfind("kept out: ", 0) == 0 || (at.empty() ? rest.rfind("not compared: ", 0) == 0 : rest == at);
      if (!ok) {
        std::cout << path << ":" << it->second.number << ": " << w.name << " lies elsewhere now; the line is:\n  " << w.file
                  << " reset " << w.name << " -- " << (at.empty() ? "not compared: REASON" : at) << "\n";
        ++failures;
      }
      continue;
    }
    const Line* by = keptBy(w);
    if (listAll) {
      if (by) {
        ++(by->toJudge ? judgeCount : keptCount);
        continue;
      }
      listing.push_back("K " + w.file + " lives-for-run " + w.name + " -- REASON");
      continue;
    }
    if (by) {
      ++(by->toJudge ? judgeCount : keptCount);
      continue;
    }
    std::cout << w.file << ":" << w.line << ": " << w.name
              << " is written while a character plays and the way back does not put it back; reset it from its owner's "
                 "reset that resetForNextLogin reaches, or keep it in "
              << path << " as:\n  " << w.file << " lives-for-run " << w.name << " -- REASON\n";
    ++failures;
  }
  if (!listAll) {
    std::set<std::string> seenFiles;
    for (const auto& [usr, w] : words) seenFiles.insert(w.file);
    auto stale = [&](const std::map<std::string, Line>& lines, const std::set<std::string>& found) {
      for (const auto& [key, l] : lines) {
        if (found.count(key)) continue;
        if (!seenFiles.count(l.file) && llvm::sys::fs::exists(root + "/" + l.file)) continue;
        std::cout << path << ":" << l.number << ": no longer found, remove the line: " << l.file << " " << l.kind << " " << l.name
                  << "\n";
        ++failures;
      }
    };
    stale(list.kept, usedLines);
    stale(list.reset, putBackKeys);
  }
  for (const auto& l : listing) std::cout << l << "\n";
  std::cout.flush();
  std::cerr << "lifetime: " << total << " words of static storage: " << startUpOnly << " written only at start-up, " << elsewhere
            << " written only outside the play (the title, the login, the way back), " << perCharacter
            << " written while a character plays: " << putBack << " put back by the way back (" << compared
            << " of them in plain bytes), " << keptCount << " living for the run";
  if (judgeCount) std::cerr << ", " << judgeCount << " to judge";
  if (failures) std::cerr << ", " << failures << " failing";
  std::cerr << "\n";
  return failures;
}

}  // namespace wordcheck
