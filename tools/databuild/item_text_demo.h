#pragma once
// The demo's item texts: option templates beyond the built-in ones, and items that show each
// rule of the item names (grade marks, prefix words, quality marks, boxes, plain names).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testkit/data_writers.h"

namespace databuild {

// Option-text templates the demo's "textData.dat" adds (ids the built-in table lacks).
std::vector<std::pair<uint32_t, std::string>> demoOptionTemplates();
// Appends the name-rule items and their prefixes to the demo item file; the first index
// they take is the file's record count before the call.
void addNameRuleItems(testkit::NewItemFile& file);

}  // namespace databuild
