#pragma once
// The inventory panel's pictures, drawn in code: its frames in the first two interface sets
// (background, title strip, cells, hover and locked cells, weapon-hand and slot placeholders,
// the new mark, the button row), and the sets it has alone: the Japanese interface set's carrot
// check button, the drop-clean button set, the item lock mark, the item icons and the badges
// of the item-type animation.
#include <vector>

#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

// Adds the inventory's frames to the first interface set ("interface.sd"), growing it as needed.
void addInventoryFrames(std::vector<Picture>& frames);
// Adds the inventory's buttons and placeholders to the second set ("interface2.sd").
void addInventoryFrames2(std::vector<Picture>& frames);
// "interface_japan.sd", "dropclean.sd", "Itemlock.sd", "data/misc/iconItem.smi" and
// "itemType.sad".
bool buildInventoryPictures(const BuildContext& ctx);

// The icon set's pictures: 0 a satchel, then arrows, a tonic, a charm, a ring, a sword, a
// shield, a wrapped parcel.
constexpr int kDemoItemIconCount = 8;

}  // namespace databuild
