#pragma once
// The storage panels' demo pictures in the first interface set: the title strip whose height
// places the storages under their top plate, the storage's and the second storage's top
// plates, and the storage's gold coin.
#include <vector>

#include "tools/databuild/drawn_pictures.h"

namespace databuild {

void addStorageFrames(std::vector<Picture>& frames);

}  // namespace databuild
