#pragma once
// The chat input line at the bottom of the in-game screen: one edit box, what Enter does
// with its text (normal, party or guild chat by the pane's tab, shouts, whispers, '@'
// commands), the flood and shout limits, the recall of sent lines, the pane's mouse
// handling, and the frame and option switch drawn beside the open box.
//
// Main thread only.
#include <cstdint>

#include "engine/ui/edit_box.h"
#include "engine/ui/text_lines.h"

constexpr int kChatLineSize = 128;
constexpr int kChatAddresseeSize = 18;
constexpr int kChatInputLimit = 108;          // characters the box takes when opened with -1
constexpr int kChatInputHistoryLines = 51;
constexpr int kChatBoxWidth = 574, kChatBoxHeight = 13;
constexpr int kChatBoxRightInset = 681;       // x = screen width - 681
constexpr int kChatBoxBottomInset = 103;      // y = screen height - 103
constexpr int kChatBoxHiddenHudInset = 19;    // ... or - 19 while the HUD is hidden
constexpr uint32_t kChatFloodMs = 1000;       // between two normal lines of an ordinary player
constexpr uint32_t kShoutWindowMs = 30000;    // three shouts per window
constexpr int kShoutsPerWindow = 3;
constexpr int kEmptyFramesForSlash = 10;      // Backspace on a box empty this long puts '/'
constexpr int32_t kOptionChatSwitch = 0x10;   // ClientConfig::flags bit of the option switch
constexpr uint32_t kPendingChatItemBit = 1u << 20;  // CHero::m_pendingFlags: a line is awaited for an item

// Dialog ids of the boxes this line opens (the scene's answer switch carries them out).
enum : int {
    kAnswerGuildFee = 1031,
    kAnswerGuildNotice = 1032,
    kAnswerChatItemSend = 1052,
    kAnswerChatItemCancel = 1053,
};

// The box and what the line keeps between frames.
extern cEDITBOX_GROUP s_chatEdit;
extern int s_chatEditMade;            // the box exists (made on first use or at map start)
extern cTEXTLINES s_chatInputHistory;  // sent lines, recalled with Shift+Up/Down
extern int s_closeChatInput;          // the in-game draw hides the box at the end of the frame
extern char s_lastWhisperTo[kChatAddresseeSize];
extern char s_lastChatSent[kChatLineSize];

struct ChatInputState {
    char text[kChatLineSize];  // read from the box every frame
    int emptyFrames;
    int composing;
};
extern ChatInputState s_chatInput;

// Returns nonzero and does nothing while the guild-creation form is open; otherwise makes
// the box when needed, shows and focuses it (emptied when `clear` is set) and sets its limit
// (kChatInputLimit for -1).
int openChatInput(int clear, int limit);
// The window and text object the box is made with (the start-up's main window and main
// text); the map start calls it, and makes the box when it is missing.
void setUpChatInput(plat::WindowId parent, cTEXT* text);
// The box at its place for the screen and the HUD's hidden state, made when missing.
int makeChatInputBox(int limit);
int isChatInputOpen();
// 1 while a shown box has the keyboard (the chat line, a form's name box, a search or count
// box): what is typed is the box's text, not a game key or an answer.
int isTypingInBox();
// 1 while the box is open with the pointer on it.
int isChatInputUnderMouse();
void setChatInputText(const char* text);
// What the box holds now (empty while it does not exist).
const char* chatInputText();
void hideChatInput();
// The in-game draw's end of frame: hides the box when asked.
void applyChatInputCloseRequest();

// Per frame while the box is open (called by updateChatPane).
void submitChatInput();
// What Enter does with a line (steps after the pending-item, composing and panel checks):
// returns 1 when the line went somewhere (sent, consumed or refused).
int enterChatLine(const char* text);
// 1 when the line was a whisper or a reply and so is consumed.
int runWhisperCommand(const char* text);
// Per tick: the pane's tabs, size buttons, scroll bar, wheel and line clicks, the recall
// keys, and the box itself.
void updateChatPane();
// While the box is open: its frame and the option switch beside it.
void drawChatInputFrame();
// The option switch's frames for the option bit; a click on it toggles the bit (1 when it
// did).
void showChatOptionState();
int processChatOptionSwitch(int mouseX, int mouseY, int pressed, int down);

// Sent lines recalled with Shift+Up (older) and Shift+Down (newer).
void addChatInputHistory(const char* line);
void recallChatInput(int older);
// While the input method composes, Enter and the recall keys only end the composition: 1 when
// the key was taken for that (the flag then follows the box).
int chatKeyEndsComposition();
// Map start: the recall store rebuilt empty.
void resetChatInputHistory();
// The way back: the next character's box starts empty (often it held "/name " after a
// whisper) and its recall from the newest line; the whisper partners last the run.
void resetChatInputLine();
// The pane's re-layout: the box made again at its place, taking one more character.
void recreateChatInputBox();
// Program end and tests: the box destroyed, every value back to the start.
void releaseChatInput();
