// The lifetime check: every word of static storage (a variable, or a member of a record a
// variable of static storage holds by value, through an array, a standard container or an
// owning pointer) that a character's play writes must be put back by the way back to the
// title, or be listed as one that lives for the run, with its reason.
#pragma once

#include <string>

#include "tools/wordcheck/words.h"

namespace wordcheck {

struct Graph {
  const Functions& functions;
  const Calls& calls;
  const Calls& overrides;
  const Calls& taken;
};

// Reads the list at path (its roots, its [kept] and [reset] sections), prints each word the
// play writes that neither the way back puts back nor the list keeps, each stale line, and
// each [reset] line that no longer says where the word lies; returns the failures. listAll:
// prints every line the list would hold, and fails on nothing but an unreadable list.
int checkLifetimes(const Words& words, const Graph& graph, const std::string& path, const std::string& root, bool listAll);

}  // namespace wordcheck
