/*
 * Keeps g_party in step with the server and answers questions about it for the rest of the client.
 * installPartyInfo hooks decoders into the forward table; each one fills a record and hands it to
 * an on... handler, which changes g_party through the record operations and then prints a line or
 * opens a box. Slot 0 of m_members is the leader, so handing over or losing the leader is a swap
 * of records. Members are matched by name when actor ids may have changed. The send functions only
 * build requests: g_party changes when the reply comes back through a handler or a store function.
 */
#include "client/panels/party_info.h"

#include <cstring>
#include <strings.h>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/known_id.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"
#include "platform/clock.h"

// Written by onPartyRequest and onPartyInvitation alike, so the later of two questions owns the
// name.
char s_pendingInviterName[kSocialNameSize] = {};
char s_askedMemberName[kSocialNameSize] = {};

namespace {

constexpr uint32_t kWhite = 0xffffff;
constexpr uint32_t kGreen = 0x00ff00;
constexpr uint32_t kYellow = 0x00ffff;
// Stands for a member without an actor on this map, and for a player whose own actor does not
// exist yet.
constexpr uint16_t kNoPartyActor = 0xffff;
// Actor ids from here up have no actor to look for, which also keeps kNoPartyActor (65535) out of
// the lookups.
constexpr int kActorLimit = 2048;

// Names match without regard to ASCII case, over at most the size of a name buffer.
int sameName(const char* a, const char* b) { return strncasecmp(a, b, kSocialNameSize) == 0; }

// Gives an empty string for an unknown job, so the result can go straight into a format argument.
const char* jobName(uint16_t job) {
    const char* t = tableText(kJobNameSlot, job);
    return t ? t : "";
}

uint16_t playerActorId() { return s_pPlayerActor ? s_pPlayerActor->m_wId : kNoPartyActor; }

void copyName(char* out, const char* name) { copyTextDbcs(out, name, kSocialNameSize); }

// A member's actor: asked for when the client does not know it, else its level kept in step.
void touchMemberActor(uint16_t actorId, uint16_t level) {
    // A member on another map carries 0xffff and stops here, so no request goes out for an actor
    // that cannot be shown.
    if (actorId >= kActorLimit) return;
    if (cACTOR* a = getLiveActor(actorId)) a->m_wLevel = level;
    else s_actorManager.queueActorRequest(actorId);
}

// Swaps whole records, so hit points, offline state and gauge width travel with the member. Both
// indexes must be valid slots; the callers check them.
void swapMembers(int a, int b) {
    PartyMember t = g_party.m_members[a];
    g_party.m_members[a] = g_party.m_members[b];
    g_party.m_members[b] = t;
}

void printLeader() { fieldLog(fieldText(228, "s", g_party.m_members[0].m_name), kWhite); }

// Turns a rule value into its text and never returns null: a value outside the table or a missing
// message gives a single blank.
const char* ruleText(int value, const int* texts, int count) {
    if (value < 0 || value >= count) return " ";
    const char* t = messageText(texts[value]);
    return t ? t : " ";
}

// The board settings belong to a party, so the three settings requests ask this first and return 0
// without sending when there is none.
int relayPartyReady() { return g_party.m_memberCount != 0; }

// The agent reports nothing of a relay send; 1 says the request went to it.
int sendRelayFrame(const uint8_t* frame) {
    s_agent.sendRelay(frame);
    return 1;
}

}  // namespace


// The plain average up to four members; from five on, one lowest and one highest level are left
// out so that a single extreme does not shift the figure. Levels 10, 20, 30, 40 and 90 give (190 -
// 10 - 90) / 3 = 30, where the plain average would be 38. An empty entry gives 0.
int PartyBoardEntry::getAverageLevel() const {
    const int n = listedMembers();
    if (n == 0) return 0;
    // The start values lie outside the expected levels, so the first member sets both low and
    // high.
    int sum = 0, low = 0x3fff, high = 0;
    for (int i = 0; i < n; ++i) {
        const int level = memberLevel(i);
        sum += level;
        if (level < low) low = level;
        if (level > high) high = level;
    }
    if (n >= 5) return (sum - low - high) / (n - 2);
    return sum / n;
}

// ---- Record operations ----

