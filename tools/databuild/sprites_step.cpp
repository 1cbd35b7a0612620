// The pictures and palettes of the loading mode and the sprite registry: the loading
// screen, interface sets, the effect table with its effect files, palettes, every body,
// the job icons and the equipment, drawn by code; the demo characters' bodies, weapons and
// off-hand items are figures that animate.
#include <exception>
#include <cstdio>

#include "testkit/sprite_tree.h"
#include "tools/databuild/steps.h"

namespace databuild {

bool buildSprites(const BuildContext& ctx) {
    try {
        testkit::SpriteTreeOptions options;
        options.effectCount = 24;
        options.heroFigures = true;
        testkit::writeSpriteTree(ctx.gameFolder, options);
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sprites: %s\n", e.what());
        return false;
    }
}

}  // namespace databuild
