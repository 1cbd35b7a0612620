#include "client/panels/npc_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/field/iso_geometry.h"
#include "client/field/open_panel.h"
#include "client/hud/chat_input.h"
#include "client/hud/click_tracker.h"
#include "client/hud/hud_bar.h"
#include "client/net/agent.h"
#include "client/panels/npc_shop.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/world_input.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/text_encoding.h"

NpcDialog s_npcDialog;
cSCROLLBAR s_talkScrollBar;

namespace {

// An answer is clicked when the button comes up over the answer it went down on, wherever on
// it; a box without answers takes the release anywhere (part 0).
ClickTracker s_answerClicks;

// The window's panel rectangle and the one it replaced: a panel that refuses to close stays open
// under the talk, and gets its own rectangle back when the talk ends.
struct TakenRect {
    bool taken = false;
    int32_t before[4] = {}, own[4] = {};
};
TakenRect s_takenRect;

bool panelRectIsTaken() {
    return s_takenRect.taken && std::memcmp(s_panelRect, s_takenRect.own, sizeof s_takenRect.own) == 0;
}

// A talk that replaces a shown one keeps what the first took the rectangle from.
void takePanelRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!panelRectIsTaken()) std::memcpy(s_takenRect.before, s_panelRect, sizeof s_takenRect.before);
    setPanelRect(x0, y0, x1, y1);
    std::memcpy(s_takenRect.own, s_panelRect, sizeof s_takenRect.own);
    s_takenRect.taken = true;
}

// With no panel open the rectangle goes with the talk. An open panel keeps the rectangle it set
// beside the talk; one whose rectangle the window took gets it back.
void givePanelRectBack() {
    if (s_currentPanel == kPanelNone) setPanelRect(0, 0, 0, 0);
    else if (panelRectIsTaken()) {
        const int32_t* b = s_takenRect.before;
        setPanelRect(b[0], b[1], b[2], b[3]);
    }
    s_takenRect = TakenRect{};
}

// Pictures of the window (interface2) and the bubble's tail (interface).
constexpr int kFrameHeader = 136, kFrameTitleLeft = 137, kFrameTitleRight = 139, kFrameCornerTopLeft = 140,
              kFrameCornerTopRight = 141, kFrameCornerBottomLeft = 142, kFrameCornerBottomRight = 143,
              kFrameUnderText = 144;
constexpr int kFrameTail = 134;
constexpr int kFrameScrollArrow = 87;
constexpr int kCloseButton = 1, kTextCloseButton = 677;
constexpr int kSpeakerCaptionSlot = 6;
constexpr int kCaptionOfMapObject = 1;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kNumberColour = 0x99CDED, kHoverColour = 0xFFFF;
constexpr int kWindowTextMinHeight = 70, kWindowTextMaxHeight = 140;
constexpr int kCaptionValue = 320;
// The speech bubble's text stands this far inside its left edge.
constexpr int kBubbleTextInset = 4;
// DirectInput codes of the number keys 1..9 (0x02..0x0A).
constexpr int kKeyDigit1 = 0x02;

cTEXT& ownText(int slot) {
    static cTEXT texts[2];
    cTEXT& t = texts[slot];
    if (t.m_iFontHeight == 0) t.SetFont(0, 1);
    return t;
}
// The window's close button keeps a group of its own: a panel the server opened beside the
// talk (the inventory with its mini-pet tab) keeps the item panels' buttons, whose ids the
// talk's would share.
cBUTTONGROUP& talkButtons() {
    static cBUTTONGROUP group;
    if (!group.m_pEntries) group.Init(&s_interfaceSprite, 1, 0, 0, 0);
    return group;
}
// The window's speech and its title line; the bubble prints with the panels' main text.
cTEXT& dialogText() { return ownText(0); }
cTEXT& titleText() { return ownText(1); }

// The panels the talk may not stand over when they refuse to close: the item panels, whose
// buttons lie under the talk's window and would take its presses too.
bool holdsTalkControls(int panel) {
    switch (panel) {
        case kPanelNpcShop: case kPanelPersonalShop: case kPanelTradeWindow: case kPanelStorage:
        case kPanelStorage2: case kPanelCarrotShop: case kPanelItemChoiceList: case kPanelItemFusion:
        case kPanelSelectList: case kPanelUpgradeShop: return true;
        default: return false;
    }
}

