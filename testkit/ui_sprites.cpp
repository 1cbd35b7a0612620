/*
 * Builds one run-length-encoded 16-bit frame per requested colour block, writes the set to the
 * given path and reads it back through the engine's own loader. The caller so gets an ordinary
 * sprite or animation whose pixels are known in advance. Both functions return what Load returns,
 * and the file stays on disk.
 */
#include "testkit/ui_sprites.h"

#include "engine/sprite/animation.h"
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

int loadSolidAnimation(cANM& animation, const std::string& path, const std::vector<SolidFrame>& frames) {
    AnimationSpec desc;
    for (size_t i = 0; i < frames.size(); ++i) {
        const SolidFrame& f = frames[i];
        desc.body.frames.push_back(buildRleFrame16(
            f.width, f.height, 0, 0, std::vector<uint16_t>(static_cast<size_t>(f.width) * f.height, f.pixel)));
        ActionSpec a;
        a.steps = 1;
        // The action's single step names the frame of the same index: three frames give actions
        // holding {0}, {1} and {2}.
        a.frames = {static_cast<uint16_t>(i)};
        a.stepFlags = {0};
        a.stepValues = {0};
        desc.actions.push_back(a);
    }
    writeFile(path, buildAnimationFile(desc));
    return animation.Load(path.c_str(), 1);
}

}  // namespace testkit
