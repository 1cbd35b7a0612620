#pragma once
// Random numbers on the game's C-runtime generator (plat::crtRand), whose exact sequence
// the scramblers depend on.

// 0..n-1 for n > 0, 0 for n = 0, 0 down to n+1 for n < 0.
int randomInt(int n);
// 0..n (from two draws) for n above 32768; up to 32768 as randomInt.
int randomBig(int n);
