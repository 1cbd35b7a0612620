// Arbitrary bytes as "skill2.dat" through the skill table loader (raw and packed form): it
// must refuse or accept without reading outside the file, and a refused file must leave
// the table as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/data/skill_table.h"

namespace {

const std::string& scratchFile() {
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        return std::string(base && *base ? base : "/tmp") + "/skill-fuzz-" + std::to_string(getpid()) + ".dat";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(scratchFile().c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    g_skillTable.loadedName[0] = 0;
    const int16_t before = skillRecords()[1].id();
    if (!loadSkillTable(scratchFile().c_str()) && skillRecords()[1].id() != before) __builtin_trap();
    if (g_skillTable.type88Count > kSkillType88Capacity || g_skillTable.extraCount > kSkillExtraCapacity)
        __builtin_trap();
    return 0;
}
