#pragma once
// The one modal message box. Every floor asks its questions here: the field and the hero
// open it from their message handlers, so the box's record, its opening and its layout
// live with the state the whole client shares. Its pictures come to life in the HUD
// (client/hud/message_box.cpp: setUp, update, draw, drawWindowFrame), which only the
// start-up and the frame call.
//
// The box never acts on an answer: a click closes it and leaves the button's id in
// m_iResult, and the current mode's answer handler acts on it.
#include <cstdint>

#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

class cSPRITE;

// The box's look; frame numbers are frames of the interface set.
struct MessageBoxStyle {
    uint16_t buttonFrames[3];  // normal, hover, pressed
    uint32_t buttonCaptionColour;
    uint16_t buttonCaptionAdjust;
    uint16_t buttonGap;       // between buttons; half of it with three
    uint16_t bandFrames[2];   // top (title bar), bottom
    uint16_t cornerFrames[4]; // left-top, right-top, left-bottom, right-bottom
    uint16_t borderFrames[8]; // left-top, right-top, left-bottom, right-bottom, top, bottom, left, right
    uint16_t iconFrames[2];   // primary, secondary
    uint16_t titleFontHeight;
    char titleFontFace[32];
    uint32_t titleFontWeight;
    uint16_t frameOutset[4];  // left, right, top, bottom
    uint16_t textPadding;
    uint16_t shadowSize;
    uint16_t titleOffsetY;
    uint16_t buttonRowGap;
    uint16_t titleLineSpacing;
};

struct MessageBoxItem {
    int32_t x = 0, y = 0;      // from the top-left corner of rect
    uint16_t alignment = 0;    // 0 left, 4 right, 1..3 centred, above 4 not drawn
    uint32_t colour = 0;
    char* text = nullptr;      // own heap copy
};

constexpr int kMessageBoxItemCount = 256;
constexpr int kMessageBoxTitleSize = 32;
constexpr int kMessageBoxTextSize = 1024;
constexpr int kMessageBoxCaptionSize = 12;
// The result of a waiting box whose awaited server message arrived.
constexpr int kMessageBoxAwaitedArrived = 4;
// update's forcedResult when none is forced (the frame always passes it).
constexpr int kMessageBoxNoForcedResult = 0xFFFF;

class CMessageBox {
public:
    CMessageBox() = default;
    ~CMessageBox();
    CMessageBox(const CMessageBox&) = delete;
    CMessageBox& operator=(const CMessageBox&) = delete;

    // -- state and layout (client/state) --
    // Replaces whatever the box showed. Captions are taken in order up to the first null;
    // none gives a waiting box without buttons. A hot key is a keyboard-state index, -1 none.
    int open(const char* title, const char* text, const char* caption1 = nullptr, const char* caption2 = nullptr,
             const char* caption3 = nullptr, int hotKey1 = -1, int hotKey2 = -1, int hotKey3 = -1);
    // Each button takes its id unless that is -1, which leaves the button answering its own
    // place (1, 2, 3): a notice opened without an answer id still closes by its button, and
    // no answer handler acts on those places. Buttons the box has not are left alone.
    void setButtonIds(int id0, int id1, int id2);
    void close();
    // A new width and/or height (0 keeps it) around the text area's centre; a height moves
    // the button row under the new bottom edge.
    void resize(int width, int height);
    // False when the box already holds kMessageBoxItemCount items.
    bool addTextItem(int x, int y, int alignment, uint32_t colour, const char* text);
    void clearTextItems();

    // -- pictures and input (client/hud) --
    // 0 when the sprite set is missing; the box then stays without pictures.
    int setUp(cTEXT* text, cSPRITE* spriteSet, const MessageBoxStyle& boxStyle, const TextRect& boxRect);
    int update(int mouseX, int mouseY, const unsigned char* keyStates, int buttonWentDown, int buttonIsDown,
               int forcedResult);
    void draw();
    // A framed window in the box's style around rect; rect grows by the frame's outset.
    void drawWindowFrame(TextRect& frameRect, int withShadow, const char* windowTitle);

    MessageBoxStyle style{};
    cSPRITE* sprites = nullptr;
    CTooltip frameBox;
    MessageBoxItem textItems[kMessageBoxItemCount];
    int32_t itemCount = 0;
    int32_t m_bActive = 0;
    int32_t firstFrame = 0;
    int32_t m_bModeHold = 0;  // while set the frame commits no pending mode change
    int32_t textFlags = 0;    // cTEXT::PrintBox flags; 0 prints with PrintClip
    int32_t awaitedMessage = -1;
    int32_t iconKind = 0;     // 0 none, 1 primary, 2 none but indented, other: secondary
    int32_t m_iResult = 0;
    int32_t buttonCount = 0;
    cTEXT* mainText = nullptr;
    cTEXT* textFontOverride = nullptr;  // null after every open
    cTEXT titleFont;
    int32_t titleFontMade = 0;  // made from the style by the first title drawn
    TextRect defaultRect{0, 0, 0, 0};
    TextRect rect{0, 0, 0, 0};
    char m_text[kMessageBoxTextSize] = {};
    char m_title[kMessageBoxTitleSize] = {};
    char captions[3][kMessageBoxCaptionSize] = {};
    // The answer of each button, kept with the group's own ids.
    int32_t m_buttonIds[3] = {-1, -1, -1};
    cBUTTONGROUP buttons;

private:
    int buttonWidth() const;
    int buttonHeight() const;
    // Sizes of frames of the interface set; 0 without it.
    int frameWidth(int frame) const;
    int frameHeight(int frame) const;
    // The button row under a text area whose bottom edge is `bottom`, centred on cx.
    void placeButtons(int cx, int bottom, int gap);
};

extern CMessageBox s_messageBox;

// Button captions of the message table the client's boxes use.
constexpr int kCaptionOk = 19, kCaptionYes = 26, kCaptionNo = 27, kCaptionCancel = 42;
// Message N of the message table as a caption; empty (still a button) when the table has none.
const char* boxCaption(int number);
// The client's three kinds of box, each with the first button's answer: a notice (one
// button, caption 19), a question (captions 26 and 27; the second only closes) and a
// waiting box (caption 42).
void openNoticeBox(const char* title, const char* text, int answerId);
void openQuestionBox(const char* title, const char* text, int answerId);
void openWaitBox(const char* title, const char* text, int answerId);
// Closed, no pictures, no items, no result.
void resetMessageBox();
