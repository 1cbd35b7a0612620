/*
 * Builds skill data as little-endian bytes at fixed positions. A skill becomes a full record laid
 * over the table's defaults, which defineWindowSkill copies into the client's shared skill table;
 * buildSkillWalkInput instead produces a compact stream with just id, tier and prerequisites.
 */
#include "testkit/skill_window_writers.h"

#include <algorithm>
#include <cstring>

#include "client/data/skill_table.h"

namespace testkit {

namespace {

void putU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void pushU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

std::vector<uint8_t> writeWindowSkillRecord(const WindowSkill& s) {
    SkillRecord r;
    SkillRecord::setDefaults(r);
    std::vector<uint8_t> b(r.b, r.b + sizeof r.b);
    putU16(&b[0], s.id);
    putU16(&b[2], s.icon);
    putU16(&b[4], s.effectType);
    putU16(&b[16], s.classRequirement);
    // The whole field is cleared so no default bytes remain behind a shorter name; 31 characters
    // at most leave a NUL.
    std::memset(&b[22], 0, 32);
    std::memcpy(&b[22], s.name.data(), std::min<size_t>(s.name.size(), 31));
    putU16(&b[54], s.tier);
    putU16(&b[58], s.useKind);
    for (int k = 0; k < 5; ++k) {
        // Five pairs are written whatever the input: unused ones get id 0xFFFF and level 0, and
        // needs past the fifth are dropped.
        const bool has = k < static_cast<int>(s.needs.size());
        putU16(&b[1308 + 4 * k], has ? s.needs[k].id : 0xFFFF);
        putU16(&b[1310 + 4 * k], has ? s.needs[k].level : 0);
    }
    return b;
}

void defineWindowSkill(const WindowSkill& s) {
    const std::vector<uint8_t> b = writeWindowSkillRecord(s);
    // The id is used directly as the index, so the table must be loaded and hold that id.
    std::memcpy(skillRecords()[s.id].b, b.data(), b.size());
}

std::vector<uint8_t> buildSkillWalkInput(const std::vector<uint16_t>& slotIds, uint16_t explained,
                                         const std::vector<WindowSkill>& skills) {
    std::vector<uint8_t> out;
    // The fixed head is 52 * 2 + 2 = 106 bytes, and each skill adds 2 + 2 + 5 * 4 = 24.
    for (int i = 0; i < 52; ++i) pushU16(out, i < static_cast<int>(slotIds.size()) ? slotIds[i] : 0xFFFF);
    pushU16(out, explained);
    for (const WindowSkill& s : skills) {
        pushU16(out, s.id);
        pushU16(out, s.tier);
        for (int k = 0; k < 5; ++k) {
            const bool has = k < static_cast<int>(s.needs.size());
            pushU16(out, has ? s.needs[k].id : 0xFFFF);
            pushU16(out, has ? s.needs[k].level : 0);
        }
    }
    return out;
}

}  // namespace testkit
