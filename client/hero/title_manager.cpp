/*
 * Loads the title table into s_titleManager and answers questions about single titles from their
 * raw bytes. loadData reads the whole file and passes it to loadBytes, which empties the table
 * before filling it. getTitle then hands out pointers into that table, and the TitleRecord methods
 * decode fields at fixed offsets on every call. Those pointers see the new contents after a reload
 * or clear.
 */
#include "client/hero/title_manager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/hero/guild_skills.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"

CTitleManager s_titleManager;

namespace {

constexpr const char* kTitleFile = "data/title.dat";
constexpr int kBonusAt = 48;
constexpr int kDescriptionAt = 2472;

// The buffer needs size + 1 bytes, since text that fills the whole field still gets its terminator
// after it.
void copyTerminated(char* out, const uint8_t* from, size_t size) {
    const size_t n = strnlen(reinterpret_cast<const char*>(from), size);
    std::memcpy(out, from, n);
    out[n] = 0;
}

}  // namespace

uint16_t TitleRecord::id() const { return readU16LE(b); }
uint16_t TitleRecord::requirementRule() const { return readU16LE(b + 2); }
uint16_t TitleRecord::requirementValue() const { return readU16LE(b + 4); }
uint32_t TitleRecord::jobBits() const { return readU32LE(b + 8); }
void TitleRecord::name(char out[33]) const { copyTerminated(out, b + 16, 32); }
void TitleRecord::description(char out[255]) const { copyTerminated(out, b + kDescriptionAt, 254); }
uint16_t TitleRecord::flags() const { return readU16LE(b + 2726); }

int TitleRecord::firstJob() const {
    for (int j = 0; j < kTitleJobs; ++j)
        if (servesJob(j)) return j;
    return -1;
}

uint16_t TitleRecord::bonusKind(int entry) const {
    if (entry < 0 || entry >= kTitleBonusEntries) return kNoTitleBonus;
    return readU16LE(b + kBonusAt + kTitleBonusSize * entry);
}

void TitleRecord::levelValues(int entry, int level, int32_t out[kTitleValues]) const {
    const bool inRange = entry >= 0 && entry < kTitleBonusEntries && level >= 1 && level <= kTitleLevels;
    // Entry 1, level 3 starts at 48 + 404 + 4 + 80 = 536. The pointer is read only when both
    // numbers are in range.
    const uint8_t* p = b + kBonusAt + kTitleBonusSize * entry + 4 + 40 * (level - 1);
    for (int i = 0; i < kTitleValues; ++i) out[i] = inRange ? readI32LE(p + 4 * i) : 0;
}

int TitleRecord::hasBonus(int kind) const {
    for (int e = 0; e < kTitleBonusEntries; ++e)
        if (bonusKind(e) == kind) return 1;
    return 0;
}

int TitleRecord::requirement(int level) const {
    const int value = requirementValue();
    switch (requirementRule()) {
        case 0: return value;
        // XOR does not rise evenly with the level: with value 3, level 2 needs 1 but level 3 needs
        // 0.
        case 1: return level * value;
        case 2: return level ^ value;
        default: return 0xffff;
    }
}

int TitleRecord::activeLevel(int ownedLevel, int heroValue) const {
    // Every level is tested from the top because a lower one may need more. With rule 1, value 10,
    // owned level 5 and hero value 35, levels 5 and 4 need 50 and 40, so level 3 is the result.
    for (int n = std::min(ownedLevel, kTitleLevels); n >= 1; --n)
        if (requirement(n) <= heroValue) return n;
    return 0;
}

void CTitleManager::clear() {
    m_count = 0;
    // Filling with 0xff makes each id 0xffff, which defined() reads as no title. Zeros would make
    // every record count as title 0.
    std::memset(m_records, 0xff, sizeof m_records);
}

int CTitleManager::loadBytes(const uint8_t* data, size_t size) {
    clear();
    return readCountedRecords(kTitleFile, data, size, m_records, kTitleRecordSize, kTitleCount, m_count);
}

int CTitleManager::loadData() {
    std::vector<uint8_t> bytes;
    if (!readInstallFile(kTitleFile, bytes)) {
        clear();
        fatalError("error in CTitleManager::loadData", "can not find 'data/title.dat' file.");
        return 0;
    }
    // A file cut short stops the start-up as a missing one does.
    if (loadBytes(bytes.data(), bytes.size())) return 1;
    fatalError("error in CTitleManager::loadData", "can not read 'data/title.dat' file: it is cut short.");
    return 0;
}

const TitleRecord* CTitleManager::getTitle(int id) const {
    // The id is the position in the table; the id stored in the record is only tested for being
    // defined.
    if (id < 0 || id >= kTitleCount || !m_records[id].defined()) return nullptr;
    return &m_records[id];
}

// Empties the table during static initialisation, so getTitle gives null until a file is loaded.
// It must stay below s_titleManager, as objects in one source file are initialised in order.
[[maybe_unused]] const bool s_titleManagerStarted = (s_titleManager.clear(), true);
