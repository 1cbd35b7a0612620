#pragma once
// The chat pane's frames of "data/interface/game/interface.sd": the tab buttons, the size
// and hide buttons, the option switch, the tab strip, the scroll bar and the chat bar that
// frames the open chat box.
#include <vector>

#include "client/hud/chat_pane.h"
#include "tools/databuild/drawn_pictures.h"

namespace databuild {

// Frames the set needs for the pane (its highest frame + 1).
constexpr int kChatPaneFrameCount = kChatScrollFirstFrame + kChatScrollFrameCount;
// Puts the pane's pictures into their frames of the set (grown when it is shorter).
void addChatPaneFrames(std::vector<Picture>& frames);

}  // namespace databuild
