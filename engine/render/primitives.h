#pragma once
// Immediate-mode primitives over the render target: fills, bands, outlines, lines, circles,
// single pixels and whole-target effects, each opaque, at 50 % or blended at a level 0..32.
// Colours are pixels of the current format. Everything clips to the whole target (not to the
// clip rectangle) and reports nothing. Levels outside 0..32 are held to that range.
#include <cstdint>

void clearScreen();
void clearScreenToColor(uint32_t color);

// Rectangles by inclusive corners; nothing when x2 < x1 or y2 < y1.
void fillRect(uint32_t color, int x1, int y1, int x2, int y2);
void blendFillRect(uint32_t color, int x1, int y1, int x2, int y2, int level);
void halfFillRect(uint32_t color, int x1, int y1, int x2, int y2);
void percentFillRect(int percent, int x1, int y1, int x2, int y2);

// Bands: the span's ends in either order, then `thickness` rows (columns) from y (x).
void fillHorzBand(uint32_t color, int xa, int xb, int y, int thickness);
void fillVertBand(uint32_t color, int ya, int yb, int x, int thickness);
void halfHorzBand(uint32_t color, int xa, int xb, int y, int thickness);
void halfVertBand(uint32_t color, int ya, int yb, int x, int thickness);
void blendHorzBand(uint32_t color, int level, int xa, int xb, int y, int thickness);
void blendVertBand(uint32_t color, int level, int ya, int yb, int x, int thickness);

// Outlines inside the rectangle (corners sorted). The blended and 50 % forms draw the side
// bands over the full height, so their corner squares are blended twice.
void drawRectOutline(uint32_t color, int x1, int y1, int x2, int y2, int thickness);
void blendRectOutline(uint32_t color, int level, int x1, int y1, int x2, int y2, int thickness);
void halfRectOutline(uint32_t color, int x1, int y1, int x2, int y2, int thickness);
// A frame drawn outward from the rectangle's edges, every pixel once.
void percentRectFrame(int percent, int left, int top, int right, int bottom, int thickness);

void blendScreen(uint32_t color, int level);
void halfScreen(uint32_t color);

void drawLine(uint32_t color, int x1, int y1, int x2, int y2);
void blendLine(uint32_t color, int level, int x1, int y1, int x2, int y2);
void halfLine(uint32_t color, int x1, int y1, int x2, int y2);
void percentLine(int percent, int x1, int y1, int x2, int y2);

// Polygons through points every `step` degrees (nothing when step < 1).
void drawCircle(uint32_t color, int cx, int cy, int radius, int step);
void blendCircleIso(uint32_t color, int cx, int cy, int radius, int step);
void drawArcIso(uint32_t color, int cx, int cy, int radius, int start, int arc, int step);
void drawFadingArcIso(uint32_t color, int cx, int cy, int radius, int start, int arc, int fade, int fullSegments,
                      int step);

void putPixel(uint32_t color, int x, int y);
void blendPixel(uint32_t color, int x, int y, int level);
void halfPixel(uint32_t color, int x, int y);

// Every pixel p becomes (p & 31) * 0x421: a grey picture in RGB555.
void grayFromBlue();
// Scatters white pixels: roughly one pixel in n/2 (n > 0; nothing otherwise).
void sprinkleNoise(int n);