bool usesWindow(const NpcDialog& d) { return d.m_kind == 3 || (d.m_kind != 2 && d.m_value == kNpcValueNone); }

// A map object that speaks: its slot when the value names one that is placed.
const MapObject* speakingObject(const NpcDialog& d) {
    if (d.m_value == kNpcValueNone || d.m_value < 0 || d.m_value >= kMapObjectCapacity) return nullptr;
    const MapObject& o = s_field.mapObjects[d.m_value];
    return o.slot == kNoMapObject ? nullptr : &o;
}

const char* speakerName(const NpcDialog& d, const cACTOR* a) {
    if (const MapObject* o = speakingObject(d)) return o->name;
    if (!a) return "";
    if (const AreaRecord* r = a->getMapNpcRecord(); r && r->name[0]) return r->name;
    return a->m_szName;
}

// "[%s]" of the speaker's kind (map objects have their own entry); empty when the table has none.
void speakerCaption(const NpcDialog& d, const cACTOR* a, char* out, size_t size) {
    const int entry = speakingObject(d) ? kCaptionOfMapObject : (a ? a->m_wKind : -1);
    const char* caption = entry >= 0 ? tableText(kSpeakerCaptionSlot, entry) : nullptr;
    if (caption && caption[0]) std::snprintf(out, size, "[%s]", caption);
    else if (size) out[0] = 0;
}

// The answer's text without its "N) " number.
const char* answerBody(const char* line) {
    const char* p = std::strstr(line, ") ");
    return p ? p + 2 : line;
}

struct Expanded {
    char text[kNpcDialogTextBytes];
};
Expanded s_speech;
Expanded s_answers[kNpcChoiceMax];

void expandAll(NpcDialog& d) {
    expandNpcText(d.m_text, s_speech.text, sizeof s_speech.text);
    for (int i = 0; i < d.m_choiceCount && i < kNpcChoiceMax; ++i)
        expandNpcText(d.m_choices[i], s_answers[i].text, sizeof s_answers[i].text);
}

int measure(cTEXT& t, int width, const char* text, int spacing) {
    const int saved = t.m_iLineSpacing;
    t.m_iLineSpacing = spacing;
    const int h = t.GetHeight(width, text);
    t.m_iLineSpacing = saved;
    return h;
}

int countLines(cTEXT& t, int width, const char* text, int spacing) {
    const int saved = t.m_iLineSpacing;
    t.m_iLineSpacing = spacing;
    const int n = t.CountLines(width, text, 0);
    t.m_iLineSpacing = saved;
    return n;
}

int pitch(cTEXT& t, int spacing) { return std::max(1, t.m_iFontHeight + spacing); }

int scrollBarWidth() { return s_interfaceSprite.getFrameWidth(kFrameScrollArrow); }

void layOutAnswers(NpcDialog& d, cTEXT& t, int x0, int x1, int y, int width) {
    for (int i = 0; i < d.m_choiceCount && i < kNpcChoiceMax; ++i) {
        const int h = measure(t, width, answerBody(s_answers[i].text), d.m_choiceSpacing) + d.m_choiceGap;
        d.m_choiceRects[i] = {x0, y, x1, y + h};
        y += h;
    }
}

