#pragma once
// The message box's frames of "data/interface/game/interface.sd".
#include <vector>

#include "client/hud/message_box_style.h"
#include "tools/databuild/drawn_pictures.h"

namespace databuild {

// Frames the set needs for the box (its highest frame + 1).
constexpr int kMessageBoxFrameCount = kClientMessageBoxStyle.iconFrames[1] + 1;
// Puts the box's pictures into their frames of the set.
void addMessageBoxFrames(std::vector<Picture>& frames);

}  // namespace databuild
