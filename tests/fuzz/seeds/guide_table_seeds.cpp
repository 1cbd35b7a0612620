// Guide files with every list, lists beyond their capacity, both versions, and a field
// info file.
#include "tools/databuild/guide_writer.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(guide_table) {
    using guidefile::Record;
    Record full{1, 3, 2, {{5, 15, {100, 101}}}, {{8, 300, "Lantern Hill"}}};
    Record wide{20, 21, 17, {{1, 2, std::vector<uint16_t>(26, 9)}}, {}};
    out.push_back({"records", guidefile::guideFile({full, wide})});
    out.push_back({"older_version", guidefile::guideFile({full}, 200331)});
    out.push_back({"field_info", guidefile::fieldInfoFile({{7, "[field07.rmd"}, {9, "[field09.rmd"}})});
}
