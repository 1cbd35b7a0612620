#pragma once
// How the server's hit amounts become the hundredths an actor keeps: times 100 (saturated
// at the 64-bit range, so a huge amount never wraps into a heal), or as sent where the
// message says so, and the filling rule of the 32-bit casts.
#include <cstdint>

#include "client/field/actor.h"

struct CastHitEntry;

int64_t toHundredths(int64_t amount);
// Into a u32 word: below 0 is 0, above the word's range its maximum (never wrapped).
uint32_t clampToU32(int64_t amount);
// Amounts x100 with flags and extra, as the hit results and the immediate hits store them.
HitEntry scaledEntry(const CastHitEntry& sent);
// The same as sent.
HitEntry unscaledEntry(const CastHitEntry& sent);
// The filling rule: x100, except with flag 0x8000 set and 0x20000 clear (stored as sent).
HitEntry filledEntry(const CastHitEntry& sent);
// HP from a ratio in ten-thousandths of the maximum, at least 1; a ratio above 10000 would
// raise the actor past its maximum, so it is held there.
void setHpFromRatio(cACTOR& actor, uint16_t ratio);