void resetParty() {
    // A party that ends is gone: the next one the server names is new, on this map or the next.
    g_party.m_hadPartyBeforeMapLoad = 0;
    // Only the count drops to zero; the records in m_members stay. After a map change
    // setPartyMember relies on this to keep each slot's hit points and gauge width when the same
    // party is sent again.
    g_party.m_memberCount = 0;
    g_party.m_selectedMember = kPartyNone;
    // A question about a member of the party that ended names no one.
    std::memset(s_askedMemberName, 0, sizeof s_askedMemberName);
    setRelayPartyId(kPartyNone);
    g_party.m_hoverGauge = kPartyNone;
    g_party.m_updateRequested = 0;
    g_party.m_boardLevelRange = kDefaultBoardLevelRange;
    g_party.m_boardJobMask = 0;
    std::memset(g_party.m_boardComment, 0, sizeof g_party.m_boardComment);
    g_party.m_newApplication = 0;
    g_party.m_applications.clear();
}

// Back to a board with no page: nothing is selected and the ids are set so that a next-page
// request starts from entry 0 and a previous-page request from 1023.
void resetPartyBoard() {
    g_party.m_boardCount = 0;
    g_party.m_boardPrevId = 1023;
    g_party.m_boardNextId = 0;
    g_party.m_boardSelected = -1;
    g_party.m_newApplication = 0;
}

// Puts one member into the slot the server names. The count rises only for a name not yet in the
// party, so a repeated message for the same member refreshes the record instead of counting them
// twice.
void addPartyMember(uint16_t slot, const char* name, uint16_t job, uint16_t level, uint16_t actorId,
                    uint16_t value40, uint16_t value44, uint16_t value46, uint16_t value42, uint32_t value52) {
    if (slot >= kPartyMemberSlots) {
        writeLog("party: member slot %u past the %d slots, ignored", slot, kPartyMemberSlots);
        return;
    }
    // Looked up before the slot is overwritten, since the write below would make the name known in
    // every case.
    const bool known = findPartyMemberByName(name) != kPartyNone;
    // Someone who has joined is no longer an applicant, whichever way they came in.
    g_party.m_applications.removeByName(name);
    if (!known) {
        if (g_party.m_memberCount >= kPartyMemberSlots) {
            writeLog("party: a ninth member (%s) refused", name);
            return;
        }
        ++g_party.m_memberCount;
    }
    PartyMember& m = g_party.m_members[slot];
    // The whole record is cleared first, so the offline mark and gauge width of the slot's last
    // holder do not pass to the new member.
    m = PartyMember{};
    copyName(m.m_name, name);
    m.m_job = job;
    m.m_level = level;
    m.m_actorId = actorId;
    m.m_value40 = value40;
    m.m_value44 = value44;
    m.m_value46 = value46;
    m.m_value42 = value42;
    m.m_value52 = value52;
    // The join message carries no hit points; full is assumed until onPartyMemberInfo or a gauge
    // update brings a figure.
    m.m_hpPercent = 100;
    touchMemberActor(actorId, level);
}

// Writes one slot from a full party message. Unlike addPartyMember it neither clears the record
// nor touches the count, which onPartyInfo sets beforehand.
void setPartyMember(uint16_t slot, const char* name, uint16_t job, uint16_t level, uint16_t actorId,
                    uint16_t value40, int newParty, uint16_t value44, uint16_t value46, uint16_t offline,
                    uint16_t value42, uint32_t value52) {
    if (slot >= kPartyMemberSlots) return;
    PartyMember& m = g_party.m_members[slot];
    copyName(m.m_name, name);
    m.m_job = job;
    m.m_level = level;
    m.m_actorId = actorId;
    m.m_value40 = value40;
    m.m_value42 = value42;
    m.m_value44 = value44;
    m.m_value46 = value46;
    m.m_offline = offline;
    m.m_value52 = value52;
    touchMemberActor(actorId, level);
    // For a party kept across a map change these two keep their old values, because the message
    // has no hit points to replace them with.
    if (newParty) {
        m.m_gaugeWidth = 0;
        m.m_hpPercent = 100;
    }
    if (sameKnownId(playerActorId(), actorId, kNoPartyActor)) {
        // A hero without a maximum yet counts as unhurt rather than dividing by nothing.
        const int maxHp = s_hero.getMaxHP();
        // The hero's own percentage is worked out from local hit points: 450 of 1800 gives 25. The
        // product is taken in 64 bits so that large hit points do not overflow before the
        // division.
        m.m_hpPercent = maxHp > 0 ? static_cast<uint16_t>(int64_t{s_hero.m_hp} * 100 / maxHp) : 100;
    }
    // The slot under the mouse may now hold someone else, so the hover is dropped until the next
    // hover test.
    g_party.m_hoverGauge = kPartyNone;
}

