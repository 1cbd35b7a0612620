#pragma once
// The HUD bar's demo pictures: its own sets, and the labels, page numbers and digits it
// draws from the second interface set.
#include <vector>

#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

// Quick-slot labels 2..31, page numbers 43..52 and digits 195..204 of "interface2.sd".
void addHudBarLabels(std::vector<Picture>& frames);
// "bottom.sd" and the drop-clean switch of "popupBox.sd".
bool buildHudBarPictures(const BuildContext& ctx);

}  // namespace databuild
