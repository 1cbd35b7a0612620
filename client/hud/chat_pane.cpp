// Incoming chat lines and whisper results, the tabs with their unread marks and the replay
// of the store into the pane.
#include "client/hud/chat_pane.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/hud/chat_history.h"
#include "client/hud/forbidden_words.h"
#include "client/hud/notice_banner.h"
#include "client/hud/server_notice.h"
#include "client/net/messages/chat_messages.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "engine/core/byte_order.h"
#include "engine/core/strings.h"
#include "engine/core/text_bytes.h"
#include "engine/ui/font_slots.h"

cTEXTLINES s_chatLog;
// The source the visible log is rebuilt from: s_chatLog holds just what the current tab shows,
// while lines hidden by the tab wait here until refreshChatView replays them.
cTEXTLINES s_chatStore;
cTEXT s_chatText;
// Only colour tags and "<n>" take effect in chat lines: whatever a player types stays text.
static const bool s_chatTextRestricted = (s_chatText.m_bColourOnly = 1, true);
int s_chatMode = kChatTabAll;
int s_chatUnread[kChatTabCount] = {};
cBUTTONGROUP s_chatTabs;
cBUTTONGROUP s_chatSizeButtons;
cBUTTONGROUP s_chatOptionSwitch;
cSCROLLBAR s_chatScrollBar;
cSTRLIST s_whisperPartners[kWhisperServerLists];
// One cursor serves the lists of all servers, so it can lie beyond the end of the current list;
// takeWhisperPartner checks it before use.
int s_whisperCursor = 0;
char s_lastWhisperFrom[kChatPaneNameSize] = {};
int s_restrictedField = 0;
int s_chatHidden = 0;

// These accessors return references into the config record, so assigning through them changes the
// setting itself. The pane size also carries kChatPaneHiddenBit, so code that writes a size must
// mind that bit.
int& chatPaneSize() { return s_clientConfig.chatMode; }
int& chatBackground() { return s_clientConfig.translucentChat; }
uint16_t& whispersEverywhere() { return s_clientConfig.chatOption22; }
uint16_t& showShouts() { return s_clientConfig.chatOption23; }

int isChatPaneHidden() { return (chatPaneSize() & kChatPaneHiddenBit) != 0; }

// The marks are stored in reverse tab order: with four tabs, tab 1 is slot (4 - 1) - 1 = 2. Go
// through this function and not the array, or the wrong tab blinks. The mask keeps a tab number
// within 0 to 3.
int& chatUnread(int tab) { return s_chatUnread[(kChatTabCount - 1) - (tab & 3)]; }

namespace {

// Red sits in the low byte, the 0xBBGGRR order of the notice colours: rgb(255, 180, 0) gives
// 0x00B4FF.
constexpr uint32_t rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}

constexpr int kTextStaffPrefix = 345;
constexpr int kTextFriendPrefix = 393;
constexpr int kTextWhisperUnknown = 193;
constexpr int kTextWhisperRefused = 194;
constexpr int kTextWhisperFailed = 346;
constexpr int kTextNoGuild = 392;
constexpr int kPrivilegeUnfiltered = 3;
constexpr int kBannerSeconds = 30;
// Fills the 11 actor bits of a replayed line's word, as the replay passes on no speaker index.
// Captions are set for live lines only, so the actor looked up from it is not used.
constexpr int kReplayActorIndex = 0x7ff;
constexpr char kGrowl[] = "\xc5\xa9\xb8\xa3\xb8\xaa";  // 크르릉

constexpr uint32_t kRed = rgb(255, 0, 0);

// What the type slot means depends on the kind slot: a chat line's six-bit type with its staff
// bit, a whisper's result code, or the notice value that goes back to showServerNotice.
enum StoreExtra : int { kStoreTab = 0, kStoreType = 1, kStoreKind = 2 };

// A missing table text becomes an empty string, so it can go to a %s; addChatLine then drops a
// line made of nothing else.
const char* textOr(int number) {
    const char* t = messageText(number);
    return t ? t : "";
}

