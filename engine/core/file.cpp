/*
 * Gives callers one way to read from three kinds of source: a stream of its own, a window onto a
 * stretch of another object's stream, or a block of memory. The opening call picks the kind, and
 * the later calls test m_memory first and m_stream second; the two are not set together. An
 * encoded container is decoded into memory on opening, so its readers notice no difference.
 * Writing needs a stream and answers 0 for memory. A window shares the file position with the
 * object it came from, so moving one moves the other.
 */
#include "engine/core/file.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/cipher_container.h"
#include "engine/core/engine_flavour.h"
#include "engine/core/mcu.h"
#include "platform/fs.h"

namespace {

// Shared by every file object, as the callers expect; one thread prints at a time.
char s_printBuffer[kFilePrintBufferSize];
char s_printLineBuffer[kFilePrintBufferSize];

// n = itemSize x count, refused when it does not fit.
bool requestSize(size_t itemSize, size_t count, size_t& n) {
    // A product of zero is refused as well, so a Read or Write of nothing answers 0.
    return !__builtin_mul_overflow(itemSize, count, &n) && n > 0;
}

}  // namespace

// Closes whatever was open, even if the new open then fails. The length is measured once by
// seeking to the end; a stream that cannot tell its length counts as empty.
int cFILE::Open(const char* path, const char* mode, uint16_t autoFlush) {
    Close();
    if (path == nullptr || mode == nullptr) return 0;
    FILE* f = plat::openFile(path, mode);
    if (f == nullptr) return 0;

    long length = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    if (length < 0) length = 0;
    m_stream = f;
    m_isWindow = 0;
    m_windowStart = 0;
    m_size = m_windowEnd = length;
    m_autoFlush = autoFlush;

    // Only the client ships containers; the launcher, settings program and uninstaller
    // open every file as it is.
    if (engineFlavour() == EngineFlavour::Client && length >= kContainerMinSize) {
        uint8_t head[4];
        if (std::fseek(f, 0, SEEK_SET) == 0 && std::fread(head, 4, 1, f) == 1 &&
            readU32LE(head) == CONTAINER_MAGIC)
            return openContainer(length);
    }
    // Measuring the length and testing the first four bytes have moved the position, so the caller
    // is put back at the first byte.
    std::fseek(f, 0, SEEK_SET);
    return 1;
}

// The file is read whole, decoded, and served from memory from now on.
int cFILE::openContainer(long length) {
    // Every failure ends here with the stream closed and forgotten, so a later Close does not
    // close it twice.
    auto fail = [this]() {
        std::fclose(m_stream);
        m_stream = nullptr;
        clearPlace();
        return 0;
    };
    uint8_t* raw = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
    if (raw == nullptr) return fail();
    if (std::fseek(m_stream, 0, SEEK_SET) != 0 ||
        std::fread(raw, 1, static_cast<size_t>(length), m_stream) != static_cast<size_t>(length)) {
        std::free(raw);
        return fail();
    }
    size_t decodedLength = 0;
    // Close releases this image with std::free, so the decoder must hand out a block that
    // std::free accepts.
    uint8_t* image = decodeContainer(raw, static_cast<size_t>(length), &decodedLength);
    std::free(raw);
    if (image == nullptr) return fail();

    std::fclose(m_stream);
    m_stream = nullptr;
    m_memory = image;
    m_memoryPos = 0;
    m_size = m_windowEnd = static_cast<long>(decodedLength);
    return 1;
}

// On success the object owns the buffer and Close frees it, so it must come from malloc. Size 0 is
// accepted, and reads then answer 0.
int cFILE::OpenMemory(void* buffer, long size) {
    Close();
    // A refused buffer stays the caller's: the callers free it when they are told 0.
    if (buffer == nullptr || size < 0) return 0;
    m_memory = static_cast<uint8_t*>(buffer);
    m_memoryPos = 0;
    m_windowStart = 0;
    m_size = m_windowEnd = size;
    return 1;
}

// The window begins at the other object's current position: at 100 with size 50 it covers 100 up
// to, not including, 150. An object served from memory has no stream to share and is refused. The
// checks come before Close, so a refused call leaves this object as it was.
int cFILE::OpenWindow(cFILE& other, long size) {
    if (&other == this || other.m_stream == nullptr || size < 0) return 0;
    long start = std::ftell(other.m_stream);
    long end;
    if (start < 0 || __builtin_add_overflow(start, size, &end)) return 0;
    Close();
    m_stream = other.m_stream;
    // The stream stays the other object's: closing this window must not close it under
    // its owner.
    m_isWindow = 1;
    m_windowStart = start;
    m_size = size;
    m_windowEnd = end;
    m_autoFlush = other.m_autoFlush;
    return 1;
}

