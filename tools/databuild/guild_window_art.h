#pragma once
// The guild window's and the friend list's pictures in the two interface sets: the title
// strips, the page tabs with their icons, the information page's frame and the command
// buttons (interface.sd), and the member status and rank marks (interface2.sd).
#include <vector>

#include "tools/databuild/drawn_pictures.h"

namespace databuild {

void addGuildWindowFrames(std::vector<Picture>& frames);
void addGuildWindowFrames2(std::vector<Picture>& frames);

}  // namespace databuild