// A pane line: formatted, then cut on a character boundary to the pane's column.
void formatLine(char* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// `out` must hold kChatLogTextSize bytes. vsnprintf counts bytes and could split a two-byte
// character, so it writes to a buffer twice as large and leaves the real cut to copyTextDbcs.
void formatLine(char* out, const char* format, ...) {
    char wide[kChatLogTextSize * 2];
    va_list args;
    va_start(args, format);
    std::vsnprintf(wide, sizeof wide, format, args);
    va_end(args);
    copyTextDbcs(out, wide, kChatLogTextSize);
}

// "<b" and "<s:" would turn into bold and size tags in other text objects that show a
// stored line; "[b" and "[s:" read the same (the match ignores case). The replacements keep the
// length, so the line's own buffer is the capacity.
void disarmTags(char* text, int capacity) {
    replaceText(text, text, "<b", "[b", capacity);
    replaceText(text, text, "<s:", "[s:", capacity);
}

void showSpeech(cACTOR* speaker, const char* text) {
    if (!speaker) return;
    setCaption(*speaker, text, kChatCaptionValue);
}

void rememberWhisperer(const char* name) {
    copyTextDbcs(s_lastWhisperFrom, name, sizeof s_lastWhisperFrom);
    // Server numbers from 100 on have no list: their whisperers are not kept.
    if (s_chosenServerId < 0 || s_chosenServerId >= kWhisperServerLists) return;
    cSTRLIST& list = s_whisperPartners[s_chosenServerId];
    // A name already listed is not added again, so a frequent whisperer takes one step when the
    // partners are cycled.
    if (list.find(name) < 0) list.add(name);
}

struct Visibility {
    bool normal, whisper, party, guild;
};

// Staff lines pass on every tab, even in a restricted field. For others the tab decides: on the
// party tab party lines show, normal and guild lines do not, and whispers do only if
// whispersEverywhere is set.
Visibility visibilityFor(bool staff) {
    const int tab = s_chatMode;
    if (staff) return {true, true, true, true};
    if (s_restrictedField || isChatPaneHidden()) return {false, false, false, false};
    return {tab == kChatTabAll, whispersEverywhere() || tab == kChatTabWhisper,
            tab == kChatTabAll || tab == kChatTabParty, tab == kChatTabGuild};
}

struct Speaker {
    const char* name;
    bool own, friendly, staff;
};

// The line of a normal, party or guild message; colours by speaker as the pane shows them.
void formatTalk(char* line, const Speaker& s, const char* text, uint32_t ownColour, uint32_t colour,
                uint32_t* outColour) {
    // Own is tested before friendly, so the player's own name keeps its own colours even if it
    // also counts as a friend.
    if (s.own) {
        formatLine(line, "<c:LTGREEN>%s<n> %s", s.name, text);
        *outColour = ownColour;
    } else if (s.friendly) {
        formatLine(line, "%s<c:GREEN>%s<n> %s", textOr(kTextFriendPrefix), s.name, text);
        *outColour = colour;
    } else {
        formatLine(line, "<c:GREEN>%s<n> %s", s.name, text);
        *outColour = colour;
    }
}

}  // namespace

void addChatLine(uint32_t colour, const char* text, const char* name) {
    // Lines that come before the log has its storage are dropped here; those already put in the
    // store appear at the next refreshChatView.
    if (!text || !text[0] || !s_chatLog.m_pStorage) return;
    s_chatLog.AddLine(colour, text, 0);
    s_chatLog.SetColumnText(1, name ? name : "", 0);
    s_chatLog.Commit();
    // The scroll bar copies the log's row count and position, so it is set after Commit has taken
    // the new line in.
    s_chatScrollBar.SetRange(s_chatLog.m_iTotalRows, s_chatLog.m_iVisibleRows);
    s_chatScrollBar.SetScroll(s_chatLog.m_iPosition);
}

bool liveChatLineFits(size_t nameLength, size_t textLength) {
    return nameLength <= kChatNameMax && textLength <= kChatTextMax;
}

