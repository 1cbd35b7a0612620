/*
 * Runs the chat line from key press to sending. submitChatInput updates the edit box, copies its
 * text to s_chatInput and expands the short whisper forms. On Enter it offers the line to a
 * waiting item message, then to an open panel, and last to enterChatLine, which applies the word
 * and flood rules and picks shout, whisper, command or chat tab. The edit box and s_chatInput.text
 * hold the same text, so changes go through setChatInputText, which writes both. setUpChatInput
 * has to come first, as the box needs its host window.
 */
#include "client/hud/chat_input.h"

#include <cstdio>
#include <cstring>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/hud/chat_commands.h"
#include "client/hud/chat_input_links.h"
#include "client/hud/chat_pane.h"
#include "client/hud/forbidden_words.h"
#include "client/hud/hud_bar.h"
#include "client/hud/system_log.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/strings.h"
#include "engine/display/input_device.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window.h"

cEDITBOX_GROUP s_chatEdit;
int s_chatEditMade = 0;
cTEXTLINES s_chatInputHistory;
// A request to close, set on an empty Enter and carried out later by applyChatInputCloseRequest.
int s_closeChatInput = 0;
char s_lastWhisperTo[kChatAddresseeSize] = "";
char s_lastChatSent[kChatLineSize] = "";
ChatInputState s_chatInput = {};

namespace {

constexpr int kKeyBackspace = 0x0E, kKeyTab = 0x0F, kKeyPadEnter = 0x9C;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0;
constexpr uint32_t kRed = 0x0000FF;  // COLORREF
constexpr int kTextItemTooLong = 2037, kTextItemAsk = 2030;
constexpr int kItemLineMax = 60;
constexpr int kTextForbidden = 362, kTextShoutLimit = 301, kTextTooFast = 348;
constexpr int kChatPrivileged = 3;  // privilege from which no flood, shout or word rule applies

// Kept after set-up so that the box can be made again without its caller.
plat::WindowId s_hostWindow = 0;
cTEXT* s_hostText = nullptr;

bool ordinaryPlayer() { return s_hero.m_privilege < kChatPrivileged; }

void showChatNotice(int number) {
    const char* t = messageText(number);
    if (s_pPlayerActor) s_pPlayerActor->showNotice(t ? t : "");
}

bool enterPressed() { return s_keyPressed[plat::kKeyReturn] || s_keyPressed[kKeyPadEnter]; }

// Clears the target first, so the two must not be the same buffer. Null gives an empty line.
void copyLine(char* out, const char* text) {
    std::memset(out, 0, kChatLineSize);
    copyTextDbcs(out, text ? text : "", kChatLineSize);
}

// Leaves "/name " in the box, so the next text typed is a whisper to the same person.
void putNameInBox(const char* name) {
    char line[kChatLineSize];
    std::snprintf(line, sizeof line, "/%s ", name);
    setChatInputText(line);
}

// The tab the line goes out on, after the corrections that keep a line from going
// nowhere: whispers have their own route, and party or guild lines need a party or guild.
int correctedTab(int tab) {
    int to = tab;
    if (to == 3) to = 0;
    if (to == 1 && !heroInParty()) to = 0;
    if (to == 2 && s_hero.m_guildId == 0xffff) to = 0;
    // The pane switches too, so the tab the player sees is the one the line goes to.
    if (to != tab) switchChatTab(to);
    return to;
}

// Expects a text that starts with "! " and has at least one more byte, as enterChatLine has
// checked. The window is measured from the latest shout, because each accepted one renews the
// time; a refused one does not.
int sendShout(const char* text) {
    const uint32_t now = plat::tickCount();
    if (ordinaryPlayer()) {
        // Unsigned subtraction gives the right distance even when the tick count has wrapped
        // between the two times.
        const uint32_t since = now - s_hero.m_lastShoutTime;
        if (s_hero.m_shoutCount >= kShoutsPerWindow && since < kShoutWindowMs) {
            showChatNotice(kTextShoutLimit);
            setChatInputText("");
            return 1;
        }
    }
    // An ordinary player gets here with a full count only after the window has passed. Privileged
    // players skip that test, so their count simply starts over.
    if (s_hero.m_shoutCount >= kShoutsPerWindow) s_hero.m_shoutCount = 0;
    if (now - s_hero.m_lastShoutTime > kShoutWindowMs) s_hero.m_shoutCount = 0;
    ++s_hero.m_shoutCount;
    s_hero.m_lastShoutTime = now;
    // Staff shout often: the marker stays for the next one.
    setChatInputText(ordinaryPlayer() ? "" : "! ");
    switchChatTab(0);
    showShouts() = 1;
    sendChatLine(text + 2, 0, 1);
    return 1;
}

}  // namespace

