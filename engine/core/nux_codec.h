#pragma once
// The "-sn5-" codec of compressed archive records: the lh5 bitstream of LZH archives
// (LZ77 over an 8192-byte window, literals, lengths and distances in static Huffman codes
// rebuilt for every block), the CRC-16 that protects each record, the helpers of the
// compressed record header, and memory entry points that pack and unpack whole buffers.
//
// The decoder and the encoder read and write through small source and sink callbacks, so
// the same code serves archive files and memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Parameters of the method.
constexpr int kLh5Window = 8192;
constexpr int kLh5MaxMatch = 256;
constexpr int kLh5Threshold = 3;
constexpr int kLh5NC = 510;  // literals 0..255, match lengths 3..256
constexpr int kLh5NP = 14;   // distance classes
constexpr int kLh5NT = 19;   // code-length symbols
constexpr int kLh5CBit = 9;
constexpr int kLh5PBit = 4;
constexpr int kLh5TBit = 5;
constexpr int kLh5MaxNodes = 2 * kLh5NC - 1;  // 1019

// CRC-16/ARC: reflected polynomial 0xA001, start 0, no final inversion.
void makeCrc16Table();
uint16_t updateCrc16(uint16_t crc, const void* data, size_t length);

// Where compressed bytes come from: fills buf with up to n bytes, returns how many.
using NuxByteSource = size_t (*)(void* context, uint8_t* buf, size_t n);
// Where bytes go: writes n bytes, returns false on a write error.
using NuxByteSink = bool (*)(void* context, const uint8_t* buf, size_t n);

// A byte source over a buffer in memory: pass readNuxMemory with a NuxMemorySource.
struct NuxMemorySource {
    const uint8_t* data;
    size_t size, pos;
};
size_t readNuxMemory(void* source, uint8_t* buf, size_t n);

// Decoder of one compressed record. decodeBytes produces the next n bytes at the start of
// the window; every call but the last asks for a whole window (8192 bytes), because match
// sources are taken modulo the window.
class cLH5DECODER {
public:
    // kBadTable: code lengths that form no complete code ("Bad table" was shown);
    // kCorrupt: any other damage.
    enum Result { kOk = 0, kBadTable = 1, kCorrupt = 2 };

    // Starts a stream of compressedSize bytes read through the source: clears the bit
    // buffer and reads the first 16 bits.
    void decodeStart(NuxByteSource source, void* context, uint64_t compressedSize);
    // n at most 8192. After a result other than kOk the stream is dead.
    Result decodeBytes(size_t n);
    const uint8_t* window() const { return m_window; }
    // Compressed bytes the decoder has taken from its source.
    uint64_t bytesTaken() const { return m_taken; }

private:
    void fillBits(int n);
    unsigned getBits(int n);
    bool readPtLen(int nn, int nbit, int special);
    bool readCLen();
    bool startBlock();
    int decodeC();
    int walkTree(int j, int symbols, unsigned mask) const;
    int decodeP();
    Result fail(Result r);

    NuxByteSource m_source = nullptr;
    void* m_context = nullptr;
    uint64_t m_remaining = 0;  // compressed bytes not yet taken; then 0 bytes are read
    uint64_t m_taken = 0;
    uint8_t m_in[32768];
    size_t m_inPos = 0, m_inLen = 0;
    uint32_t m_bitBuf = 0;     // the next 16 bits
    uint32_t m_subBitBuf = 0;  // the byte being taken apart
    int m_bitCount = 0;
    uint32_t m_blockLeft = 0;
    int m_copyLeft = 0;
    unsigned m_copyFrom = 0;
    Result m_state = kOk;
    uint8_t m_window[kLh5Window];
    uint8_t m_cLen[kLh5NC];
    uint8_t m_ptLen[kLh5NT];
    uint16_t m_cTable[4096];
    uint16_t m_ptTable[256];
    uint16_t m_left[kLh5MaxNodes];
    uint16_t m_right[kLh5MaxNodes];
};

// Encoder of one input. encode reads the whole input through the source and writes the
// compressed body through the sink; a compressed byte is written only while fewer bytes
// were written than read, otherwise the output is marked unpackable and stops.
class cLH5ENCODER {
public:
    cLH5ENCODER();
    ~cLH5ENCODER();
    cLH5ENCODER(const cLH5ENCODER&) = delete;
    cLH5ENCODER& operator=(const cLH5ENCODER&) = delete;

    // Called at every window slide with the input bytes read so far; false stops the
    // encoding (encode then returns 0).
    using Progress = bool (*)(void* context, uint64_t bytesRead);

    // The buffers, made on first use and kept for later inputs. False when they cannot be
    // had, after "Out of memory." under "Decode Error!!"; a caller that must not leave a
    // half-made record behind asks before it writes one.
    bool makeBuffers();
    // 1 when the input was consumed (look at unpackable()), 0 when stopped by progress or
    // when makeBuffers failed.
    int encode(NuxByteSource source, void* sourceContext, NuxByteSink sink, void* sinkContext,
               Progress progress = nullptr, void* progressContext = nullptr);
    bool unpackable() const { return m_unpackable; }
    bool writeFailed() const { return m_writeFailed; }
    uint64_t compressedSize() const { return m_compSize; }
    uint16_t crc() const { return m_crc; }

private:
    struct Tables;
    size_t readInput(uint8_t* to, size_t n);
    void putBits(int n, unsigned x);
    void output(unsigned c, unsigned p);
    void sendBlock();
    void countTFreq();
    void writePtLen(int n, int nbit, int special);
    void writeCLen();
    int makeTree(int n, uint32_t* freq, uint8_t* len, uint16_t* code);
    void insertAndMatch(int pos, int limit);
    void insertOnly(int pos);

    Tables* m_t = nullptr;
    NuxByteSource m_source = nullptr;
    void* m_sourceContext = nullptr;
    NuxByteSink m_sink = nullptr;
    void* m_sinkContext = nullptr;
    uint64_t m_compSize = 0, m_origSize = 0;
    uint16_t m_crc = 0;
    bool m_unpackable = false;
    bool m_writeFailed = false;
    unsigned m_subBitBuf = 0;
    int m_bitCount = 8;
    size_t m_bufSize = 0;
    size_t m_outputPos = 0, m_cpos = 0;
    unsigned m_outputMask = 0;
    int m_matchLen = 0, m_matchPos = 0;
};

// Tests: while set, the encoder's buffers cannot be had, as when memory runs out.
void refuseLh5EncoderBuffers(bool refuse);

// Compressed record header: S, the header sum, then the S header bytes. Values are
// little-endian at offsets counted from the first of the S bytes.
struct NuxRecordHeader {
    uint8_t size = 0;         // S
    uint8_t bytes[255] = {};  // the S header bytes
    uint8_t headerSum() const;
    uint32_t getHeaderValue(int offset, int byteCount) const;
    void putHeaderValue(int offset, int byteCount, uint32_t value);
};

// Memory entry points. The stream is a 15-byte header (header length 13, header sum,
// method "-sn5-" or "-sn0-", packed size, unpacked size) and the body. Both return a
// new[] block (the caller delete[]s it) and its length, or null.
uint8_t* packBuffer(const void* data, size_t size, size_t* packedLength);
uint8_t* unpackBuffer(const void* stream, size_t length, size_t* unpackedLength);
constexpr size_t kPackHeaderSize = 15;
