// The list of entries kept on purpose, and its comparison with what the check found.
#pragma once

#include <string>
#include <vector>

namespace wordcheck {

// One entry, as the check prints it and the list writes it:
//   FILE KIND NAME -- REASON
// KIND is written-never-read or read-never-written; NAME runs to " -- ".
struct Entry {
  std::string file;
  std::string kind;
  std::string name;
  unsigned line = 0;   // where the word is (found) or the list's line (kept)
  std::string reason;  // kept entries only
  bool toMend = false;  // listed under [to mend]: known, and waiting for its mend
};

struct KeptList {
  std::vector<Entry> entries;
  std::vector<std::string> errors;  // lines that are not entries
};

KeptList readKept(const std::string& path);

inline std::string entryKey(const Entry& e) { return e.file + " " + e.kind + " " + e.name; }

}  // namespace wordcheck
