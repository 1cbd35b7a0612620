#pragma once
// The creature icons of the name plates ("data/interface/game/monsterDiscerner.sd"): frames
// 0-10 the kinds' own icons, 11-16 the classes 0-5, 17 a creature of no known class, 18 a
// boss. Each frame is a small filled square with a one-pixel rim and a letter.
#include <cstdint>

namespace databuild {

constexpr int kPlateIconSize = 12;
constexpr int kPlateIconFrames = 19;
constexpr int kPlateIconFirstClass = 11, kPlateIconNoClass = 17, kPlateIconBoss = 18;

// The fill of frame f (what a plate shows one pixel in from the icon's corner).
uint16_t plateIconFill(int frame);

}  // namespace databuild
