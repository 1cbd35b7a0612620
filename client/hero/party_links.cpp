/*
 * Carries out the party, friend, quest-end and title messages on the hero and shows their results.
 * installPartyLinks puts the handlers into s_partyServices, and the message code then calls them
 * with decoded records. Most of them pick a text by the record's code, and those that change the
 * hero also tell the panels or other listeners where a hook is set. A friend invitation takes two
 * steps: its handler keeps the inviter's name and opens a box, and answerFriendInvitation later
 * sends the reply and forgets the name.
 */
#include "client/hero/party_links.h"

#include <cstring>

#include "client/field/field_messages.h"
#include "client/field/open_panel.h"
#include "client/hero/hero_notice_steps.h"
#include "client/hero/title_manager.h"
#include "client/net/agent.h"
#include "client/data/quest_table.h"
#include "client/net/messages/party_messages.h"
#include "client/net/net_services.h"
#include "client/state/party_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/text_bytes.h"

namespace {

constexpr uint32_t kGreen = 0x00ff00;
constexpr uint32_t kYellow = 0x00ffff;
constexpr uint32_t kWhite = 0xffffff;

constexpr uint16_t kPartyDissolved = 7;
constexpr int kTextPartyNamed = 218;
constexpr int kTextPartyNotice = 301;
constexpr int kTextFriendRemovedBox = 1046;
constexpr int kTextInviteTitle = 424, kTextInvite = 423;
constexpr int kFriendListFull = 1;
constexpr int kTextFriendListFull = 388, kTextFriendListed = 387;
constexpr int kTextFriendAdded = 1406, kTextFriendAddedBack = 1385;
constexpr int kTextQuestEndRefused = 439;
constexpr int kTextQuestEnded = 438;
constexpr int kTextTitleGained = 411, kTextTitleLost = 412;
// Marks an empty title slot; onTitleLost writes it with level 0.
constexpr uint8_t kNoTitle = 255;
constexpr uint16_t kFriendOfflineBit = 0x100;

// Party result codes 0..19 and their notices.
constexpr int kPartyResultTexts[] = {241, 242, 243, 244, 245, 246, 247, 248, 249, 250,
                                     251, 252, 253, 254, 255, 420, 691, 1175, 1182, 1271};

// Holds the inviter's name while an invitation awaits its answer; a zero first byte means none is
// pending.
char s_friendInviter[kSocialNameSize] = {};

void onPartyResult(const PartyCodeRecord& r) {
    if (const int text = partyResultText(r.code)) showPlayerNotice(text);
    // Code 7 shows text 248 like any other result, then also clears the party panel and gives the
    // relay 0xffff as the party id.
    if (r.code == kPartyDissolved) {
        if (s_panelHooks.resetParty) s_panelHooks.resetParty();
        setRelayPartyId(0xffff);
    }
}

void onPartyNamed(const PartyNameRecord& r) {
    // The party record keeps the name and prints the line itself.
    if (s_panelHooks.setPartyName) s_panelHooks.setPartyName(r.name);
    else fieldLog(fieldText(kTextPartyNamed, "s", r.name), kGreen);
}

void onPartyNotice(const PartyCodeRecord& r) {
    if (r.code == 0) showPlayerNotice(kTextPartyNotice);
}

// The server took the friend off its list: the hero's list and the relay follow, and the
// server hears whether that worked (0) or not (1).
void onFriendRemoved(const SocialNameRecord& r) {
    // When the hero has no such friend to remove, the server gets a 1 and the player sees neither
    // a box nor a refreshed list.
    if (!s_hero.removeFriend(r.name)) {
        s_agent.sendFriendAddedAnswer(r.name, 1);
        return;
    }
    s_agent.sendFriendAddedAnswer(r.name, 0);
    if (s_panelHooks.refreshFriendList) s_panelHooks.refreshFriendList();
    fieldBox(fieldText(kTextFriendRemovedBox, "ss", r.name, r.name));
}

void onFriendLine(const FriendLineRecord& r) {
    switch (r.kind) {
        case 0: fieldLog(fieldText(1045, "s", r.name), kGreen); break;
        case 1: fieldLog(fieldText(1044, "s", r.name), kYellow); break;
        case 2: fieldLog(fieldText(1043, "s", r.name), kYellow); break;
        default: break;
    }
}

// Dropped while another box is up: the box would replace the one the player is answering.
void onFriendInvitation(const SocialNameRecord& r) {
    if (s_messageBox.m_bActive) return;
    // The name is copied because the player answers after this call has returned, when the record
    // may be gone.
    copyTextDbcs(s_friendInviter, r.name, sizeof s_friendInviter);
    s_messageBox.open(fieldText(kTextInviteTitle), fieldText(kTextInvite, "s", r.name), boxCaption(kCaptionYes),
                      boxCaption(kCaptionNo));
    // These ids come back as answerId in answerFriendInvitation, which tells them from the answers
    // of other boxes.
    s_messageBox.setButtonIds(kAnswerFriendInviteAccept, kAnswerFriendInviteRefuse, -1);
}

void onFriendAdded(const FriendAddRecord& r) {
    switch (r.code) {
        // Codes 0 and 4 both add the friend; they differ in the text shown, and a failed add is
        // reported to the player for code 0 alone.
        case 0:
        case 4: {
            // The group bits go in whole, and bit 0x100 also sets the offline argument: 0x103
            // passes 0x103 and 1. A result of 0 means added, 1 a full list, and other values show
            // the already-listed text.
            const int added = s_hero.addFriendEntry(r.name, r.groupBits, (r.groupBits & kFriendOfflineBit) ? 1 : 0);
            if (added == 0) {
                if (s_panelHooks.refreshFriendList) s_panelHooks.refreshFriendList();
                fieldLog(fieldText(r.code == 0 ? kTextFriendAdded : kTextFriendAddedBack, "s", r.name), kWhite);
            } else if (r.code == 0) {
                showPlayerNotice(added == kFriendListFull ? kTextFriendListFull : kTextFriendListed);
            }
            break;
        }
        case 1: showPlayerNotice(421); break;
        case 2: showPlayerNotice(422); break;
        case 3: showPlayerNotice(420); break;
        default: break;
    }
}

void onQuestEnded(const QuestEndRecord& r) {
    if (r.code == 0) {
        // A slot without a quest (or outside the slots) changes nothing.
        const QuestRecord* quest = s_hero.getQuestRecord(r.slot);
        if (!quest) return;
        char name[65];  // the name field runs up to the scripts at 66
        copyTextDbcs(name, quest->name(), sizeof name);
        fieldLog(fieldText(kTextQuestEnded, "s", name), kWhite);
        // Ending the slot clears its active bit, after which getQuestRecord returns null, so the
        // record is fetched and its name printed first. The listeners run afterwards and find the
        // slot already free.
        s_hero.endQuestSlot(r.slot);
        if (s_netServices.questsChanged) s_netServices.questsChanged();
        return;
    }
    if (r.code == 1) fieldLog(fieldText(kTextQuestEndRefused), kWhite);
}

// The title named by a change, or null when the slot or the id is outside the tables.
const TitleRecord* changedTitle(const TitleChangeRecord& r, char name[33]) {
    // The slot test here is what lets the callers index m_titles directly. The name buffer is
    // filled just when a title is found, so callers must check the result before reading it.
    if (r.slot >= kHeroTitles) return nullptr;
    const TitleRecord* title = s_titleManager.getTitle(r.titleId);
    if (title) title->name(name);
    return title;
}

void onTitleGained(const TitleChangeRecord& r) {
    char name[33];
    if (!changedTitle(r, name)) return;
    s_hero.m_titles[r.slot] = TitleEntry{r.titleId, r.level};
    // The recompute follows the stored entry so that it works from the new title.
    s_hero.recomputeStats(1, 0, 1);
    fieldLog(fieldText(kTextTitleGained, "ds", static_cast<int>(r.level), name), kWhite);
}

void onTitleLost(const TitleChangeRecord& r) {
    char name[33];
    if (!changedTitle(r, name)) return;
    fieldLog(fieldText(kTextTitleLost, "ds", static_cast<int>(r.level), name), kWhite);
    s_hero.m_titles[r.slot] = TitleEntry{kNoTitle, 0};
}

}  // namespace

