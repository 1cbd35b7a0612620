/*
 * Keeps the party's join applications, unpacks board entries and finds members by actor id or
 * name. Applications stay in arrival order, oldest first, and removal by name or by age goes
 * through removeAt, which closes the gap. Member lookups scan just the first m_memberCount slots
 * of g_party, so that count must be right before they are called.
 */
#include "client/state/party_record.h"

#include <cstring>
#include <strings.h>

#include "client/net/messages/frame_reading.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/known_id.h"
#include "engine/core/text_bytes.h"
#include "platform/clock.h"

PartyInfo g_party;
PartyGroupTable g_partyGroups;

// The party's relay id is kept twice: the record's, which the board requests carry, and the
// hero's, which the relay's party messages are matched against. Both change here only, so a
// party that ends leaves neither behind.
void setRelayPartyId(uint16_t id) {
    g_party.m_relayPartyId = id;
    s_hero.m_relayPartyId = id;
}

namespace {

int sameName(const char* a, const char* b) { return strncasecmp(a, b, kSocialNameSize) == 0; }

}  // namespace

// ---- Application list ----

int PartyApplicationList::add(const char* name, uint16_t job, uint16_t level) {
    // The old entry goes first: a repeat applicant in a full list frees their own place, so the
    // oldest one is not dropped as well.
    removeByName(name);
    if (m_count >= kPartyApplicationMax) removeAt(0);
    PartyApplication& e = m_entries[m_count++];
    e = PartyApplication{};
    copyTextDbcs(e.m_name, name, sizeof e.m_name);
    e.m_job = job;
    e.m_level = level;
    e.m_receivedAt = plat::tickCount();
    return 1;
}

uint16_t PartyApplicationList::indexOf(const char* name) const {
    // The index is signed so that an empty list starts at -1 and ends at once.
    for (int i = static_cast<int>(m_count) - 1; i >= 0; --i)
        if (sameName(m_entries[i].m_name, name)) return static_cast<uint16_t>(i);
    return kPartyNone;
}

int PartyApplicationList::removeAt(uint32_t index) {
    if (index >= kPartyApplicationMax || m_count == 0 || index >= m_count) return 0;
    for (uint32_t i = index; i + 1 < m_count; ++i) m_entries[i] = m_entries[i + 1];
    // The slot past the new end is blanked, also when the last entry itself was removed.
    m_entries[--m_count] = PartyApplication{};
    return 1;
}

int PartyApplicationList::removeByName(const char* name) {
    const uint16_t i = indexOf(name);
    return i == kPartyNone ? 0 : removeAt(i);
}

// Goes by name because an index would shift when an older entry is removed.
int PartyApplicationList::removeChosen() { return removeByName(m_chosenName); }

void PartyApplicationList::clear() {
    m_count = 0;
    m_hover = -1;
    std::memset(m_chosenName, 0, sizeof m_chosenName);
    for (PartyApplication& e : m_entries) e = PartyApplication{};
}

void PartyApplicationList::expireOld() {
    const uint32_t now = plat::tickCount();
    for (uint32_t i = 0; i < m_count;) {
        // After a removal the next entry sits at i, so i advances only when nothing was removed.
        // The unsigned difference stays right when the clock wraps: from 0xfffffff0 to 0x10 is 32
        // ms.
        if (now - m_entries[i].m_receivedAt >= kApplicationLifetimeMs) removeAt(i);
        else ++i;
    }
}

// ---- Board entries ----

uint16_t PartyBoardEntry::id() const { return readU16LE(bytes); }
uint16_t PartyBoardEntry::ruleC() const { return readU16LE(bytes + 2) & 7; }
// A word of 43 (binary 101011) gives 5 listed members and rule C 3.
uint16_t PartyBoardEntry::listedMembers() const { return (readU16LE(bytes + 2) >> 3) & 7; }
uint32_t PartyBoardEntry::jobMask() const { return readU32LE(bytes + 4); }
uint16_t PartyBoardEntry::memberLevel(int i) const { return readU32LE(bytes + 8 + 4 * i) & 0x3fff; }
// Job 7 at level 120 arrives as 7 x 16384 + 120 = 114808; the shift drops the level and the mask
// drops what lies above bit 21.
uint16_t PartyBoardEntry::memberJob(int i) const { return (readU32LE(bytes + 8 + 4 * i) >> 14) & 0xff; }
// Names hold at most 17 characters, however long the field the relay fills.
void PartyBoardEntry::leaderName(char* out, int outSize) const {
    copyFieldText(out, outSize < kSocialNameSize ? outSize : kSocialNameSize, bytes + 40, kSocialNameSize);
}
void PartyBoardEntry::text(char* out, int outSize) const { copyFieldText(out, outSize, bytes + 58, 66); }

// ---- Member lookups ----

PartyMember* findPartyMemberByActorId(uint16_t actorId) {
    for (int i = 0; i < g_party.m_memberCount; ++i)
        if (sameKnownId(actorId, g_party.m_members[i].m_actorId, kPartyNone)) return &g_party.m_members[i];
    return nullptr;
}

PartyMember* getPartyMemberByName(const char* name) {
    const uint16_t i = findPartyMemberByName(name);
    return i == kPartyNone ? nullptr : &g_party.m_members[i];
}

uint16_t findPartyMemberByName(const char* name) {
    for (int i = 0; i < g_party.m_memberCount; ++i)
        if (sameName(g_party.m_members[i].m_name, name)) return static_cast<uint16_t>(i);
    return kPartyNone;
}

