#pragma once
// Panel 29, the help window: a framed, scrollable text window in the middle of the screen,
// opened from the HUD toolbar. Normally the game help in up to ten tabs from the help text;
// while an OX quiz runs the whole OX-quiz help, while a word quiz runs the whole word-quiz
// help (no tabs, a taller window). The texts are the ones loaded at start; the tabs are
// parsed again at every opening. Main thread only.
#include <memory>

class cTEXT;

constexpr int kHelpTabCount = 10;
constexpr int kHelpNameSize = 64;  // 63 bytes and the terminator
constexpr int kHelpTextWidth = 441;
constexpr int kHelpWheelStep = 64;
constexpr int kHelpHoverScroll = 19;
constexpr int kHelpTabFrame = 189, kHelpTabCheckedFrame = 190;
enum : int { kHelpModeTabs = 0, kHelpModeOxQuiz = 1, kHelpModeWordQuiz = 2 };

struct HelpWindow {
    int textHeight = 0;
    int selectedTab = 0;
    int mode = kHelpModeTabs;
    int height = 370;  // 370 with tabs, 520 for the quiz helps
};
extern HelpWindow s_helpWindow;

struct HelpTab {
    char name[kHelpNameSize] = {};
    std::unique_ptr<char[]> text;  // null when unused
};
extern HelpTab s_helpTabs[kHelpTabCount];

// Parses a help text into the tabs: the word "tab" (any case) followed by two quoted strings,
// the name (cut to 63 bytes on a character boundary) and the text; "__end" (any case) or the
// end of the text ends the list, other words are skipped, tabs past the tenth are ignored. A
// missing quoted string reads as the tokenizer's "stream not Found!!". Every entry is
// emptied first. Returns the number of tabs filled.
int parseHelpTabs(const char* text, HelpTab* tabs, int capacity);
// The tabs of a mode: 0 parses the help text, 1 and 2 copy the OX-quiz or word-quiz help
// whole into entry 0. 0 when the mode has no text (every entry emptied), else 1.
int loadHelpTabs(int mode);

// 0 (nothing opened) when the mode finds no help text, else 1.
int openHelp();
void closeHelp();
void drawHelp();
// 0 unless panel 29 is open, else 1.
int updateHelp();
int isHelpOpen();

// The main text object the window prints and measures with; set at start-up.
void setUpHelpWindow(cTEXT* text);
void installHelpWindow();
// Tests: back to program start.
void resetHelpWindow();