// Bits 0 to 10 of `word` are the speaker's actor index and bits 22 to 27 the line's type. A live
// line is filtered, stored, recorded and perhaps shown; a replayed one is only formatted and shown
// again. Marked names are checked in both cases, so a player's older lines vanish at the first
// rebuild after being marked.
void onChatMessage(uint32_t word, const char* name, const char* text, int replaying) {
    if (!name) name = "";
    if (!text) text = "";
    cACTOR* speaker = getLiveActor(static_cast<int>(word & 0x7ff));

    char body[kChatCleanSize];
    if (!replaying) {
        if (!liveChatLineFits(strnlen(name, kChatPaneNameSize), strnlen(text, kChatCleanSize))) return;
        char raw[kChatCleanSize];
        copyTextDbcs(raw, text, sizeof raw);
        disarmTags(raw, sizeof raw);
        // The privilege tested is that of the receiving player, not the speaker's. A line caught
        // here is gone before it is stored, so no tab, history or unread mark shows it.
        if (s_hero.m_privilege < kPrivilegeUnfiltered && containsTableWord(raw, kForbiddenWordSlot)) return;
        if (!cleanChatText(raw, body)) return;
    } else {
        // What this function stores is the body after filtering and cleaning, so a replay does not
        // repeat those steps.
        copyTextDbcs(body, text, sizeof body);
        disarmTags(body, sizeof body);
    }
    char speakerName[kChatPaneNameSize];
    copyTextDbcs(speakerName, name, sizeof speakerName);

    Speaker s{speakerName, compareTextNoCase(speakerName, s_hero.m_name) == 0, false, false};
    // The names the player marked are the ones the chat ignores.
    if (s_actorManager.isMarkedName(speakerName)) return;
    s.friendly = s_hero.isFriend(speakerName) != 0;

    const int fullType = static_cast<int>((word >> 22) & 0x3f);
    s.staff = (fullType & kChatStaffBit) != 0;
    // Taking the staff bit off lets staff and player lines share the cases below. The store gets
    // fullType, so a replay still knows a staff line.
    const int type = s.staff ? fullType - kChatStaffBit : fullType;

    // Done before the visibility is worked out and before this line is stored: setChatMode counts
    // on unhiding to redraw the view, and a line already stored would then appear twice.
    if (s.staff && isChatPaneHidden() && !replaying) toggleChatPaneHidden();
    const Visibility v = visibilityFor(s.staff);

    char line[kChatLogTextSize];
    uint32_t colour = 0;
    const char* nameColumn = speakerName;
    int storeTab = 0, historyKind = 0, unreadTab = 0;
    // The cases fill these for the common tail: `shows` puts the line in the pane now, `stored`
    // keeps it for later rebuilds, `recorded` adds it to the chat history.
    bool shows = false, recorded = true, stored = true;
    switch (type) {
        case kChatNormal:
            shows = v.normal;
            if (s.staff) {
                formatLine(line, "%s<c:BTBLUE>%s<n> %s", textOr(kTextStaffPrefix), speakerName, body);
                colour = rgb(180, 180, 255);
                nameColumn = nullptr;
            } else {
                formatTalk(line, s, body, rgb(255, 255, 255), rgb(200, 200, 200), &colour);
            }
            break;
        case kChatWhisper:
            shows = v.whisper;
            storeTab = unreadTab = kChatTabWhisper;
            historyKind = kHistoryWhisperReceived;
            colour = rgb(0, 255, 255);
            if (s.staff) {
                formatLine(line, "%s<c:LTYELLOW>%s<n> %s", textOr(kTextStaffPrefix), speakerName, body);
                nameColumn = nullptr;
            } else if (s.friendly) {
                formatLine(line, "<c:WHITE>from %s<c:LTYELLOW>%s<n> %s", textOr(kTextFriendPrefix), speakerName,
                           body);
            } else {
                formatLine(line, "<c:WHITE>from <c:LTYELLOW>%s<n> %s", speakerName, body);
            }
            break;
        case kChatParty:
            shows = v.party;
            storeTab = unreadTab = kChatTabParty;
            historyKind = kHistoryParty;
            formatTalk(line, s, body, rgb(255, 113, 255), rgb(255, 113, 255), &colour);
            break;
        case kChatGuild:
            // A player's guild line shows on the guild tab alone; elsewhere it is stored and marks
            // that tab unread.
            shows = v.guild;
            storeTab = unreadTab = kChatTabGuild;
            historyKind = kHistoryGuild;
            formatTalk(line, s, body, rgb(255, 180, 0), rgb(200, 140, 0), &colour);
            break;
        case kChatShout:
            shows = v.normal && showShouts();
            historyKind = kHistoryShout;
            // With shouts switched off a shout is not stored, so switching them on later does not
            // bring it back. Staff shouts still enter the history, though the pane does not show
            // them either.
            stored = showShouts() != 0;
            recorded = s.staff || showShouts();
            if (s.staff) {
                formatLine(line, "<c:LTYELLOW><!>%s<c:BTBLUE>%s<n> %s", textOr(kTextStaffPrefix), speakerName, body);
                colour = rgb(180, 180, 255);
                nameColumn = nullptr;
            } else if (s.own) {
                formatLine(line, "<c:LTYELLOW><!><n><c:LTGREEN>%s<n> %s", speakerName, body);
                colour = rgb(255, 255, 255);
            } else if (s.friendly) {
                formatLine(line, "<c:LTYELLOW><!>%s<c:BTBLUE>%s<n> %s", textOr(kTextFriendPrefix), speakerName, body);
                colour = rgb(200, 200, 200);
            } else {
                formatLine(line, "<c:LTYELLOW><!><n><c:GREEN>%s<n> %s", speakerName, body);
                colour = rgb(200, 200, 200);
            }
            break;
        case kChatBanner:
            // Banners are not put in the store here, and the replay guard keeps a rebuild from
            // raising one again.
            if (!replaying) showNoticeBanner(body, kBannerSeconds, 1, -1, -1);
            return;
        case kChatGrowl:
            // Neither stored nor recorded, so this line disappears at the next rebuild.
            addChatLine(kRed, kGrowl, nullptr);
            return;
        case kChatAnnounceNamed:
        case kChatAnnounce:
            // Announcements skip the visibility rules and the common tail: they unhide the pane,
            // show on whichever tab is open, and leave no unread mark or history entry.
            if (isChatPaneHidden() && !replaying) toggleChatPaneHidden();
            if (!replaying) {
                storeChatLine(speakerName, body, kChatTabAll, fullType, kChatRecordLine, -1);
                if (type == kChatAnnounce && speaker && speaker->m_wKind == 0) showSpeech(speaker, body);
            }
            if (type == kChatAnnounceNamed) {
                formatLine(line, "<c:LTYELLOW><!><n><c:CTBLUE>%s<n> %s", speakerName, body);
            } else {
                formatLine(line, "<c:CTBLUE>%s<n> %s", speakerName, body);
                nameColumn = nullptr;
            }
            addChatLine(rgb(80, 160, 255), line, nameColumn);
            return;
        default:
            return;
    }

    if (!replaying) {
        if (stored) storeChatLine(speakerName, body, storeTab, fullType, kChatRecordLine, -1);
        if (recorded) s_chatHistory.addLine(speakerName, body, historyKind);
        // The caption over the speaker is set before the visibility check, so normal speech
        // appears in the field even when the tab or a hidden pane keeps it out of the log.
        if (type == kChatNormal) showSpeech(speaker, body);
        if (!shows) {
            // For example, a party line arriving on the guild tab is stored, marks the party tab
            // and stops here.
            if (stored) chatUnread(unreadTab) = 1;
            return;
        }
        // Reached only by whispers that are shown, so one held back by the tab or a hidden pane
        // does not change the reply name or the partner list.
        if (type == kChatWhisper) rememberWhisperer(speakerName);
    } else if (!shows) {
        return;
    }
    addChatLine(colour, line, nameColumn);
}