void layOutWindow(NpcDialog& d) {
    d.m_choiceSpacing = 2;
    d.m_choiceGap = 6;
    const int e = s_layoutOffsetX * 29 / 30;
    const int top = s_layoutOffsetY / 2;
    const int header = s_interface2Sprite.getFrameHeight(kFrameHeader);
    d.m_boxRect = {e + 471, top, e + 799, top + 490};
    d.m_textRect = {d.m_boxRect.left + 25, d.m_boxRect.top + header + 25, d.m_boxRect.right - 25, 0};
    cTEXT& t = dialogText();
    const int width = d.m_textRect.right - d.m_textRect.left - 11;
    const int height = measure(t, width, s_speech.text, d.m_textSpacing);
    d.m_layoutHeight = std::max(height, kWindowTextMinHeight);
    const int lines = countLines(t, width, s_speech.text, d.m_textSpacing);
    const int fit = kWindowTextMaxHeight / pitch(t, d.m_textSpacing);
    d.m_scrolls = lines > fit ? 1 : 0;
    if (d.m_scrolls) {
        d.m_visibleHeight = kWindowTextMaxHeight;
        const int topOffset = s_screenWidth == 800 ? 0 : (s_screenHeight - 600) / 2;
        s_talkScrollBar.SetPosition(d.m_boxRect.right - 30, topOffset + header + 24, 138);
        s_talkScrollBar.SetRange(lines, fit);
        d.m_textRect.right -= scrollBarWidth() - 1;
    } else {
        d.m_visibleHeight = d.m_layoutHeight;
        s_talkScrollBar.SetRange(1, 10);
    }
    s_talkScrollBar.SetScroll(0);
    d.m_textRect.bottom = d.m_textRect.top + d.m_visibleHeight;
    layOutAnswers(d, t, d.m_textRect.left + 12, d.m_textRect.right, d.m_textRect.bottom + 37,
                  d.m_textRect.right - d.m_textRect.left - 12 - 11);
    cBUTTONGROUP& buttons = talkButtons();
    buttons.Reset();
    const char* caption = messageText(kTextCloseButton);
    const int bw = s_interfaceSprite.getFrameWidth(0);
    const int bx = (d.m_textRect.left + d.m_textRect.right) / 2 - bw / 2;
    buttons.AddButton(caption ? caption : "", kCloseButton, bx, top + 466, 0, 1, 1, kNoFrame, kNoFrame, nullptr);
    buttons.SetButtonPressOffsets(kCloseButton, 1, 1);
    d.m_tailX = -100;
}

// How far the bubble is drawn right of where it was laid out: its camera shift, while no panel
// rectangle stands.
int shiftX(const NpcDialog& d) {
    const bool noPanel = !s_panelRect[0] && !s_panelRect[1] && !s_panelRect[2] && !s_panelRect[3];
    return !usesWindow(d) && noPanel ? d.m_shiftX : 0;
}

// The bubble's scroll bar runs along its right edge, where the bubble is drawn.
void placeBubbleScrollBar(const NpcDialog& d) {
    const NpcDialogRect& b = d.m_boxRect;
    s_talkScrollBar.SetPosition(b.right - 16 + shiftX(d), b.top + 4, std::max(b.bottom - b.top - 8, 16));
}

// Where the bubble points: the speaker's screen point and the top of what it stands on.
bool bubbleAnchor(const NpcDialog& d, int* x, int* bottom) {
    if (const MapObject* o = speakingObject(d)) {
        *x = worldToScreenX(o->left + 32);
        *bottom = worldToScreenY(o->top);
        return true;
    }
    cACTOR* a = getLiveActor(d.m_speaker);
    if (!a) return false;
    *x = worldToScreenX(a->m_iX);
    *bottom = worldToScreenY(a->m_iY) - a->getHeight(1) - 14;
    return true;
}

void layOutBubble(NpcDialog& d) {
    cTEXT& t = panelMainText();
    const cACTOR* a = getLiveActor(d.m_speaker);
    char caption[96];
    speakerCaption(d, a, caption, sizeof caption);
    int width = titleText().GetWidth(speakerName(d, a)) + titleText().GetWidth(caption) + 6;
    width = std::max(width, t.GetMaxLineWidth(s_speech.text) + kBubbleTextInset);
    for (int i = 0; i < d.m_choiceCount; ++i)
        width = std::max(width, t.GetMaxLineWidth(answerBody(s_answers[i].text)) + kBubbleTextInset + 12);
    width = std::min(width + 26, std::max(d.m_boxX, 40));
    const int textWidth = std::max(1, width - kBubbleTextInset - 24);
    const int speech = measure(t, textWidth, s_speech.text, d.m_textSpacing);
    int content = speech + 6;
    for (int i = 0; i < d.m_choiceCount; ++i)
        content += measure(t, std::max(1, textWidth - 12), answerBody(s_answers[i].text), d.m_choiceSpacing) +
                   d.m_choiceGap;
    const int height = std::min(content + 12, std::max(d.m_boxY, 24));
    int sx = 0, bottom = 0;
    if (!bubbleAnchor(d, &sx, &bottom)) sx = s_screenWidth / 2, bottom = s_playfieldHeight / 2;
    int left = speakingObject(d) ? sx - width / 2 : sx - 40;
    int top = std::max(bottom - height, 2);
    if (left + width > s_screenWidth - 2) left = s_screenWidth - 2 - width;
    if (left < 0) left = 0;
    d.m_boxRect = {left, top, left + width, top + height};
    d.m_textRect = {left + kBubbleTextInset, top + 6, left + width - 24, top + height - 6};
    d.m_layoutHeight = speech;
    d.m_visibleHeight = d.m_textRect.bottom - d.m_textRect.top;
    d.m_scrolls = content + 12 > height ? 1 : 0;
    const int p = pitch(t, d.m_textSpacing);
    placeBubbleScrollBar(d);
    if (d.m_scrolls) s_talkScrollBar.SetRange((content + p - 1) / p, std::max(1, d.m_visibleHeight / p));
    else s_talkScrollBar.SetRange(1, 10);
    s_talkScrollBar.SetScroll(0);
    layOutAnswers(d, t, d.m_textRect.left + 12, d.m_textRect.right, d.m_textRect.top + speech + 6,
                  std::max(1, textWidth - 12));
    d.m_tailX = d.m_kind == 2 ? sx : -100;
    d.m_tailY = d.m_boxRect.bottom + d.m_tailOffset;
}

