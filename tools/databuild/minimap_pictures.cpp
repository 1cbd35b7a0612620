#include "tools/databuild/minimap_pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/byte_order.h"

namespace databuild {

namespace {

constexpr uint16_t kNoGround = 0x8000;
constexpr uint16_t kBuildingCells = 0x4000 | 0x1000;  // an instance or a door instance stands there
constexpr int kCellWidth = 64, kCellHeight = 32;

struct Colour {
    int r, g, b;
};

// Town sets are paved, the others grass; each tile a little lighter or darker than the last,
// so the ground does not read as one flat sheet.
Colour groundColour(const testkit::MapFile& map, uint16_t tile) {
    const int shade = static_cast<int>(tile % 4) * 8 - 12;
    if (map.mapSet == 10) return {150 + shade, 140 + shade, 118 + shade};
    return {78 + shade, 138 + shade, 58 + shade / 2};
}

bool inside(const testkit::MapFile& map, int x, int y) { return x >= 0 && y >= 0 && x < map.width && y < map.height; }

uint16_t groundAt(const testkit::MapFile& map, int x, int y) {
    const size_t i = static_cast<size_t>(y) * map.width + x;
    return i < map.ground.size() ? map.ground[i] : 0;
}

bool water(const testkit::MapFile& map, int x, int y) { return inside(map, x, y) && groundAt(map, x, y) == kNoGround; }

bool shore(const testkit::MapFile& map, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (water(map, x + dx, y + dy)) return true;
    return false;
}

Colour cellColour(const testkit::MapFile& map, int x, int y, int waveRow) {
    const size_t i = static_cast<size_t>(y) * map.width + x;
    if (groundAt(map, x, y) == kNoGround) return {36, 74 + (waveRow % 3) * 6, 138 + (waveRow % 3) * 6};
    if (i < map.objects.size() && (map.objects[i] & kBuildingCells)) return {148, 62, 48};
    Colour c = shore(map, x, y) ? Colour{196, 180, 128} : groundColour(map, groundAt(map, x, y));
    if (i < map.block.size() && map.block[i]) c = {c.r * 3 / 5, c.g * 3 / 5, c.b * 3 / 5};
    return c;
}

}  // namespace

Picture drawMinimapPicture(const testkit::MapFile& map, int width, int height) {
    Picture p(width, height, rgb(0, 0, 0));
    if (map.width <= 0 || map.height <= 0 || width <= 0 || height <= 0) return p;
    const int64_t mapWidth = int64_t{map.width} * kCellWidth, mapHeight = int64_t{map.height} * kCellHeight;
    for (int py = 0; py < height; ++py) {
        const int64_t my = py * mapHeight / height;
        const int cy = static_cast<int>(my / kCellHeight);
        for (int px = 0; px < width; ++px) {
            const int64_t mx = px * mapWidth / width;
            const int cx = static_cast<int>(mx / kCellWidth);
            const Colour c = cellColour(map, cx, cy, py / 2 + px / 7);
            p.set(px, py, rgb(c.r, c.g, c.b));
        }
    }
    return p;
}

testkit::MapObjectEntry minimapPortal(uint16_t slot, int cellX, int cellY, uint16_t destination, const char* name) {
    testkit::MapObjectEntry o;
    o.slot = slot;
    o.kind = 3;
    char label[32];
    std::snprintf(label, sizeof label, "[%03u]%s", unsigned{destination}, name);
    o.name = label;
    o.left = cellX * kCellWidth;
    o.top = cellY * kCellHeight;
    o.right = (cellX + 1) * kCellWidth - 1;
    o.bottom = (cellY + 1) * kCellHeight - 1;
    o.record.assign(160, 0);
    o.record[23] = 0;                      // type byte 0: a plain portal on the minimap
    // Linked to the ground marker set the quay uses: the field keeps only linked marked
    // places (or those of category 7) among its active objects, and the minimap, its labels
    // and the quest routes look for portals there.
    writeI16LE(o.record.data() + 24, 1);
    return o;
}

void addMinimapPortals(testkit::MapFile& map) {
    uint16_t slot = 0;
    for (const testkit::MapObjectEntry& o : map.mapObjects) slot = std::max<uint16_t>(slot, static_cast<uint16_t>(o.slot + 1));
    if (map.mapNumber == 1) {
        map.mapObjects.push_back(minimapPortal(slot, 37, 20, 2, "Grassland"));
    } else if (map.mapNumber == 2) {
        map.mapObjects.push_back(minimapPortal(slot, 2, 20, 1, "Oldharbor"));
        map.mapObjects.push_back(minimapPortal(static_cast<uint16_t>(slot + 1), 36, 6, 3, "Frostfield"));
    }
}

void addMinimapMarks(std::vector<Picture>& frames) {
    constexpr int kLastArrow = 285;
    if (frames.size() <= static_cast<size_t>(kLastArrow)) frames.resize(kLastArrow + 1, Picture(1, 1, kTransparent));
    // A yellow diamond with a dark rim, small enough to leave the map readable.
    constexpr int kMark = 7;
    Picture mark(kMark, kMark, kTransparent);
    for (int y = 0; y < kMark; ++y)
        for (int x = 0; x < kMark; ++x) {
            const int d = std::abs(x - kMark / 2) + std::abs(y - kMark / 2);
            if (d <= kMark / 2) mark.set(x, y, d == kMark / 2 ? rgb(60, 40, 0) : rgb(250, 220, 60));
        }
    frames[35] = mark;
    // Arrows as filled triangles pointing along (dx, dy): right-top, right-bottom, right,
    // left-top, left-bottom, left, top, bottom.
    constexpr int kArrow = 9;
    static constexpr int kDirections[8][2] = {{1, -1}, {1, 1}, {1, 0}, {-1, -1}, {-1, 1}, {-1, 0}, {0, -1}, {0, 1}};
    for (int i = 0; i < 8; ++i) {
        Picture a(kArrow, kArrow, kTransparent);
        const int dx = kDirections[i][0], dy = kDirections[i][1];
        for (int y = 0; y < kArrow; ++y)
            for (int x = 0; x < kArrow; ++x) {
                const int cx = x - kArrow / 2, cy = y - kArrow / 2;
                // Along the direction from the back (-4) to the tip (+4), narrowing to the tip.
                const int along = dx != 0 && dy != 0 ? (cx * dx + cy * dy) / 2 : cx * dx + cy * dy;
                const int across = dx != 0 && dy != 0 ? std::abs(cx * dy - cy * dx) / 2 : std::abs(cx * dy - cy * dx);
                if (along >= -3 && across <= (4 - along) / 2) a.set(x, y, rgb(250, 140, 40));
            }
        frames[static_cast<size_t>(278 + i)] = a;
    }
}

}  // namespace databuild
