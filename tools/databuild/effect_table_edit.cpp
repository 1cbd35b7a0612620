/*
 * Reads the demo effect table back, appends animations to it and rebuilds it, with helpers that
 * find effects by file name and fill in skill records. An EffectTableEdit loads the table when it
 * is made; add() writes the animation's own file at once, but the new entries and slots are only
 * collected in memory. The table on disk changes when the caller writes the result of bytes(), so
 * that comes last. Failures travel as exceptions.
 */
#include "tools/databuild/effect_table_edit.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "client/data/packed_skill.h"
#include "client/field/combat_effects.h"
#include "engine/core/byte_order.h"
#include "engine/sound/sound_fx.h"
#include "platform/fs.h"
#include "testkit/demo_combat.h"

namespace databuild {

void writeGameFile(const BuildContext& ctx, const std::string& relative, const testkit::Bytes& bytes) {
    const std::string path = plat::nativePath(ctx.gameFolder + "/" + relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!plat::writeFileAtomically(path, bytes.data(), bytes.size())) throw std::runtime_error("cannot write " + path);
}

std::unique_ptr<EffectDataFile> readEffectTable(const BuildContext& ctx) {
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(plat::nativePath(ctx.gameFolder + "/data/effect_data.dat"), bytes))
        throw std::runtime_error("the effect table is missing");
    auto table = std::make_unique<EffectDataFile>();
    const char* reason = nullptr;
    if (!parseEffectData(bytes.data(), bytes.size(), *table, &reason)) throw std::runtime_error(reason);
    return table;
}

// Names are compared exactly, including case, and the first match wins when a file is entered
// twice. A name that is not in the table throws, also when it comes through effectIndexOr.
uint16_t effectIndexOf(const EffectDataFile& table, const char* file) {
    for (int i = 0; i < table.count; ++i)
        if (std::strcmp(table.entries[i].fileName, file) == 0) return static_cast<uint16_t>(i);
    throw std::runtime_error(std::string("no effect ") + file);
}

uint16_t effectIndexOr(const EffectDataFile& table, const char* file) {
    return file ? effectIndexOf(table, file) : 0xffff;
}

bool hasEffect(const EffectDataFile& table, const char* file) {
    for (int i = 0; i < table.count; ++i)
        if (std::strcmp(table.entries[i].fileName, file) == 0) return true;
    return false;
}

// Starts from the record count and rises past each id found, so ids 0, 1 and 7 in three records
// give 8, and an empty file gives 0. Records too short to hold both id bytes are passed over.
int nextFreeSkillId(const testkit::PackedSkillFile& file) {
    const int lo = packedSkillSourceOffset(0), hi = packedSkillSourceOffset(1);
    int next = static_cast<int>(file.records.size());
    for (const testkit::Bytes& r : file.records) {
        if (lo < 0 || hi < 0 || static_cast<size_t>(std::max(lo, hi)) >= r.size()) continue;
        next = std::max(next, static_cast<int16_t>(r[lo] | r[hi] << 8) + 1);
    }
    return next;
}

// At most kSoundNameSize - 1 bytes are written, the rest of them zero-filled. The field's last
// byte is left alone, so the record must already hold zero there.
void putSkillSound(SkillRecord& r, int kind, const char* name) {
    std::strncpy(reinterpret_cast<char*>(r.b + kSkillSoundBlock + kind * kSoundNameSize), name, kSoundNameSize - 1);
}

// The existing entries go in first and in their old order, which keeps every index already stored
// in slots and skills valid.
EffectTableEdit::EffectTableEdit(const BuildContext& ctx) : ctx_(ctx), table_(readEffectTable(ctx)) {
    for (int i = 0; i < table_->count; ++i) files_.push_back({table_->entries[i].fileName, table_->entries[i].kind});
}

uint16_t EffectTableEdit::add(const std::string& name, const testkit::Bytes& file) {
    // Checked before the write, so a full table leaves no stray animation file behind.
    if (files_.size() >= static_cast<size_t>(kMaxEffectCount)) throw std::runtime_error("effect table full");
    writeGameFile(ctx_, "data/Effects/" + name, file);
    files_.push_back({name, kEffectKindWhole});
    return static_cast<uint16_t>(files_.size() - 1);
}

testkit::Bytes EffectTableEdit::bytes() const {
    testkit::Bytes bytes = testkit::effectDataFileWithSlots(files_, slots_);
    // The count is the new one; header values the earlier steps set stay.
    for (int at = 4; at < kEffectHeaderSize; at += 2) {
        bool mine = false;
        for (const testkit::EffectSlotValue& s : slots_) mine |= s.slot == at;
        // The header starts four bytes into the file, so slot 166 lies at bytes 170 and 171. Slots
        // set in this edit keep their new value; the others are copied from the loaded table.
        if (!mine) std::memcpy(&bytes[4 + at], &table_->header[at], 2);
    }
    return bytes;
}

// The table is written once, after all the art; if an effect fails, the old table stays on disk.
void appendEffectArt(const BuildContext& ctx, const std::vector<SlotArt>& art) {
    EffectTableEdit table(ctx);
    for (const SlotArt& a : art) {
        const uint16_t index = table.add(a.art.fileName, effectArtFile(a.art));
        for (int slot : a.slots) table.setSlot(slot, index);
    }
    writeGameFile(ctx, "data/effect_data.dat", table.bytes());
}

bool isCombatSkillId(int id) {
    for (const testkit::DemoCombatSkill& s : testkit::kDemoCombatSkills)
        if (s.id == id) return true;
    return false;
}

// With *id at 50 and fighting skills on 50 and 51, the record gets 52 and *id ends at 53.
SkillRecord appendedSkillRecord(int* id, uint16_t type, const char* name) {
    constexpr int kSideRuleAt = 64, kTargetRuleAt = 208;
    while (isCombatSkillId(*id)) ++*id;
    SkillRecord r;
    // The defaults must come first, since the writes below replace parts of them.
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>((*id)++));
    writeU16LE(r.b + 4, type);
    // Clearing all 32 bytes and copying at most 31 keeps the name terminated, with nothing of the
    // defaults after it.
    std::memset(r.b + 22, 0, 32);
    std::strncpy(reinterpret_cast<char*>(r.b + 22), name, 31);
    writeU32LE(r.b + kSideRuleAt, 0x1);
    writeU32LE(r.b + kTargetRuleAt, 0x200);
    return r;
}

}  // namespace databuild
