#pragma once
// The C runtime random generator exactly as the game's platform defines it: a per-thread
// linear congruential generator (state * 214013 + 2531011), results are bits 16..30.
// Scramblers depend on this sequence byte for byte, so glibc's rand() is never used.
namespace plat {

void crtSrand(unsigned seed);
int crtRand();  // 0..32767

}  // namespace plat
