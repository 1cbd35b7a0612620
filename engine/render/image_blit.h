#pragma once
// Copies of plain (not run-length) image records into the render target.
// A 16-bit record is u16 width, u16 height, then width * height pixels, top row first;
// an 8-bit record the same with one palette index per pixel, drawn through 256 pixels.
#include <cstdint>

class cDRAW {
public:
    // Top-left at (x, y), clipped to the target.
    static void PutImage(int x, int y, const uint16_t* image);
    static void PutImage(int x, int y, const uint8_t* image, const uint16_t* palette);
    // Level 32 or more is a plain copy; below that each pixel is blended at level (0 = none).
    static void PutImageAM(int x, int y, const uint16_t* image, int level);
    static void PutImageHM(int x, int y, const uint16_t* image);
    // Stores w and h in the record and copies the part of the target rectangle that lies in
    // the target to the matching place; the rest of the record is left as it was. The record
    // must hold w * h pixels after its header.
    static void GetImage(int x, int y, int w, int h, uint16_t* image);
};

// Nearest-neighbour scaling by percent in both directions, clipped to the clip rectangle.
void putImage16Scaled(int x, int y, const uint16_t* image, int percent);
void putImage8Scaled(int x, int y, const uint8_t* image, const uint16_t* palette, int percent);

// Copies min(w, width - sx) columns by min(h, height - sy) rows from image position (sx, sy)
// to (x, y). Both the source window and the destination are clipped (to the image and to the
// target), so a caller's mistake costs pixels, not memory.
void putImageRect(int x, int y, int w, int h, const uint16_t* image, int sx, int sy);
void halfImageRect(int x, int y, int w, int h, const uint16_t* image, int sx, int sy);

// New record of the target rectangle (w * h * 2 + 4 bytes, from malloc; the caller frees it
// with free). Null for an empty or too large size (each side at most 65535).
uint16_t* captureRect(int x, int y, int w, int h);
uint16_t* captureScreen();