// Closes the gap and keeps the order: removing index 1 of four moves slots 2 and 3 down to 1 and
// 2, blanks slot 3 and leaves a count of three.
void removePartyMember(uint16_t index) {
    if (index >= g_party.m_memberCount) return;
    for (int i = index; i + 1 < g_party.m_memberCount; ++i) g_party.m_members[i] = g_party.m_members[i + 1];
    g_party.m_members[--g_party.m_memberCount] = PartyMember{};
    // If the leader left and the one who moved up is offline, the first online member takes slot
    // 0. With nobody online the order stays as it is.
    if (g_party.m_memberCount > 0 && g_party.m_members[0].m_offline) {
        for (int i = 1; i < g_party.m_memberCount; ++i)
            if (!g_party.m_members[i].m_offline) {
                swapMembers(0, i);
                break;
            }
    }
    g_party.m_hoverGauge = kPartyNone;
}

// The old leader takes the slot the new one came from; the other members do not move.
void makeLeader(uint16_t index) {
    if (index >= g_party.m_memberCount) return;
    swapMembers(0, index);
    g_party.m_hoverGauge = kPartyNone;
}

void setMemberOffline(uint16_t index, uint16_t value) {
    if (index >= g_party.m_memberCount) return;
    g_party.m_members[index].m_offline = value;
}

void promoteOnlineLeader() {
    if (g_party.m_memberCount == 0 || !g_party.m_members[0].m_offline) return;
    // Every present member is swapped in turn, so the last one found ends as the leader.
    for (int i = 1; i < g_party.m_memberCount; ++i)
        if (!g_party.m_members[i].m_offline) swapMembers(0, i);
}

// Companion first, then summon, then party member. A hovered companion or summon whose actor has
// gone falls through to the next test instead of ending the search.
uint16_t getSelectedMemberActorId() {
    if (g_party.m_hoverCompanion != kPartyNone)
        if (cACTOR* a = s_hero.getCompanionActor(g_party.m_hoverCompanion)) return a->m_wId;
    if (g_party.m_hoverSummon != kPartyNone)
        if (cACTOR* a = s_hero.getSummonActor(g_party.m_hoverSummon)) return a->m_wId;
    // Relies on kPartyNone lying above every possible count, so that no hover fails this
    // comparison.
    if (g_party.m_hoverGauge < g_party.m_memberCount) return g_party.m_members[g_party.m_hoverGauge].m_actorId;
    return kNoPartyActor;
}

// A request already under way counts as not outside. That is what stops requestPartyStateIfOutside
// from asking again each frame.
int isPlayerOutsideParty() {
    if (g_party.m_updateRequested != 0 || g_party.m_memberCount == 0) return 0;
    return findPartyMemberByActorId(playerActorId()) ? 0 : 1;
}

int isPlayerPartyLeader() {
    // The actor pointer is tested as well, because without it playerActorId gives 0xffff, which
    // would equal the id of a leader who is on another map.
    return g_party.m_memberCount != 0 && s_pPlayerActor && g_party.m_members[0].m_actorId == playerActorId();
}

int getAverageLevel() {
    if (g_party.m_memberCount == 0) return 0;
    int sum = 0;
    for (int i = 0; i < g_party.m_memberCount; ++i) sum += g_party.m_members[i].m_level;
    return sum / g_party.m_memberCount;
}

uint32_t hasNewApplication() { return g_party.m_newApplication; }
void clearNewApplication() { g_party.m_newApplication = 0; }

void setPartyName(const char* name) {
    copyTextDbcs(g_party.m_name, name, kPartyNameSize);
    fieldLog(fieldText(218, "s", g_party.m_name), kGreen);
}

// Takes over one page of the board and works out where its neighbours begin. A page with ids 5 to
// 9 gives 10 for the next page and 4 for the previous one.
void storeBoardPage(uint16_t count, const uint8_t* entries) {
    g_party.m_boardCount = count;
    g_party.m_boardSelected = -1;
    if (count > kPartyBoardEntries) {
        writeLog("party board: %u entries, the page holds %d", count, kPartyBoardEntries);
        // The count is cut before the copy below, which would otherwise run past the end of
        // m_board.
        count = kPartyBoardEntries;
        g_party.m_boardCount = count;
    }
    if (count > 0) {
        std::memcpy(g_party.m_board, entries, size_t{count} * kPartyBoardEntrySize);
        g_party.m_boardNextId = g_party.m_board[count - 1].id() + 1;
        const uint16_t first = g_party.m_board[0].id();
        // Going back from entry 0 wraps to 1023 rather than to a negative id.
        g_party.m_boardPrevId = first == 0 ? 1023 : first - 1;
        return;
    }
    g_party.m_boardCount = 0;
    g_party.m_boardPrevId = 1023;
    g_party.m_boardNextId = 0;
    clearNewApplication();
    g_party.m_boardCount = -1;
}

