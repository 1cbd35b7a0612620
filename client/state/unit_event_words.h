#pragma once
// The hero's words that only the unit events write so far: the server sets them one by one
// under a sub-code, and the parts that read them (the head counters, the event and shop
// panels, the stat recompute's later inputs) keep to these names. Each field says which
// sub-code writes it.
#include <cstdint>

// Index arrays the server writes by an argument; an index outside them is ignored.
constexpr int kUnitEventWordArray = 32;
constexpr int kUnitEventByteArray = 64;

// The counters drawn above the player's own actor, by the status bit that shows them.
enum : int {
    kHeadCounterMarked,   // 28, 168: bits 0x20000001 of status word 3
    kHeadCounterBit2,     // 101: bit 0x2 of status word 3
    kHeadCounter115,      // 115: bit 0x80000 of status word 2
    kHeadCounter100,      // 100: bit 0x8000 of status word 3
    kHeadCounter114,      // 114: bit 0x10000 of status word 3
    kHeadCounters,
};

struct UnitEventWords {
    uint16_t headCounters[kHeadCounters];
    uint16_t word30;                   // 30 clears it
    uint16_t word31;                   // 31
    uint32_t word58;                   // 58
    uint16_t word60;                   // 60: 100
    uint16_t array88[kUnitEventWordArray];   // 88: [p0] = p1
    uint32_t counter96;                // 96 grows by p0
    uint32_t word97;                   // 97
    int64_t amount99;                  // 99 grows by p0 x 100
    uint32_t words109[2];              // 109: p0, p1
    uint32_t words113[4];              // 113: p0..p3
    uint8_t bytes141[kUnitEventByteArray];   // 141: [p0] = p1
    uint32_t dword142;                 // 142: p0 x 65536 + p1
    uint32_t words169[2];              // 169: [p1] = p0
    uint32_t miniPetWords172[5];       // 172: p0..p4
    uint32_t word173, word174, word175;
    uint32_t eventValues187[3];        // 187: p0..p2
    uint32_t words94[2];               // 94: p0, p1
    uint32_t eventMode160;             // 160
    uint16_t entry163;                 // 163: the entry the answer names
    uint16_t kept206;                  // 206: p0, for the answer
    uint32_t words207[2];              // 207: [p0] = p1
    uint16_t array209[kUnitEventWordArray];  // 209: [p0] = p1
    uint16_t upgradeCount218;          // 218: low word of p0, the count 220 buys
    uint16_t upgradeRate218;           // 218: low word of p1
    uint32_t word229, word230, word233;
    uint16_t words254[2];              // 254: low words of p1, p2
    uint8_t bits246;                   // 246: six bits of p0
};

extern UnitEventWords s_unitEventWords;
// Unit event 228's word (low word of p0). It is said to be read by two of the network's
// handlers, but no handler's rule names it, so it is only kept.
extern uint16_t s_unitEventWord228;

void resetUnitEventWords();
