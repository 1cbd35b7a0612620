#include "client/field/floating_labels.h"

#include <algorithm>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/field/actor_manager.h"
#include "client/field/hover_state.h"
#include "client/field/iso_geometry.h"
#include "client/field/world_draw.h"
#include "client/net/agent.h"
#include "client/state/game_mode_state.h"
#include "client/state/world_input.h"
#include "engine/core/fixed_math.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/render/sprite_blit.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "platform/text_encoding.h"

FloatingLabelList s_floatingLabels;

namespace {

// Sizes used while the banner sprite or the font has none to give.
constexpr int kFallbackLineHeight = 12;
constexpr int kFallbackFrameWidth = 32;
constexpr int kFallbackFrameHeight = 40;
constexpr int kTitleRaise = 18;      // the title's top above the foot
constexpr int kBubbleRaise = 30;     // the normal style's bubble stands this far over the label
constexpr int kTallBubbleGap = 20;   // the tall style's bubble, right of the stack
constexpr int kTallBubbleWidth = 100;
constexpr int kSpaceHeight = 6;
constexpr uint32_t kTitleColour = 0x000000;
// The selected title is red (COLORREF order: blue, green, red).
constexpr uint32_t kSelectedColour = 0x0000FF;

cTEXT& labelText() {
    static cTEXT text;
    text.SetFont(0, 1);
    return text;
}

int lineHeight() {
    const int h = labelText().GetHeight(1000, "A");
    return h > 0 ? h : kFallbackLineHeight;
}

// The first frame of a label's five in the banner sprite.
int firstFrame(const FloatingLabel& l) {
    const int n = l.style & 0x7fff;
    return (l.style & kLabelTallStyle) ? 5 * n : 5 * n + 5;
}

int frameWidth(int frame) {
    const int w = s_bannerSprite.getFrameWidth(frame);
    return w > 0 ? w : kFallbackFrameWidth;
}

int frameHeight(int frame) {
    const int h = s_bannerSprite.getFrameHeight(frame);
    return h > 0 ? h : kFallbackFrameHeight;
}

// Stacked characters of the tall style: one line each, a double-byte one counts once, a
// space 6 pixels.
int stackHeight(const char* t) {
    int h = 0;
    for (int i = 0; t[i];) {
        if (t[i] == ' ') {
            h += kSpaceHeight;
            ++i;
            continue;
        }
        h += lineHeight();
        i += plat::isLeadByte(static_cast<unsigned char>(t[i])) && t[i + 1] ? 2 : 1;
    }
    return h;
}

}  // namespace

LabelSlot FloatingLabelList::set(uint16_t id, uint16_t x, uint16_t y, uint16_t value, uint16_t style, bool tall,
                                 const char* title) {
    LabelSlot r;
    int slot = -1;
    for (int i = 0; i < kLabelCapacity && slot < 0; ++i)
        if (entries[i].id == static_cast<int16_t>(id)) slot = i;
    const bool known = slot >= 0;
    for (int i = 0; i < kLabelCapacity && slot < 0; ++i)
        if (entries[i].id == -1) slot = i;
    if (slot < 0 || static_cast<int16_t>(id) == -1) return r;
    FloatingLabel& l = entries[slot];
    l = FloatingLabel{};
    l.id = static_cast<int16_t>(id);
    l.x = x;
    l.y = y;
    l.value = value;
    l.style = static_cast<uint16_t>((style & 0x7fff) | (tall ? kLabelTallStyle : 0));
    copyTextDbcs(l.title, title, kLabelTitleSize);
    r.stored = true;
    r.entry = known ? static_cast<uint16_t>(slot) : 0xffff;
    return r;
}

LabelSlot FloatingLabelList::remove(uint16_t id) {
    LabelSlot r;
    if (static_cast<int16_t>(id) == -1) return r;
    for (int i = 0; i < kLabelCapacity; ++i) {
        if (entries[i].id != static_cast<int16_t>(id)) continue;
        entries[i].id = -1;
        entries[i].text[0] = 0;
        entries[i].changedMs = 0;
        if (selectedLabel == id) selectedLabel = 0xffff;
        r.stored = true;
        r.entry = static_cast<uint16_t>(i);
        return r;
    }
    return r;
}