void layOut(NpcDialog& d) {
    expandAll(d);
    if (usesWindow(d)) layOutWindow(d);
    else layOutBubble(d);
}

// How far the bubble's content has scrolled, in pixels.
int bubbleScrollPixels(const NpcDialog& d) {
    return usesWindow(d) ? 0 : s_talkScrollBar.m_iPosition * pitch(panelMainText(), d.m_textSpacing);
}

NpcDialogRect answerRect(const NpcDialog& d, int i) {
    NpcDialogRect r = d.m_choiceRects[i];
    const int dx = shiftX(d), dy = bubbleScrollPixels(d);
    return {r.left + dx, r.top - dy, r.right + dx, r.bottom - dy};
}

bool answerVisible(const NpcDialog& d, const NpcDialogRect& r) {
    if (usesWindow(d)) return true;
    return r.top >= d.m_textRect.top && r.bottom <= d.m_textRect.bottom;
}

void drawAnswerNumber(cTEXT& t, int i, const NpcDialogRect& r, uint32_t colour) {
    const int x = r.left - (i + 1 >= 10 ? 20 : 12);
    t.Print(x, r.top, colour, "<b>%d<b>)", i + 1);
}

void drawWindow(NpcDialog& d) {
    const NpcDialogRect& b = d.m_boxRect;
    const TextRect frame{b.left, b.top, b.right, b.bottom};
    s_frameBox.DrawFrame(frame, 0, 24, 0, 0);
    const int top = s_layoutOffsetY / 2;
    s_interface2Sprite.Put(b.left, top, kFrameHeader);
    const cACTOR* a = getLiveActor(d.m_speaker);
    char caption[96];
    speakerCaption(d, a, caption, sizeof caption);
    char title[160];
    std::snprintf(title, sizeof title, "%s%s", speakerName(d, a), caption);
    cTEXT& tt = titleText();
    const int cx = (b.left + b.right) / 2, titleW = tt.GetWidth(title);
    tt.PrintCenter(cx, b.top + 7, kWhite, "%s", title);
    s_interface2Sprite.Put(cx - titleW / 2 - s_interface2Sprite.getFrameWidth(kFrameTitleLeft) - 4, b.top + 7,
                           kFrameTitleLeft);
    s_interface2Sprite.Put(cx + titleW / 2 + 4, b.top + 7, kFrameTitleRight);
    s_interface2Sprite.Put(b.left, b.top, kFrameCornerTopLeft);
    s_interface2Sprite.Put(b.right - s_interface2Sprite.getFrameWidth(kFrameCornerTopRight), b.top,
                           kFrameCornerTopRight);
    s_interface2Sprite.Put(b.left, b.bottom - s_interface2Sprite.getFrameHeight(kFrameCornerBottomLeft),
                           kFrameCornerBottomLeft);
    s_interface2Sprite.Put(b.right - s_interface2Sprite.getFrameWidth(kFrameCornerBottomRight),
                           b.bottom - s_interface2Sprite.getFrameHeight(kFrameCornerBottomRight), kFrameCornerBottomRight);
    s_interface2Sprite.Put(d.m_textRect.left, d.m_textRect.bottom + 8, kFrameUnderText);
    if (d.m_scrolls) s_talkScrollBar.Draw();
    cTEXT& t = dialogText();
    const int saved = t.m_iLineSpacing;
    t.m_iLineSpacing = d.m_textSpacing;
    const int width = d.m_textRect.right - d.m_textRect.left - 11;
    const int centre = !d.m_scrolls && measure(t, width, s_speech.text, d.m_textSpacing) < kWindowTextMinHeight ? 2 : 0;
    t.PrintBox(d.m_textRect.left, d.m_textRect.top, width, d.m_visibleHeight, d.m_scrolls ? s_talkScrollBar.m_iPosition : 0,
               kWhite, centre, "%s", s_speech.text);
    t.m_iLineSpacing = d.m_choiceSpacing;
    for (int i = 0; i < d.m_choiceCount; ++i) {
        const NpcDialogRect r = answerRect(d, i);
        const bool hovered = i == d.m_hoverChoice;
        if (hovered) halfFillRect(listHighlightColour(), r.left, r.top, r.right, r.bottom - 1);
        drawAnswerNumber(t, i, r, hovered ? kHoverColour : kNumberColour);
        t.PrintBox(r.left, r.top, r.right - r.left - 11, r.bottom - r.top, 0, hovered ? kHoverColour : kWhite, 0, "%s",
                   answerBody(s_answers[i].text));
    }
    t.m_iLineSpacing = saved;
    talkButtons().Draw();
}

