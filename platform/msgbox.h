#pragma once
// Modal message boxes. With a display they are shown through SDL (and their caption and
// text written to standard error); headless runs record them and answer at once, so that
// no box ever blocks a test or a CI run.
#include <string>
#include <vector>

namespace plat {

// Style bits, the values the game's callers pass.
enum : unsigned {
    kBoxOk = 0x0,
    kBoxOkCancel = 0x1,
    kBoxYesNoCancel = 0x3,
    kBoxYesNo = 0x4,
    kBoxIconStop = 0x10,
    kBoxIconQuestion = 0x20,
    kBoxIconWarning = 0x30,
    kBoxIconInformation = 0x40,
    kBoxTopmost = 0x40000,
};
// Answers.
enum : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

// Texts are 8-bit game text in the given code page (932 or 949); the box converts them.
int messageBox(const char* text, const char* caption, unsigned style, int codePage = 949);

struct RecordedBox {
    std::string text;
    std::string caption;
    unsigned style;
    int answer;
    int codePage = 949;  // the code page the texts were given in
};

// Headless mode is chosen at first use: on when no display is reachable or SDL's
// dummy/offscreen video driver is selected. Tests may force it.
bool headless();
void setHeadless(bool on);
// The answer the next headless boxes give; 0 = the first button of the style.
void presetMessageBoxAnswer(int answer);
// The boxes shown since the last clear, oldest first; only the latest few thousand are kept.
const std::vector<RecordedBox>& recordedMessageBoxes();
void clearRecordedMessageBoxes();

}  // namespace plat
