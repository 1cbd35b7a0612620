/*
 * Converts the user record between its 3720-byte little-endian form and the struct, and empties it
 * in two degrees. read and write use the same offsets, so a field moved in one must move in the
 * other, and write after read gives back the same bytes. init and reset share emptySelections,
 * which must run after the zeroing or its 0xffff marks would be lost.
 */
#include "client/state/user_data_record.h"

#include <cstring>

#include "engine/core/byte_order.h"

namespace {

// Bytes 0 to 15 hold the four ability pairs; the quick slots take 10 x 10 x 4 = 400 bytes, which
// brings the pinned skills to 416.
constexpr uint32_t kQuickSlotsAt = 16;
constexpr uint32_t kPinnedAt = 416;
constexpr uint32_t kUserFlagsAt = 432;
constexpr uint32_t kGroupNamesAt = 436;
constexpr uint32_t kFriendsAt = 616;
constexpr uint32_t kFriendSize = 20;
constexpr uint32_t kQuickSlotPageAt = 3616;
constexpr uint32_t kGroupOpenAt = 3620;
constexpr uint32_t kReservedAt = 3630;
// The layout has no gaps here: 616 + 150 x 20 = 3616, 436 + 10 x 18 = 616 and 3630 + 90 = 3720. A
// changed count stops the build instead of shifting stored data.
static_assert(kFriendsAt + kFriendEntries * kFriendSize == kQuickSlotPageAt);
static_assert(kGroupNamesAt + kFriendGroups * 18 == kFriendsAt);
static_assert(kReservedAt + 90 == kUserDataRecordSize);

// Page 2, slot 3, form 1 lies at 16 + 80 + 12 + 2 = 110.
uint32_t quickSlotAt(int page, int slot, int form) { return kQuickSlotsAt + page * 40 + slot * 4 + form * 2; }

}  // namespace

// p must point to all 3720 bytes. Names are copied raw, so they may lack a terminator afterwards.
void UserDataRecord::read(const uint8_t* p) {
    for (int f = 0; f < 2; ++f) {
        m_wAbilityLeft[f] = readU16LE(p + 0 + 2 * f);
        m_wAbilitySub[f] = readU16LE(p + 4 + 2 * f);
        m_wAbilityRight[f] = readU16LE(p + 8 + 2 * f);
        m_wAbilitySupport[f] = readU16LE(p + 12 + 2 * f);
        // Each form's four pins take 8 bytes, so form 1 starts at 424.
        for (int k = 0; k < kPinnedSkillsPerForm; ++k) m_wPinnedSkills[f][k] = readU16LE(p + kPinnedAt + 8 * f + 2 * k);
    }
    for (int page = 0; page < kQuickSlotPages; ++page)
        for (int slot = 0; slot < kQuickSlotsPerPage; ++slot)
            for (int f = 0; f < 2; ++f) m_wQuickSlots[page][slot][f] = readU16LE(p + quickSlotAt(page, slot, f));
    m_iUserFlags = readU32LE(p + kUserFlagsAt);
    std::memcpy(m_szGroupNames, p + kGroupNamesAt, sizeof(m_szGroupNames));
    for (int i = 0; i < kFriendEntries; ++i) {
        const uint8_t* e = p + kFriendsAt + i * kFriendSize;
        m_friends[i].m_wFlags = readU16LE(e);
        std::memcpy(m_friends[i].m_szName, e + 2, sizeof(m_friends[i].m_szName));
    }
    m_wQuickSlotPage = readU16LE(p + kQuickSlotPageAt);
    m_wOptionFlags = readU16LE(p + kQuickSlotPageAt + 2);
    std::memcpy(m_bGroupOpen, p + kGroupOpenAt, sizeof(m_bGroupOpen));
    std::memcpy(m_reserved, p + kReservedAt, sizeof(m_reserved));
}

// Fills every one of the 3720 bytes, so the buffer needs no clearing beforehand.
void UserDataRecord::write(uint8_t* p) const {
    for (int f = 0; f < 2; ++f) {
        writeU16LE(p + 0 + 2 * f, m_wAbilityLeft[f]);
        writeU16LE(p + 4 + 2 * f, m_wAbilitySub[f]);
        writeU16LE(p + 8 + 2 * f, m_wAbilityRight[f]);
        writeU16LE(p + 12 + 2 * f, m_wAbilitySupport[f]);
        for (int k = 0; k < kPinnedSkillsPerForm; ++k) writeU16LE(p + kPinnedAt + 8 * f + 2 * k, m_wPinnedSkills[f][k]);
    }
    for (int page = 0; page < kQuickSlotPages; ++page)
        for (int slot = 0; slot < kQuickSlotsPerPage; ++slot)
            for (int f = 0; f < 2; ++f) writeU16LE(p + quickSlotAt(page, slot, f), m_wQuickSlots[page][slot][f]);
    writeU32LE(p + kUserFlagsAt, m_iUserFlags);
    std::memcpy(p + kGroupNamesAt, m_szGroupNames, sizeof(m_szGroupNames));
    for (int i = 0; i < kFriendEntries; ++i) {
        uint8_t* e = p + kFriendsAt + i * kFriendSize;
        writeU16LE(e, m_friends[i].m_wFlags);
        std::memcpy(e + 2, m_friends[i].m_szName, sizeof(m_friends[i].m_szName));
    }
    writeU16LE(p + kQuickSlotPageAt, m_wQuickSlotPage);
    writeU16LE(p + kQuickSlotPageAt + 2, m_wOptionFlags);
    std::memcpy(p + kGroupOpenAt, m_bGroupOpen, sizeof(m_bGroupOpen));
    std::memcpy(p + kReservedAt, m_reserved, sizeof(m_reserved));
}

namespace {

void emptySelections(UserDataRecord& u) {
    for (int f = 0; f < 2; ++f) {
        // Zero would mean skill slot 0, hence 0xffff for none.
        u.m_wAbilityLeft[f] = u.m_wAbilitySub[f] = u.m_wAbilityRight[f] = u.m_wAbilitySupport[f] = 0xffff;
        for (uint16_t& pin : u.m_wPinnedSkills[f]) pin = 0xffff;
    }
    std::memset(u.m_wQuickSlots, 0xff, sizeof(u.m_wQuickSlots));
}

}  // namespace

void UserDataRecord::init() {
    // The local tail is set aside because the assignment below zeroes the whole record.
    const uint16_t page = m_wQuickSlotPage, options = m_wOptionFlags;
    uint8_t open[kFriendGroups], reserved[sizeof(m_reserved)];
    std::memcpy(open, m_bGroupOpen, sizeof(open));
    std::memcpy(reserved, m_reserved, sizeof(reserved));
    *this = UserDataRecord{};
    m_wQuickSlotPage = page;
    m_wOptionFlags = options;
    std::memcpy(m_bGroupOpen, open, sizeof(open));
    std::memcpy(m_reserved, reserved, sizeof(reserved));
    emptySelections(*this);
}

void UserDataRecord::reset() {
    *this = UserDataRecord{};
    emptySelections(*this);
}
