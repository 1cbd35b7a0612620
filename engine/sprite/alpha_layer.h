#pragma once
// The extra alpha layer of 16-bit sprite sets: per-pixel alpha frames drawn over the frame.
// Effect 7 blends with tables built here; every other effect goes through the lookup tables
// of "data/jp_alpha_lut.bin", read on first use (and tried again while it is missing).
#include <cstdint>

// Alpha frame: u16 width, u16 height, i16 origin x, i16 origin y, then per row a u16 run
// count and runs of (u16 skip, u16 length, length x (u16 alpha, u16 RGB555 colour)). The frame
// must have been checked when its set was loaded.
void putAlphaLayerFrame(int x, int y, const uint8_t* frame, int effect);

constexpr int ALPHA_LUT_T0 = 32768, ALPHA_LUT_T1 = 131072, ALPHA_LUT_T2 = 32768, ALPHA_LUT_T3 = 4259840;
extern uint8_t* s_alphaBlend5;  // [s 0..31][d 0..31][a 0..31]
extern uint8_t* s_alphaBlend6;  // [s 0..63][d 0..63][a 0..31]
extern uint16_t* s_alphaLut[4];

void buildAlphaLayerTables();
// Reads the lookup tables; 1 when all four arrived.
int loadAlphaLut();
// Frees the tables (tests and shutdown).
void resetAlphaLayerTables();
