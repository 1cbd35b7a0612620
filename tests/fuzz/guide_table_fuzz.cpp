// Drives the guide loader with a hostile "guideSystemLevelQuest.dat" and the same bytes as
// "fieldInfo.dat": every read must stay inside the file (AddressSanitizer watches them),
// and whatever loads must answer its look-ups within its arrays.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/data/guide_table.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzzinput::writeScratchFile("guide", ".dat", data, size);
    if (path.empty()) return 0;
    size_t sum = 0;
    if (s_guideTable.load(path.c_str())) {
        for (int level : {0, 1, 50, 65535})
            if (const GuideRecord* r = s_guideTable.findBandByLevel(level)) sum += r->count1 + r->count2 + r->count3 + r->count4;
        for (int i = 0; i < s_guideTable.m_recordCount; ++i) {
            const GuideRecord& r = s_guideTable.m_records[i];
            for (uint32_t k = 0; k < r.count3; ++k) sum += r.list3[k].valueCount;
            for (uint32_t k = 0; k < r.count4; ++k) sum += std::strlen(r.list4[k].name) + std::strlen(r.list4[k].text);
        }
    }
    s_guideTable.loadFieldInfo(path.c_str());
    for (int map = 0; map < kGuideMapCount; ++map)
        if (const char* name = s_guideTable.getFieldMapName(map)) sum += std::strlen(name);
    if (sum == 0xFFFFFFFFu) std::abort();
    resetGuideTable();
    return 0;
}
