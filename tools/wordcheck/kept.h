// The list of entries kept on purpose, and its comparison with what the check found.
#pragma once

#include <string>
#include <vector>

namespace wordcheck {

// One entry, as the check prints it and the list writes it:
//   FILE KIND NAME -- REASON
// KIND is written-never-read, read-never-written, never-used (a word) or uncalled (a
// function); NAME runs to " -- ".
struct Entry {
  std::string file;
  std::string kind;
  std::string name;
  unsigned line = 0;   // where the word is (found) or the list's line (kept)
  std::string reason;  // kept entries only
  bool toMend = false;  // listed under [to mend] or [to triage]: known, and waiting for its mend
  bool toTriage = false;  // listed under [to triage]: found, not yet judged
  std::string list;     // the list's path (kept entries only)
};

struct KeptList {
  std::vector<Entry> entries;
  std::vector<std::string> errors;  // lines that are not entries
};

// The list at path, whose entries are of the given kinds.
KeptList readKept(const std::string& path, const std::vector<std::string>& kinds);

inline std::string entryKey(const Entry& e) { return e.file + " " + e.kind + " " + e.name; }

}  // namespace wordcheck
