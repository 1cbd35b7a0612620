/*
 * Gathers the numbers of the skill records marked as pet sets into one shared list, starting from
 * empty at each call.
 */
#include "client/data/pet_skills.h"

#include "engine/core/text_log.h"

PetSetList s_petSetList;

void buildPetSetList() {
    s_petSetList.count = 0;
    for (int id = 0; id < kSkillCapacity; ++id) {
        const SkillRecord* r = getSkillRecord(id);
        if (!r || petSkillKind(*r) != kPetKindSetRecord) continue;
        if (s_petSetList.count >= kPetSetCapacity) {
            writeLog("skill table: pet set %d is past the %d sets the client keeps", id, kPetSetCapacity);
            // Scanning goes on, so each further set is logged.
            continue;
        }
        s_petSetList.ids[s_petSetList.count++] = static_cast<uint16_t>(id);
    }
}
