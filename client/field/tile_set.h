#pragma once
// The ground tiles of one map set ("data/mapset/<set>/tile.mpr"): a 46-byte header kept as
// the file gives it, then the tiles' RGB555 pixels, converted to the display format once at
// load and, for the half-size view, shrunk to a quarter in place.
#include <cstdint>

class cFILE;
class cNUX;
class cMCU;

constexpr int kTileHeaderSize = 46;
constexpr int kTileWidth = 64;
constexpr int kTileHeight = 32;
constexpr int kHalfTileWidth = kTileWidth / 2;
constexpr int kHalfTileHeight = kTileHeight / 2;
constexpr uint16_t kNoTileSet = 0xffff;

class cTILE {
public:
    cTILE() = default;
    ~cTILE() { release(); }
    cTILE(const cTILE&) = delete;
    cTILE& operator=(const cTILE&) = delete;
    // The field is reset by moving a fresh one in: the pixels go with their owner.
    cTILE(cTILE&& other) noexcept;
    cTILE& operator=(cTILE&& other) noexcept;

    // Loads the tiles of a map set from the archive (when given) or from disk, into the
    // arena (when given) or the heap. 1, or 0 after the error box.
    int Load(int set, int halfSize, cNUX* archive, cMCU* arena);
    // The file's content after opening (Load's body; fuzzing feeds it memory files). A
    // file whose header disagrees with its length, or whose tiles are not 64 x 32, is
    // refused with the error box and leaves no tiles.
    int readTiles(cFILE& file, const char* path, int set, int halfSize, cMCU* arena);
    // Frees heap pixels (arena pixels go with their arena) and marks no set loaded.
    void release();

    int count() const;
    // Pixels of tile `index` in the loaded size (64 x 32, or 32 x 16 shrunk); null past
    // the set or with nothing loaded.
    const uint16_t* tile(int index) const;
    bool halfSize() const { return m_halfSize != 0; }

    uint8_t header[kTileHeaderSize] = {};
    int32_t mapSet = kNoTileSet;
    int32_t fromArena = 0;
    uint16_t* pixels = nullptr;

private:
    int32_t m_halfSize = 0;
};

// The tile file of a map set below the install folder ("data/mapset/%s/tile.mpr"); empty
// for a set without a folder name.
const char* tileFilePath(int set, char* out, int size);
