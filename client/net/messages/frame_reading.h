#pragma once
// Small readers shared by the message decoders that keep to their frame: the length check
// with its log line, a list's count cut to the entries wholly inside the frame, and a text
// field copied terminated and cut on a character boundary.
#include <cstdint>

// A handler refuses its frame (cut short, a value out of range) by this call, made before it
// writes a word. The dispatch (client/net/dispatch.cpp), which owns the rule, then leaves the
// message not arrived and every reply code as it was before the frame.
void refuseFrame();
// True once the frame the dispatch is applying has been refused: a reply that frees a request
// word (a lock, a pending flag) frees it only for a frame its handler kept.
bool frameRefused();
// Applies one frame whose number has a handler: the message is marked arrived only when the
// handler kept the frame, and a refused one leaves the reply codes as they were. False, and
// nothing done, when the number has no handler. The dispatch pass applies every frame through
// it, and so do the tests that hand a frame in without the receive queue.
bool applyHandledFrame(const uint8_t* frame);
// True when the frame holds at least need bytes; otherwise a log line names the message and
// the frame is refused (refuseFrame): a check for an optional part must not use it.
bool frameHolds(const uint8_t* frame, uint32_t need, const char* what);
// The announced count cut to the entries of entrySize bytes from offset `at` that lie
// wholly inside the frame, and to max; a cut is logged.
uint32_t entriesInFrame(const uint8_t* frame, uint32_t at, uint32_t entrySize, uint32_t announced, uint32_t max,
                        const char* what);
// Copies the text of a field of fieldBytes (it ends at its first 0 or the field's end) into
// out (outSize >= 1), cut on a character boundary; always terminated.
void copyFieldText(char* out, int outSize, const uint8_t* field, uint32_t fieldBytes);
