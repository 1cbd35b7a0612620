#pragma once
// A quest record a test has allocated, by table and index. A missing one ends the test
// program at once: every fixture allocates the records it names.
#include <cstdint>
#include <cstdlib>

#include "client/data/quest_table.h"

inline QuestRecord& questAt(int table, uint32_t index) {
    QuestRecord* q = g_questTables[table].record(index);
    if (!q) std::abort();
    return *q;
}
