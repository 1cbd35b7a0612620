// Drives the tile reader with a hostile "tile.mpr" over a memory file, then the ground pass
// over a small map whose cells name tiles in and past the set. The first byte picks the
// view size and the view origin: every copy must stay inside the tiles and the target
// (AddressSanitizer watches them), and a refused file must leave no tiles.
#include <cstdint>

#include "client/field/field_map.h"
#include "client/field/ground_draw.h"
#include "client/field/tile_set.h"
#include "client/field/view_globals.h"
#include "engine/core/file.h"
#include "platform/msgbox.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzzinput::prepareDrawing();
    const uint8_t choice = data[0];
    cFILE file;
    if (!fuzzinput::openMemoryCopy(file, data + 1, size - 1)) return 0;
    static bool sized = [] {
        setFieldSize(6, 6);
        return true;
    }();
    (void)sized;
    const int half = choice & 1;
    cTILE& tiles = s_field.tileSet;
    const int loaded = tiles.readTiles(file, "fuzz", 0, half, nullptr);
    if (!loaded && (tiles.pixels || tiles.count() != 0)) __builtin_trap();
    for (int i = 0; i < 36; ++i) s_field.groundLayer[i] = static_cast<uint16_t>((i * 0x2AB1) ^ (choice << 4));
    s_halfScaleView = half;
    const int ox = ((choice >> 1) & 7) * 23 - 60, oy = ((choice >> 4) & 7) * 13 - 30;
    s_field.viewX = s_field.viewHalfX = ox;
    s_field.viewY = s_field.viewHalfY = oy;
    drawGroundTiles();
    tiles.release();
    plat::clearRecordedMessageBoxes();
    return 0;
}
