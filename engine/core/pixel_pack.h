#pragma once
// The pack rules of the three 16-bit pixel formats: 8-bit r, g, b into the pixel in the low
// 16 bits of the result (truncated, never rounded). They live under the renderer so that
// the core's own drawn windows pack their colours by the same rules.

int packRGB565(int r, int g, int b);
int packRGB555(int r, int g, int b);
int packBGR565(int r, int g, int b);
