#pragma once
// The carrot shop's pictures: the compact column's title strip and tab bars and the large
// window's pieces in the second interface set, the points icon in the Japanese set, and the
// close mark's hit area in the first set.
#include <vector>

#include "tools/databuild/drawn_pictures.h"

namespace databuild {

// Interface2 frames 67, 72-80, 244-253, 259-261, 263-264, 267-268, 271-274 and 277.
void addCarrotShopFrames2(std::vector<Picture>& frames);
// Interface_japan frame 6, the points icon.
void addCarrotShopJapanFrames(std::vector<Picture>& japan);
// Interface frame 165: the size of the large window's close mark.
void addCarrotShopFrames(std::vector<Picture>& frames);

}  // namespace databuild
