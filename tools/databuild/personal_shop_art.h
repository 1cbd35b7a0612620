#pragma once
// The personal shop's pictures in the first interface set ("interface.sd"), drawn in code: the
// owner's title strip, the four owner tab buttons (normal, hover, pressed, disabled), the strip
// of the six sign kinds, the colour palette, and the round option and square check boxes
// (plain and checked) that the shop and the count popup's price option share.
#include <vector>

#include "tools/databuild/drawn_pictures.h"

namespace databuild {

// Adds the shop's frames, growing the set as needed.
void addPersonalShopFrames(std::vector<Picture>& frames);

}  // namespace databuild