void drawBubble(NpcDialog& d) {
    const int dx = shiftX(d);
    const NpcDialogRect& b = d.m_boxRect;
    const TextRect frame{b.left + dx, b.top, b.right + dx - (d.m_scrolls ? 16 : 0), b.bottom};
    s_frameBox2.DrawFrame(frame, packRGB(0xEC, 0xEC, 0xEC), 32, 0, 0);
    if (d.m_tailX != -100) s_interfaceSprite.Put(d.m_tailX + dx, d.m_tailY, kFrameTail);
    cTEXT& t = panelMainText();
    const int saved = t.m_iLineSpacing;
    t.m_iLineSpacing = d.m_textSpacing;
    const int width = d.m_textRect.right - d.m_textRect.left;
    const int firstLine = s_talkScrollBar.m_iPosition;
    // The speech's own lines scroll away first; the answers follow below it.
    t.PrintBox(d.m_textRect.left + dx, d.m_textRect.top, width, d.m_visibleHeight, firstLine, kBlack, 0, "%s",
               s_speech.text);
    t.m_iLineSpacing = d.m_choiceSpacing;
    for (int i = 0; i < d.m_choiceCount; ++i) {
        const NpcDialogRect r = answerRect(d, i);
        if (!answerVisible(d, r)) continue;
        const bool hovered = i == d.m_hoverChoice;
        if (hovered) halfFillRect(listHighlightColour(), r.left, r.top, r.right, r.bottom - 1);
        drawAnswerNumber(t, i, r, hovered ? kHoverColour : kBlack);
        t.PrintBox(r.left, r.top, r.right - r.left, r.bottom - r.top, 0, hovered ? kHoverColour : kBlack, 0, "%s",
                   answerBody(s_answers[i].text));
    }
    t.m_iLineSpacing = saved;
    if (d.m_scrolls) s_talkScrollBar.Draw();
}

bool pointIn(const NpcDialogRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// While a panel stands beside the bubble, the bubble follows the camera the panel moved.
void followCamera(NpcDialog& d) {
    if (!d.m_onTop) return;
    if (!s_panelRect[0] && !s_panelRect[1] && !s_panelRect[2] && !s_panelRect[3]) return;
    int32_t fx = 0, fy = 0;
    s_actorManager.getFocusPoint(&fx, &fy);
    const int wanted = fx - (s_panelRect[0] + s_screenWidth - s_panelRect[2]) / 2;
    const int hi = s_field.pixelWidth - s_screenWidth - 65;
    const int shift = std::max(64, std::min(wanted, std::max(hi, 64)));
    d.m_shiftX = 2 * s_field.viewX - d.m_anchorX - shift;
}

}  // namespace

