#include "client/data/data_messages.h"

#include <cstdio>

static DataMessageSource s_source = nullptr;

void setDataMessageSource(DataMessageSource source) { s_source = source; }
void resetDataMessageSource() { s_source = nullptr; }

const char* dataMessageText(int number) {
    if (s_source) {
        const char* text = s_source(number);
        if (text) return text;
    }
    static thread_local char fallback[2][24];
    static thread_local int turn = 0;
    turn ^= 1;
    std::snprintf(fallback[turn], sizeof fallback[turn], "message %d", number);
    return fallback[turn];
}