void FloatingLabelList::clear() {
    for (FloatingLabel& l : entries) l = FloatingLabel{};
    selectedLabel = 0xffff;
}

void FloatingLabelList::setText(uint16_t id, const char* text) {
    blinkFlag = 0;
    if (static_cast<int16_t>(id) == -1) return;
    for (FloatingLabel& l : entries)
        if (l.id == static_cast<int16_t>(id)) copyTextDbcs(l.text, text, kLabelTextSize);
}

int FloatingLabelList::collect(DrawEntry* out, int capacity, const IntRect& view) const {
    int n = 0;
    for (int i = 0; i < kLabelCapacity && n < capacity; ++i) {
        const FloatingLabel& l = entries[i];
        if (l.id != -1 && isPointInRect(view, l.x, l.y)) out[n++] = {l.y, kSortLabelBase + i};
    }
    return n;
}

bool FloatingLabelList::hitLabel(const FloatingLabel& l, int x, int y) const {
    // The label is drawn at its full pixel size where the view puts its foot, also on the
    // half-size view, where a screen pixel is two map pixels: its area is measured on the
    // screen, around the place it is drawn.
    const int footX = worldToScreenX(l.x), footY = worldToScreenY(l.y);
    const int sx = worldToScreenX(x), sy = worldToScreenY(y);
    const int f = firstFrame(l);
    if (l.style & kLabelTallStyle) {
        const int top = footY - std::max(stackHeight(l.title), frameHeight(f));
        return sx >= footX - 10 && sx <= footX + 10 && sy >= top && sy <= footY;
    }
    const int half = std::max(labelText().GetWidth(l.title), frameWidth(f)) / 2;
    return sx >= footX - half && sx <= footX + half && sy >= footY - 20 && sy <= footY;
}

namespace {

// A white bubble with the text wrapped to the width, its bottom left corner at (left, bottom).
void drawBubble(int left, int bottom, int width, const char* text) {
    cTEXT& font = labelText();
    const int height = font.GetHeight(width, text);
    blendFillRect(0xFFFFFF, left - 2, bottom - height - 2, left + width + 2, bottom, 28);
    drawRectOutline(0x000000, left - 2, bottom - height - 2, left + width + 2, bottom, 1);
    font.PrintWrap(left, bottom - height, width, height, 0, 0x000000, "%s", text);
}

// The board lies at the foot: its shadow, the pin and the left end, the middle stretched
// under the title, the right end; the title on it.
void drawNormal(const FloatingLabel& l, int x, int y, uint32_t colour, bool fresh) {
    cSPRITE& s = s_bannerSprite;
    cTEXT& font = labelText();
    const int f = firstFrame(l);
    const int width = std::max(font.GetWidth(l.title), 1);
    const int left = x - width / 2;
    s.Put(x, y, f + 4, 100, 100, FX_HALF, 32);
    s.Put(left, y, f + 1, 100, 100, FX_OPAQUE, 32);
    s.Put(left, y, f, 100, 100, FX_OPAQUE, 32);
    s.Put(left, y, f + 2, width * 100 / frameWidth(f + 2), 100, FX_OPAQUE, 32);
    s.Put(left + width, y, f + 3, 100, 100, FX_OPAQUE, 32);
    font.PrintCenter(x, y - kTitleRaise, colour, "%s", l.title);
    if (!fresh) return;
    const int ends = frameWidth(f + 1) + frameWidth(f + 3);
    drawBubble(left - frameWidth(f + 1), y - kBubbleRaise, width + ends, l.text);
}

// The title's characters stacked down to the foot inside the top, middle and bottom frames.
void drawTall(const FloatingLabel& l, int x, int y, uint32_t colour, bool fresh) {
    cSPRITE& s = s_bannerSprite;
    cTEXT& font = labelText();
    const int f = firstFrame(l);
    const int height = std::max(stackHeight(l.title), 1);
    const int top = y - height;
    s.Put(x, y, f + 4, 100, 100, FX_HALF, 32);
    s.Put(x, top, f + 1, 100, height * 100 / frameHeight(f + 1), FX_OPAQUE, 32);
    s.Put(x, top, f, 100, 100, FX_OPAQUE, 32);
    s.Put(x, y, f + 2, 100, 100, FX_OPAQUE, 32);
    const int line = lineHeight();
    int at = top;
    for (int i = 0; l.title[i];) {
        if (l.title[i] == ' ') {
            at += kSpaceHeight;
            ++i;
            continue;
        }
        const int size = plat::isLeadByte(static_cast<unsigned char>(l.title[i])) && l.title[i + 1] ? 2 : 1;
        char one[3] = {l.title[i], size == 2 ? l.title[i + 1] : '\0', 0};
        font.PrintCenter(x, at, colour, "%s", one);
        at += line;
        i += size;
    }
    if (fresh) drawBubble(x + kTallBubbleGap, y, kTallBubbleWidth, l.text);
}

}  // namespace

