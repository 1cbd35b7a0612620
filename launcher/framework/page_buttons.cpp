/*
 * Keeps a page's sprite buttons in a list, draws them by state and turns mouse input into clicks.
 * Init has to come before AddButton, because the capacity starts at 0 and a full list refuses
 * entries. Process sets the hover and pressed flags that Draw reads, and m_captured carries a
 * press from one Process call to the next.
 */
#include "launcher/framework/page_buttons.h"

#include "launcher/framework/sprite_set.h"

namespace fw {

void cBUTTONGROUP::Init(cSPRITE* sprite, int capacity, int) {
    m_sprite = sprite;
    m_capacity = capacity;
    Reset();
}

void cBUTTONGROUP::Reset() {
    m_buttons.clear();
    m_captured = -1;
}

int cBUTTONGROUP::AddButton(int id, int x, int y, int normal, int hover, int pressed, int, int disabled) {
    if (static_cast<int>(m_buttons.size()) >= m_capacity) return 0;
    PageButton b;
    b.id = id;
    b.x = x;
    b.y = y;
    // Frame numbers are cut to 16 bits, so -1 becomes 0xFFFF, which is kNoButtonFrame.
    b.normal = static_cast<uint16_t>(normal);
    b.hover = static_cast<uint16_t>(hover);
    b.pressed = static_cast<uint16_t>(pressed);
    b.disabled = static_cast<uint16_t>(disabled);
    uint16_t w = 0, h = 0;
    // The normal frame's size is the mouse area in all states; without it the entry stays 0 x 0
    // and cannot be hit.
    if (m_sprite && m_sprite->GetFrameSize(normal, &w, &h)) {
        b.width = w;
        b.height = h;
    }
    m_buttons.push_back(b);
    return 1;
}

PageButton* cBUTTONGROUP::find(int id) {
    for (PageButton& b : m_buttons)
        if (b.id == id) return &b;
    return nullptr;
}

int cBUTTONGROUP::EnableButton(int id) {
    PageButton* b = find(id);
    if (!b) return 0;
    b->enabled = true;
    return 1;
}

int cBUTTONGROUP::DisableButton(int id) {
    PageButton* b = find(id);
    if (!b) return 0;
    b->enabled = false;
    b->isPressed = b->isHover = false;
    return 1;
}

int cBUTTONGROUP::IsEnabled(int id) const {
    for (const PageButton& b : m_buttons)
        if (b.id == id) return b.enabled;
    return 0;
}

void cBUTTONGROUP::SetPressOffset(int dx, int dy) {
    m_pressOffsetX = dx;
    m_pressOffsetY = dy;
}

void cBUTTONGROUP::Draw() const {
    if (!m_sprite) return;
    // A pressed entry without a pressed frame falls back to hover, then normal; a disabled one
    // without its own frame is not drawn.
    for (const PageButton& b : m_buttons) {
        if (!b.enabled) {
            if (b.disabled != kNoButtonFrame) m_sprite->Put(b.x, b.y, b.disabled);
        } else if (b.isPressed && b.pressed != kNoButtonFrame) {
            m_sprite->Put(b.x + m_pressOffsetX, b.y + m_pressOffsetY, b.pressed);
        } else if (b.isHover && b.hover != kNoButtonFrame) {
            m_sprite->Put(b.x, b.y, b.hover);
        } else if (b.normal != kNoButtonFrame) {
            m_sprite->Put(b.x, b.y, b.normal);
        }
    }
}

int cBUTTONGROUP::Process(int mouseX, int mouseY, int leftWentDown, int leftHeld) {
    int clicked = -1;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        PageButton& b = m_buttons[i];
        const bool over = mouseX >= b.x && mouseX < b.x + b.width && mouseY >= b.y && mouseY < b.y + b.height;
        if (!b.enabled) {
            b.isHover = false;
            continue;
        }
        if (leftWentDown && over) m_captured = static_cast<int>(i);
        // While the button is held only the entry the press began on answers the mouse: no
        // other entry lights up under a press of another, or of nothing.
        const bool mine = !leftHeld || m_captured == static_cast<int>(i);
        b.isHover = over && mine;
        b.isPressed = leftHeld && over && m_captured == static_cast<int>(i);
        // A press and release within one tick still click, because the capture was set just above.
        if (!leftHeld && m_captured == static_cast<int>(i)) {
            if (over) clicked = b.id;
            m_captured = -1;
        }
    }
    // An entry disabled while captured skips the release code above. Its capture has to end here,
    // or enabling it later would click it without a press.
    if (!leftHeld && clicked < 0) m_captured = -1;
    return clicked;
}

}  // namespace fw