// ---- the box ----

void setUpChatInput(plat::WindowId parent, cTEXT* text) {
    s_hostWindow = parent;
    s_hostText = text;
    s_hudBarHooks.chatInputOpen = isChatInputOpen;
    // The host window and text have to be set before this call, which fails without a window.
    makeChatInputBox(kChatInputLimit);
}

void recreateChatInputBox() {
    const bool open = isChatInputOpen();
    char kept[kChatLineSize];
    // The text is saved before the release, since it lives in the control that is about to go.
    copyLine(kept, chatInputText());
    if (s_chatEditMade) s_chatEdit.Release();
    // Cleared so that makeChatInputBox builds a new box; with the flag set it would only move the
    // old one.
    s_chatEditMade = 0;
    if (!makeChatInputBox(kChatInputLimit + 1)) return;
    setChatInputText(kept);
    // A new box starts hidden, so one that was open has to be shown and focused again.
    if (open) {
        s_chatEdit.Show(0);
        s_chatEdit.SetFocus(0, 0);
    }
}

int isChatInputUnderMouse() {
    if (!isChatInputOpen()) return 0;
    const int y = s_screenHeight - (hudHidden() ? kChatBoxHiddenHudInset : kChatBoxBottomInset);
    // Uses the same insets as makeChatInputBox. If one changes, the other must follow, or clicks
    // miss the box.
    const int x = s_screenWidth - kChatBoxRightInset;
    return s_mousePos.x >= x && s_mousePos.x < x + kChatBoxWidth && s_mousePos.y >= y && s_mousePos.y < y + kChatBoxHeight;
}

int makeChatInputBox(int limit) {
    const int y = s_screenHeight - (hudHidden() ? kChatBoxHiddenHudInset : kChatBoxBottomInset);
    const int x = s_screenWidth - kChatBoxRightInset;
    // An existing box is only moved, for instance after the screen size changed, and the limit is
    // ignored.
    if (s_chatEditMade) {
        s_chatEdit.MoveBoxTo(0, x, y);
        return 1;
    }
    if (!s_hostWindow) return 0;
    if (!s_chatEdit.Create(nullptr, s_hostWindow, s_hostText, 1)) return 0;
    if (!s_chatEdit.Init(0, 0, 0, x, y, kChatBoxWidth, kChatBoxHeight, limit, "", 0)) {
        // Undoes Create, so that a later call can try again from the start.
        s_chatEdit.Release();
        return 0;
    }
    // A new group counts as shown, but the box has no focus yet: left so, it would look open
    // while typing went nowhere and the first Enter only closed it. It waits hidden until
    // openChatInput shows and focuses it.
    s_chatEdit.Hide(0);
    s_chatEditMade = 1;
    return 1;
}

// Returns 1 only when an open guild form keeps the box shut; a box that could not be made gives 0,
// the same as success.
int openChatInput(int clear, int limit) {
    if (isGuildFormOpen()) return 1;
    if (!s_chatEditMade && !makeChatInputBox(kChatInputLimit)) return 0;
    s_chatEdit.Show(0);
    s_chatEdit.SetFocus(0, 0);
    if (clear) s_chatEdit.ClearText(0);
    s_chatEdit.SetLimit(0, limit == -1 ? kChatInputLimit : limit);
    setEditColors(kWhite, kBlack);
    return 0;
}

int isChatInputOpen() { return s_chatEditMade && s_chatEdit.m_bVisible; }

// Besides the chat box, any visible window with the keyboard focus counts as typing.
int isTypingInBox() {
    if (isChatInputOpen()) return 1;
    const plat::WindowId focus = plat::focusWindow();
    return focus && plat::isWindowVisible(focus) ? 1 : 0;
}

void setChatInputText(const char* text) {
    if (s_chatEditMade) s_chatEdit.SetText(0, text ? text : "");
    copyLine(s_chatInput.text, text);
}

// Reads the control again on each call. The result is the shared buffer, which later calls and
// setChatInputText overwrite, so a caller that needs the line longer must copy it.
const char* chatInputText() {
    if (s_chatEditMade) s_chatEdit.GetText(0, s_chatInput.text, kChatLineSize);
    else s_chatInput.text[0] = '\0';
    return s_chatInput.text;
}

