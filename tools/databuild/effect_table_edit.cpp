#include "tools/databuild/effect_table_edit.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/fs.h"
#include "testkit/demo_combat.h"
#include "testkit/effect_sprites.h"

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

uint16_t effectIndexOf(const EffectDataFile& table, const char* file) {
    for (int i = 0; i < table.count; ++i)
        if (std::strcmp(table.entries[i].fileName, file) == 0) return static_cast<uint16_t>(i);
    throw std::runtime_error(std::string("no effect ") + file);
}

void appendEffectArt(const BuildContext& ctx, const std::vector<SlotArt>& art) {
    const std::unique_ptr<EffectDataFile> table = readEffectTable(ctx);
    std::vector<std::pair<std::string, uint16_t>> files;
    for (int i = 0; i < table->count; ++i) files.push_back({table->entries[i].fileName, table->entries[i].kind});
    if (files.size() + art.size() > static_cast<size_t>(kMaxEffectCount)) throw std::runtime_error("effect table full");
    std::vector<testkit::EffectSlotValue> slots;
    for (const SlotArt& a : art) {
        writeGameFile(ctx, "data/Effects/" + a.art.fileName, effectArtFile(a.art));
        const uint16_t index = static_cast<uint16_t>(files.size());
        for (int slot : a.slots) slots.push_back({slot, index});
        files.push_back({a.art.fileName, kEffectKindWhole});
    }
    testkit::Bytes written = testkit::effectDataFileWithSlots(files, slots);
    // Header values the earlier steps set stay (the count is the new one).
    for (int at = 4; at < kEffectHeaderSize; at += 2) {
        bool mine = false;
        for (const testkit::EffectSlotValue& s : slots) mine |= s.slot == at;
        if (!mine) std::memcpy(&written[4 + at], &table->header[at], 2);
    }
    writeGameFile(ctx, "data/effect_data.dat", written);
}

bool isCombatSkillId(int id) {
    for (const testkit::DemoCombatSkill& s : testkit::kDemoCombatSkills)
        if (s.id == id) return true;
    return false;
}

}  // namespace databuild
