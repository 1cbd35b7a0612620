#pragma once
// Byte-string helpers for game text that may hold double-byte characters: every cut
// lands on a character boundary.
#include <cstddef>

// The longest prefix of the first `length` bytes that does not end inside a
// double-byte character (a last lead byte without its trail byte is dropped).
int charBoundary(const char* text, int length);
// Copies text into a buffer of `size` bytes (size >= 1), cut on a character boundary
// so that it fits with its terminator. Returns the bytes copied.
int copyTextDbcs(char* destination, const char* source, size_t size);
// True when byte `index` of the text is the trail byte of a double-byte character
// (found by walking from the start).
bool isTrailByteAt(const char* text, int index);
// Copies source to destination (which may be the same buffer) with every match of the
// search text (ASCII case ignored) replaced, the result kept below `capacity` bytes with
// its terminator and never ending inside a double-byte character.
void replaceText(char* destination, const char* source, const char* search, const char* replacement, int capacity);