// Result 0 means the whisper went out, 1 an unknown name, 2 a refusal and 3 a failure. The code is
// stored as the record's type, so a replay takes the same branch. Failures show on any tab, even
// with the pane hidden; only a sent whisper follows the tab and enters the history.
void onWhisperResult(int result, const char* name, const char* text, int replaying) {
    if (!name) name = "";
    if (!text) text = "";
    char addressee[kChatPaneNameSize];
    copyTextDbcs(addressee, name, sizeof addressee);
    char body[kChatCleanSize];
    if (!cleanChatText(text, body)) return;
    if (!replaying) storeChatLine(addressee, body, kChatTabWhisper, result, kChatRecordWhisperResult, -1);
    char line[kChatLogTextSize];
    switch (result) {
        case 0:
            if (!replaying) s_chatHistory.addLine(addressee, body, kHistoryWhisperSent);
            if ((s_chatMode == kChatTabWhisper || whispersEverywhere()) && !isChatPaneHidden()) {
                formatLine(line, "<c:WHITE>to <c:YELLOW>%s<n> %s", addressee, body);
                addChatLine(rgb(0, 188, 188), line, addressee);
            }
            break;
        case 1:
        case 2:
            formatMessage(line, sizeof line, result == 1 ? kTextWhisperUnknown : kTextWhisperRefused, "s", addressee);
            addChatLine(kRed, line, nullptr);
            break;
        case 3:
            addChatLine(kRed, textOr(kTextWhisperFailed), nullptr);
            break;
        default:
            break;
    }
}

