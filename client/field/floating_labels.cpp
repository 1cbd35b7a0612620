#include "client/field/floating_labels.h"

#include <algorithm>
#include <cstring>

#include "client/field/actor_manager.h"
#include "client/field/world_draw.h"
#include "client/net/agent.h"
#include "client/state/world_input.h"
#include "engine/core/fixed_math.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"

FloatingLabelList s_floatingLabels;

namespace {

// Until the label sprite's frames are measured, a title is taken as the field font's 6
// pixels a byte and a frame as 32 pixels wide and 40 high.
constexpr int kGlyphWidth = 6;
constexpr int kLineHeight = 12;
constexpr int kFrameWidth = 32;
constexpr int kFrameHeight = 40;

bool isLead(unsigned char c) { return (c >= 0x80 && c <= 0xa0) || c >= 0xe0; }

// Stacked characters of the tall style: one line each, a double-byte one counts once, a
// space 6 pixels.
int stackHeight(const char* t) {
    int h = 0;
    for (int i = 0; t[i];) {
        if (t[i] == ' ') {
            h += 6;
            ++i;
            continue;
        }
        h += kLineHeight;
        i += isLead(static_cast<unsigned char>(t[i])) && t[i + 1] ? 2 : 1;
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
    if (l.style & kLabelTallStyle) {
        const int top = l.y - std::max(stackHeight(l.title), kFrameHeight);
        return x >= l.x - 10 && x <= l.x + 10 && y >= top && y <= l.y;
    }
    const int titleWidth = static_cast<int>(std::strlen(l.title)) * kGlyphWidth;
    const int half = std::max(titleWidth, kFrameWidth) / 2;
    return x >= l.x - half && x <= l.x + half && y >= l.y - 20 && y <= l.y;
}

void FloatingLabelList::updateLabels(uint32_t nowMs) {
    if (isAnyWindowOpen()) return;
    selectedLabel = 0xffff;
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
        const int size = isLead(c) && text[bytes + 1] ? 2 : 1;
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
