#pragma once
// Sprite sets of solid-colour frames for widget tests (frames, borders, arrows, thumbs).
#include <cstdint>
#include <string>
#include <vector>

class cANM;
class cSPRITE;

namespace testkit {

struct SolidFrame {
    int width, height;
    uint16_t pixel;  // RGB555
};

// Writes the set to the path and loads it into the sprite. 1 on success.
int loadSolidSprite(cSPRITE& sprite, const std::string& path, const std::vector<SolidFrame>& frames);
// An animation whose action i is frame i alone (one direction, one step, speed 64), written
// to the path and loaded. 1 on success.
int loadSolidAnimation(cANM& animation, const std::string& path, const std::vector<SolidFrame>& frames);

}  // namespace testkit
