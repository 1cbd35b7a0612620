#pragma once
// The button group of the launcher's and the uninstaller's pages, older than the client's:
// sprite frames per state, no captions or tooltips. A button counts as clicked when the
// left button is released over it after being pressed on it.
#include <cstdint>
#include <vector>

namespace fw {

class cSPRITE;

constexpr uint16_t kNoButtonFrame = 0xFFFF;

struct PageButton {
    int id = -1;
    int x = 0, y = 0, width = 0, height = 0;
    uint16_t normal = kNoButtonFrame, hover = kNoButtonFrame, pressed = kNoButtonFrame, disabled = kNoButtonFrame;
    bool enabled = true, isPressed = false, isHover = false;
};

class cBUTTONGROUP {
public:
    void Init(cSPRITE* sprite, int capacity, int mode);
    void Reset();
    int AddButton(int id, int x, int y, int normal, int hover, int pressed, int checked, int disabled);
    int EnableButton(int id);
    int DisableButton(int id);
    int IsEnabled(int id) const;
    void SetPressOffset(int dx, int dy);
    void Draw() const;
    // The id of the button released under the mouse after a press on it, else -1.
    int Process(int mouseX, int mouseY, int leftWentDown, int leftHeld);

    const std::vector<PageButton>& buttons() const { return m_buttons; }

private:
    PageButton* find(int id);
    cSPRITE* m_sprite = nullptr;
    int m_capacity = 0;
    int m_pressOffsetX = 0, m_pressOffsetY = 0;
    int m_captured = -1;  // index of the button the press began on
    std::vector<PageButton> m_buttons;
};

}  // namespace fw
