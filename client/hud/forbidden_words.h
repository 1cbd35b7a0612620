#pragma once
// Keeping unwanted words out of names, chat lines and shop titles: a word-list test over a
// normalised text and a plain substring test, both aware of double-byte characters so a
// match never starts inside one.
#include <cstdint>

// The normalised text is cut here; every caller passes far shorter texts.
constexpr int kForbiddenNormalMax = 511;

// 1 when one of the first `count` words occurs in the text once spaces are dropped and
// ASCII capitals lowered (the words are stored that way), else 0; 0 for a count of 0 or less.
int containsForbiddenWord(const char* text, const char* const* words, int count);
// The same against one of the numbered text tables (9 the general list, 10 the names' list);
// 0 when the table is not loaded.
int containsTableWord(const char* text, int slot);
// 1 when `part` occurs in `text` starting on a character boundary, else 0. Case and
// spaces count; an empty part is found in any non-empty text.
int containsText(const char* text, const char* part);