void storeBoardSettings(uint16_t levelRange, uint32_t jobMask) {
    g_party.m_boardLevelRange = levelRange;
    g_party.m_boardJobMask = jobMask;
}

void storeBoardComment(const char* text) {
    // Cleared first and filled with one byte less than its size, so the last byte stays zero
    // whatever the length of the text.
    std::memset(g_party.m_boardComment, 0, sizeof g_party.m_boardComment);
    copyTextDbcs(g_party.m_boardComment, text, kPartyBoardCommentSize - 1);
}

// Uses the name stored when the menu opened, not a row number, since the list can change while the
// menu is up.
void acceptChosenApplication() { s_agent.sendPartyInviteAnswer(g_party.m_applications.m_chosenName, 1, 1, 0, 0); }

// The value is the index into the text ids: 0 gives 1189, 1 gives 1190, 2 gives 1191. The B, C and
// D functions work the same way with their own tables.
const char* getPartyOptionTextA(int value) {
    static const int texts[] = {1189, 1190, 1191};
    return ruleText(value == -1 ? g_party.ruleA() : value, texts, 3);
}
const char* getPartyOptionTextB(int value) {
    static const int texts[] = {1189, 1192, 1191, 1193, 1194};
    return ruleText(value == -1 ? g_party.ruleB() : value, texts, 5);
}
const char* getPartyOptionTextC(int value) {
    static const int texts[] = {1186, 1187, 1188};
    return ruleText(value == -1 ? g_party.ruleC() : value, texts, 3);
}
const char* getPartyOptionTextD(int value) {
    static const int texts[] = {1203, 1195};
    // A given value is folded to 0 or 1 first, so any non-zero value reads as recruiting.
    return ruleText(value == -1 ? g_party.recruiting() : (value ? 1 : 0), texts, 2);
}

// ---- Relay requests ----

int sendBoardComment(const char* text) {
    if (!relayPartyReady()) return 0;
    uint8_t f[kBoardSettingsWithComment];
    // The frame carries mask, range and comment together, so the settings that do not change are
    // sent again from g_party.
    writeBoardSettings(f, g_party.m_relayPartyId, g_party.m_boardJobMask, g_party.m_boardLevelRange, text);
    return sendRelayFrame(f);
}

int sendBoardJobMask(uint32_t mask) {
    if (!relayPartyReady()) return 0;
    uint8_t f[kBoardSettingsShort];
    // With a null text the frame is the short form without a comment, which is why the smaller
    // buffer is enough. The stored mask is not changed here; storeBoardSettings does that.
    writeBoardSettings(f, g_party.m_relayPartyId, mask, g_party.m_boardLevelRange, nullptr);
    return sendRelayFrame(f);
}

int sendBoardLevelRange(uint16_t range) {
    if (!relayPartyReady()) return 0;
    uint8_t f[kBoardSettingsShort];
    writeBoardSettings(f, g_party.m_relayPartyId, g_party.m_boardJobMask, range, nullptr);
    return sendRelayFrame(f);
}

// Has no party test, because a player outside a party is the one who browses the board.
int sendBoardPageRequest(uint16_t entryId, int next) {
    uint8_t f[8];
    writeBoardPageRequest(f, entryId, next);
    return sendRelayFrame(f);
}

// ---- Server messages ----

