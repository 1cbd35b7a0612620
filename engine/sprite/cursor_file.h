#pragma once
// Cursor files (".cur"): a directory of one picture with its hot spot, the picture a
// 32-bit bottom-up bitmap with alpha followed by its 1-bit mask. The first picture is read;
// other depths and compressed pictures are refused.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kCursorFileMaxSide = 256;

struct CursorPictureData {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    std::vector<uint32_t> argb;  // 0xAARRGGBB, top row first
};

// False, with a reason, when the bytes are not a cursor file this reader takes.
bool parseCursorFile(const uint8_t* data, size_t size, CursorPictureData& out, const char** reason);
// The same file, as the builder and the tests write it.
std::vector<uint8_t> writeCursorFile(const CursorPictureData& picture);
