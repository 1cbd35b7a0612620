/*
 * Packs or unpacks one whole block per call; each call sets up and ends its own zlib stream, so no
 * state is kept between calls. Null pointers and empty input give 0 as well, so a caller cannot
 * tell them from a zlib failure.
 */
#include "engine/core/compress.h"

#include <zlib.h>

#include <climits>

uint16_t compressBuffer(const void* source, void* destination, size_t length) {
    // zlib counts its input and output in uInt, so a larger size would be cut by the casts below.
    if (!source || !destination || length == 0 || length > UINT_MAX) return 0;
    z_stream s{};
    if (deflateInit(&s, Z_DEFAULT_COMPRESSION) != Z_OK) return 0;
    s.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    s.avail_in = static_cast<uInt>(length);
    s.next_out = static_cast<Bytef*>(destination);
    s.avail_out = static_cast<uInt>(length);
    const int rc = deflate(&s, Z_FINISH);
    const uLong produced = s.total_out;
    deflateEnd(&s);
    // Z_OK or Z_BUF_ERROR here means the output did not fit in length bytes. A length
    // beyond 16 bits would be reported wrongly, so it counts as a failure too.
    if (rc != Z_STREAM_END || produced >= length || produced > 0xFFFF) return 0;
    return static_cast<uint16_t>(produced);
}

size_t decompressBuffer(const void* source, size_t sourceLength, void* destination, size_t capacity) {
    if (!source || !destination || sourceLength == 0 || capacity == 0) return 0;
    if (sourceLength > UINT_MAX || capacity > UINT_MAX) return 0;
    z_stream s{};
    if (inflateInit(&s) != Z_OK) return 0;
    s.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    s.avail_in = static_cast<uInt>(sourceLength);
    s.next_out = static_cast<Bytef*>(destination);
    s.avail_out = static_cast<uInt>(capacity);
    const int rc = inflate(&s, Z_FINISH);
    const uLong produced = s.total_out;
    inflateEnd(&s);
    // With Z_FINISH in a single call, only Z_STREAM_END means the complete stream was unpacked.
    // Source bytes after the stream's end are not checked.
    if (rc != Z_STREAM_END) return 0;
    return produced;
}
