/*
 * Loads a map set's ground tiles into one block of pixels and hands out pointers into it. Opening
 * tries the archive, then the disk; the reader checks the header against the file length before it
 * allocates, converts the pixels in place and shrinks them if asked. The object's fields are
 * filled in last, so a failed load leaves it empty. Null pixels stand for "no tiles" throughout,
 * and fromArena decides whether release frees the block.
 */
#include "client/field/tile_set.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "client/data/sprite_registry.h"
#include "client/field/field_objects.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/mcu.h"
#include "engine/core/nux.h"
#include "engine/render/pixel_blend.h"
#include "engine/sprite/pixel_convert.h"

namespace {

constexpr const char* kLoadCaption = "Error in cTILE::Load";

void shrinkToHalf(uint16_t* pixels, int count) {
    const uint32_t mask = halfMask();
    uint16_t* out = pixels;
    // Each shrunk tile is written no further than the tile it comes from starts, so the
    // walk never overwrites pixels it still has to read.
    for (int t = 0; t < count; ++t) {
        // Tile 1 is read from pixel 2048 but written from pixel 512, a quarter of the way in.
        // Within a tile, neighbours in a row are blended in pairs and the odd rows are dropped.
        const uint16_t* in = pixels + static_cast<size_t>(t) * kTileWidth * kTileHeight;
        for (int y = 0; y < kTileHeight; y += 2) {
            const uint16_t* row = in + y * kTileWidth;
            for (int x = 0; x < kTileWidth; x += 2) *out++ = halfBlend(row[x], row[x + 1], mask);
        }
    }
}

}  // namespace

const char* tileFilePath(int set, char* out, int size) {
    const char* name = mapSetName(set);
    if (!name) {
        if (size > 0) out[0] = 0;
        return out;
    }
    std::snprintf(out, static_cast<size_t>(size), "data/mapset/%s/tile.mpr", name);
    return out;
}

// The members' default initialisers have run by now, so the release inside the assignment finds
// null pixels and frees nothing.
cTILE::cTILE(cTILE&& other) noexcept { *this = std::move(other); }

cTILE& cTILE::operator=(cTILE&& other) noexcept {
    if (this == &other) return *this;
    release();
    std::memcpy(header, other.header, sizeof header);
    mapSet = other.mapSet;
    fromArena = other.fromArena;
    // Taking the pointer away leaves the source with no tiles, so its destructor cannot free the
    // block a second time.
    pixels = std::exchange(other.pixels, nullptr);
    m_halfSize = other.m_halfSize;
    other.mapSet = kNoTileSet;
    return *this;
}

// The pixels are tested first because a moved-from object still holds its old header and count.
int cTILE::count() const { return pixels ? readU16LE(header + 40) : 0; }

const uint16_t* cTILE::tile(int index) const {
    if (!pixels || index < 0 || index >= count()) return nullptr;
    const size_t size = m_halfSize ? kHalfTileWidth * kHalfTileHeight : kTileWidth * kTileHeight;
    return pixels + static_cast<size_t>(index) * size;
}

void cTILE::release() {
    // Arena pixels live until their arena is emptied; only heap pixels are ours to free.
    if (pixels && !fromArena) std::free(pixels);
    pixels = nullptr;
    fromArena = 0;
    mapSet = kNoTileSet;
    std::memset(header, 0, sizeof header);
}

int cTILE::Load(int set, int halfSize, cNUX* archive, cMCU* arena) {
    char path[256];
    tileFilePath(set, path, sizeof path);
    cFILE disk;
    cFILE* file = nullptr;
    if (archive && path[0]) file = archive->Open(path);
    // An empty path, from a set without a folder name, skips both attempts and ends in the error
    // box.
    if (!file && path[0] && disk.Open(installFile(path).c_str(), "rb")) file = &disk;
    if (!file) return showErrorMessage(kLoadCaption, "'%s' file not found", path[0] ? path : "(no map set)");
    const int loaded = readTiles(*file, path, set, halfSize, arena);
    // A file opened from the archive is a heap object owned here, while the disk file is a local
    // that must not be deleted.
    if (file != &disk) {
        file->Close();
        delete file;
    }
    return loaded;
}

int cTILE::readTiles(cFILE& file, const char* path, int set, int halfSize, cMCU* arena) {
    // The old tiles go before the first check, so a refused file does not leave the previous set
    // in place.
    release();
    uint8_t head[kTileHeaderSize];
    if (file.size() < kTileHeaderSize || !file.Read(head, 1, sizeof head))
        return showErrorMessage(kLoadCaption, "'%s' file is too short", path);
    const int n = readU16LE(head + 40), w = readU16LE(head + 42), h = readU16LE(head + 44);
    // The ground pass copies whole 64 x 32 tiles; any other size would read past them.
    if (w != kTileWidth || h != kTileHeight)
        return showErrorMessage(kLoadCaption, "'%s' tiles are %d x %d, not %d x %d", path, w, h, kTileWidth,
                                kTileHeight);
    // The count must match the pixels the file holds: a file cut short or over-counted
    // would leave tiles of garbage, or tiles read past the buffer.
    const size_t bytes = static_cast<size_t>(n) * w * h * 2;
    // Two tiles take 2 x 64 x 32 x 2 = 8192 bytes, so their file must be exactly 8238 bytes long.
    if (static_cast<size_t>(file.size()) != kTileHeaderSize + bytes)
        return showErrorMessage(kLoadCaption, "'%s' holds %ld bytes of tiles, its header counts %zu", path,
                                file.size() - kTileHeaderSize, bytes);
    // A header that counts no tiles still loads with success: p stays null and count() gives 0.
    uint16_t* p = nullptr;
    if (bytes > 0) {
        p = static_cast<uint16_t*>(arena ? arena->ALLOC(static_cast<uint32_t>(bytes)) : std::malloc(bytes));
        if (!p) return showErrorMessage(kLoadCaption, "no memory for '%s'", path);
        if (!file.Read(p, 1, bytes)) {
            if (!arena) std::free(p);
            return showErrorMessage(kLoadCaption, "'%s' could not be read", path);
        }
    }
    const size_t total = bytes / 2;
    for (size_t i = 0; i < total; ++i) p[i] = rgb555ToCurrent(readU16LE(p + i));
    // The block keeps its full-size allocation; only its first quarter is used afterwards, which
    // is why tile() steps by the smaller size.
    if (halfSize) shrinkToHalf(p, n);
    std::memcpy(header, head, sizeof header);
    pixels = p;
    fromArena = arena ? 1 : 0;
    mapSet = set;
    m_halfSize = halfSize ? 1 : 0;
    return 1;
}
