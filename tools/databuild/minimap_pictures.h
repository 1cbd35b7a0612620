#pragma once
// The demo maps' minimap pictures ("<map file name>.tga" beside each map file) and the
// portals the minimap and the quest routes read. A picture is drawn from the map's own
// cells, so it always matches the ground the hero walks on.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/map_writer.h"
#include "tools/databuild/drawn_pictures.h"

namespace databuild {

// Both demo maps' pictures are this size: wider and higher than the largest minimap area
// (280 x 160), so the view scrolls with the hero, and small enough for the large view.
constexpr int kMinimapPictureWidth = 400;
constexpr int kMinimapPictureHeight = 200;

// The picture of a map: water where a cell has no ground, sand on the shore, the ground's
// tiles in the map set's colours, blocked cells darker, building cells as roofs.
Picture drawMinimapPicture(const testkit::MapFile& map, int width = kMinimapPictureWidth,
                           int height = kMinimapPictureHeight);

// A portal to another map as the minimap reads it: a marked place (kind 3) of type byte 0
// whose name is "[NNN]" (the destination's map number) and the destination's name, linked
// to the ground marker set (so the field counts it among its active objects).
testkit::MapObjectEntry minimapPortal(uint16_t slot, int cellX, int cellY, uint16_t destination, const char* name);
// The demo maps' portals, appended after the map's own objects: Oldharbor leads east to
// Grassland; Grassland west back to Oldharbor and north-east on to Frostfield.
void addMinimapPortals(testkit::MapFile& map);

// The minimap's marks in the second interface set ("interface2.sd"): the townsfolk's mark
// (frame 35, mark 3) and the eight edge arrows toward marks outside the view (278-285).
void addMinimapMarks(std::vector<Picture>& frames);

// The demo map of that number (1 Oldharbor, 2 Grassland) as the maps step writes it.
testkit::MapFile demoMapFile(int number);

}  // namespace databuild
