#pragma once
// The skill window's and the mini-pet tab's pictures, drawn in code: their frames in the first
// interface set (the window, grid cells, raise, pin, tab and view buttons, the requirement
// list's strips, the tab's command buttons and arrows), and the sets they have alone: the
// mini-pet icons ("miniPetIcon.sd") and the skill icons ("iconSkill.smi").
#include <vector>

#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

// Adds the window's and the tab's frames to "interface.sd", growing it as needed.
void addSkillWindowFrames(std::vector<Picture>& frames);
// "data/interface/game/miniPetIcon.sd" (72 pet pictures, the line and term marks, the empty
// place) and "data/misc/iconSkill.smi".
bool buildSkillWindowPictures(const BuildContext& ctx);

constexpr int kDemoSkillIconCount = 8;

}  // namespace databuild