void onPartyInfo(const PartyInfoRecord& r) {
    // Must be read before the count below is overwritten. A party is new when there was none
    // before and the last map change did not carry one over.
    const int newParty = g_party.m_memberCount == 0 && g_party.m_hadPartyBeforeMapLoad == 0;
    // Only the resend that follows the map change is the kept party.
    g_party.m_hadPartyBeforeMapLoad = 0;
    g_party.m_memberCount = r.memberCount;
    g_party.m_updateRequested = 0;
    g_party.m_instanceMap = r.instanceMap;
    // The low 20 bits come from the message, the bits above them are kept.
    g_party.m_rules = (g_party.m_rules & ~0xfffffu) | r.ruleBits;
    setRelayPartyId(r.relayPartyId);
    // While the hero stands on the party's instance map, the instance id becomes the door that
    // onPartyLeft later answers.
    if (g_party.m_instanceMap == s_hero.m_mapNumber)
        s_field.selectedObject = static_cast<uint16_t>(r.ruleBits & kRuleInstanceMask);
    copyTextDbcs(g_party.m_name, r.name, kPartyNameSize);
    resetPartyBoard();
    for (int i = 0; i < r.memberCount; ++i) {
        const PartyMemberEntry& e = r.members[i];
        setPartyMember(static_cast<uint16_t>(i), e.name, e.job, e.level, e.actorId, e.value40, newParty, e.value44,
                       e.value46, e.away, e.value42, e.value52);
    }
    // Blanks the slots past the count, so no one from an earlier, larger party remains there.
    for (int i = r.memberCount; i < kPartyMemberSlots; ++i) g_party.m_members[i] = PartyMember{};
    // A notice box replaces the chat line; a party that was only sent again gets neither.
    if (r.openNotice) {
        s_messageBox.open(fieldText(215), fieldText(213), boxCaption(kCaptionOk));
        s_messageBox.setButtonIds(-1, -1, -1);
    } else if (newParty) {
        fieldLog(fieldText(214, "s", g_party.m_name), kGreen);
    }
}

// Bit 0 marks an application to this party, which is listed without a box. Otherwise it is a
// question to the player, and bit 1 picks which pair of answer ids the box uses: flags 0 gives
// 1012 and 1014, flags 2 gives 1132 and 1133.
void onPartyRequest(const PartyRequestRecord& r) {
    if (r.flags & 1) {
        g_party.m_newApplication = 1;
        g_party.m_applications.add(r.name, r.job, r.level);
        // Leaves before s_pendingInviterName is written, so an application cannot change the name
        // an open box will answer to.
        return;
    }
    copyName(s_pendingInviterName, r.name);
    char text[256];
    formatMessage(text, sizeof text, 211, "ssd", r.name, jobName(r.job), static_cast<int>(r.level));
    s_messageBox.open(fieldText(210), text, boxCaption(kCaptionYes), boxCaption(kCaptionNo));
    if (r.flags & 2) s_messageBox.setButtonIds(1132, 1133, -1);
    else s_messageBox.setButtonIds(1012, 1014, -1);
}

void onPartyMemberJoined(const PartyMemberJoinedRecord& r) {
    addPartyMember(r.slot, r.name, r.job, r.level, r.actorId, r.value40, r.value44, r.value46, r.value42, r.value52);
    // addPartyMember refuses such a slot, so no joining line is printed for it.
    if (r.slot >= kPartyMemberSlots) return;
    if (!sameName(r.name, s_hero.m_name))
        fieldLog(fieldText(212, "ssd", r.name, jobName(r.job), static_cast<int>(r.level)), kWhite);
}

// Codes 0 and 1 remove a member, 2 hands over the lead and 3 marks a member as back online. The
// index refers to the list before the change.
void onPartyMemberChanged(const PartyMemberChangedRecord& r) {
    if (r.subCode > 3) return;
    if (r.index >= g_party.m_memberCount) {
        writeLog("party: member %u changed, the party has %u", r.index, g_party.m_memberCount);
        return;
    }
    switch (r.subCode) {
        case 0:
        case 1: {
            // When the player is the one removed, the whole record goes rather than one slot.
            if (sameKnownId(playerActorId(), g_party.m_members[r.index].m_actorId, kNoPartyActor)) {
                fieldLog(fieldText(216), kGreen);
                resetParty();
                s_field.selectedObject = kNoMapObject;
                return;
            }
            // Printed before the removal, which moves another member into this index.
            fieldLog(fieldText(217, "s", g_party.m_members[r.index].m_name), kGreen);
            removePartyMember(r.index);
            // One member left is no party: with two members and one leaving, the party ends here
            // without a further message.
            if (g_party.m_memberCount <= 1) {
                fieldLog(fieldText(227), kGreen);
                resetParty();
            } else {
                // The removal may have put someone else into slot 0, so the leader is named again.
                printLeader();
            }
            break;
        }
        case 2:
            makeLeader(r.index);
            printLeader();
            break;
        case 3: setMemberOffline(r.index, 0); break;
        default: break;
    }
}

