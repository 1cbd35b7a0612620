#pragma once
// The NPC dialogue box: what a character says to the player and the numbered answers the player
// may give, shown either in a framed window beside the play area or in a speech bubble over the
// speaker. It is not a numbered panel: it lives beside them, closes the open panel when it opens
// and closes by itself when the player walks away. Main thread only.
#include <cstdint>

#include "client/net/messages/npc_quest_shop_messages.h"

// A tag longer than this is not a tag: it passes through as text.
constexpr int kNpcTagBytes = 64;
// The speaker's actor index while nothing is shown.
constexpr int kNpcDialogClosed = -1;
// The value of a character that speaks (any other value names the map object that speaks).
constexpr int kNpcValueNone = 0xFFFF;
// The message-table texts of the two tags the speech may hold.
constexpr int kNpcTagHeroName = 2136;
constexpr int kNpcTagExtraLevel = 2244;
// Who holds the mouse while the box's scroll bar is dragged.
constexpr int kNpcDialogScrollOwner = 19;

struct NpcDialogRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct NpcDialog {
    uint16_t m_npc = 0;
    uint16_t m_choiceCount = 0;
    uint16_t m_dialogId = 0;
    uint16_t m_kind = 0;
    char m_text[kNpcDialogTextBytes] = {};
    char m_choices[kNpcChoiceMax][kNpcChoiceLineBytes] = {};  // "<b>%d<b>) %s"
    NpcDialogRect m_choiceRects[kNpcChoiceMax] = {};
    int32_t m_textPresent = 0;
    int32_t m_armed = 0;  // the left button went down since the box opened
    NpcDialogRect m_textRect, m_boxRect;
    int32_t m_tailX = -100, m_tailY = 0;  // -100: no tail
    int32_t m_speaker = kNpcDialogClosed;
    int32_t m_layoutHeight = -1;  // -1: not laid out yet, input waits
    int32_t m_hoverChoice = -1;
    int32_t m_playerX = 0, m_playerY = 0;
    int32_t m_boxX = 0, m_boxY = 0;  // the bubble's largest width and height
    int32_t m_choiceSpacing = 6, m_textSpacing = 4, m_choiceGap = 4;
    int32_t m_value = kNpcValueNone;
    int32_t m_onTop = 0, m_shiftX = 0, m_anchorX = 0;
    // Kept beside the fields above: how far the bubble's tail reaches below it, and the
    // scroll bar's presence and the visible text height of the last layout.
    int32_t m_tailOffset = 0;
    int32_t m_scrolls = 0;
    int32_t m_visibleHeight = 0;
};
extern NpcDialog s_npcDialog;
// The speech's scroll bar. The talk keeps one of its own, as it keeps its close button: a panel
// the server opens beside the talk holds the panels' shared bars, and the talk's lines and its
// scrolling would move that panel's list.
class cSCROLLBAR;
extern cSCROLLBAR s_talkScrollBar;

// 0x115C decoded: opens the talk on its speaker (openNpcDialog with the talk's speaker and
// value).
void onNpcDialog(const NpcDialogRecord& r);
// Shows `talk` on `actor`: nothing for a speaker past the table or not live (it is asked for),
// nor when the open panel refuses to make way; then nothing of the talk is stored, and a box
// still shown keeps its own ids. Otherwise the talk's words are stored and the box or caption
// opens.
void openNpcDialog(int actor, int value, const NpcDialogRecord& talk);
void closeNpcDialog();
// Every map reset: nothing shown, nothing laid out, no shift.
void resetNpcDialog();
void drawNpcDialog();
void updateNpcDialog();
// 0x1040 for answer `index` (0 = the first); 0 when nothing went out.
int sendNpcDialogChoice(int index);
// The speech's two tags replaced (hero name, extra level); at most size - 1 characters are
// written, cut on a character boundary. Returns the length written.
int expandNpcText(const char* text, char* out, int size);
// 1 while the box shows a speaker.
int isNpcDialogShown();
// 1 while the talk is shown and laid out with the pointer on its window or bubble.
int isNpcDialogUnderMouse();
// The panel manager's question: with the panel-on-top flag set and a speaker shown, 1 (the
// panel stays); otherwise the box closes and 0.
int npcDialogueKeepsPanel();
// Start-up: the message handlers' and the panel manager's entries of the box.
void installNpcDialog();
