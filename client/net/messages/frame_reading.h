#pragma once
// Small readers shared by the message decoders that keep to their frame: the length check
// with its log line, a list's count cut to the entries wholly inside the frame, and a text
// field copied terminated and cut on a character boundary.
#include <cstdint>

// True when the frame holds at least need bytes; otherwise a log line names the message.
bool frameHolds(const uint8_t* frame, uint32_t need, const char* what);
// The announced count cut to the entries of entrySize bytes from offset `at` that lie
// wholly inside the frame, and to max; a cut is logged.
uint32_t entriesInFrame(const uint8_t* frame, uint32_t at, uint32_t entrySize, uint32_t announced, uint32_t max,
                        const char* what);
// Copies the text of a field of fieldBytes (it ends at its first 0 or the field's end) into
// out (outSize >= 1), cut on a character boundary; always terminated.
void copyFieldText(char* out, int outSize, const uint8_t* field, uint32_t fieldBytes);
