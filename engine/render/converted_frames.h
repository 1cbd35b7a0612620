#pragma once
// 8-bit run-length frames with their palette already applied: the same rows and runs, each
// run's data the display-format pixels the palette gives its indices. Drawing one is a copy
// of whole runs where the 8-bit frame costs a palette read per pixel, and almost every sprite
// on the field (ground objects, bodies, equipment) is drawn with the same palette frame after
// frame.
//
// A converted frame is kept per (owner, frame, palette contents). The owner is the sprite set
// whose block holds the frame; it drops its frames when it lets the block go (release or a new
// load), so a frame address never stands for other pixels. Palettes are told apart by their
// contents, not their address: callers recolour shared palette buffers in place every frame.
// A palette's frames are made only once the same contents come back for a second draw, so a
// colouring that changes every frame (a pulsing tint) is drawn straight from the 8-bit frame
// and never fills the cache. The cache holds at most kConvertedFramesBudget bytes of frames
// and kConvertedPalettes palettes; past either the least recently used go.
#include <cstddef>
#include <cstdint>

// Converted frame layout (rle::Layout8Pre): the 8-byte header, then per row a u8 run count
// and runs of u8 skip, u8 length and `length` u16 pixels; then, for some frames, the masked
// rows below.
constexpr size_t kConvertedFramesBudget = size_t(8) << 20;
constexpr int kConvertedPalettes = 64;

// Masked rows: a frame whose rows are many short runs with small gaps between them (holes,
// ragged edges) also keeps each row as a few segments that take the gaps in, every pixel with
// a mask (0xFFFF drawn, 0 a gap's, which keeps the destination). An opaque draw then writes a
// row in a few vector moves where it took one call per run. Per row: u16 segment count; per
// segment u16 first column, u16 length n, n u16 pixels, n u16 masks. Runs merge across gaps of
// at most kMaskedGap pixels, and the rows are kept only when that halves the pieces or better.
constexpr int kMaskedGap = 8;

struct ConvertedFrame {
    const uint8_t* frame = nullptr;       // rle::Layout8Pre
    const uint8_t* maskedRows = nullptr;  // null when the frame has none
};

// The converted form of `frame` (an 8-bit frame of owner's block) under `palette` (256
// entries), or nulls when it is not to be made yet. Valid until the next draw (only the main
// thread draws) or until its owner drops its frames. Any thread may drop frames.
ConvertedFrame convertedFrame(const void* owner, const uint8_t* frame, const uint16_t* palette);
// Drops the frames of one owner (its block is going away).
void dropConvertedFrames(const void* owner);
// Drops everything (the renderer starts over); the drawing thread's, like the look-up.
void clearConvertedFrames();

struct ConvertedFramesUse {
    size_t frames = 0, frameBytes = 0, palettes = 0;
};
ConvertedFramesUse convertedFramesUse();