void onPartyMemberInfo(const PartyMemberInfoRecord& r) {
    if (r.index >= g_party.m_memberCount) {
        writeLog("party: values of member %u, the party has %u", r.index, g_party.m_memberCount);
        return;
    }
    PartyMember& m = g_party.m_members[r.index];
    m.m_hpPercent = r.hpPercent;
    m.m_level = r.level;
    m.m_value44 = r.value44;
    m.m_value46 = r.value46;
    m.m_offline = r.away;
    m.m_value42 = r.value42;
    m.m_job = r.job;
    m.m_value52 = r.value52;
    // 0xffff means the message has no new value, and the old one stays.
    if (r.value40 != 0xffff) m.m_value40 = r.value40;
    // Taken before the promotion below: m refers to a slot, and after the swap slot 0 holds
    // another member.
    const uint16_t actorId = m.m_actorId;
    if (r.away && r.index == 0) {
        promoteOnlineLeader();
        printLeader();
    }
    // The player's own actor is left alone here.
    if (actorId < kActorLimit && actorId != playerActorId())
        if (cACTOR* a = getLiveActor(actorId)) {
            // The percentage is turned into the actor's own scale: 45 with a maximum of 2000 sets
            // 900. The product is taken in 64 bits so that it cannot overflow.
            a->setHP(static_cast<int32_t>(int64_t{r.hpPercent} * a->m_iMaxHP / 100));
            a->m_wLevel = r.level;
        }
}

// resetParty does not touch selectedObject, so it is still there to be answered. It is cleared
// after the answer, so a second leave message sends nothing.
void onPartyLeft() {
    if (g_party.m_memberCount != 0) fieldLog(fieldText(227), kGreen);
    resetParty();
    if (s_field.selectedObject != kNoMapObject) s_agent.sendDeferredReply(s_field.selectedObject);
    s_field.selectedObject = kNoMapObject;
}

// Each rule is compared with the stored value to announce only what changed, so the new bits may
// be stored only after all four comparisons.
void onPartyRulesChanged(const PartyRulesRecord& r) {
    if (r.ruleA != g_party.ruleA()) fieldLog(fieldText(1200, "s", getPartyOptionTextA(r.ruleA)), kWhite);
    if (r.ruleB != g_party.ruleB()) fieldLog(fieldText(1199, "s", getPartyOptionTextB(r.ruleB)), kWhite);
    if (r.ruleC != g_party.ruleC()) fieldLog(fieldText(1201, "s", getPartyOptionTextC(r.ruleC)), kWhite);
    if (r.recruiting != g_party.recruiting())
        fieldLog(fieldText(1204, "s", getPartyOptionTextD(r.recruiting)), kWhite);
    // Packs ten bits: A from bit 0, B from bit 3, C from bit 6 and recruiting in bit 9. A = 2, B =
    // 1, C = 0 with recruiting on gives 2 + 8 + 512 = 522, which is then shifted into place
    // without disturbing the other bits.
    const uint32_t bits = uint32_t{r.ruleA} | uint32_t{r.ruleB} << 3 | uint32_t{r.ruleC} << 6 |
                          uint32_t{r.recruiting} << 9;
    g_party.m_rules = (g_party.m_rules & ~(0x3ffu << kRuleAShift)) | bits << kRuleAShift;
}

// Health arrives as a maximum and a fraction in 60000ths: a maximum of 4000 with 30000 gives 2000
// hit points and 50 percent. The maximum is set before setHP so that the new value is measured
// against it.
void onActorGaugeUpdate(const ActorGaugeRecord& r) {
    if (r.actorIndex >= kActorLimit || r.actorIndex == playerActorId()) return;
    cACTOR* a = getLiveActor(r.actorIndex);
    if (!a) return;
    a->m_iMaxHP = static_cast<int32_t>(r.maxHealth);
    a->setHP(static_cast<int32_t>(uint64_t{r.maxHealth} * r.fraction / 60000));
    // The member is found by the actor's name, so the party gauge follows even if the member
    // record has no current actor id.
    if (PartyMember* m = getPartyMemberByName(a->m_szName))
        m->m_hpPercent = static_cast<uint16_t>(uint32_t{r.fraction} * 100 / 60000);
}

