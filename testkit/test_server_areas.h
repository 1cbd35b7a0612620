#pragma once
// The demo world's effects that stand at a place, one stage for each attack request (0x1025)
// the hero sends after entering: Corvin casts (0x1125) (0) the frost ring and (1) the warding
// aura at the hero, (2) raises an ice stalagmite under himself while the server raises a
// stone wall (0x1276) across the way south of the hero; (3) unit event 134 takes the wall
// away. One cast a stage: a caster's next cast stops the one still waiting for its launch
// frame. Later requests get nothing.
#include <cstdint>

#include "testkit/test_server.h"

namespace testkit {

constexpr int kAreaShowStages = 4;
// The wall: a row of cells this far south of the hero's cell, from twice this many cells
// west of the hero's column to that column (the end cell is left out of a straight wall).
constexpr int kAreaWallRowsSouth = 3;
constexpr int kAreaWallHalf = 3;

struct AreaShowSkills {
    uint16_t ring = 0;        // 31
    uint16_t aura = 0;        // 46
    uint16_t wall = 0;        // 54
    uint16_t stalagmite = 0;  // 70
};

// The wall's keys for a hero standing at a map point.
struct WallKeys {
    int x0, y0, x1, y1;
};
WallKeys areaShowWall(MapPoint hero);

bool sendAreaShowStage(TestServer& server, int connection, const DemoWorld& world, const AreaShowSkills& skills,
                       int stage);
void serveAreaShow(TestServer& server, const DemoWorld& world, const AreaShowSkills& skills);

}  // namespace testkit
