#include "testkit/ui_sprites.h"

#include "engine/sprite/sprite.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"

namespace testkit {

int loadSolidSprite(cSPRITE& sprite, const std::string& path, const std::vector<SolidFrame>& frames) {
    SpriteBody body;
    for (const SolidFrame& f : frames) {
        body.frames.push_back(buildRleFrame16(f.width, f.height, 0, 0,
                                              std::vector<uint16_t>(static_cast<size_t>(f.width) * f.height, f.pixel)));
    }
    writeFile(path, buildSpriteFile(body));
    return sprite.Load(path.c_str(), 1);
}

}  // namespace testkit
