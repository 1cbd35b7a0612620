#pragma once
// The one file object every loader and writer goes through. One object stands for a plain
// file, a window onto an entry of an open archive (the archive's own stream between two
// offsets, never closed by the window), or a memory buffer it owns (given to it, or the
// decoded image of an enciphered container, so that no loader ever sees the container).
//
// Reads report success only when every byte asked for arrived: a loader that is told a
// short read succeeded goes on to parse whatever was left in its buffer. A window is also
// closed at its end; reading on would hand out the bytes of the next entry.
#include <cstddef>
#include <cstdint>
#include <cstdio>

class cNUX;

// Files of at least this many bytes are tested for the container magic when the client
// opens them; shorter ones are always plain files.
constexpr long kContainerMinSize = 65;
// cFILE::Printf and cFILE::PrintLine format into shared buffers of this size.
constexpr int kFilePrintBufferSize = 1024;
// cFILE::SaveAs copies in pieces of this size.
constexpr long kSaveAsPieceSize = 1048576;

class cFILE {
public:
    cFILE() = default;
    ~cFILE() { Close(); }
    cFILE(const cFILE&) = delete;
    cFILE& operator=(const cFILE&) = delete;

    // Opens a game path (either separator, any letter case) with a stdio mode.
    int Open(const char* path, const char* mode, uint16_t autoFlush = 0);
    // Serves a malloc'ed buffer; the object owns it from now on and frees it on Close. A
    // refused buffer (a negative size) is not taken: 0, and it stays the caller's.
    int OpenMemory(void* buffer, long size);
    // Shares the other object's stream: a window of `size` bytes from its current
    // position. The other object keeps the stream; closing this one leaves it open.
    int OpenWindow(cFILE& other, long size);
    int Close();

    int Read(void* destination, size_t itemSize, size_t count);
    int Write(const void* source, size_t itemSize, size_t count);
    // One 32-bit value, little-endian.
    int WriteInt(uint32_t value);
    // origin 0 = from the first byte of the data, 1 = from here, 2 = from the end.
    int Seek(long offset, int origin);
    int Skip(long offset);
    long Tell();
    int Rewind();
    int SeekEnd();
    // Copies the whole content to a new file; the read position is kept.
    int SaveAs(const char* path);

    int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int PrintLine(const char* format, ...) __attribute__((format(printf, 2, 3)));  // + "\r\n"
    int WriteText(const char* text, int lineEnd);                                  // + "\r\n" when set
    int WriteLine(const char* text);                                               // + "\n"

    bool isOpen() const { return m_stream != nullptr || m_memory != nullptr; }
    bool isWindow() const { return m_isWindow != 0; }
    bool isMemory() const { return m_memory != nullptr; }
    long size() const { return m_size; }
    long windowStart() const { return m_windowStart; }
    long windowEnd() const { return m_windowEnd; }
    const uint8_t* memory() const { return m_memory; }

private:
    friend class cNUX;

    void clearPlace() { m_windowStart = m_windowEnd = m_size = 0; }
    int readStream(void* destination, size_t n);
    int flushIfAsked();
    int openContainer(long length);

    FILE* m_stream = nullptr;   // the file, or the archive's stream for a window
    long m_windowStart = 0;     // absolute stream offset of the first byte (0: plain file)
    long m_windowEnd = 0;       // one past the last byte (the length for a plain file)
    long m_size = 0;            // length of the data
    int m_isWindow = 0;         // the stream belongs to someone else
    uint16_t m_autoFlush = 0;   // flush after every write
    uint8_t* m_memory = nullptr;  // owned buffer of a memory-backed object
    long m_memoryPos = 0;
};

// Creates the file ("wb") and writes the buffer; whether the file could be created.
bool writeFileBytes(const char* path, const void* buffer, size_t length);
