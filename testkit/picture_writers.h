#pragma once
// Writers of the picture file formats, for tests and demo data: sprite sets (".sd"),
// animations (".sad"), object images, image sets (".smi"), enciphered animation containers
// and 16-bit TGA files. Frames are given already run-length encoded (testkit/rle_builder.h
// makes them from pixel arrays); everything else is laid out here byte for byte.
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

using Bytes = std::vector<uint8_t>;

// One extra-alpha-layer frame: pixels with alpha 0 are left out of the runs.
struct AlphaPixel {
    uint16_t alpha = 0;  // 0..64
    uint16_t color = 0;  // RGB555
};
struct AlphaPicture {
    int width = 0, height = 0, originX = 0, originY = 0;
    std::vector<AlphaPixel> pixels;  // width * height, top row first
};
Bytes encodeAlphaFrame(const AlphaPicture& picture);

// The sprite body shared by sprite, animation and object files.
struct SpriteBody {
    int bitsPerPixel = 16;               // 16: RleFrame16 frames; 8: RleFrame8 frames + palette
    std::vector<uint16_t> palette;       // 256 RGB555 entries (8-bit sets)
    std::vector<Bytes> frames;           // encoded frames
    std::vector<Bytes> alphaFrames;      // extra alpha layer (flag bit 0); empty = none
    bool shadow = false;
    std::vector<Bytes> shadowFrames;     // MaskFrames, one per frame when shadow is set
    bool layer = false;                  // one-colour layer flag in the header
    std::vector<Bytes> layerFrames;      // MaskFrames; the block is written even when empty
    // Header values.
    int version = 2;
    uint16_t boxWidth = 0, boxHeight = 0, shadowBoxWidth = 0, shadowBoxHeight = 0;
    int64_t storedFileSize = -1;         // header word 0; -1 = the real size
    // Frame numbers over stored frames (every layer alike): frame i is stored frame
    // frameIndex[i] (empty: frame i is frames[i]), so numbers may share a stored frame; the
    // stored frames go into each block in storageOrder (empty: as listed). Containers keep
    // their frames one to one and in order.
    std::vector<size_t> frameIndex;
    std::vector<size_t> storageOrder;
};
// Frame numbers of the body (the header's frame count).
size_t frameCount(const SpriteBody& body);

Bytes buildSpriteFile(const SpriteBody& body);

// A small body with every layer the flags ask for: frames of a few sizes and origins, each
// with runs and gaps, their shadow, one-colour and alpha frames of the same shapes, and a
// palette for 8-bit sets. For seed corpora and demo files.
SpriteBody sampleSpriteBody(int bitsPerPixel, int frames, bool shadow, bool layer, bool alpha, int version = 2);


struct ActionSpec {
    int32_t steps = 0;                   // <= 0: a 4-byte record
    uint32_t kind = 0, directions = 1, effect = 7, speed = 64, reserved = 0;
    uint32_t linked = 0xFFFF;
    std::vector<uint8_t> stepFlags;      // steps entries
    std::vector<uint16_t> frames;        // directions * steps, row-major (row r, step t)
    std::vector<uint8_t> stepValues;     // directions * steps
    std::vector<int32_t> perDirection;   // directions entries, or empty
    std::vector<int16_t> offsets;        // 2 * directions * steps (x, y pairs), or empty
    bool headOnly = false;               // the step count and eight values only (a container's
                                         // record whose direction count is outside 1..64)
};

struct AnimationBlock {
    uint32_t valueA = 0;
    uint8_t bytesB[16] = {};
    int32_t rect[4] = {0, 0, 0, 0};
    uint32_t valueC = 0;
    int32_t anchorX = 0, anchorY = 0;
    uint32_t valueD = 0, valueE = 0;
    uint16_t valueF = 0, valueG = 0;
};

struct AnimationSpec {
    SpriteBody body;
    int mirrorLayout = 0;
    AnimationBlock block;
    std::vector<ActionSpec> actions;
    int headerActionCount = -1;          // -1 = actions.size()
    int headerBitsPerPixel = -1;         // -1 = body.bitsPerPixel
};

