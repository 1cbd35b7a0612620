/*
 * Reads a list of deliberate exceptions line by line into entries, and turns each malformed line
 * into an error message with path and line number. Reading goes on after a bad line, so one run
 * reports them all; only an unreadable file ends it at once.
 */
#include "tools/wordcheck/kept.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace wordcheck {

KeptList readKept(const std::string& path, const std::vector<std::string>& kinds) {
  KeptList list;
  std::ifstream in(path);
  if (!in) {
    list.errors.push_back(path + ": cannot be read");
    return list;
  }
  std::set<std::string> seen;
  bool toMend = false, toTriage = false;
  std::string text;
  for (unsigned lineNo = 1; std::getline(in, text); ++lineNo) {
    const std::string where = path + ":" + std::to_string(lineNo) + ": ";
    if (text.empty() || text[0] == '#') continue;
    // [to triage]: found by the callers check and not yet judged; like [to mend], it passes.
    if (text == "[kept]" || text == "[to mend]" || text == "[to triage]") {
      // "[to triage]" sets both flags, so a reader that tells the two apart must test toTriage
      // first. Entries above the first heading count as kept.
      toMend = text != "[kept]";
      toTriage = text == "[to triage]";
      continue;
    }
    Entry e;
    e.line = lineNo;
    e.toMend = toMend;
    e.toTriage = toTriage;
    e.list = path;
    const size_t s1 = text.find(' ');
    const size_t s2 = s1 == std::string::npos ? s1 : text.find(' ', s1 + 1);
    const size_t sep = text.find(" -- ");
    // For "a.h never-used Foo::bar -- why", s1 is 3, s2 is 14 and sep is 23. Without a name, as in
    // "a.h never-used -- why", sep equals s2 and the line is refused.
    if (s2 == std::string::npos || sep == std::string::npos || sep <= s2) {
      list.errors.push_back(where + "not FILE KIND NAME -- REASON");
      continue;
    }
    e.file = text.substr(0, s1);
    e.kind = text.substr(s1 + 1, s2 - s1 - 1);
    e.name = text.substr(s2 + 1, sep - s2 - 1);
    e.reason = text.substr(sep + 4);
    if (std::find(kinds.begin(), kinds.end(), e.kind) == kinds.end()) {
      std::string names;
      for (const auto& k : kinds) names += (names.empty() ? "" : " or ") + k;
      list.errors.push_back(where + "the kind is " + names + ", not " + e.kind);
      continue;
    }
    if (e.reason.find_first_not_of(' ') == std::string::npos) {
      list.errors.push_back(where + "an entry needs its reason");
      continue;
    }
    // The key leaves out reason and heading, so the same entry under two headings is a duplicate
    // and the first one stays. Lines refused above never claim a key.
    if (!seen.insert(entryKey(e)).second) {
      list.errors.push_back(where + "listed twice");
      continue;
    }
    list.entries.push_back(std::move(e));
  }
  return list;
}

}  // namespace wordcheck
