#pragma once
// The party's pictures, drawn in code: the party window's frames in both interface sets (the
// bar above the panel, row numbers, the member badge with its health bars, separator and
// selection bar, the wanted-job cells and the small job icons), the minimap's party marks, the
// HUD's name gauges ("name_bar.sd") and the leader's call, "leaders_bell.ogg".
#include <vector>

#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

// Adds the window's and the minimap's party frames to "interface.sd", growing it as needed.
void addPartyWindowFrames(std::vector<Picture>& frames);
// Adds the wanted-job cells and the jobs' small icons to "interface2.sd", growing it as needed.
void addPartyWindowFrames2(std::vector<Picture>& frames);
// "data/interface/game/name_bar.sd" and "data/sound/leaders_bell.ogg".
bool buildPartyPictures(const BuildContext& ctx);

}  // namespace databuild