int partyResultText(uint16_t code) {
    // The table has 20 entries, so code 16 gives 691, while code 20 and above give 0, which
    // onPartyResult takes as nothing to show.
    return code < std::size(kPartyResultTexts) ? kPartyResultTexts[code] : 0;
}

int answerFriendInvitation(int answerId) {
    if (!s_friendInviter[0]) return 0;
    // An answer from another box returns 0 and leaves the invitation pending.
    if (answerId != kAnswerFriendInviteAccept && answerId != kAnswerFriendInviteRefuse) return 0;
    // The message's own layout says 1 accepts and 0 refuses; the server reads it so.
    s_agent.sendFriendInviteAnswer(answerId == kAnswerFriendInviteAccept ? 1 : 0, s_friendInviter);
    // Cleared after the send, which still needs the name; a second answer then returns 0 and sends
    // nothing.
    s_friendInviter[0] = 0;
    return 1;
}

// Points at the live buffer, whose text changes with the next invitation or answer, so a caller
// that needs the name longer must copy it.
const char* pendingFriendInviter() { return s_friendInviter; }

void installPartyLinks() {
    PartyServices& sv = s_partyServices;
    sv.partyResult = onPartyResult;
    sv.partyNamed = onPartyNamed;
    sv.partyNotice = onPartyNotice;
    sv.friendRemoved = onFriendRemoved;
    sv.friendLine = onFriendLine;
    sv.friendInvitation = onFriendInvitation;
    sv.friendAdded = onFriendAdded;
    sv.questEnded = onQuestEnded;
    sv.titleGained = onTitleGained;
    sv.titleLost = onTitleLost;
    // Installing again also drops an invitation still waiting for its answer.
    s_friendInviter[0] = 0;
}