int cFILE::Close() {
    if (m_memory != nullptr) {
        std::free(m_memory);
        m_memory = nullptr;
        m_memoryPos = 0;
        clearPlace();
        return 1;
    }
    if (m_stream == nullptr) return 0;
    // A window forgets the archive's stream without closing it, so that a closed window
    // can never reach a stream the archive has closed since. The close of a written file
    // writes its last buffered bytes: when that fails the file is short, and the answer
    // is 0.
    const bool closed = m_isWindow != 0 || std::fclose(m_stream) == 0;
    m_stream = nullptr;
    m_isWindow = 0;
    clearPlace();
    return closed ? 1 : 0;
}

// A request crossing the window's end copies what fits and still answers 0: at 140 in a window
// ending at 150, asking for 20 reads 10. The position is checked on each call because the stream's
// owner may have moved it.
int cFILE::readStream(void* destination, size_t n) {
    if (m_isWindow == 0) return std::fread(destination, 1, n, m_stream) == n ? 1 : 0;
    long pos = std::ftell(m_stream);
    if (pos < m_windowStart || pos >= m_windowEnd) return 0;
    size_t room = static_cast<size_t>(m_windowEnd - pos);
    size_t take = n < room ? n : room;
    size_t got = std::fread(destination, 1, take, m_stream);
    return got == n ? 1 : 0;
}

// Answers 1 only for the full amount; after a short read the destination holds the part that was
// there and the position has moved past it.
int cFILE::Read(void* destination, size_t itemSize, size_t count) {
    size_t n;
    if (destination == nullptr || !requestSize(itemSize, count, n)) return 0;
    if (m_memory != nullptr) {
        size_t room = m_memoryPos < m_size ? static_cast<size_t>(m_size - m_memoryPos) : 0;
        size_t take = n < room ? n : room;
        if (take > 0) std::memcpy(destination, m_memory + m_memoryPos, take);
        m_memoryPos += static_cast<long>(take);
        return take == n ? 1 : 0;
    }
    if (m_stream == nullptr) return 0;
    return readStream(destination, n);
}

// Needs an open stream. Flushing here reports a failed write at once instead of at Close.
int cFILE::flushIfAsked() { return m_autoFlush == 0 || std::fflush(m_stream) == 0 ? 1 : 0; }

int cFILE::Write(const void* source, size_t itemSize, size_t count) {
    size_t n;
    if (m_stream == nullptr || source == nullptr || !requestSize(itemSize, count, n)) return 0;
    if (std::fwrite(source, 1, n, m_stream) != n) return 0;
    return flushIfAsked();
}

// The byte order is fixed whatever the machine: 0x01020304 is written as 04 03 02 01.
int cFILE::WriteInt(uint32_t value) {
    uint8_t bytes[4];
    writeU32LE(bytes, value);
    return Write(bytes, 4, 1);
}

int cFILE::Seek(long offset, int origin) {
    if (m_memory != nullptr) {
        long target;
        switch (origin) {
            case 0: target = offset; break;
            case 1:
                if (__builtin_add_overflow(m_memoryPos, offset, &target)) return 0;
                break;
            case 2:
                if (__builtin_add_overflow(m_size, offset, &target)) return 0;
                break;
            default: return 1;
        }
        // A position before the buffer would let the next read copy from outside it.
        if (target < 0) return 0;
        // Positions past the end stop at the end: in 100 bytes, an offset of 30 from the end gives
        // 100, and -20 gives 80.
        m_memoryPos = target < m_size ? target : m_size;
        return 1;
    }
    if (m_stream == nullptr) return 0;
    // Offsets from the start or end are shifted to the window's place in the stream: offset 10 in
    // a window starting at 100 seeks to 110. A target outside the window is not refused here;
    // readStream refuses to read there.
    if (m_isWindow != 0) {
        long target;
        switch (origin) {
            case 0:
                if (__builtin_add_overflow(m_windowStart, offset, &target)) return 0;
                return std::fseek(m_stream, target, SEEK_SET) == 0 ? 1 : 0;
            case 1: return std::fseek(m_stream, offset, SEEK_CUR) == 0 ? 1 : 0;
            case 2:
                if (__builtin_add_overflow(m_windowEnd, offset, &target)) return 0;
                return std::fseek(m_stream, target, SEEK_SET) == 0 ? 1 : 0;
            default: return 1;
        }
    }
    return std::fseek(m_stream, offset, origin) == 0 ? 1 : 0;
}

int cFILE::Skip(long offset) {
    if (m_memory != nullptr) return Seek(offset, 1);
    if (m_stream == nullptr) return 0;
    return std::fseek(m_stream, offset, SEEK_CUR) == 0 ? 1 : 0;
}

