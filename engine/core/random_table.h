#pragma once
// A table of pre-drawn random numbers, built the same way at every start, so that whatever
// draws from a row (a wander path tied to it) repeats the same course every run.
#include <cstdint>

class RandomTable {
public:
    RandomTable() = default;
    ~RandomTable() { release(); }
    RandomTable(const RandomTable&) = delete;
    RandomTable& operator=(const RandomTable&) = delete;

    // Value at (row, column mod columns) modulo range; 0 when range is 0 or the row is
    // outside the table.
    int lookup(int range, int row, int column) const;
    // Releases the table, seeds the calling thread's generator with the seed and fills
    // rows x columns values of randomBig(0x7FFFFFFF) in row order.
    void rebuild(int rows, int columns, uint32_t seed);
    void release();

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }

private:
    int m_rows = 0;
    int m_columns = 0;
    int** m_data = nullptr;
};

constexpr int kRandomTableRows = 64;
constexpr int kRandomTableColumns = 512;
// The fixed seed of s_randomTable (any value will do; it only has to stay the same).
constexpr uint32_t kRandomTableSeed = 0x2F6B1D93;

extern RandomTable s_randomTable;

// Builds s_randomTable (64 x 512 from the fixed seed). The start-up calls it right after
// the core start-up; it leaves the main thread's generator seeded with the fixed seed's
// continuation, so the main thread's draws are the same at every start until something
// reseeds it.
void initRandomTable();
// Tests: releases s_randomTable.
void resetRandomTable();
