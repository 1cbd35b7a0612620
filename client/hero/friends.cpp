#include <cstring>

#include "client/field/field_messages.h"
#include "client/hero/hero.h"
#include "client/hero/relay_senders.h"
#include "engine/core/strings.h"
#include "engine/core/text_bytes.h"

namespace {

// A caller's name as the list keeps it: at most 17 bytes, terminated, whole characters.
struct ListName {
    char text[kFriendNameSize] = {};
    explicit ListName(const char* name) { copyTextDbcs(text, name ? name : "", sizeof text); }
};

bool sameName(const FriendEntry& f, const char* name) {
    char field[kFriendNameSize + 1];
    std::memcpy(field, f.m_szName, kFriendNameSize);
    field[kFriendNameSize] = 0;
    return compareTextNoCase(field, name) == 0;
}

constexpr uint16_t kOnlineBit = 1;
constexpr uint16_t kGroupBits = 0xf << 1;
constexpr uint16_t kJobBits = 0xff << 5;

uint16_t withJob(uint16_t flags, uint32_t job) {
    return static_cast<uint16_t>((flags & ~kJobBits) | ((job & 0xffu) << 5));
}

}  // namespace

FriendEntry* CHero::getFriend(int n) {
    if (n < 0 || n >= kFriendEntries || !m_userData.m_friends[n].m_szName[0]) return nullptr;
    return &m_userData.m_friends[n];
}

const char* CHero::getFriendName(int n) {
    const FriendEntry* f = getFriend(n);
    return f ? f->m_szName : nullptr;
}

FriendEntry* CHero::findFriend(const char* name) {
    const ListName wanted(name);
    const int used = m_userData.countFriends();
    for (int i = 0; i < used; ++i)
        if (sameName(m_userData.m_friends[i], wanted.text)) return &m_userData.m_friends[i];
    return nullptr;
}

int CHero::isFriend(const char* name) { return findFriend(name) ? 1 : 0; }

void CHero::countFriendsInGroup(int group, int* count, int* online) {
    int n = 0, on = 0;
    const int used = m_userData.countFriends();
    for (int i = 0; i < used; ++i) {
        const uint16_t flags = m_userData.m_friends[i].m_wFlags;
        if (((flags & kGroupBits) >> 1) != group) continue;
        ++n;
        if (flags & kOnlineBit) ++on;
    }
    *count = n;
    *online = on;
}

int CHero::addFriendEntry(const char* name, uint32_t value, int offline) {
    if (m_userData.countFriends() >= kFriendEntries) return 1;
    if (findFriend(name)) return 2;
    FriendEntry entry{};
    entry.m_wFlags = withJob(offline ? 0 : kOnlineBit, value);
    std::memcpy(entry.m_szName, ListName(name).text, kFriendNameSize);
    m_userData.insertFriend(entry);
    return 0;
}

void CHero::setFriendOnline(const char* name, int job) {
    if (FriendEntry* f = findFriend(name)) f->m_wFlags = static_cast<uint16_t>(withJob(f->m_wFlags, static_cast<uint32_t>(job)) | kOnlineBit);
}

void CHero::setFriendOffline(const char* name) {
    if (FriendEntry* f = findFriend(name)) f->m_wFlags = static_cast<uint16_t>(f->m_wFlags & ~kOnlineBit);
}

int CHero::removeFriend(const char* name) {
    if (!checkRelayReady(0)) return 0;
    const ListName gone(name);
    if (!m_userData.removeFriendByName(gone.text)) return 0;
    sendRelayFriendRemoved(gone.text);
    return 1;
}

void CHero::setFriendGroup(int group, const char* name) {
    if (group < 0 || group >= kFriendGroups) return;
    if (FriendEntry* f = findFriend(name))
        f->m_wFlags = static_cast<uint16_t>((f->m_wFlags & ~kGroupBits) | (group << 1));
}

void CHero::setGroupName(int n, char* name) {
    if (n < 0 || n >= kFriendGroups || !name) return;
    // Group names keep 16 characters at most, so that the field always has its terminator.
    // The caller's own text is cut too: it goes on to the relay, whose copy must be the
    // name kept here (a longer one comes back unusable at the next load).
    char kept[kFriendNameSize] = {};
    copyTextDbcs(kept, name, size_t{17});
    std::strcpy(name, kept);
    char* field = m_userData.m_szGroupNames[n];
    std::memset(field, 0, kFriendNameSize);
    std::memcpy(field, kept, sizeof kept);
}

void CHero::applyRelayUserData(const uint8_t* data) {
    UserDataRecord& u = m_userData;
    uint16_t pins[2][kPinnedSkillsPerForm];
    std::memcpy(pins, u.m_wPinnedSkills, sizeof pins);
    u.applyRelayCopy(data);
    std::memcpy(u.m_wPinnedSkills, pins, sizeof pins);
    if (u.m_wAbilityLeft[0] == 0xffff && u.m_wAbilityLeft[1] == 0xffff) {
        // The relay holds nothing for this character: the older file is offered and what
        // the hero has is uploaded.
        for (uint16_t& a : m_abilities) a = 0xffff;
        importLegacyUserData();
        sendRelayUserData(u);
        u.m_iUserFlags |= 1u;
    }
    const int f = form();
    m_abilities[0] = u.m_wAbilityLeft[f];
    m_abilities[1] = u.m_wAbilitySub[f];
    m_abilities[2] = u.m_wAbilityRight[f];
    m_abilities[3] = u.m_wAbilitySupport[f];
}

void CHero::applyFriendOnlineBits(const uint8_t* bitmap, uint32_t bytes) {
    const int used = m_userData.countFriends();
    // A short bitmap says nothing about the entries past its end; they keep their bit.
    for (int i = 0; i < used && static_cast<uint32_t>(i / 8) < bytes; ++i) {
        uint16_t& flags = m_userData.m_friends[i].m_wFlags;
        const bool on = (bitmap[i / 8] >> (i % 8)) & 1;
        flags = static_cast<uint16_t>(on ? (flags | kOnlineBit) : (flags & ~kOnlineBit));
    }
}

void CHero::checkAbilitiesAfterRelay() {
    // The repair pass also gives an empty left ability the default one.
    correctQuickSlotData();
    refreshLeftSkillRange();
}
