#pragma once
// The HUD bar's demo pictures: its own sets (with the page numbers), and the labels and
// digits it draws from the second interface set.
#include <string>
#include <vector>

#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

// Quick-slot labels 2..31 and digits 195..204 of "interface2.sd".
void addHudBarLabels(std::vector<Picture>& frames);
// The tips of the notice strip (text table 11) from the source file; empty when it is missing.
std::vector<std::string> readHudTips(const std::string& path);
// "bottom.sd" (page numbers 43..52 among its frames) and the drop-clean switch of "popupBox.sd".
bool buildHudBarPictures(const BuildContext& ctx);

}  // namespace databuild
