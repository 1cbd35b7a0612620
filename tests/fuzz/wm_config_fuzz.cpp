// Reads a hostile "wm_config.csv": whatever the file holds, the reader stops inside it and
// keeps only rows it read whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/panels/world_map_panel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        char folder[] = "/tmp/wm_config_fuzz_XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        return std::string(folder) + "/wm_config.csv";
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, size, 1, f) != 1) || std::fclose(f) != 0) std::abort();
    std::vector<WorldMapConfigRow> rows;
    if (!readWorldMapConfig(path.c_str(), rows)) std::abort();
    // A row is nine non-empty cells after nine header cells: two bytes a cell at least.
    if (rows.size() * 18 + 18 > size + 1 && !rows.empty()) std::abort();
    return 0;
}
