#pragma once
// The tab buttons of the panels' shared tab rows in the first interface set ("interface.sd"):
// a plain plate and a lit, checked one, small enough for the game menu's rows and the duel
// ranking's tabs.
#include <vector>

#include "tools/databuild/drawn_pictures.h"

namespace databuild {

void addPanelTabFrames(std::vector<Picture>& frames);

}  // namespace databuild