Bytes buildAnimationFile(const AnimationSpec& desc);
// A small animation over sampleSpriteBody: actions of every direction kind, with step
// offsets, per-direction values, an empty record and links (some to one-direction kinds).
AnimationSpec sampleAnimation(int bitsPerPixel, int version, int mirrorLayout, bool layers);
// The record exactly as the animation file and the container carry it (no extra head).
Bytes encodeActionRecord(const ActionSpec& action);

struct ObjectLayerSpec {
    uint8_t level = 7;
    std::vector<uint32_t> values;        // n entries
    std::vector<uint16_t> shorts;        // n entries
};

struct ObjectSpec {
    SpriteBody body;                     // 8-bit
    bool building = false;               // the building signature instead of the object one
    int effect = 7;                      // stored as effect + 1
    uint32_t objectValue = 0;
    std::vector<ObjectLayerSpec> layers;
    Bytes info;                          // information block payload (mode 2)
    Bytes block2, block3;
    uint32_t mode = 1;
    uint32_t speed = 8;
    int headerBitsPerPixel = -1;         // -1 = 8
};

Bytes buildObjectFile(const ObjectSpec& desc);

// A door image's blocking mask, carried as the information block of its object file
// (mode 2): 256 rows of a run count and (skip, length) runs, row r and skip s naming the
// cell (x - 128 + s, y - 128 + r) around the door cell (x, y).
struct BlockingRun {
    int dx = 0, dy = 0;  // first cell of the run, relative to the door cell (-128..127)
    int length = 1;
};
Bytes buildBlockingMask(const std::vector<BlockingRun>& runs);
// An object file whose information block is that mask (mode 2).
ObjectSpec maskedObject(const SpriteBody& body, const std::vector<BlockingRun>& runs);

struct SmiImage {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels16;      // RGB555, or
    std::vector<uint8_t> pixels8;        // palette indices
};
struct SmiSpec {
    uint32_t bitsPerPixel = 16;          // written as given (8 or 16; other values to test)
    std::vector<SmiImage> images;
    std::vector<uint16_t> palette;       // 256 RGB565 entries (8-bit sets)
};
Bytes buildImageSetFile(const SmiSpec& desc);

// Enciphered container holding the same animation. The tables become: frames, then the
// shadow table when there is one, then the one-colour table (an empty one when the
// animation has a shadow and no layer), so that the container decodes to the same layers.
struct ContainerOptions {
    int version = 101;                   // 102+ adds 8 bytes to every action head
    uint32_t keyWordA = 0x1234, keyWordB = 0x0BAD;
    int keyOffset = -1;                  // -1 = the offset of the key words; else enciphers with this
    int phase = 0;
    uint8_t byte58 = 0;
    bool shadowIsLastTable = false;      // three tables: bit 0 of byte 117 picks table 2 for the shadow
    uint32_t anmStart = 100;             // action records at 28 + anmStart
};
Bytes buildContainerFile(const AnimationSpec& desc, const ContainerOptions& options = {});

// What a TGA file may carry besides its pixels: an image ID, and a colour map whose entries
// are 15, 16, 24 or 32 bits and stand for the indices from firstEntry on.
struct TgaOptions {
    std::string id;
    int entryBits = 24;
    int firstEntry = 0;
};
// 16-bit bottom-up TGA (RGB555 pixels of a top-row-first array); unusedMap (B, G, R
// triplets) is stored as a colour map that true-colour pixels do not use.
Bytes buildTga16(int width, int height, const std::vector<uint16_t>& pixels, const TgaOptions& options = {},
                 const std::vector<uint8_t>& unusedMap = {});
// 8-bit colour-mapped TGA; colourMap holds B, G, R triplets.
Bytes buildTga8(int width, int height, const std::vector<uint8_t>& indices, const std::vector<uint8_t>& colourMap,
                const TgaOptions& options = {});

// Little helpers for tests that build files by hand.
void putU16(Bytes& out, uint16_t v);
void putU32(Bytes& out, uint32_t v);
void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);

}  // namespace testkit
