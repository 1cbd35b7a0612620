/*
 * Passes text requests to two installable callbacks and supplies a substitute when a callback is
 * unset or returns null.
 */
#include "client/data/data_messages.h"

#include <cstdio>

static DataMessageSource s_source = nullptr;
static DataTableTextSource s_tableSource = nullptr;

void setDataMessageSource(DataMessageSource source) { s_source = source; }
void resetDataMessageSource() {
    s_source = nullptr;
    s_tableSource = nullptr;
}

const char* dataMessageText(int number) {
    if (s_source) {
        const char* text = s_source(number);
        if (text) return text;
    }
    // Two buffers per thread take turns, so two fallback texts can be used in one expression; a
    // third call overwrites the first.
    static thread_local char fallback[2][24];
    static thread_local int turn = 0;
    turn ^= 1;
    std::snprintf(fallback[turn], sizeof fallback[turn], "message %d", number);
    return fallback[turn];
}


void setDataTableTextSource(DataTableTextSource source) { s_tableSource = source; }

const char* dataTableText(int slot, int entry) {
    const char* text = s_tableSource ? s_tableSource(slot, entry) : nullptr;
    return text ? text : "";
}
