#pragma once
// The files a client start reads before any map: the scenario (its project file naming the
// title, the item file with the demo items, a unit-kind table of one kind), the map list and
// the object counts of the map sets and the fighter data. Written as the demo data builder
// writes them.
#include <string>

namespace testkit {

void writeStartFiles(const std::string& folder, const std::string& title);

}  // namespace testkit
