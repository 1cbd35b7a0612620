#pragma once
// The trade window's and the NPC shop's frames in the first interface set, drawn in code: the
// trade's title strip, its two offer grids with their name and gold bands, the confirm and
// cancel buttons, the ready check boxes with their mark's steps, and the shop's minus button.
#include <vector>

#include "tools/databuild/drawn_pictures.h"

namespace databuild {

// Adds the frames to "interface.sd", growing it as needed.
void addShopTradeFrames(std::vector<Picture>& frames);

}  // namespace databuild