int expandNpcText(const char* text, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = 0;
    if (!text) return 0;
    int n = 0;
    bool full = false;
    // Appends whole characters while they fit; the first that does not ends the output.
    const auto put = [&](const char* s, int length) {
        if (full) return;
        const int room = size - 1 - n;
        if (length > room) {
            length = charBoundary(s, room);
            full = true;
        }
        std::memcpy(out + n, s, static_cast<size_t>(length));
        n += length;
    };
    const auto puts = [&](const char* s) { put(s, static_cast<int>(std::strlen(s))); };
    const auto matches = [](const char* tag, int length, int message) {
        const char* m = messageText(message);
        if (!m || !m[0]) return false;
        if (std::strlen(m) == static_cast<size_t>(length) && strncasecmp(tag, m, static_cast<size_t>(length)) == 0)
            return true;
        // The table may name the tag without its brackets.
        return length > 2 && std::strlen(m) == static_cast<size_t>(length - 2) &&
               strncasecmp(tag + 1, m, static_cast<size_t>(length - 2)) == 0;
    };
    char tag[kNpcTagBytes];
    int tagLength = -1;  // -1: no tag being collected
    for (int i = 0; text[i];) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int charLength = plat::isLeadByte(c) && text[i + 1] ? 2 : 1;
        if (tagLength < 0) {
            if (c == '<') {
                tag[0] = '<';
                tagLength = 1;
            } else {
                put(text + i, charLength);
            }
            i += charLength;
            continue;
        }
        if (tagLength + charLength > kNpcTagBytes - 1) {
            // Too long for a tag: what was collected is text, and this character is read again.
            put(tag, tagLength);
            tagLength = -1;
            continue;
        }
        std::memcpy(tag + tagLength, text + i, static_cast<size_t>(charLength));
        tagLength += charLength;
        i += charLength;
        if (c != '>') continue;
        if (matches(tag, tagLength, kNpcTagHeroName)) {
            puts(s_hero.m_name);
        } else if (matches(tag, tagLength, kNpcTagExtraLevel)) {
            const int level = s_hero.getRebirthLevelEquivalent();
            char number[16];
            if (level == 0xffff) std::snprintf(number, sizeof number, " ");
            else std::snprintf(number, sizeof number, "%d", level);
            puts(number);
        } else {
            put(tag, tagLength);
        }
        tagLength = -1;
    }
    if (tagLength > 0) put(tag, tagLength);
    out[n] = 0;
    return n;
}

namespace {

// The actor a talk is spoken by, or null when it is none the client can show the talk on:
// past the table, or not live (then asked for).
cACTOR* npcSpeaker(int actor) {
    if (actor < 0 || actor >= kActorCount) return nullptr;
    cACTOR* a = getLiveActor(actor);
    if (!a) s_actorManager.queueActorRequest(actor);
    return a;
}

}  // namespace

