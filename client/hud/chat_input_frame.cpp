// The open chat box's frame and the chat option switch, whose frames follow the option bit
// it toggles (the pane makes and places the switch; the box draws and takes it).
#include <cstdint>

#include "client/hud/chat_input.h"
#include "client/hud/chat_input_links.h"
#include "client/hud/chat_pane.h"
#include "client/state/config_record.h"
#include "engine/render/primitives.h"

namespace {

constexpr int kSwitchId = 0;
constexpr uint32_t kFrameColour = 0x808080;  // COLORREF grey
constexpr int kSwitchOnFrame = 369, kSwitchOnHover = 368, kSwitchOffFrame = 371, kSwitchOffHover = 370;

}  // namespace

void showChatOptionState() {
    const bool on = (s_clientConfig.flags & kOptionChatSwitch) != 0;
    const int normal = on ? kSwitchOnFrame : kSwitchOffFrame;
    const int hover = on ? kSwitchOnHover : kSwitchOffHover;
    s_chatOptionSwitch.SetFrames(kSwitchId, normal, hover, hover, 0xFFFF, 0xFFFF);
}

void drawChatInputFrame() {
    if (!isChatInputOpen()) return;
    const int x = s_screenWidth - kChatBoxRightInset;
    const int y = s_screenHeight - (hudHidden() ? kChatBoxHiddenHudInset : kChatBoxBottomInset);
    drawRectOutline(kFrameColour, x - 2, y - 2, x + kChatBoxWidth + 1, y + kChatBoxHeight + 1, 1);
    showChatOptionState();
    s_chatOptionSwitch.Draw();
}

int processChatOptionSwitch(int mouseX, int mouseY, int pressed, int down) {
    if (!isChatInputOpen()) return 0;
    if (s_chatOptionSwitch.Process(mouseX, mouseY, nullptr, pressed, down, 0) != kSwitchId) return 0;
    s_clientConfig.flags ^= kOptionChatSwitch;
    showChatOptionState();
    return 1;
}
