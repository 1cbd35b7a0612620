#pragma once
// The guild emblem pictures and the interface frames of the guild timetable and the emblem
// editor (guild_emblem_art.cpp).
#include <vector>

#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

// Interface frames 252 (the selected cell's marker), 280-282 (block rows and badge-kind
// buttons: hover, normal, selected) and 313-315 (the lock covers of a pattern, a base shape
// and a badge cell).
void addGuildBookingFrames(std::vector<Picture>& frames);
// The badge sets, base shapes, outlines, patterns and palettes under data/interface/game.
bool buildGuildEmblemPictures(const BuildContext& ctx);

}  // namespace databuild
