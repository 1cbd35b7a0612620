#pragma once
// CRC-32 with the standard reflected polynomial 0xEDB88320.
#include <cstddef>
#include <cstdint>

// CRC over the buffer taken from its last byte to its first (the order the per-character
// data files and their server-side copy use). Stores the value through result; returns 1,
// or 0 when a pointer is missing.
int calcCrc32Reverse(const void* buffer, size_t length, uint32_t* result);
// The usual CRC-32 of a zero-terminated text, first byte to last.
int calcCrc32(const char* text, uint32_t* result);