// Counts from the window's start, which is 0 for a plain file: stream position 110 in a window
// from 100 gives 10. Nothing open gives 0, a failed query -1.
long cFILE::Tell() {
    if (m_memory != nullptr) return m_memoryPos;
    if (m_stream == nullptr) return 0;
    long pos = std::ftell(m_stream);
    if (pos < 0) return -1;
    return pos - m_windowStart;
}

int cFILE::Rewind() {
    if (m_memory != nullptr) {
        m_memoryPos = m_windowStart < m_size ? m_windowStart : m_size;
        return 1;
    }
    if (m_stream == nullptr) return 0;
    return std::fseek(m_stream, m_windowStart, SEEK_SET) == 0 ? 1 : 0;
}

// Goes to the end recorded at opening, which for a window is its own end and not that of the
// shared stream.
int cFILE::SeekEnd() {
    if (m_memory != nullptr) {
        m_memoryPos = m_windowEnd < m_size ? m_windowEnd : m_size;
        return 1;
    }
    if (m_stream == nullptr) return 0;
    return std::fseek(m_stream, m_windowEnd, SEEK_SET) == 0 ? 1 : 0;
}

// Copies the whole file or window from its start, then returns to the position held before.
// Content served from memory is refused.
int cFILE::SaveAs(const char* path) {
    if (m_stream == nullptr || path == nullptr) return 0;
    long here = std::ftell(m_stream);
    if (here < 0) return 0;
    cFILE target;
    if (!target.Open(path, "wb")) return 0;
    long remembered = here - m_windowStart;

    bool ok = std::fseek(m_stream, m_windowStart, SEEK_SET) == 0;
    uint8_t* piece = static_cast<uint8_t*>(std::malloc(kSaveAsPieceSize));
    ok = ok && piece != nullptr;
    // Full pieces go first, then the remainder: two pieces and 5 bytes give whole 2 and rest 5.
    // Size 0 skips both and leaves an empty copy.
    long whole = m_size / kSaveAsPieceSize;
    long rest = m_size % kSaveAsPieceSize;
    for (long i = 0; ok && i < whole; ++i)
        ok = Read(piece, kSaveAsPieceSize, 1) && target.Write(piece, kSaveAsPieceSize, 1);
    if (ok && rest > 0) ok = Read(piece, static_cast<size_t>(rest), 1) && target.Write(piece, static_cast<size_t>(rest), 1);
    // Close stands first so that it runs even after a failed copy, and its own failure spoils the
    // result.
    ok = target.Close() && ok;

    std::fseek(m_stream, m_windowStart + remembered, SEEK_SET);
    freeEngineBlock(piece);
    // A copy cut short is not left behind looking like a whole one.
    if (!ok) plat::removeFile(path);
    return ok ? 1 : 0;
}

int cFILE::Printf(const char* format, ...) {
    if (m_stream == nullptr || format == nullptr) return 0;
    va_list args;
    va_start(args, format);
    // Text longer than the buffer is cut to fit, and the cut text is written without an error.
    std::vsnprintf(s_printBuffer, sizeof s_printBuffer, format, args);
    va_end(args);
    return WriteText(s_printBuffer, 0);
}

int cFILE::PrintLine(const char* format, ...) {
    if (m_stream == nullptr || format == nullptr) return 0;
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_printLineBuffer, sizeof s_printLineBuffer, format, args);
    va_end(args);
    return WriteText(s_printLineBuffer, 1);
}

// Unlike Write, an empty text succeeds here, so PrintLine can write a bare line end.
int cFILE::WriteText(const char* text, int lineEnd) {
    if (m_stream == nullptr || text == nullptr) return 0;
    size_t n = std::strlen(text);
    if (std::fwrite(text, 1, n, m_stream) != n) return 0;
    if (lineEnd != 0 && std::fwrite("\r\n", 1, 2, m_stream) != 2) return 0;
    return flushIfAsked();
}

// Ends the line with LF alone, where PrintLine writes CR LF.
int cFILE::WriteLine(const char* text) {
    if (m_stream == nullptr || text == nullptr) return 0;
    size_t n = std::strlen(text);
    if (std::fwrite(text, 1, n, m_stream) != n || std::fwrite("\n", 1, 1, m_stream) != 1) return 0;
    return flushIfAsked();
}

bool writeFileBytes(const char* path, const void* buffer, size_t length) {
    cFILE f;
    if (!f.Open(path, "wb")) return false;
    // Write refuses zero bytes, so an empty buffer is counted as written and leaves an empty file.
    bool written = length == 0 || f.Write(buffer, length, 1);
    return f.Close() && written;
}
