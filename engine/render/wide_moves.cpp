/*
 * Asks the processor whether it has AVX2 and sets the shared flag; a refused request leaves the
 * earlier choice in force.
 */
#include "engine/render/wide_moves.h"

bool wideMovesAvailable() {
#if DV_HAS_WIDE_MOVES
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

namespace wide_moves_detail {
bool s_use = false;  // initRenderer chooses
}  // namespace wide_moves_detail

bool setWideMoves(bool wide) {
    if (wide && !wideMovesAvailable()) return false;
    wide_moves_detail::s_use = wide;
    return true;
}
