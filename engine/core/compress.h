#pragma once
// Whole-buffer wrappers over zlib's deflate and inflate.
#include <cstddef>
#include <cstdint>

// Deflates length bytes of source into destination (which holds length bytes) at the
// default level. Returns the compressed length, or 0 when zlib fails, when the result
// would not be shorter than the source, or when it would not fit the 16-bit result.
uint16_t compressBuffer(const void* source, void* destination, size_t length);
// Inflates a whole zlib stream into destination (capacity bytes). Returns the number of
// bytes produced, or 0 on a zlib error, a truncated stream or output that does not fit.
size_t decompressBuffer(const void* source, size_t sourceLength, void* destination, size_t capacity);