void onPartyInvitation(const PartyInvitationRecord& r) {
    copyName(s_pendingInviterName, r.name);
    char text[1024];
    char line[512];
    formatMessage(text, sizeof text, 237, "sds", r.name, static_cast<int>(r.level), jobName(r.job));
    // Each append is limited to the room left less one byte, which strncat needs for the
    // terminator.
    std::strncat(text, "\n", sizeof text - std::strlen(text) - 1);
    formatMessage(line, sizeof line, 1472, "dd", static_cast<int>(r.memberCount), static_cast<int>(r.averageLevel));
    std::strncat(text, line, sizeof text - std::strlen(text) - 1);
    std::strncat(text, "\n", sizeof text - std::strlen(text) - 1);
    const char* label = messageText(1198);
    std::strncat(text, label ? label : "", sizeof text - std::strlen(text) - 1);
    formatText(line, sizeof line, " <c:LTGREEN>[%s]<n>", "s", getPartyOptionTextC(r.ruleC));
    std::strncat(text, line, sizeof text - std::strlen(text) - 1);
    // A full buffer can cut a multi-byte character in two, so the text is ended again at a
    // character boundary.
    text[charBoundary(text, static_cast<int>(std::strlen(text)))] = 0;
    s_messageBox.open(fieldText(1988), text, boxCaption(kCaptionYes), boxCaption(kCaptionNo));
    s_messageBox.setButtonIds(1120, 1121, -1);
}

// Empties the table and marks each row unused with kPartyNone as its group. The chat line comes
// only when the first word is 0; resetPartyInfo passes 1 to stay silent.
void onGroupListReset(const GroupListWordsRecord& r) {
    g_partyGroups.m_active = 0;
    g_partyGroups.m_groupCount = 0;
    g_partyGroups.m_hoverGroup = kPartyNone;
    g_partyGroups.m_hoverRow = kPartyNone;
    for (auto& group : g_partyGroups.m_groups)
        for (PartyGroupEntry& e : group) {
            e = PartyGroupEntry{};
            e.m_group = kPartyNone;
        }
    if (r.first == 0) fieldLog(fieldText(1989), kYellow);
}

void onGroupListStatus(const GroupListWordsRecord& r) {
    if (r.first == 0) return;
    // A count the table cannot hold is refused whole, leaving the state as it was.
    if (r.second > kPartyGroupCount) {
        writeLog("party groups: %u groups, the table holds %d", r.second, kPartyGroupCount);
        return;
    }
    g_partyGroups.m_active = 1;
    g_partyGroups.m_groupCount = r.second;
}

namespace {
// Does no range check of its own; group and row must lie inside the table.
void writeGroupRow(uint16_t group, int row, const GroupRow& src) {
    PartyGroupEntry& e = g_partyGroups.m_groups[group][row];
    e.m_group = group;
    copyName(e.m_name, src.name);
    e.m_value = src.value;
    e.m_value2 = src.value2;
}
}  // namespace

void onGroupListRows(const GroupListRowsRecord& r) {
    if (r.group >= kPartyGroupCount) {
        writeLog("party groups: group %u past the table", r.group);
        return;
    }
    // Fills the group from row 0 up; rows past the count keep what they held.
    for (int i = 0; i < r.count; ++i) writeGroupRow(r.group, i, r.rows[i]);
}

void onGroupListRow(const GroupListRowRecord& r) {
    if (r.group >= kPartyGroupCount || r.row >= kPartyGroupRows) {
        writeLog("party groups: row %u of group %u past the table", r.row, r.group);
        return;
    }
    writeGroupRow(r.group, r.row, r.entry);
}

void setPartyInstance(uint16_t instanceId, uint16_t instanceMap) {
    // Replaces only the instance bits, so the party's rules in the same word survive.
    g_party.m_rules = (g_party.m_rules & ~kRuleInstanceMask) | (instanceId & kRuleInstanceMask);
    g_party.m_instanceMap = instanceMap;
}

void resetPartyForMap() {
    const uint32_t had = g_party.m_memberCount != 0 ? 1 : 0;
    resetParty();
    // Set after resetParty, which clears this flag. The next onPartyInfo reads it to tell a kept
    // party from a new one.
    g_party.m_hadPartyBeforeMapLoad = had;
}

void requestPartyStateIfOutside() {
    if (!isPlayerOutsideParty()) return;
    g_party.m_updateRequested = 1;
    s_agent.requestPartyUpdate();
}

// ---- Installation ----

namespace {

// Joins a decoder and a handler into one plain function that fits the handler table. A frame the
// decoder rejects is dropped and the handler never sees a partly filled record.
template <typename Record, bool (*decode)(const uint8_t*, Record&), void (*apply)(const Record&)>
void decodeThen(const uint8_t* frame) {
    Record r;
    if (decode(frame, r)) apply(r);
}

void onPartyLeftFrame(const uint8_t*) { onPartyLeft(); }

uint16_t leaderActor() { return g_party.m_memberCount ? g_party.m_members[0].m_actorId : kNoPartyActor; }

// An actor that appears may have a new id, so the member is found by name and given the id.
void actorArrived(const char* name, uint16_t actorId) {
    if (PartyMember* m = getPartyMemberByName(name)) m->m_actorId = actorId;
}

void actorGone(uint16_t actorId) {
    // The id is dropped when the actor goes, since it may later be given to someone else.
    if (PartyMember* m = findPartyMemberByActorId(actorId)) m->m_actorId = kNoPartyActor;
}

}  // namespace

