#pragma once
// The frame every text data file is stored in, and a read cursor over one framed file held
// whole in memory. Three forms, told apart by the first words: A (frame word, phase word
// at 12, body at 16), B (word 0x10000 at 4, body at 8, one of two fixed phases) and C (plain
// from the first byte).
#include <cstddef>
#include <cstdint>

constexpr uint32_t kTextFrameMagic = 0xABC123EF;
constexpr uint32_t kTextFrameFormB = 0x10000;
// Shorter files are not text data files.
constexpr size_t kTextFileMinSize = 24;

// XOR pass over [start, length) of a form A or B file; undoes itself.
void descrambleTextBody(uint8_t* buffer, size_t length, size_t start, uint32_t phase);
// The body start (16, 8 or 0) and the phase (0 = stored plain) of a framed buffer of at
// least kTextFileMinSize bytes.
size_t textFrameBodyStart(const uint8_t* buffer, uint32_t* phase);
// Reads a whole framed file into a new buffer the caller frees with delete[] and removes
// the scrambling. False when it cannot be read or holds 23 bytes or less.
bool loadTextFile(const char* path, uint8_t** buffer, size_t* size, size_t* bodyStart);

class TextFileReader {
public:
    TextFileReader() = default;
    ~TextFileReader() { close(); }
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    int open(const char* path);
    // Takes over a buffer (new[]) already descrambled, as if opened.
    void adopt(uint8_t* buffer, size_t size, size_t bodyStart);
    // 1 when all elementSize x count bytes were copied; 0 (nothing copied) otherwise.
    int read(void* destination, size_t elementSize, size_t count);
    int skip(size_t bytes);
    // Origin 0 body start, 1 current position, 2 end of file; clamped to the end.
    int seek(long offset, int origin);
    void rewind() { m_position = 0; }
    size_t tell() const { return m_position; }
    bool isOpen() const { return m_buffer != nullptr; }
    // Bytes between the position and the end of the file.
    size_t remaining() const { return m_buffer ? m_size - m_bodyStart - m_position : 0; }
    void close();

private:
    bool fits(size_t n) const;
    uint8_t* m_buffer = nullptr;
    size_t m_size = 0;
    size_t m_position = 0;
    size_t m_bodyStart = 0;
};
