// Tile files: a small set at both view sizes and origins, an empty set, and the files the
// reader refuses (cut short, over-counted, another tile size).
#include <cstdint>
#include <vector>

#include "testkit/tile_writer.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

std::vector<uint8_t> behind(uint8_t choice, const std::vector<uint8_t>& file) {
    std::vector<uint8_t> out{choice};
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

}  // namespace

DV_FUZZ_SEEDS(tile_file) {
    testkit::TileFile set;
    set.tiles = {testkit::framedTile(0x03E0, 0x7C00), testkit::framedTile(0x001F, 0x7FFF),
                 testkit::framedTile(0x4210, 0x0000)};
    out.push_back({"three_full", behind(0x00, testkit::writeTileFile(set))});
    out.push_back({"three_half_offset", behind(0x5b, testkit::writeTileFile(set))});
    testkit::TileFile empty;
    out.push_back({"empty", behind(0x02, testkit::writeTileFile(empty))});
    testkit::TileFile cut = set;
    cut.cutAt = 46 + 4096 + 7;
    out.push_back({"cut", behind(0x10, testkit::writeTileFile(cut))});
    testkit::TileFile over = set;
    over.count = 9;
    out.push_back({"over_counted", behind(0x21, testkit::writeTileFile(over))});
    testkit::TileFile small = set;
    small.width = small.height = 16;
    out.push_back({"small_tiles", behind(0x03, testkit::writeTileFile(small))});
}