// A line awaited for an item is awaited in this box: once the box is gone (Escape, a close
// request, a window that takes its place) the wait ends, or the next ordinary line would be
// taken for the item's message.
void hideChatInput() {
    if (s_chatEditMade) s_chatEdit.Hide(0);
    s_hero.m_pendingFlags &= ~kPendingChatItemBit;
}

void applyChatInputCloseRequest() {
    if (!s_closeChatInput) return;
    s_closeChatInput = 0;
    hideChatInput();
}

// ---- the recall store ----

void resetChatInputHistory() {
    const int widths[1] = {kChatLineSize};
    s_chatInputHistory.Release();
    s_chatInputHistory.Init(kChatInputHistoryLines, 1, widths, 0);
    s_chatInputHistory.ResetHistory();
}

// Also clears the composing mark and the count of empty frames, and keeps the recall store's
// memory.
void resetChatInputLine() {
    setChatInputText("");
    s_chatInput = {};
    if (s_chatInputHistory.m_pStorage) s_chatInputHistory.ResetHistory();
}

void addChatInputHistory(const char* line) {
    if (!s_chatInputHistory.m_pStorage) resetChatInputHistory();
    const char* newest = s_chatInputHistory.GetLastColumn(0);
    // Only the newest line is compared, without case: "a", "a" is kept once, while "a", "b", "a"
    // is kept as three lines.
    if (!(s_chatInputHistory.m_iCount > 0 && newest && compareTextNoCase(newest, line) == 0)) {
        s_chatInputHistory.SetText(line, 1);
    }
    s_chatInputHistory.ResetHistory();
}

// Returns 1 for the Enter that confirms a composed character, even when the composition is over by
// then. That Enter must not send the line; the next one does.
int chatKeyEndsComposition() {
    if (!s_chatInput.composing) return 0;
    s_chatInput.composing = s_chatEdit.IsComposing(0);
    return 1;
}

void recallChatInput(int older) {
    if (!s_chatInputHistory.m_pStorage || s_chatInputHistory.m_iCount == 0) return;
    const char* line = older ? s_chatInputHistory.HistoryPrev(0) : s_chatInputHistory.HistoryNext(0);
    // At the end of the store no line comes back, and the text in the box stays as it is.
    if (line) setChatInputText(line);
}

// ---- Enter ----

int enterChatLine(const char* typed) {
    char text[kChatLineSize];
    // A copy is needed because the typed text is usually s_chatInput.text, which the
    // setChatInputText calls below overwrite.
    copyLine(text, typed);
    // Comes before the line is sorted, so the word rule also covers shouts, whispers and commands.
    if (ordinaryPlayer() && containsTableWord(text, kForbiddenWordSlot)) {
        setChatInputText("");
        printSystemMessage(kRed, "%s", messageText(kTextForbidden) ? messageText(kTextForbidden) : "");
        return 1;
    }
    // Set before the flood check, so it also holds a line that is then held back.
    copyLine(s_lastChatSent, text);
    const size_t n = std::strlen(text);
    if (n == 0) {
        s_closeChatInput = 1;
        return 1;
    }
    // Shouts leave here, before the flood check and the recall store; they have their own limit. A
    // bare "! " has only two bytes and goes on as ordinary chat.
    if (n >= 3 && text[0] == '!' && text[1] == ' ') return sendShout(text);
    const uint32_t now = plat::tickCount();
    // A clock that went back (a wrapped tick count) never holds a line back.
    if (ordinaryPlayer() && now >= s_hero.m_lastChatTime && now - s_hero.m_lastChatTime < kChatFloodMs) {
        showChatNotice(kTextTooFast);
        // The box is not emptied, so the player can press Enter again a moment later.
        return 1;
    }
    addChatInputHistory(text);
    // A 0 from either command lets the line go on as ordinary chat. Handled whispers and commands
    // pass the flood check above but do not renew its time.
    if (text[0] == '/' && runWhisperCommand(text)) return 1;
    if (text[0] == '@' && runChatCommand(text)) return 1;
    const int tab = correctedTab(currentChatTab());
    s_hero.m_lastChatTime = now;
    sendChatLine(text, tab, 0);
    setChatInputText("");
    return 1;
}

