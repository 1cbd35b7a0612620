#pragma once
// The guild level tracks' icons in the first interface set ("interface.sd"): one badge for each
// of list B's four tracks (frames 152-155) and list A's first (156); list A's others are the
// frames the skill window's tabs already are (157-159), which the panel shows inside its cell.
#include <vector>

#include "tools/databuild/drawn_pictures.h"

namespace databuild {

void addGuildTrackFrames(std::vector<Picture>& frames);

}  // namespace databuild
