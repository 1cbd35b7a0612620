/*
 * Inserts and removes friends in a list kept in name order, and repairs, merges and checksums the
 * user record. The first empty name ends the list, so counting, removal and repair rely on the
 * used entries being packed from the front. applyRelayCopy and checksum work on the byte form that
 * write makes, so their offsets are those of the record layout.
 */
#include <cstdio>
#include <cstring>

#include "client/state/user_data_record.h"
#include "engine/core/checksum.h"
#include "engine/core/strings.h"

namespace {

// A name field as text: the file and the relay may hand over 18 bytes without a terminator.
struct BoundedName {
    char text[kFriendNameSize + 1];
    explicit BoundedName(const char* field) {
        std::memcpy(text, field, kFriendNameSize);
        text[kFriendNameSize] = 0;
    }
};

int compareNames(const char* fieldA, const char* fieldB) {
    return compareTextNoCase(BoundedName(fieldA).text, BoundedName(fieldB).text);
}

}  // namespace

int UserDataRecord::countFriends() const {
    int n = 0;
    while (n < kFriendEntries && m_friends[n].m_szName[0]) ++n;
    return n;
}

void UserDataRecord::insertFriend(const FriendEntry& entry) {
    const int used = countFriends();
    if (used >= kFriendEntries) return;
    int at = used;
    for (int i = 0; i < used; ++i) {
        const int order = compareNames(m_friends[i].m_szName, entry.m_szName);
        if (order == 0) return;
        if (order > 0) {
            at = i;
            break;
        }
    }
    // used is below 150 here, so the shift by one stays inside the array. Adding Bob to Anna and
    // Carl gives at = 1 and moves one entry.
    std::memmove(&m_friends[at + 1], &m_friends[at], sizeof(FriendEntry) * static_cast<size_t>(used - at));
    m_friends[at] = entry;
}

int UserDataRecord::removeFriendByName(const char* name) {
    char wanted[kFriendNameSize];
    std::memset(wanted, 0, sizeof wanted);
    std::strncpy(wanted, name, sizeof wanted);
    wanted[kFriendNameSize - 1] = 0;
    int found = -1;
    for (int i = 0; i < kFriendEntries && m_friends[i].m_szName[0]; ++i)
        if (compareNames(m_friends[i].m_szName, wanted) == 0) {
            found = i;
            break;
        }
    if (found < 0) return 0;
    for (int i = found; i < kFriendEntries - 1 && m_friends[i].m_szName[0]; ++i) m_friends[i] = m_friends[i + 1];
    // In a full list no empty entry follows to be copied up, so the last name is blanked here.
    m_friends[kFriendEntries - 1].m_szName[0] = 0;
    return 1;
}

void UserDataRecord::normalise() {
    for (int i = 0; i < kFriendEntries && m_friends[i].m_szName[0]; ++i) {
        uint16_t& flags = m_friends[i].m_wFlags;
        flags &= static_cast<uint16_t>(~1u);
        // Clears bits 9-12, the upper four of the eight job bits: job 30 becomes 14, while 25
        // stays.
        if (((flags >> 5) & 0xff) >= 26) flags &= static_cast<uint16_t>(~(0xfu << 9));
    }
    m_iUserFlags &= ~2u;
    for (int i = 0; i < kFriendGroups; ++i)
        if (!m_szGroupNames[i][0]) std::snprintf(m_szGroupNames[i], sizeof m_szGroupNames[i], "Group #%.2d", i + 1);
}

void UserDataRecord::applyRelayCopy(const uint8_t* data) {
    uint8_t bytes[kUserDataRecordSize];
    // The current record is written first so that the tail from byte 3616 survives the relay's
    // bytes laid over it.
    write(bytes);
    std::memcpy(bytes, data, kUserDataRelaySize);
    read(bytes);
    for (char(&name)[18] : m_szGroupNames) name[17] = 0;
    for (FriendEntry& f : m_friends) f.m_szName[17] = 0;
    const int used = countFriends();
    for (int i = used; i < kFriendEntries; ++i) m_friends[i] = FriendEntry{};
}

int UserDataRecord::checksum(uint32_t* out) const {
    uint8_t bytes[kUserDataRecordSize];
    write(bytes);
    uint32_t first = 0, second = 0;
    // Bytes 416 to 435, the pinned skills and user flags, are left out of the sum; on failure out
    // is not written.
    if (!calcCrc32Reverse(bytes, 416, &first) || !calcCrc32Reverse(bytes + 436, kUserDataRelaySize - 436, &second))
        return 0;
    *out = first + second;
    return 1;
}
