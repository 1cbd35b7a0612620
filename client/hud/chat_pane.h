#pragma once
// The chat pane at the bottom left of the play view: incoming chat lines and whisper
// results, four tabs with unread marks, seven sizes and a hide switch, and the store the
// pane is rebuilt from whenever its tab changes.
#include <cstddef>
#include <cstdint>

#include "client/state/hud_flags.h"
#include "engine/core/strlist.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_lines.h"

enum ChatTab : int { kChatTabAll = 0, kChatTabParty = 1, kChatTabGuild = 2, kChatTabWhisper = 3 };
constexpr int kChatTabCount = 4;

// What holds the mouse for the pane: the pointer over its tabs and size buttons (a hover,
// with no button down), and its scroll bar's drag.
constexpr int kHoverChatButtons = 25, kHoverChatScroll = 21;

// Chat types of message 0x1158 (bits 22-27 of its word; 0x20 marks a staff line).
enum ChatType : int {
    kChatNormal = 0,
    kChatWhisper = 1,
    kChatParty = 2,
    kChatGuild = 3,
    kChatShout = 4,
    kChatBanner = 5,
    kChatGrowl = 6,
    kChatAnnounceNamed = 7,
    kChatAnnounce = 8,
};
constexpr int kChatStaffBit = 0x20;

// Record kinds of the store.
enum ChatRecordKind : int { kChatRecordLine = 0, kChatRecordNotice = 1, kChatRecordWhisperResult = 2 };

constexpr int kChatLogLines = 256;
constexpr int kChatLogTextSize = 256;
constexpr int kChatStoreLines = 512;
constexpr int kChatStoreTextSize = 128;
constexpr int kChatPaneNameSize = 18;
constexpr int kChatCleanSize = 128;  // output buffer of cleanChatText, as a stored text
constexpr int kChatPaneSizes = 7;
constexpr int kChatPaneHiddenBit = 0x8000;
constexpr int kChatTabStrip = 15;  // pixels at the pane's bottom the buttons sit on
constexpr int kChatFontHeight = 12;
constexpr int kChatFontWeight = 400;
constexpr int kWhisperServerLists = 100;
constexpr int kChatCaptionValue = 320;  // a chat line's speech balloon
// The pane's scroll bar in the interface set, past the frames the other parts use: both
// arrows (normal, hover, pressed), then the thumb's head, body and tail, plain and hovered.
constexpr int kChatScrollFirstFrame = 424;
constexpr int kChatScrollFrameCount = 12;

struct ChatPaneRect {
    int x0, y0, x1, y1;
};

// The pane's lines: text and sender columns, so a click on a line can address its speaker.
extern cTEXTLINES s_chatLog;
// Everything that arrived on this map, replayed into the pane when its tab changes.
// Extra words: tab, type, record kind; the colour word is the notice's colour or -1.
extern cTEXTLINES s_chatStore;
extern cTEXT s_chatText;
extern int s_chatMode;
extern int s_chatUnread[kChatTabCount];  // marks of tabs 3, 2, 1, 0 in this order
extern cBUTTONGROUP s_chatTabs;
extern cBUTTONGROUP s_chatSizeButtons;  // 0 larger, 1 smaller, 2 hide
extern cBUTTONGROUP s_chatOptionSwitch;
extern cSCROLLBAR s_chatScrollBar;
extern ChatPaneRect s_chatPaneRects[kChatPaneSizes];
extern ChatPaneRect s_chatPaneRect;  // the pane as laid out now
extern TextRect s_chatTextRect;      // its text area
extern cSTRLIST s_whisperPartners[kWhisperServerLists];
extern int s_whisperCursor;
extern char s_lastWhisperFrom[kChatPaneNameSize];
// Flags of the join result: the field shows staff lines only, the pane is not drawn at all.
// (The HUD's own hidden switch is s_hudHidden, client/state/hud_flags.h.)
extern int s_restrictedField;
extern int s_chatHidden;

// The pane's settings live in the configuration record under its own field names.
int& chatPaneSize();
int& chatBackground();
uint16_t& whispersEverywhere();
uint16_t& showShouts();

// 1 while the player has hidden the pane (its lines then show nowhere).
int isChatPaneHidden();

// The mark of a tab (0..3): 1 while something unseen arrived there.
int& chatUnread(int tab);

// Copies the text to out (kChatCleanSize bytes) without leading spaces, runs of spaces
// made one, '%' and '\' made harmless two-byte signs; 0 for a text with the Korean
// full-width space, or one the chat text object would break or colour, else 1.
int cleanChatText(const char* text, char* out);
// A line of the pane (nothing for an empty text); `name` null for no clickable sender.
void addChatLine(uint32_t colour, const char* text, const char* name);
void storeChatLine(const char* name, const char* text, int tab, int type, int recordKind, int colour);
// Message 0x1158 as decoded: `word` is its u32 at offset 8 (actor index bits 0-10, chat
// type bits 22-27), then the speaker's name and the text. `replaying` 1 when the pane is
// rebuilt from its store.
void onChatMessage(uint32_t word, const char* name, const char* text, int replaying);
// A live line whose speaker's name or text is longer than the pane keeps is dropped whole
// rather than shown cut: a cut name would be taken for another character's. The link asks
// it of the lengths the message carried, before its record cuts them.
bool liveChatLineFits(size_t nameLength, size_t textLength);
// Message 0x1176 as decoded: result kind, the addressee and the text.
void onWhisperResult(int result, const char* name, const char* text, int replaying);

void refreshChatView();
void setChatMode(int tab);
void toggleChatPaneHidden();
void layoutChatPane(int refresh);
// The size buttons' and the ',' / '.' keys' step: a hidden pane is shown first, the size goes
// one up or down (6 and 0 wrap) and the pane is laid out again.
void stepChatPaneSize(int step);
void placeChatPane(int refresh);
// Once at start-up with the other text objects: the chat face (the text data's fourth face
// when "change_font.dat" is in the start folder, else the third), 12 pixels, weight 400.
void createChatFont();
// Start of every map: pane, store, buttons and greeting lines for the screen size.
void setUpChat();
void drawChatPane();
// The tab buttons' blink for unread marks; once per frame before they are drawn.
void updateChatTabBlink();

// Names that whispered to the player on the current server, walked by the Up and Down keys.
const char* nextWhisperPartner();
const char* previousWhisperPartner();

// 1 when a screen point is on the pane or its buttons, which keep the mouse from the world.
int isPointOnChatPane(int x, int y);
// 1 when a screen point is on the pane's edge strips: the 15 pixels along the screen's left
// edge beside a shown pane, and the 15 pixels below the pane up to 135 past its left edge.
int isPointOnChatPaneEdge(int x, int y);
// Puts the pane's edge test where the field's picking asks for it.
void installChatPaneServices();

// Tests: every chat global to its start state (no pane, empty store, whisper lists kept
// only when `keepPartners`).
void resetChatPane(int keepPartners = 0);
