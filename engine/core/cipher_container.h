#pragma once
// Enciphered animation containers. Some animation files ship wrapped: a plain 28-byte head,
// an enciphered region (animation values, action records, palette, frame offset tables) and
// the frame data in plain. The file object recognises the magic and serves the decoded plain
// animation file image instead, so no loader ever sees a container.
//
// The decoder trusts nothing in the input: every count, offset and record is checked against
// the container before it is used, and the image it writes is checked against its block.
#include <cstddef>
#include <cstdint>

constexpr uint32_t CONTAINER_MAGIC = 0x12344321;
constexpr size_t CONTAINER_MIN_SIZE = 128;
constexpr size_t CONTAINER_HEAD_SIZE = 28;       // plain part; the enciphered region starts here
constexpr int CONTAINER_MAX_FRAMES = 4096;
constexpr int CONTAINER_MAX_ACTIONS = 4096;
constexpr int CONTAINER_MAX_STEPS = 20000;
constexpr int CONTAINER_MAX_DIRECTIONS = 64;
constexpr int CONTAINER_MAX_TABLES = 4;
constexpr int CONTAINER_LONG_HEAD_VERSION = 102;  // action heads grow by 8 bytes from here on

// Positions inside the deciphered region, from the first byte of the container.
namespace container_field {
constexpr size_t magic = 0, limit = 4, end = 8, keyWordA = 12, version = 16, keyWordB = 20, anmStart = 24;
constexpr size_t bitsPerPixel = 28, anchorX = 44, anchorY = 48, valueD = 54, valueE = 58, valueF = 60,
                 valueG = 62, bytesB = 64, rect = 80, actionCount = 104, frameCount = 106, byte58 = 108,
                 valueC = 110, valueA = 116, shadowChoice = 117;
}  // namespace container_field

// 1 when bytes is not null and starts with the magic. The caller guarantees 4 readable bytes.
int isContainer(const void* bytes);

// The plain animation file image of a container in a new block from the C heap (the caller
// frees it with free()), its length in *outLength; null on any failure. The input is left as
// it is.
uint8_t* decodeContainer(const void* bytes, size_t size, size_t* outLength);

// ---- The steps of the decoder, open for tests ----

struct ContainerSection {
    size_t start = 0;
    size_t size = 0;
};

struct ContainerState {
    uint8_t* data = nullptr;  // deciphered copy of the whole input (heap)
    size_t size = 0;
    int version = 0;
    int bitsPerPixel = 0;
    int frameCount = 0;
    int actionCount = 0;
    int tableCount = 0;
    size_t firstAction = 0;
    size_t anmEnd = 0;
    size_t tableStart = 0;
    size_t palette = 0;
    ContainerSection sections[CONTAINER_MAX_TABLES];
    uint32_t* tables[CONTAINER_MAX_TABLES] = {};  // fc + 1 entries each (heap)
    int frameWidth = 0, frameHeight = 0;
    int shadowWidth = 0, shadowHeight = 0;
};

// Tries the header's key offset, then the fallback search. 1 and a filled state, or 0.
int findContainerKey(const uint8_t* bytes, size_t size, ContainerState& state);
// One full attempt with one key offset and starting phase. On failure the state holds nothing.
int decipherContainer(const uint8_t* bytes, size_t size, int keyOffset, int phase, ContainerState& state);
// Size of the action record at pos, or 0 when it is invalid or leaves the data.
size_t parseActionRecord(const uint8_t* data, size_t size, size_t pos, int version);
// Writes the image into out (capacity bytes); its length, or 0 when it does not fit.
size_t buildAnimationImage(const ContainerState& state, uint8_t* out, size_t capacity);
void freeContainerState(ContainerState& state);

// Which table becomes the shadow layer and which the one-colour layer (-1 = none).
struct ContainerSlots {
    int shadow;
    int layer;
};
ContainerSlots containerSlots(const ContainerState& state);

// Stream of key bytes from a starting phase; the same stream enciphers and deciphers.
void applyContainerKeystream(uint8_t* data, size_t length, int keyOffset, int phase);
