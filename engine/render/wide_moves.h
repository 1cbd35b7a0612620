#pragma once
// The copy loops that bodies, equipment, buildings and the ground go through are built twice:
// for any x86-64 processor, in 16-byte moves, and for those with 32-byte vector moves (AVX2),
// where each such copy takes half the moves. Both forms move the same bytes. initRenderer
// chooses the wide form where the processor has it.
//
// A wide form is a function marked DV_WIDE_MOVES whose body is the same always-inlined loop as
// the plain form's; its fixed-size copies of 32 bytes then become single moves.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DV_WIDE_MOVES __attribute__((target("avx2")))
#define DV_HAS_WIDE_MOVES 1
#else
#define DV_WIDE_MOVES
#define DV_HAS_WIDE_MOVES 0
#endif
#define DV_INLINE_LOOP __attribute__((always_inline)) inline

namespace wide_moves_detail {
extern bool s_use;
}

// True when the wide forms run.
inline bool useWideMoves() { return wide_moves_detail::s_use; }
// Whether this processor can run them.
bool wideMovesAvailable();
// Chooses the form; a request for the wide one on a processor without it is refused (false).
bool setWideMoves(bool wide);
