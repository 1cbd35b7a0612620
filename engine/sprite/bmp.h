#pragma once
// 24-bit BMP files: screenshots of the back buffer.
#include <cstdint>

constexpr int BMP_HEADER_SIZE = 54;

// Bytes of one stored row of a 24-bit image: 3 per pixel, padded to a multiple of 4.
inline int bmpRowSize(int width) { return (width * 3 + 3) & ~3; }

// Writes width x height pixels of the current format (rows width pixels apart, top row
// first) as a bottom-up 24-bit BMP. With overwrite 0 an existing file is left alone and the
// result is 0. The file is replaced whole. 1 written, 0 refused or failed.
int saveBmp16(const char* path, const uint16_t* pixels, int width, int height, int overwrite);
// Writes rows that are already in file order (bottom row first, blue-green-red, padded).
int saveBmp24(const char* path, const uint8_t* rows, int width, int height);

// Screenshot of the given buffer in the folder under the first free name
// "DuskVale yy.mm.dd[nn].bmp" (counter 0..999). 1 when one was written; the name tried last
// goes to `name` (when given).
int saveScreenshot(const char* folder, const uint16_t* pixels, int width, int height, char* name = nullptr,
                   int nameSize = 0);
