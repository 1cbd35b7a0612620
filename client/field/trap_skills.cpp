/*
 * Loads a fixed-size table of trap skills and decodes record fields from the raw bytes on demand.
 * Loading reads the whole file, then parsing checks its size and copies it into the shared table
 * that lookups point into.
 */
#include "client/field/trap_skills.h"

#include <cstring>
#include <vector>

#include "client/data/sprite_registry.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"

cTrapSkillManager s_trapSkills;

namespace {
constexpr const char* kCaption = "Dusk Vale Loading Error";
}

uint16_t TrapSkillRecord::id() const { return readU16LE(b); }
uint16_t TrapSkillRecord::displayValues() const { return readU16LE(b + 44); }
uint16_t TrapSkillRecord::hitEffect() const { return readU16LE(b + 46); }

void TrapSkillRecord::soundName(char out[kTrapSkillSoundSize + 1]) const {
    std::memcpy(out, b + 48, kTrapSkillSoundSize);
    out[kTrapSkillSoundSize] = 0;
}

// The pointer leads into the table itself, so a later parse or reset changes what it shows.
const TrapSkillRecord* cTrapSkillManager::getTrapSkill(int n) const {
    if (n < 0 || n >= kTrapSkillCount || records[n].id() == kNoTrapSkill) return nullptr;
    return &records[n];
}

bool parseTrapSkills(const uint8_t* data, size_t size, cTrapSkillManager& out) {
    // Filling first makes every id read 0xffff, so a refused size leaves no old record behind.
    std::memset(out.records, 0xff, sizeof out.records);
    if (size != static_cast<size_t>(kTrapSkillFileSize)) return false;
    std::memcpy(out.records, data, size);
    return true;
}

int loadTrapSkills() {
    std::vector<uint8_t> bytes;
    if (!readInstallFile("data/trapSkill.dat", bytes)) {
        showErrorMessage(kCaption, "can not find 'data/trapSkill.dat' file");
        return 0;
    }
    const size_t got = bytes.size();
    if (!parseTrapSkills(bytes.data(), got, s_trapSkills)) {
        showErrorMessage(kCaption, "'data/trapSkill.dat' holds %zu bytes, not the %d of the trap skill table", got,
                         kTrapSkillFileSize);
        return 0;
    }
    return 1;
}

// Zero bytes would not do here: they read as id 0, which getTrapSkill accepts as a record.
void resetTrapSkills() { std::memset(s_trapSkills.records, 0xff, sizeof s_trapSkills.records); }
