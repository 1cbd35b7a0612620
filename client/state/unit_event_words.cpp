/*
 * Holds the unit event words; a reset zeroes them, word 228 included.
 */
#include "client/state/unit_event_words.h"

UnitEventWords s_unitEventWords = {};
uint16_t s_unitEventWord228 = 0;

void resetUnitEventWords() {
    s_unitEventWords = UnitEventWords{};
    s_unitEventWord228 = 0;
}
