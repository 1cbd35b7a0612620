#pragma once
// Sweepaway's interface sprite set, compiled into the program: the bytes of one sprite file
// as little-endian 16-bit units, cut into nine pieces of at most 131072 units. The source
// is made at build time by tools/uninstaller/art (the pictures are drawn by code).
//
// Frames: 0 the window's background (its size is the window's), 1..3 "next" (normal,
// hover, pressed), 4..6 "cancel", 14 the field under a line of text, 16 the progress bar's
// fill, 17 its background; the others are empty.
#include <cstddef>
#include <cstdint>

constexpr int kUninstallSpriteFrames = 18;
constexpr int kUninstallSpritePieceCount = 9;
constexpr size_t kUninstallSpritePieceUnits = 131072;

struct UninstallSpritePiece {
    const uint16_t* units;
    size_t count;
};

extern const UninstallSpritePiece kUninstallSpritePieces[kUninstallSpritePieceCount];
// The file's length; the last unit holds one byte of padding when it is odd.
extern const size_t kUninstallSpriteFileBytes;
