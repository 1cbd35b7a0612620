#pragma once
// Writer of ground tile files ("tile.mpr"): the 46-byte header (count, width and height at
// 40, 42, 44; the other bytes free), then the RGB555 pixels tile after tile. Fault options
// count more or fewer tiles than are written, or cut the file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

using Bytes = std::vector<uint8_t>;

struct TileFile {
    uint16_t width = 64, height = 32;
    // Each tile width x height pixels; a shorter tile is filled with its last pixel (or 0).
    std::vector<std::vector<uint16_t>> tiles;
    Bytes headerStart;  // the first 40 bytes (zero when empty)
    std::optional<uint16_t> count;  // written in place of the true count
    std::optional<size_t> cutAt;
};

Bytes writeTileFile(const TileFile& file);

// A 64 x 32 tile of one colour with a one-pixel frame of another along its left and top
// edges, so that misplaced or clipped copies show.
std::vector<uint16_t> framedTile(uint16_t fill, uint16_t frame);

// Writes "<root>/data/mapset/<setName>/tile.mpr" (folders made) and returns its path.
std::string writeTileFileAt(const std::string& root, const std::string& setName, const TileFile& file);

}  // namespace testkit
