#pragma once
// The in-game view's blinking server badge in the first interface set: the plate (273) and
// the glow under it (274).
#include <vector>

#include "tools/databuild/drawn_pictures.h"

namespace databuild {

void addServerBadgeFrames(std::vector<Picture>& frames);

}  // namespace databuild
