// Hostile trap skill tables: only a whole 8000-byte table is taken; every record's sound name
// is read terminated, whatever its 32 bytes hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/field/trap_skills.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static cTrapSkillManager table;
    const bool taken = parseTrapSkills(data, size, table);
    if (taken != (size == static_cast<size_t>(kTrapSkillFileSize))) std::abort();
    for (int n = -1; n <= kTrapSkillCount; ++n) {
        const TrapSkillRecord* r = table.getTrapSkill(n);
        if (!r) continue;
        if (n < 0 || n >= kTrapSkillCount || r->id() == kNoTrapSkill) std::abort();
        char sound[kTrapSkillSoundSize + 1];
        r->soundName(sound);
        if (std::strlen(sound) > static_cast<size_t>(kTrapSkillSoundSize)) std::abort();
    }
    return 0;
}