namespace {

// Makes way for a talk: the shop goes, the opening's common step runs and the open panel
// closes. False when the open panel refused and holds what the talk lays out (the storage
// waiting for its confirm's result, the owner's shop): the talk does not show, and nothing of
// it may be written, or the box still shown would answer with the new talk's ids.
bool makeWayForTalk() {
    if (isNpcShopOpen()) closeNpcShop();
    startPanelOpen();
    // A panel the talk's close kept beside it (0) is the server's, and the talk stands beside it.
    return !(closeCurrentPanel() != 0 && holdsTalkControls(s_currentPanel));
}

// A talk without answers of kind 2 is a caption over the speaker, not the box: it makes no way.
bool talkIsCaption(int kind, int choices) { return choices == 0 && kind == 2; }

// The talk shown on its speaker, the way made.
void showTalk(cACTOR& a, int actor, int value) {
    NpcDialog& d = s_npcDialog;
    // The speaker's own chat bubble would stand where the talk goes.
    a.m_wSpeechTimer = 0;
    if (talkIsCaption(d.m_kind, d.m_choiceCount)) {
        closeNpcDialog();
        expandAll(d);
        setCaption(a, s_speech.text, kCaptionValue);
        return;
    }
    if (a.m_wKind != 0 && s_pPlayerActor) a.setDirection(a.directionTo(s_pPlayerActor->m_iX, s_pPlayerActor->m_iY, 0), 0);
    // The hero's recent-slot table has four entries (0..3): there is no entry 5 to clear.
    d.m_playerX = s_pPlayerActor ? s_pPlayerActor->m_iX : 0;
    d.m_playerY = s_pPlayerActor ? s_pPlayerActor->m_iY : 0;
    d.m_speaker = actor;
    d.m_value = value;
    d.m_layoutHeight = -1;
    d.m_armed = 0;
    s_answerClicks.forget();
    d.m_hoverChoice = -1;
    switch (d.m_kind) {
        case 1:
            d.m_choiceSpacing = 6, d.m_textSpacing = 4, d.m_boxX = s_screenWidth - 280, d.m_boxY = 60;
            d.m_tailOffset = 0;
            break;
        case 2:
            d.m_choiceSpacing = 2, d.m_textSpacing = 1, d.m_boxX = 240, d.m_boxY = 150, d.m_tailOffset = 4;
            break;
        case 0:
        case 3:
            d.m_choiceSpacing = 6, d.m_textSpacing = 4, d.m_boxX = s_screenWidth - 180, d.m_boxY = 220;
            d.m_tailOffset = 0;
            break;
        default: break;  // an unknown kind keeps the last layout values
    }
    d.m_choiceGap = 4;
    if (value != kNpcValueNone && d.m_kind != 3) d.m_boxX = 300, d.m_boxY = 160;
    if ((d.m_kind != 2 && value == kNpcValueNone) || d.m_kind == 3) {
        if (s_layoutOffsetX != 0) takePanelRect(0, 0, 0, 0);
        else takePanelRect(s_screenWidth - s_layoutOffsetX - 471, 0, s_screenWidth, s_screenHeight);
    }
}

}  // namespace

void onNpcDialog(const NpcDialogRecord& r) { openNpcDialog(r.npcIndex, r.valueB, r); }

void openNpcDialog(int actor, int value, const NpcDialogRecord& talk) {
    // A talk that opens nothing leaves the box alone: a box open for another speaker would
    // show this text and answer with a mix of both talks. So the refusals come first, and the
    // talk's words are stored only once the way is made.
    cACTOR* a = npcSpeaker(actor);
    if (!a) return;
    const uint16_t choices = std::min<uint16_t>(talk.choiceCount, kNpcChoiceMax);
    if (!talkIsCaption(talk.kind, choices) && !makeWayForTalk()) return;
    NpcDialog& d = s_npcDialog;
    d.m_npc = talk.npcIndex;
    d.m_dialogId = talk.valueA;
    d.m_kind = talk.kind;
    d.m_textPresent = 1;
    d.m_choiceCount = choices;
    copyTextDbcs(d.m_text, talk.text, sizeof d.m_text);
    for (int i = 0; i < d.m_choiceCount; ++i) copyTextDbcs(d.m_choices[i], talk.choices[i], sizeof d.m_choices[i]);
    showTalk(*a, actor, value);
}

void closeNpcDialog() {
    NpcDialog& d = s_npcDialog;
    if (d.m_speaker == kNpcDialogClosed) return;
    d.m_speaker = kNpcDialogClosed;
    d.m_hoverChoice = -1;
    // The close button goes with the talk, and the mouse it held under the pointer with it.
    talkButtons().Reset();
    // A panel the server opened beside the talk stays, and keeps the world's clicks off its own
    // place.
    givePanelRectBack();
    d.m_onTop = d.m_shiftX = d.m_anchorX = 0;
}

void resetNpcDialog() {
    NpcDialog& d = s_npcDialog;
    d.m_speaker = kNpcDialogClosed;
    d.m_layoutHeight = -1;
    d.m_hoverChoice = -1;
    d.m_armed = 0;
    s_answerClicks.forget();
    s_takenRect = TakenRect{};
    talkButtons().Reset();
    d.m_onTop = d.m_shiftX = d.m_anchorX = 0;
}

int isNpcDialogShown() { return s_npcDialog.m_speaker != kNpcDialogClosed ? 1 : 0; }

