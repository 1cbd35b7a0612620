/*
 * Masks each channel to 8 bits before shifting, so 256 packs as 0; red 255 with green 128 gives
 * 0xFC00 in RGB565.
 */
#include "engine/core/pixel_pack.h"

int packRGB565(int r, int g, int b) {
    return (((r & 0xFF) >> 3) << 11) | (((g & 0xFF) >> 2) << 5) | ((b & 0xFF) >> 3);
}
int packRGB555(int r, int g, int b) {
    return (((r & 0xFF) >> 3) << 10) | (((g & 0xFF) >> 3) << 5) | ((b & 0xFF) >> 3);
}
int packBGR565(int r, int g, int b) {
    return (((b & 0xFF) >> 3) << 11) | (((g & 0xFF) >> 2) << 5) | ((r & 0xFF) >> 3);
}
