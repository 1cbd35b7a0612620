#pragma once
// The keyed XOR over blocks of the map, skill, scenario and item tables. The table code
// (0, 1 or 2) picks the key row; it is one process-wide value, so a loader sets it and
// descrambles its blocks without another loader interleaving. XOR is its own inverse:
// the writers of those files scramble with descrambleTableData too.
#include <cstddef>
#include <cstdint>

// v = -1 selects code 0 and returns -1; v = 1 selects code 2; any other v code 1.
// Returns the new code (or -1).
int setTableCode(int32_t v);
// The code in force, for a caller that must restore it afterwards.
int getTableCode();
void restoreTableCode(int code);
void resetTableCode();

// XORs the block with the key of the current code, starting at key position 0 for every
// call. Returns 0.
int descrambleTableData(uint8_t* block, size_t length);

// Shows the box "2" titled "TableCode" when "<folder>/checkTable.dat" can be opened.
// Always returns 2.
int probeCheckTable(const char* folder);