// Rebuilds the log by sending the store, in its order, back through the functions that show live
// lines, with `replaying` set so that nothing is stored or recorded twice.
void refreshChatView() {
    s_chatLog.Clear();
    if (!isChatPaneHidden()) {
        chatUnread(s_chatMode) = 0;
        // With whispers shown on every tab the player sees them here too, so their mark is cleared
        // along with the current tab's.
        if (whispersEverywhere()) chatUnread(kChatTabWhisper) = 0;
    }
    for (int n = 0; n < s_chatStore.m_iCount; ++n) {
        uint8_t* record = s_chatStore.LineRecord(n);
        const char* text = s_chatStore.ColumnOf(record, 0);
        const char* name = s_chatStore.ColumnOf(record, 1);
        const int type = readI32LE(s_chatStore.GetExtra(record, kStoreType));
        switch (readI32LE(s_chatStore.GetExtra(record, kStoreKind))) {
            case kChatRecordLine:
                // Packs the stored type back into the layout onChatMessage reads: type 1 gives 1
                // << 22 | 0x7ff = 0x4007ff.
                onChatMessage(static_cast<uint32_t>(kReplayActorIndex) | static_cast<uint32_t>(type & 0x3f) << 22,
                              name, text, 1);
                break;
            case kChatRecordNotice:
                showServerNotice(text, type, 1, static_cast<int>(s_chatStore.GetColour(record)), kBannerSeconds, 1);
                break;
            case kChatRecordWhisperResult: onWhisperResult(type, name, text, 1); break;
            default: break;
        }
    }
    s_chatTabs.SetCheck(s_chatMode, 1);
}

void setChatMode(int tab) {
    if (tab < kChatTabAll || tab > kChatTabWhisper) return;
    if (tab == kChatTabGuild && s_hero.m_guildId == 0xffff) {
        // The mode has not changed, so the check is put back on the tab that stays current.
        s_chatTabs.SetCheck(s_chatMode, 1);
        addChatLine(kRed, textOr(kTextNoGuild), nullptr);
        return;
    }
    if (tab == s_chatMode && !isChatPaneHidden()) return;
    // Set before the redraw, because the replay decides by s_chatMode which lines to show.
    // Choosing the current tab of a hidden pane gets this far too and unhides it.
    s_chatMode = tab;
    if (isChatPaneHidden())
        toggleChatPaneHidden();
    else
        refreshChatView();
}

void updateChatTabBlink() {
    static constexpr int kFrames[kChatTabCount][3] = {{213, 217, 221}, {214, 218, 222}, {215, 219, 223},
                                                      {216, 220, 224}};
    // Lit for 16 frames of every 32. An unread tab 0 shows frame 217 while the counter's low five
    // bits are 0 to 15, then 213, or 221 in its other state, for the next 16.
    const bool on = (s_frameCounter & 31) < 16;
    for (int tab = 0; tab < kChatTabCount; ++tab) {
        const int* f = kFrames[tab];
        const bool blink = on && chatUnread(tab);
        s_chatTabs.SetFrames(tab, blink ? f[1] : f[0], f[1], -1, blink ? f[1] : f[2], 0xFFFF);
    }
}

namespace {

// The name under the cursor of the current server's list, the cursor then stepped by `step`
// with wrapping; null when the server keeps no list or it is empty.
const char* takeWhisperPartner(int step) {
    if (s_chosenServerId < 0 || s_chosenServerId >= kWhisperServerLists) return nullptr;
    const cSTRLIST& list = s_whisperPartners[s_chosenServerId];
    const int n = list.count();
    if (n == 0) return nullptr;
    if (s_whisperCursor < 0 || s_whisperCursor >= n) s_whisperCursor = 0;
    const char* name = list.getTextAt(s_whisperCursor);
    // Adding n keeps the remainder from going negative: with three names and the cursor at 0, a
    // step of -1 gives (0 - 1 + 3) % 3 = 2.
    s_whisperCursor = (s_whisperCursor + step + n) % n;
    return name;
}

}  // namespace

// The name returned is the one under the cursor before it moves, so from cursor 0 this gives name
// 0, and a previousWhisperPartner right after gives name 1.
const char* nextWhisperPartner() { return takeWhisperPartner(1); }

const char* previousWhisperPartner() { return takeWhisperPartner(-1); }