int isNpcDialogUnderMouse() {
    const NpcDialog& d = s_npcDialog;
    if (!isNpcDialogShown() || d.m_layoutHeight == -1) return 0;
    return pointIn(d.m_boxRect, s_mousePos.x - shiftX(d), s_mousePos.y) ? 1 : 0;
}

int npcDialogueKeepsPanel() {
    if (s_npcDialog.m_onTop && isNpcDialogShown()) return 1;
    closeNpcDialog();
    return 0;
}

int sendNpcDialogChoice(int index) {
    const NpcDialog& d = s_npcDialog;
    if (index < 0 || index >= d.m_choiceCount) return 0;
    return s_agent.sendNpcChoice(d.m_npc, d.m_dialogId, static_cast<uint16_t>(index), static_cast<uint16_t>(d.m_value));
}

void drawNpcDialog() {
    NpcDialog& d = s_npcDialog;
    if (!isNpcDialogShown()) return;
    if (d.m_layoutHeight == -1) layOut(d);
    if (usesWindow(d)) drawWindow(d);
    else drawBubble(d);
}

void updateNpcDialog() {
    NpcDialog& d = s_npcDialog;
    if (!isNpcDialogShown()) return;
    if (!s_pPlayerActor || s_pPlayerActor->m_iX != d.m_playerX || s_pPlayerActor->m_iY != d.m_playerY) {
        closeNpcDialog();
        return;
    }
    followCamera(d);
    if (d.m_layoutHeight == -1) return;
    // Beside a panel the bubble's bar keeps to the bubble as it is drawn.
    if (d.m_onTop && d.m_scrolls && !usesWindow(d)) placeBubbleScrollBar(d);
    const int mx = s_mousePos.x, my = s_mousePos.y;
    if (d.m_scrolls && hoverOwnerAllows(kNpcDialogScrollOwner)) {
        s_talkScrollBar.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown);
        if (s_talkScrollBar.m_bDragging) s_hoverOwner = kNpcDialogScrollOwner;
        else releaseHoverOwner(kNpcDialogScrollOwner);
    }
    // A box or menu over the talk takes the wheel with the rest of the mouse.
    if (s_hoverOwner != kHoverNone) return;
    if (d.m_scrolls && s_wheel != 0 && pointIn(d.m_boxRect, mx - shiftX(d), my))
        s_talkScrollBar.SetScroll(s_talkScrollBar.m_iPosition + (s_wheel < 0 ? 10 : -10));
    if (s_leftPressed) d.m_armed = 1;
    if (usesWindow(d) &&
        talkButtons().Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 0) == kCloseButton) {
        closeNpcDialog();
        return;
    }
    if (d.m_choiceCount == 0) {
        if (s_answerClicks.update(0, s_leftPressed, s_leftDown) >= 0 && d.m_armed) closeNpcDialog();
        return;
    }
    d.m_hoverChoice = -1;
    for (int i = 0; i < d.m_choiceCount; ++i) {
        const NpcDialogRect r = answerRect(d, i);
        if (answerVisible(d, r) && pointIn(r, mx, my)) d.m_hoverChoice = i;
    }
    const int clicked = s_answerClicks.update(d.m_hoverChoice, s_leftPressed, s_leftDown);
    if (d.m_armed && clicked >= 0) sendNpcDialogChoice(clicked);
    // A digit typed into the chat or a form's box beside the talk is the text's.
    if (isTypingInBox()) return;
    for (int k = 0; k < 9; ++k)
        if (s_keyPressed[kKeyDigit1 + k] && k < d.m_choiceCount) sendNpcDialogChoice(k);
}

void installNpcDialog() {
    NpcQuestShopServices& sv = s_npcQuestShopServices;
    sv.dialog = onNpcDialog;
    sv.closeDialog = closeNpcDialog;
    s_panelHooks.npcDialogueKeepsPanel = npcDialogueKeepsPanel;
    s_panelSteps.npcDialogueShowsNpc = isNpcDialogShown;
    s_panelSteps.keepNpcDialogueOnTop = [] {
        s_npcDialog.m_onTop = 1;
        s_npcDialog.m_anchorX = s_field.viewX;
    };
    s_panelSteps.drawNpcDialogue = drawNpcDialog;
    // While the box shows, the HUD's buttons and hot keys and the world's clicks stand back.
    s_windowOpenHooks.npcDialogueShown = isNpcDialogShown;
}
