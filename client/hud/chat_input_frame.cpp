// The open chat box's frame and the chat option switch, whose frames follow the option bit
// it toggles (the pane makes the switch; the bar places, draws and takes it).
#include <cstdint>

#include "client/data/sprite_registry.h"
#include "client/field/view_globals.h"
#include "client/hud/chat_input.h"
#include "client/hud/chat_input_links.h"
#include "client/hud/chat_pane.h"
#include "client/hud/hud_bar.h"
#include "client/state/config_record.h"
#include "engine/sprite/sprite.h"

namespace {

constexpr int kSwitchId = 0;
// The chat bar's frame of the interface set, at its place of the 800 x 600 layout: under
// the play area, or at the screen's foot while the view takes the whole height.
constexpr int kChatBarFrame = 346;
constexpr int kChatBarX = 79, kChatBarY = 492, kChatBarFullViewY = 576;
constexpr int kSwitchOnFrame = 369, kSwitchOnHover = 368, kSwitchOffFrame = 371, kSwitchOffHover = 370;

}  // namespace

namespace {

// The bar's place; the switch stands at the same place, its frames drawn beside the box.
int chatBarX() { return s_hudOrigin.x + kChatBarX; }
int chatBarY() { return s_hudOrigin.y + (s_fullViewHeight ? kChatBarFullViewY : kChatBarY); }

void placeChatOptionSwitch() { s_chatOptionSwitch.SetButtonPos(kSwitchId, chatBarX(), chatBarY()); }

}  // namespace

void showChatOptionState() {
    const bool on = (s_clientConfig.flags & kOptionChatSwitch) != 0;
    const int normal = on ? kSwitchOnFrame : kSwitchOffFrame;
    const int hover = on ? kSwitchOnHover : kSwitchOffHover;
    s_chatOptionSwitch.SetFrames(kSwitchId, normal, hover, hover, 0xFFFF, 0xFFFF);
}

void drawChatInputFrame() {
    if (!isChatInputOpen()) return;
    s_interfaceSprite.Put(chatBarX(), chatBarY(), kChatBarFrame);
    placeChatOptionSwitch();
    showChatOptionState();
    s_chatOptionSwitch.Draw();
}

int processChatOptionSwitch(int mouseX, int mouseY, int pressed, int down) {
    if (!isChatInputOpen()) return 0;
    placeChatOptionSwitch();
    if (s_chatOptionSwitch.Process(mouseX, mouseY, nullptr, pressed, down, 0) != kSwitchId) return 0;
    s_clientConfig.flags ^= kOptionChatSwitch;
    showChatOptionState();
    return 1;
}
