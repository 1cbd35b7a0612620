#pragma once
// The clickable signs with a title that the server places on the field; a click asks the
// server for the label's text, which then shows for three seconds. Each style n has five
// frames in the banner sprite: the normal style's 5n + 5 .. 5n + 9 are the pin, the board's
// left end, its middle (stretched under the title), its right end and the board's shadow;
// the tall style's 5n .. 5n + 4 the top, the middle (stretched along the stacked title), the
// bottom, a spare frame and the shadow.
#include <cstdint>

struct DrawEntry;
struct IntRect;

constexpr int kLabelCapacity = 100;
constexpr int kLabelTitleSize = 26;  // 25 characters and the terminator
constexpr int kLabelTextSize = 102;  // 101 characters and the terminator
constexpr uint16_t kLabelTallStyle = 0x8000;
constexpr uint32_t kLabelTextShowMs = 3000;
constexpr uint32_t kLabelResendMs = 1000;

struct FloatingLabel {
    int16_t id = -1;
    uint16_t x = 0, y = 0;
    uint16_t value = 0;
    uint16_t style = 0;  // bit 15 the tall style, bits 0-14 the style number
    char title[kLabelTitleSize] = {};
    char text[kLabelTextSize] = {};
    uint32_t changedMs = 0;  // the last click or change
};

// Where set or remove stored: whether, and the entry (0xffff when the id was new to set).
struct LabelSlot {
    bool stored = false;
    uint16_t entry = 0xffff;
};

struct FloatingLabelList {
    uint16_t blinkFlag = 0;
    uint32_t blinkTime = 0;
    uint32_t selectedLabel = 0xffff;
    FloatingLabel entries[kLabelCapacity];

    LabelSlot set(uint16_t id, uint16_t x, uint16_t y, uint16_t value, uint16_t style, bool tall, const char* title);
    LabelSlot remove(uint16_t id);
    void clear();
    void setText(uint16_t id, const char* text);
    int collect(DrawEntry* out, int capacity, const IntRect& view) const;
    // Whether the label's area, as drawn on the screen, holds the map point.
    bool hitLabel(const FloatingLabel& label, int x, int y) const;
    // The label of an entry standing on the screen point, and its text while it is fresh
    // (changed less than three seconds before nowMs).
    void draw(int entry, int x, int y, uint32_t nowMs) const;
    // Every frame: the label under the mouse, a click's text request.
    void updateLabels(uint32_t nowMs);
};

extern FloatingLabelList s_floatingLabels;

// At most 24 bytes of text into out (25 bytes), a space counting one width unit and any other
// character two, up to 48, never splitting a double-byte character.
void fitTitle(char* out, const char* text);
// The labels and their click's wait (the map reset, tests).
void resetFloatingLabels();
