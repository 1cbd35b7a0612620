/*
 * Holds numbers drawn once from a seed, so lookups never advance the generator. rebuild drops the
 * old table before it reseeds and fills the new one. release restores the empty state, in which
 * lookup returns 0.
 */
#include "engine/core/random_table.h"

#include <new>

#include "engine/core/random.h"
#include "platform/crt_random.h"

RandomTable s_randomTable;

int RandomTable::lookup(int range, int row, int column) const {
    if (range == 0 || row < 0 || row >= m_rows || m_columns <= 0) return 0;
    int c = column % m_columns;
    // The remainder keeps the sign of column: with 512 columns, -1 stays -1 and becomes 511 here.
    if (c < 0) c += m_columns;
    return m_data[row][c] % range;
}

void RandomTable::rebuild(int rows, int columns, uint32_t seed) {
    release();
    plat::crtSrand(seed);
    if (rows <= 0 || columns <= 0) return;
    m_data = new (std::nothrow) int*[rows]();
    if (!m_data) return;
    for (int r = 0; r < rows; ++r) {
        m_data[r] = new (std::nothrow) int[columns];
        if (!m_data[r]) {
            // release frees m_rows rows, so it must count just the rows allocated so far.
            m_rows = r;
            release();
            return;
        }
        for (int c = 0; c < columns; ++c) m_data[r][c] = randomBig(0x7FFFFFFF);
    }
    m_rows = rows;
    m_columns = columns;
}

void RandomTable::release() {
    if (m_data) {
        for (int r = 0; r < m_rows; ++r) delete[] m_data[r];
        delete[] m_data;
    }
    m_data = nullptr;
    m_rows = 0;
    m_columns = 0;
}

void initRandomTable() { s_randomTable.rebuild(kRandomTableRows, kRandomTableColumns, kRandomTableSeed); }

void resetRandomTable() { s_randomTable.release(); }
