#pragma once
// The door, chest and trap area of Oldharbor that the hero's action requests open, ask
// for and disarm (testkit/demo_action_objects.h).
#include "testkit/map_writer.h"

namespace databuild {

// Adds them to the map: the door with its cell, image instance and blocking, the chest and
// the trap area as bare map objects.
void addActionObjects(testkit::MapFile& map, int side, uint16_t doorInstanceCell, uint16_t gateImage);

}  // namespace databuild