void installPartyInfo() {
    // Runs before the hooks are set, so the first message meets an empty party.
    resetPartyInfo();
    PacketHandler* f = s_partyServices.forwards;
    f[kForwardPartyInfo] = decodeThen<PartyInfoRecord, decodePartyInfo, onPartyInfo>;
    f[kForwardPartyRequest] = decodeThen<PartyRequestRecord, decodePartyRequest, onPartyRequest>;
    f[kForwardPartyMemberJoined] = decodeThen<PartyMemberJoinedRecord, decodePartyMemberJoined, onPartyMemberJoined>;
    f[kForwardPartyMemberChanged] =
        decodeThen<PartyMemberChangedRecord, decodePartyMemberChanged, onPartyMemberChanged>;
    f[kForwardPartyMemberInfo] = decodeThen<PartyMemberInfoRecord, decodePartyMemberInfo, onPartyMemberInfo>;
    f[kForwardPartyLeft] = onPartyLeftFrame;
    f[kForwardPartyRulesChanged] = decodeThen<PartyRulesRecord, decodePartyRules, onPartyRulesChanged>;
    f[kForwardActorGaugeUpdate] = decodeThen<ActorGaugeRecord, decodeActorGauge, onActorGaugeUpdate>;
    f[kForwardPartyInvitation] = decodeThen<PartyInvitationRecord, decodePartyInvitation, onPartyInvitation>;
    f[kForwardGroupListStatus] = decodeThen<GroupListWordsRecord, decodeGroupListWords, onGroupListStatus>;
    f[kForwardGroupListRows] = decodeThen<GroupListRowsRecord, decodeGroupListRows, onGroupListRows>;
    f[kForwardGroupListRow] = decodeThen<GroupListRowRecord, decodeGroupListRow, onGroupListRow>;
    f[kForwardGroupListReset] = decodeThen<GroupListWordsRecord, decodeGroupListWords, onGroupListReset>;

    // The hook passes the records first and storeBoardPage takes the count first, hence the
    // wrapper.
    s_netServices.setPartyList = [](const uint8_t* records, uint16_t count) { storeBoardPage(count, records); };
    s_netServices.heroPartyId = [] { return uint32_t{s_hero.m_relayPartyId}; };
    s_netServices.setPartyValues = [](uint16_t range, uint32_t mask) { storeBoardSettings(range, mask); };
    s_netServices.setPartyText = storeBoardComment;
    s_netServices.setPartyInstance = setPartyInstance;

    s_hudBarHooks.partyPending = [] { return hasNewApplication() ? 1 : 0; };
    s_panelHooks.partyLeaderActor = leaderActor;
    s_panelHooks.partyRules = [] { return g_party.m_rules; };
    s_panelHooks.partyActorArrived = actorArrived;
    s_panelHooks.partyActorGone = actorGone;
    s_panelHooks.partyHoveredActor = getSelectedMemberActorId;
    s_panelHooks.resetParty = resetParty;
    s_panelHooks.setPartyName = setPartyName;
    s_panelHooks.sendBoardLevelRange = sendBoardLevelRange;
    s_panelHooks.sendBoardComment = sendBoardComment;
    s_panelHooks.setPartyMemberHp = [](uint16_t actorId, int percent) {
        if (PartyMember* m = findPartyMemberByActorId(actorId)) m->m_hpPercent = static_cast<uint16_t>(percent);
    };
}

void resetPartyInfo() {
    g_party = PartyInfo{};
    g_party.m_hoverCompanion = kPartyNone;
    g_party.m_hoverSummon = kPartyNone;
    // Row 0 is a real row, so no hover has to be -1 rather than the cleared value.
    g_party.m_boardHover = -1;
    g_party.m_applications.m_hover = -1;
    resetParty();
    resetPartyBoard();
    onGroupListReset(GroupListWordsRecord{1, 0});
    std::memset(s_pendingInviterName, 0, sizeof s_pendingInviterName);
    s_field.selectedObject = kNoMapObject;
}