void FloatingLabelList::draw(int entry, int x, int y, uint32_t nowMs) const {
    if (entry < 0 || entry >= kLabelCapacity || entries[entry].id == -1) return;
    const FloatingLabel& l = entries[entry];
    const uint32_t colour = selectedLabel == static_cast<uint16_t>(l.id) ? kSelectedColour : kTitleColour;
    const bool fresh = l.text[0] && nowMs - l.changedMs < kLabelTextShowMs;
    if (l.style & kLabelTallStyle)
        drawTall(l, x, y, colour, fresh);
    else
        drawNormal(l, x, y, colour, fresh);
}

void FloatingLabelList::updateLabels(uint32_t nowMs) {
    if (isAnyWindowOpen()) return;
    // The label takes no hold of its own: whoever holds the mouse keeps its press off the
    // labels under it (the box or the menu until their press is let go, the HUD bar under the
    // pointer, a button held down), as the frame that answered the box keeps it too.
    if (s_boxWasActive || !hoverOwnerAllows(kHoverNone)) return;
    selectedLabel = 0xffff;
    // Nor is a label under the minimap or the open panel pointed at or clicked: the press
    // there is theirs, and theirs come after the field's in the frame.
    if (isFieldCoveredAt(s_mousePos.x, s_mousePos.y)) return;
    for (const FloatingLabel& l : entries) {
        if (l.id != -1 && hitLabel(l, s_worldMouseX, s_worldMouseY)) {
            selectedLabel = static_cast<uint16_t>(l.id);
            break;
        }
    }
    if (!s_leftPressed || selectedLabel == 0xffff) return;
    for (FloatingLabel& l : entries)
        if (l.id == static_cast<int16_t>(selectedLabel)) l.changedMs = nowMs;
    if (!blinkFlag) {
        blinkFlag = 1;
        blinkTime = nowMs;
        s_agent.sendFieldRecordId(static_cast<uint16_t>(selectedLabel));
    } else if (nowMs - blinkTime >= kLabelResendMs) {
        // A click too soon after the last request only re-arms the next one.
        blinkFlag = 0;
    }
}

void fitTitle(char* out, const char* text) {
    int bytes = 0, width = 0;
    while (text[bytes] && bytes < 24) {
        const unsigned char c = static_cast<unsigned char>(text[bytes]);
        const int size = plat::isLeadByte(c) && text[bytes + 1] ? 2 : 1;
        const int units = c == ' ' ? 1 : 2;
        if (bytes + size > 24 || width + units > 48) break;
        bytes += size;
        width += units;
    }
    std::memcpy(out, text, static_cast<size_t>(bytes));
    out[bytes] = 0;
}

void resetFloatingLabels() {
    s_floatingLabels.clear();
    s_floatingLabels.blinkFlag = 0;
    s_floatingLabels.blinkTime = 0;
}
