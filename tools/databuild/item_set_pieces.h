#pragma once
// The demo item pieces: a piece template (kind 211) and the piece records it names.
#include "testkit/data_writers.h"

namespace databuild {

// Appends the piece template at the next free template index and puts the piece records
// into the file's piece table (record 0 stays empty, as the loader makes it).
void addDemoPieces(testkit::NewItemFile& file);

}  // namespace databuild
