// Arbitrary bytes as "skill2.dat" through the skill table loader (raw and packed form): it
// must refuse or accept without reading outside the file, and a refused file must leave
// the table as it was. The record rules then run over what loaded at the widest levels:
// whatever the file holds, they must neither overflow nor read outside a record.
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
    for (int id : {0, 1, 2, 40, 4095}) {
        const SkillRecord* r = getSkillRecord(id);
        if (!r) continue;
        for (int kind : {1, 2}) {
            SkillRecord::getLevelBonusA(*r, kind, 65535);
            SkillRecord::getLevelBonusB(*r, kind, 65535);
            SkillRecord::getLevelBonusC(*r, kind, 65535);
            SkillRecord::getMainValue(*r, kind, 65535);
        }
        const SkillRef ref{static_cast<uint16_t>(id), 65535};
        ref.getElementDamage(1 + id % 6, INT32_MAX, ElementSide::maximum, 9999, 0.005f);
        ref.getTypedValue(1, 127);
        // The runtime indexes runs by values from the file.
        for (int w = -1; w <= kSkillEffectParamWords; ++w) r->field(SkillField::effectParams, w);
        SkillRecord::findStatusEntry(*r, r->u16(412));
    }
    for (const BuffEffectBinding* row = s_statusSprites; row->mask != 0xffffffff; ++row) getStatusSprite(row->mask);
    return 0;
}