int runWhisperCommand(const char* text) {
    if (std::strlen(text) < 6) {
        setChatInputText("");
        return 0;
    }
    // The addressee: the first word after the slash.
    const char* p = text + 1;
    const char* end = p;
    while (*end && *end != ' ') ++end;
    const size_t nameLength = static_cast<size_t>(end - p);
    // A first word that cannot be a name may still be the reply form: "/r hello" has a word of
    // length 1 and answers the last whisper received. Exactly one blank must stand between the r
    // and the message.
    if (nameLength < 4 || nameLength > 17) {
        const char* from = lastWhisperFrom();
        const bool reply = (text[1] == 'r' || text[1] == 'R') && text[2] == ' ' && text[3] != '\0' && text[3] != ' ';
        if (reply && from && std::strlen(from) >= 4) {
            char name[kChatAddresseeSize];
            copyTextDbcs(name, from, kChatAddresseeSize);
            sendWhisperLine(name, text + 3);
            putNameInBox(name);
            return 1;
        }
        return 0;
    }
    char name[kChatAddresseeSize] = {};
    // The zeroed array supplies the terminator, as only the bytes of the name are copied.
    std::memcpy(name, p, nameLength);
    const char* rest = end;
    while (*rest == ' ') ++rest;
    // A name without a message sends nothing, but the line counts as handled and stays in the box
    // to be finished.
    if (*end == ' ' && *rest != '\0') {
        whispersEverywhere() = 1;
        std::memcpy(s_lastWhisperTo, name, sizeof name);
        sendWhisperLine(name, rest);
        putNameInBox(name);
    }
    return 1;
}

void submitChatInput() {
    if (isDropCleanOpen()) return;
    s_chatEdit.Update(s_mousePos.x, s_mousePos.y, s_leftClick, s_keyPressed[kKeyTab], 1);
    // The mark is only set here, never cleared, so it outlasts the composition until
    // chatKeyEndsComposition sees the Enter.
    if (s_chatEdit.IsComposing(0)) s_chatInput.composing = 1;
    chatInputText();
    const char* from = lastWhisperFrom();
    // "/r " and "/ " turn into "/name " as soon as they are typed, without Enter, once someone has
    // whispered to the player.
    if (from && from[0] && (compareTextNoCase(s_chatInput.text, "/r ") == 0 || std::strcmp(s_chatInput.text, "/ ") == 0)) {
        putNameInBox(from);
    }
    if (!s_chatInput.composing) {
        // The box must have been empty for a while, so the Backspace that deletes the last
        // character does not bring up a slash at once.
        if (s_keyPressed[kKeyBackspace] && s_chatInput.emptyFrames > kEmptyFramesForSlash) setChatInputText("/");
    }
    if (s_chatInput.text[0] == '\0') ++s_chatInput.emptyFrames;
    else s_chatInput.emptyFrames = 0;
    if (!enterPressed()) return;
    if (s_hero.m_pendingFlags & kPendingChatItemBit) {
        char text[kChatLineSize];
        copyLine(text, s_chatInput.text);
        setChatInputText("");
        // The wait ends with this Enter even if the text is too long. A text of 60 bytes is
        // accepted, one of 61 is refused.
        s_hero.m_pendingFlags &= ~kPendingChatItemBit;
        if (std::strlen(text) > kItemLineMax) {
            s_messageBox.open("", messageText(kTextItemTooLong), boxCaption(kCaptionOk));
        } else {
            // Kept with the hero because the line is sent, or dropped, only when the box is
            // answered.
            copyLine(s_hero.m_pendingChatText, text);
            s_messageBox.open("", messageText(kTextItemAsk), boxCaption(kCaptionYes), boxCaption(kCaptionNo));
            s_messageBox.setButtonIds(kAnswerChatItemSend, kAnswerChatItemCancel, -1);
        }
        return;
    }
    if (chatKeyEndsComposition()) return;
    chatInputText();
    // An open panel may use the line for itself; it then passes none of the chat rules and is not
    // stored for recall.
    if (panelTakesChatLine(s_chatInput.text)) return;
    enterChatLine(s_chatInput.text);
}

void releaseChatInput() {
    if (s_chatEditMade) s_chatEdit.Release();
    s_chatEditMade = 0;
    s_chatInputHistory.Release();
    s_closeChatInput = 0;
    s_lastWhisperTo[0] = '\0';
    s_lastChatSent[0] = '\0';
    s_chatInput = {};
    // Without a host window no box can be made again until setUpChatInput is called.
    s_hostWindow = 0;
    s_hostText = nullptr;
}
