/*
 * Scrambles and restores table blocks by XOR with a repeating key. The process-wide table code
 * chooses one row from each of two key tables, so it must be set before a block is processed.
 */
#include "engine/core/table_scramble.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "engine/core/key_material.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

namespace {

// Loaders on two threads may set it; the value itself is kept tear-free.
std::atomic<int> s_tableCode{0};

}  // namespace

int setTableCode(int32_t v) {
    if (v == -1) {
        s_tableCode = 0;
        return -1;
    }
    const int code = (v == 1) ? 2 : 1;
    s_tableCode = code;
    return code;
}

int getTableCode() { return s_tableCode; }

// The code is used as a row index, so values outside the tables are ignored. That includes the -1
// setTableCode can return; save the old code with getTableCode instead.
void restoreTableCode(int code) {
    if (code >= 0 && code < kTableKeyRows) s_tableCode = code;
}

void resetTableCode() { s_tableCode = 0; }

int descrambleTableData(uint8_t* block, size_t length) {
    // Read once, so both rows belong to the same code even if another thread changes it meanwhile.
    const int code = s_tableCode;
    const uint8_t* first = kTableKeyFirst[code];
    const uint8_t* second = kTableKeySecond[code];
    uint8_t key[kTableKeyLength];
    for (int p = 0; p < kTableKeyLength; ++p) key[p] = static_cast<uint8_t>(first[p] + second[p]);
    // Whole key periods first: a fixed-length inner loop the compiler can vectorise.
    size_t i = 0;
    for (; i + kTableKeyLength <= length; i += kTableKeyLength)
        for (int p = 0; p < kTableKeyLength; ++p) block[i + p] ^= key[p];
    // Here i is a multiple of the key length, so the remaining bytes continue correctly from key
    // position 0.
    for (int p = 0; i < length; ++i, ++p) block[i] ^= key[p];
    return 0;
}

int probeCheckTable(const char* folder) {
    const std::string path = std::string(folder ? folder : "") + "/checkTable.dat";
    if (FILE* f = plat::openFile(path.c_str(), "rb")) {
        std::fclose(f);
        plat::messageBox("2", "TableCode", plat::kBoxOk);
    }
    return 2;
}
