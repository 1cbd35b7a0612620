// Placed-effect frames and firework sound tables as the tests and the demo set write them.
#include "testkit/sprite_effect_writers.h"
#include "tests/fuzz/seeds/seeds.h"

// Yields two kinds of input for one target: placement frames that differ only in their arguments,
// and sound tables, one without entries and one with four.
DV_FUZZ_SEEDS(sprite_effects) {
    out.push_back({"placed", testkit::makeSpriteEffectPlacement(300, 400, 5, 150)});
    out.push_back({"placed_last_index", testkit::makeSpriteEffectPlacement(1, 2, 1432, 100)});
    out.push_back({"table_empty", testkit::fireCrackerSoundFile({})});
    // The fourth name is 32 characters; the longest of the others has 20.
    out.push_back({"table_demo", testkit::fireCrackerSoundFile({{10, 0, 0, "firework_launch.wav"},
                                                                 {0, 0, 1, "firework_bang.wav"},
                                                                 {9, 2, 9, "firework_crackle.wav"},
                                                                 {3, 1, 4, std::string(32, 'n')}})});
}
