// Reads a hostile "wm_config.csv": whatever the text, the reader stops inside it and keeps
// only rows it read whole.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/panels/world_map_panel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader takes a terminated text, as the file loader hands it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<WorldMapConfigRow> rows;
    if (!readWorldMapConfig(text.c_str(), rows)) std::abort();
    // A row is nine non-empty cells after nine header cells: two bytes a cell at least.
    if (rows.size() * 18 + 18 > size + 1 && !rows.empty()) std::abort();
    return 0;
}
