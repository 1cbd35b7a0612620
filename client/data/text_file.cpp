/*
 * Loads a whole text data file into memory, finds where its body starts, removes the XOR
 * scrambling and serves the bytes through a cursor. open() goes through loadTextFile, which needs
 * the body start and phase from textFrameBodyStart before descrambleTextBody can run, and then
 * hands the buffer to adopt(). From then on the reader owns the buffer, and positions count from
 * the body start.
 */
#include "client/data/text_file.h"

#include <cstring>
#include <new>

#include "engine/core/byte_order.h"
#include "engine/core/file.h"
#include "engine/core/key_material.h"

void descrambleTextBody(uint8_t* buffer, size_t length, size_t start, uint32_t phase) {
    // The phase sets the table offset and the counter starts at 0 with the body, so the key
    // follows the body position, not the file offset.
    const int offset = static_cast<int>(phase % kContainerKeyFirstLength);
    int counter = 0;
    for (size_t i = start; i < length; ++i) {
        buffer[i] ^= containerKeyByte(offset, counter);
        if (++counter == kContainerKeyFirstLength) counter = 0;
    }
}

size_t textFrameBodyStart(const uint8_t* buffer, uint32_t* phase) {
    if (readU32LE(buffer) == kTextFrameMagic) {
        *phase = readU32LE(buffer + 12);
        return 16;
    }
    if (readU32LE(buffer + 4) == kTextFrameFormB) {
        *phase = kTextFrameFixedPhases[readU32LE(buffer) & 1];
        return 8;
    }
    *phase = 0;
    return 0;
}

bool loadTextFile(const char* path, uint8_t** buffer, size_t* size, size_t* bodyStart) {
    cFILE file;
    if (!path || !file.Open(path, "rb")) return false;
    const long fileSize = file.size();
    // The minimum is cast to signed long, so a negative size is refused too.
    if (fileSize < static_cast<long>(kTextFileMinSize)) return false;
    auto* data = new (std::nothrow) uint8_t[static_cast<size_t>(fileSize)];
    if (!data) return false;
    if (!file.Read(data, static_cast<size_t>(fileSize), 1)) {
        delete[] data;
        return false;
    }
    file.Close();
    uint32_t phase = 0;
    const size_t start = textFrameBodyStart(data, &phase);
    if (start != 0 && phase != 0) descrambleTextBody(data, static_cast<size_t>(fileSize), start, phase);
    *buffer = data;
    *size = static_cast<size_t>(fileSize);
    *bodyStart = start;
    return true;
}

int TextFileReader::open(const char* path) {
    close();
    uint8_t* data = nullptr;
    size_t size = 0, start = 0;
    if (!loadTextFile(path, &data, &size, &start)) return 0;
    adopt(data, size, start);
    return 1;
}

void TextFileReader::adopt(uint8_t* buffer, size_t size, size_t bodyStart) {
    close();
    m_buffer = buffer;
    m_size = size;
    m_bodyStart = bodyStart;
    m_position = 0;
}

bool TextFileReader::fits(size_t n) const {
    // With a bodyStart inside the buffer the position never passes the end, so the subtraction
    // cannot wrap. A request for 0 bytes counts as a failure.
    return m_buffer && n != 0 && n <= m_size - m_bodyStart - m_position;
}

int TextFileReader::read(void* destination, size_t elementSize, size_t count) {
    // Refuses a product that would overflow size_t and then pass fits() as a small number.
    if (elementSize != 0 && count > SIZE_MAX / elementSize) return 0;
    const size_t n = elementSize * count;
    if (!fits(n)) return 0;
    std::memcpy(destination, m_buffer + m_bodyStart + m_position, n);
    m_position += n;
    return 1;
}

int TextFileReader::skip(size_t bytes) {
    if (!fits(bytes)) return 0;
    m_position += bytes;
    return 1;
}

int TextFileReader::seek(long offset, int origin) {
    if (!m_buffer) return 0;
    const long end = static_cast<long>(m_size - m_bodyStart);
    long base = 0;
    if (origin == 1) base = static_cast<long>(m_position);
    if (origin == 2) base = end;
    // An origin other than 1 or 2 counts from the body start; with a 100-byte body, offset -10
    // from origin 2 gives 90.
    long to = base + offset;
    if (to < 0) to = 0;
    if (to > end) to = end;
    m_position = static_cast<size_t>(to);
    return 1;
}

void TextFileReader::close() {
    delete[] m_buffer;
    m_buffer = nullptr;
    m_size = m_position = m_bodyStart = 0;
}
