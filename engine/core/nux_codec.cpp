/*
 * Compresses and expands byte streams in the LH5 manner: matches against an 8192-byte sliding
 * window, then Huffman codes written block by block. The decoder pulls bytes from a source
 * callback through a 16-bit look-ahead buffer and leaves its output in its window. The encoder
 * gathers literals and matches in an item buffer, and sendBlock turns a full buffer into code
 * tables followed by coded items. Both sides must build the same canonical codes and read or write
 * the tables in the same order. Input that does not shrink is flagged unpackable, and the caller
 * then stores it as it is. packBuffer and unpackBuffer wrap the two in a small checked header for
 * use in memory.
 */
#include "engine/core/nux_codec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"

// ---------------------------------------------------------------------------------------
// CRC-16

namespace {

// Eight tables: the usual byte table and seven more that fold eight bytes per step.
uint16_t s_crc16Table[8][256];
bool s_crc16Ready = false;

}  // namespace

// Works on the reflected polynomial 0xA001, lowest bit first: byte 1 passes through 0xA001, 0xF001
// and so on to 0xC0C1 after eight shifts.
void makeCrc16Table() {
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = i;
        for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
        s_crc16Table[0][i] = static_cast<uint16_t>(r);
    }
    // Table t holds the effect of a byte followed by t zero bytes, derived from table t - 1. Table
    // 0 must be complete first, because any of its slots may be looked up here.
    for (unsigned i = 0; i < 256; ++i)
        for (int t = 1; t < 8; ++t) {
            const uint16_t prev = s_crc16Table[t - 1][i];
            s_crc16Table[t][i] = static_cast<uint16_t>((prev >> 8) ^ s_crc16Table[0][prev & 0xFF]);
        }
    s_crc16Ready = true;
}

// Continues a running CRC: pass 0 first and then the last result, and the data may be cut into
// blocks at will. A length of 0 returns the value unchanged.
uint16_t updateCrc16(uint16_t crc, const void* data, size_t length) {
    if (!s_crc16Ready) makeCrc16Table();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    const auto& T = s_crc16Table;
    while (length >= 8) {
        // The 16-bit CRC so far reaches just the first two bytes, so the other six go straight to
        // their tables. The first byte has seven behind it and therefore uses table 7.
        const unsigned a = (p[0] | (p[1] << 8)) ^ crc;
        crc = static_cast<uint16_t>(T[7][a & 0xFF] ^ T[6][a >> 8] ^ T[5][p[2]] ^ T[4][p[3]] ^ T[3][p[4]] ^
                                    T[2][p[5]] ^ T[1][p[6]] ^ T[0][p[7]]);
        p += 8;
        length -= 8;
    }
    while (length--) crc = static_cast<uint16_t>(T[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8));
    return crc;
}

// ---------------------------------------------------------------------------------------
// Decoder

namespace {

const char kTableCaption[] = "Table Making Error!!";

// Canonical decode table for the given lengths, index width tableBits; longer codes hang
// off the table as branch nodes numbered from n. False when the lengths are no complete
// code or need more nodes than there is room for.
thread_local bool s_lastTableIncomplete = false;  // the last failed makeTable found no complete code

bool makeTable(int n, const uint8_t* bitLen, int tableBits, uint16_t* table, uint16_t* left, uint16_t* right) {
    s_lastTableIncomplete = false;
    uint32_t count[17] = {}, weight[17] = {}, start[18] = {};
    for (int i = 0; i < n; ++i) {
        // A longer length would index past count, so damaged input is refused here.
        if (bitLen[i] > 16) return false;
        count[bitLen[i]]++;
    }
    start[1] = 0;
    // First code of each length, left-aligned in 16 bits. Lengths 1, 2, 2 give start[2] = 32768
    // and start[3] = 32768 + 2 * 16384 = 65536.
    for (int i = 1; i <= 16; ++i) start[i + 1] = start[i] + (count[i] << (16 - i));
    // A complete prefix code fills the 16-bit code space exactly; a smaller sum leaves gaps and a
    // larger one overlaps.
    if (start[17] != (1u << 16)) {
        showErrorMessage(kTableCaption, "Bad table");
        s_lastTableIncomplete = true;
        return false;
    }
    const int jutBits = 16 - tableBits;
    // Lengths that fit the table switch to units of table slots, and longer ones stay in 16-bit
    // units. With an 8-bit table a 3-bit code covers 32 slots.
    for (int i = 1; i <= tableBits; ++i) {
        start[i] >>= jutBits;
        weight[i] = 1u << (tableBits - i);
    }
    for (int i = tableBits + 1; i <= 16; ++i) weight[i] = 1u << (16 - i);
    const uint32_t tableSize = 1u << tableBits;
    // Slots reached by longer codes are cleared, because 0 means "no branch node yet" in the walk
    // below. Without such codes this already equals tableSize.
    uint32_t i = start[tableBits + 1] >> jutBits;
    if (i != tableSize)
        while (i != tableSize) table[i++] = 0;

    unsigned avail = static_cast<unsigned>(n);
    // Selects the first bit below the table index: bit 7 for an 8-bit table. The code is shifted
    // left at each level, so the mask stays put.
    const uint32_t mask = 1u << (15 - tableBits);
    for (int ch = 0; ch < n; ++ch) {
        const int len = bitLen[ch];
        if (len == 0) continue;
        const uint32_t nextCode = start[len] + weight[len];
        if (len <= tableBits) {
            for (uint32_t k = start[len]; k < nextCode; ++k) table[k] = static_cast<uint16_t>(ch);
        } else {
            uint32_t k = start[len];
            uint16_t* p = &table[k >> jutBits];
            for (int b = len - tableBits; b != 0; --b) {
                if (*p == 0) {
                    if (avail >= static_cast<unsigned>(kLh5MaxNodes)) return false;
                    left[avail] = right[avail] = 0;
                    *p = static_cast<uint16_t>(avail++);
                } else if (*p < n) {
                    return false;  // a leaf where a branch should be: not a prefix code
                }
                p = (k & mask) ? &right[*p] : &left[*p];
                k <<= 1;
            }
            *p = static_cast<uint16_t>(ch);
        }
        // Symbols of equal length take consecutive codes in symbol order, the same rule by which
        // makeTree numbers them in the encoder.
        start[len] = nextCode;
    }
    return true;
}

}  // namespace

// Readies the decoder for one stream and clears an earlier failure. The source must stand at the
// first compressed byte, and at most compressedSize bytes are taken from it.
void cLH5DECODER::decodeStart(NuxByteSource source, void* context, uint64_t compressedSize) {
    m_source = source;
    m_context = context;
    m_remaining = compressedSize;
    m_taken = 0;
    m_inPos = m_inLen = 0;
    m_bitBuf = 0;
    m_subBitBuf = 0;
    m_bitCount = 0;
    m_blockLeft = 0;
    m_copyLeft = 0;
    m_copyFrom = 0;
    m_state = kOk;
    // Loads the first 16 bits, since the decoding methods look at m_bitBuf before they consume
    // anything.
    fillBits(16);
}

// Drops the top n bits (at most 16) of m_bitBuf and refills it from below; m_bitCount tells how
// many bits of m_subBitBuf are unused. With n = 3 and two bits left, those two go in, a new byte
// is loaded and its top bit follows.
void cLH5DECODER::fillBits(int n) {
    m_bitBuf = (m_bitBuf << n) & 0xFFFFu;
    while (n > m_bitCount) {
        n -= m_bitCount;
        m_bitBuf |= (m_subBitBuf << n) & 0xFFFFu;
        if (m_remaining != 0) {
            if (m_inPos == m_inLen) {
                // Limited to what the stream still has, so the source is not read into whatever
                // follows it.
                const size_t want = m_remaining < sizeof m_in ? static_cast<size_t>(m_remaining) : sizeof m_in;
                m_inLen = m_source(m_context, m_in, want);
                m_inPos = 0;
            }
            if (m_inPos < m_inLen) {
                m_subBitBuf = m_in[m_inPos++];
                --m_remaining;
                ++m_taken;
            } else {
                m_subBitBuf = 0;  // the source ended early: the CRC catches it
                m_remaining = 0;
            }
        } else {
            // The buffer looks up to 16 bits ahead, so it runs past the last byte in normal use
            // and is fed zeros there.
            m_subBitBuf = 0;
        }
        m_bitCount = 8;
    }
    m_bitCount -= n;
    m_bitBuf |= m_subBitBuf >> m_bitCount;
    m_subBitBuf &= (1u << m_bitCount) - 1;  // keep only the bits not yet in bitBuf
}

unsigned cLH5DECODER::getBits(int n) {
    if (n == 0) return 0;
    const unsigned x = m_bitBuf >> (16 - n);
    fillBits(n);
    return x;
}

// Reads the lengths of a small code into m_ptLen and builds m_ptTable. nbit is the width of the
// count field; after `special` lengths a 2-bit count of zero lengths follows, and -1 turns that
// off.
bool cLH5DECODER::readPtLen(int nn, int nbit, int special) {
    const int n = static_cast<int>(getBits(nbit));
    if (n == 0) {
        const unsigned c = getBits(nbit);
        if (c >= static_cast<unsigned>(nn)) return false;
        // A count of 0 means a single symbol. Its length stays 0, so decoding it consumes no bits,
        // and every slot answers it; makeTable would refuse such a code as incomplete.
        std::memset(m_ptLen, 0, static_cast<size_t>(nn));
        for (uint16_t& t : m_ptTable) t = static_cast<uint16_t>(c);
        return true;
    }
    if (n > nn) return false;
    int i = 0;
    while (i < n) {
        // Three bits give lengths 0 to 6; 7 goes on with a 1 bit for each further step and a
        // closing 0. Length 9 is 111110, which takes c - 3 = 6 bits.
        int c = static_cast<int>(m_bitBuf >> 13);
        if (c == 7) {
            unsigned mask = 1u << 12;
            while (mask & m_bitBuf) {
                mask >>= 1;
                ++c;
            }
            if (c > 16) return false;
        }
        fillBits(c < 7 ? 3 : c - 3);
        m_ptLen[i++] = static_cast<uint8_t>(c);
        if (i == special) {
            int zeros = static_cast<int>(getBits(2));
            if (i + zeros > nn) return false;
            while (--zeros >= 0) m_ptLen[i++] = 0;
        }
    }
    while (i < nn) m_ptLen[i++] = 0;
    return makeTable(nn, m_ptLen, 8, m_ptTable, m_left, m_right);
}

// Reads the lengths of the literal and match-length code. They are themselves coded with the table
// readPtLen has just built, so that call must come first.
bool cLH5DECODER::readCLen() {
    const int n = static_cast<int>(getBits(kLh5CBit));
    if (n == 0) {
        const unsigned c = getBits(kLh5CBit);
        if (c >= static_cast<unsigned>(kLh5NC)) return false;
        std::memset(m_cLen, 0, sizeof m_cLen);
        for (uint16_t& t : m_cTable) t = static_cast<uint16_t>(c);
        return true;
    }
    if (n > kLh5NC) return false;
    int i = 0;
    while (i < n) {
        int c = m_ptTable[m_bitBuf >> 8];
        if (c >= kLh5NT) {
            // Bits 15 to 8 were used as the table index, so the tree walk starts at bit 7.
            unsigned mask = 1u << 7;
            do {
                if (mask == 0) return false;
                c = (m_bitBuf & mask) ? m_right[c] : m_left[c];
                mask >>= 1;
            } while (c >= kLh5NT);
        }
        // The code itself must be dropped before getBits below can read the extra bits of a run.
        fillBits(m_ptLen[c]);
        if (c <= 2) {
            // Symbols 0 to 2 are runs of zero lengths: one zero, 3 to 18, or 20 and more. Symbol 1
            // with extra bits 5 stands for 8 zeros; a symbol from 3 up means length c - 2.
            int zeros = c == 0 ? 1 : c == 1 ? static_cast<int>(getBits(4)) + 3 : static_cast<int>(getBits(kLh5CBit)) + 20;
            if (i + zeros > kLh5NC) return false;
            while (--zeros >= 0) m_cLen[i++] = 0;
        } else {
            m_cLen[i++] = static_cast<uint8_t>(c - 2);
        }
    }
    while (i < kLh5NC) m_cLen[i++] = 0;
    // The position table built next shares m_left and m_right. Branch nodes are numbered from the
    // symbol count up, so its nodes lie well below the ones made here.
    return makeTable(kLh5NC, m_cLen, 12, m_cTable, m_left, m_right);
}

// Reads the item count and the three tables of a block. The order is fixed: the first small table
// decodes the lengths in readCLen, and the last call then replaces it with the position code. A
// count of 0 is refused, which is also what the zero bits past the end of the data read as.
bool cLH5DECODER::startBlock() {
    m_blockLeft = getBits(16);
    if (m_blockLeft == 0) return false;
    return readPtLen(kLh5NT, kLh5TBit, 3) && readCLen() && readPtLen(kLh5NP, kLh5PBit, -1);
}

// Codes longer than the look-up table go on down the tree, one bit of the buffer below
// the table's bits at a time; -1 when the tree runs out of bits (a damaged table).
int cLH5DECODER::walkTree(int j, int symbols, unsigned mask) const {
    while (j >= symbols) {
        if (mask == 0) return -1;
        j = (m_bitBuf & mask) ? m_right[j] : m_left[j];
        mask >>= 1;
    }
    return j;
}

// Looks up the top 12 bits without consuming them, then drops just the length of the code found.
// Answers a literal below 256, a match length from 256 up, or -1 for a damaged table.
int cLH5DECODER::decodeC() {
    const int j = walkTree(m_cTable[m_bitBuf >> 4], kLh5NC, 1u << 3);
    if (j < 0) return -1;
    fillBits(m_cLen[j]);
    return j;
}

// The symbol is the number of significant bits of the distance, whose leading 1 is implied. Symbol
// 4 followed by bits 101 gives 8 + 5 = 13; symbols 0 and 1 stand for themselves.
int cLH5DECODER::decodeP() {
    int j = walkTree(m_ptTable[m_bitBuf >> 8], kLh5NP, 1u << 7);
    if (j < 0) return -1;
    fillBits(m_ptLen[j]);
    if (j > 1) j = static_cast<int>((1u << (j - 1)) + getBits(j - 1));
    return j;
}

// The failure is kept in m_state, so later decodeBytes calls answer it at once until decodeStart
// runs again.
cLH5DECODER::Result cLH5DECODER::fail(Result r) {
    m_state = r;
    return r;
}

// Puts the next n bytes at the start of m_window, at most one window per call. Writing restarts at
// 0 and match distances count from there, so ask for full windows until the last piece, and copy
// the bytes out before the next call overwrites them.
cLH5DECODER::Result cLH5DECODER::decodeBytes(size_t n) {
    if (m_state != kOk) return m_state;
    if (n > static_cast<size_t>(kLh5Window)) n = kLh5Window;
    constexpr unsigned kMask = kLh5Window - 1;
    size_t r = 0;
    if (n == 0) return kOk;
    // Finishes a match that the end of the previous call cut in two.
    while (m_copyLeft > 0) {
        --m_copyLeft;
        m_window[r] = m_window[m_copyFrom];
        m_copyFrom = (m_copyFrom + 1) & kMask;
        if (++r == n) return kOk;
    }
    for (;;) {
        if (m_blockLeft == 0) {
            // startBlock can fail before makeTable runs, so a flag left by an earlier table must
            // not decide which failure is reported.
            s_lastTableIncomplete = false;
            if (!startBlock()) return fail(s_lastTableIncomplete ? kBadTable : kCorrupt);
        }
        --m_blockLeft;
        const int c = decodeC();
        if (c < 0) return fail(kCorrupt);
        if (c < 256) {
            m_window[r] = static_cast<uint8_t>(c);
            if (++r == n) return kOk;
            continue;
        }
        const int p = decodeP();
        if (p < 0) return fail(kCorrupt);
        // Symbol 256 is the shortest match, kLh5Threshold bytes.
        m_copyLeft = c - (256 - kLh5Threshold);
        // p = 0 means the byte just before. At r = 0 the mask wraps that to 8191, the last byte of
        // the previous window. Copying byte by byte lets a match overlap the bytes it is
        // producing.
        m_copyFrom = (static_cast<unsigned>(r) - static_cast<unsigned>(p) - 1u) & kMask;
        while (m_copyLeft > 0) {
            --m_copyLeft;
            m_window[r] = m_window[m_copyFrom];
            m_copyFrom = (m_copyFrom + 1) & kMask;
            if (++r == n) return kOk;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Encoder

namespace {

constexpr int kTextSize = 2 * kLh5Window + kLh5MaxMatch;  // 16640
constexpr int kReadAhead = kLh5Window + kLh5MaxMatch;     // 8448
constexpr int kHashBits = 15;
constexpr int kHashSize = 1 << kHashBits;
constexpr int kNil = -1;
constexpr int kMaxChain = 48;
constexpr int kNiceMatch = 128;  // long enough: stop looking further
constexpr size_t kItemBufferSize = 16384;

// While set, makeBuffers fails as if memory had run out.
bool s_refuseBuffers = false;

}  // namespace

// Working memory of the encoder, kept between runs.
struct cLH5ENCODER::Tables {
    uint8_t text[kTextSize + kLh5MaxMatch];  // room past the end so comparisons never leave it
    // Hash chains: head holds the newest position for a hash and prev leads from a position to the
    // next older one, until kNil.
    int32_t head[kHashSize];
    int32_t prev[kTextSize];
    // Items waiting for sendBlock: a flag byte, then up to eight items of one byte for a literal
    // or three for a match.
    uint8_t* items = nullptr;
    // makeTree puts the weights of the parent nodes behind the leaves, and n leaves need up to n -
    // 1 parents.
    uint32_t cFreq[2 * kLh5NC - 1];
    uint32_t pFreq[2 * kLh5NP - 1];
    uint32_t tFreq[2 * kLh5NT - 1];
    uint8_t cLen[kLh5NC];
    // Used twice per block, first for the code that packs cLen and then for the position code.
    uint8_t ptLen[kLh5NT];
    uint16_t cCode[kLh5NC];
    uint16_t ptCode[kLh5NT];
    // Huffman construction.
    int heap[kLh5NC + 1];
    int heapSize;
    uint16_t left[2 * kLh5NC - 1];
    uint16_t right[2 * kLh5NC - 1];
    uint16_t sorted[kLh5NC];
    int lenCount[17];
};

cLH5ENCODER::cLH5ENCODER() = default;

cLH5ENCODER::~cLH5ENCODER() {
    if (m_t != nullptr) {
        delete[] m_t->items;
        delete m_t;
    }
}

// Asks again after a short read, so a result below n means the source has ended. The CRC and
// m_origSize cover bytes read ahead as well as those already encoded.
size_t cLH5ENCODER::readInput(uint8_t* to, size_t n) {
    size_t got = 0;
    while (got < n) {
        const size_t k = m_source(m_sourceContext, to + got, n - got);
        if (k == 0) break;
        got += k;
    }
    m_crc = updateCrc16(m_crc, to, got);
    m_origSize += got;
    return got;
}

void cLH5ENCODER::putBits(int n, unsigned x) {
    // Bits gather most significant first; a finished byte goes out only while the output
    // is still shorter than the input read so far.
    while (n > 0) {
        if (n < m_bitCount) {
            m_bitCount -= n;
            // x must have no bits set above its lowest n, or they would spoil bits already placed
            // in this byte.
            m_subBitBuf |= (x << m_bitCount) & 0xFFu;
            return;
        }
        n -= m_bitCount;
        // With 3 bits free and the 5 bits 10110 to write, 101 completes the byte and 10 is left
        // for the next one.
        const uint8_t byte = static_cast<uint8_t>(m_subBitBuf | ((x >> n) & ((1u << m_bitCount) - 1)));
        if (m_compSize < m_origSize) {
            // A failed write is only noted and encoding runs on, so the caller has to ask
            // writeFailed() afterwards.
            if (!m_sink(m_sinkContext, &byte, 1)) m_writeFailed = true;
            ++m_compSize;
        } else {
            m_unpackable = true;
        }
        m_subBitBuf = 0;
        m_bitCount = 8;
        x &= (n >= 32) ? ~0u : ((1u << n) - 1);
    }
}

// Queues one item: a literal c below 256, or a match length symbol with its distance less one in
// p. The frequencies counted here are what sendBlock builds its codes from.
void cLH5ENCODER::output(unsigned c, unsigned p) {
    Tables& t = *m_t;
    if ((m_outputMask >>= 1) == 0) {
        m_outputMask = 1u << 7;
        // Eight matches take 24 bytes behind their flag byte. In a 16384-byte buffer a group
        // starts at 16359 at the latest and so ends exactly at the end.
        if (m_outputPos >= m_bufSize - 24) {
            sendBlock();
            if (m_unpackable) return;
            m_outputPos = 0;
        }
        m_cpos = m_outputPos++;
        t.items[m_cpos] = 0;
    }
    // For a match this keeps c - 256; the flag bit tells the two kinds apart when the item is read
    // back.
    t.items[m_outputPos++] = static_cast<uint8_t>(c);
    t.cFreq[c]++;
    if (c >= 256) {
        t.items[m_cpos] |= static_cast<uint8_t>(m_outputMask);
        t.items[m_outputPos++] = static_cast<uint8_t>(p >> 8);
        t.items[m_outputPos++] = static_cast<uint8_t>(p);
        unsigned cls = 0;
        while (p) {
            p >>= 1;
            ++cls;
        }
        t.pFreq[cls]++;
    }
}

// Builds a Huffman code of at most 16 bits per symbol and returns the root. A result of n or more
// is a real tree; a smaller one is the single symbol in use, or 0 when there is none, and its
// lengths are all 0. In both cases freq[root] is the total count. freq needs room for 2n - 1
// entries.
int cLH5ENCODER::makeTree(int n, uint32_t* freq, uint8_t* len, uint16_t* code) {
    Tables& t = *m_t;
    int* heap = t.heap;
    auto downHeap = [&](int i) {
        const int k = heap[i];
        int j;
        while ((j = 2 * i) <= t.heapSize) {
            if (j < t.heapSize && freq[heap[j]] > freq[heap[j + 1]]) ++j;
            if (freq[k] <= freq[heap[j]]) break;
            heap[i] = heap[j];
            i = j;
        }
        heap[i] = k;
    };

    int avail = n;
    t.heapSize = 0;
    heap[1] = 0;
    for (int i = 0; i < n; ++i) {
        len[i] = 0;
        if (freq[i]) heap[++t.heapSize] = i;
    }
    if (t.heapSize < 2) {
        code[heap[1]] = 0;
        return heap[1];
    }
    for (int i = t.heapSize / 2; i >= 1; --i) downHeap(i);
    int sortCount = 0;
    int k = 0;
    do {
        const int i = heap[1];
        // Leaves leave the heap with the rarest first, and the lengths below are handed out in
        // that order.
        if (i < n) t.sorted[sortCount++] = static_cast<uint16_t>(i);
        heap[1] = heap[t.heapSize--];
        downHeap(1);
        const int j = heap[1];
        if (j < n) t.sorted[sortCount++] = static_cast<uint16_t>(j);
        k = avail++;
        freq[k] = freq[i] + freq[j];
        // The parent takes the place of the second node, which saves a separate removal and
        // insertion.
        heap[1] = k;
        downHeap(1);
        t.left[k] = static_cast<uint16_t>(i);
        t.right[k] = static_cast<uint16_t>(j);
    } while (t.heapSize > 1);

    // Depths of the leaves, deeper than 16 counted as 16.
    for (int& c : t.lenCount) c = 0;
    struct Item {
        int node, depth;
    };
    Item stack[2 * kLh5NC];
    int sp = 0;
    stack[sp++] = {k, 0};
    while (sp > 0) {
        const Item it = stack[--sp];
        if (it.node < n) {
            t.lenCount[it.depth < 16 ? it.depth : 16]++;
        } else {
            stack[sp++] = {t.left[it.node], it.depth + 1};
            stack[sp++] = {t.right[it.node], it.depth + 1};
        }
    }
    uint32_t cum = 0;
    for (int i = 16; i > 0; --i) cum += static_cast<uint32_t>(t.lenCount[i]) << (16 - i);
    // Counting deeper leaves as 16 overfills the code space. Each round drops a 16-bit leaf and
    // splits a shorter one into two that are one bit longer: the number of leaves stays the same
    // and the sum falls by one.
    while (cum != (1u << 16)) {
        std::fputs("17", stderr);
        t.lenCount[16]--;
        for (int i = 15; i > 0; --i) {
            if (t.lenCount[i] != 0) {
                t.lenCount[i]--;
                t.lenCount[i + 1] += 2;
                break;
            }
        }
        --cum;
    }
    int s = 0;
    for (int i = 16; i > 0; --i)
        for (int c = t.lenCount[i]; c > 0; --c) len[t.sorted[s++]] = static_cast<uint8_t>(i);

    // Entry 0 serves the symbols of length 0: they get a code that is never written.
    uint32_t start[18] = {};
    // Canonical first codes: lengths 1, 2, 2 give the codes 0, 10 and 11.
    for (int i = 1; i <= 16; ++i) start[i + 1] = (start[i] + static_cast<uint32_t>(t.lenCount[i])) << 1;
    for (int i = 0; i < n; ++i) code[i] = static_cast<uint16_t>(start[len[i]]++);
    return k;
}

// Counts the symbols writeCLen is going to write. Both must split runs of zeros in the same way,
// or writeCLen would use a symbol that got no code.
void cLH5ENCODER::countTFreq() {
    Tables& t = *m_t;
    for (int i = 0; i < kLh5NT; ++i) t.tFreq[i] = 0;
    int n = kLh5NC;
    while (n > 0 && t.cLen[n - 1] == 0) --n;
    int i = 0;
    while (i < n) {
        const int k = t.cLen[i++];
        if (k == 0) {
            int count = 1;
            while (i < n && t.cLen[i] == 0) {
                ++i;
                ++count;
            }
            if (count <= 2)
                t.tFreq[0] += static_cast<uint32_t>(count);
            else if (count <= 18)
                t.tFreq[1]++;
            else if (count == 19) {
                // No symbol covers 19 zeros, as one ends at 18 and the next starts at 20, so they
                // go out as one zero and a run of 18.
                t.tFreq[0]++;
                t.tFreq[1]++;
            } else
                t.tFreq[2]++;
        } else {
            t.tFreq[k + 2]++;
        }
    }
}

// Writes ptLen in the form readPtLen expects. Trailing zeros are left out, since the count lets
// the reader fill them in.
void cLH5ENCODER::writePtLen(int n, int nbit, int special) {
    Tables& t = *m_t;
    while (n > 0 && t.ptLen[n - 1] == 0) --n;
    putBits(nbit, static_cast<unsigned>(n));
    int i = 0;
    while (i < n) {
        // Length 9 is written as 6 bits of value 64 - 2 = 62, which is 111110.
        const int k = t.ptLen[i++];
        if (k <= 6)
            putBits(3, static_cast<unsigned>(k));
        else
            putBits(k - 3, (1u << (k - 3)) - 2);
        // Up to three zero lengths after the third entry shrink to a 2-bit count. The arithmetic
        // starts from 3, so `special` must be 3, or -1 for none.
        if (i == special) {
            while (i < 6 && t.ptLen[i] == 0) ++i;
            putBits(2, static_cast<unsigned>(i - 3) & 3);
        }
    }
}

// Needs ptLen and ptCode to hold the code made from countTFreq. When that code has a single symbol
// its length is 0, and just the extra bits of the runs are written.
void cLH5ENCODER::writeCLen() {
    Tables& t = *m_t;
    int n = kLh5NC;
    while (n > 0 && t.cLen[n - 1] == 0) --n;
    putBits(kLh5CBit, static_cast<unsigned>(n));
    int i = 0;
    while (i < n) {
        const int k = t.cLen[i++];
        if (k == 0) {
            int count = 1;
            while (i < n && t.cLen[i] == 0) {
                ++i;
                ++count;
            }
            if (count <= 2) {
                for (int r = 0; r < count; ++r) putBits(t.ptLen[0], t.ptCode[0]);
            } else if (count <= 18) {
                putBits(t.ptLen[1], t.ptCode[1]);
                putBits(4, static_cast<unsigned>(count - 3));
            } else if (count == 19) {
                putBits(t.ptLen[0], t.ptCode[0]);
                putBits(t.ptLen[1], t.ptCode[1]);
                putBits(4, 15);
            } else {
                putBits(t.ptLen[2], t.ptCode[2]);
                putBits(kLh5CBit, static_cast<unsigned>(count - 20));
            }
        } else {
            putBits(t.ptLen[k + 2], t.ptCode[k + 2]);
        }
    }
}

// Writes the queued items as one block: count, tables, then the items, in the order startBlock
// reads them.
void cLH5ENCODER::sendBlock() {
    Tables& t = *m_t;
    int root = makeTree(kLh5NC, t.cFreq, t.cLen, t.cCode);
    // The total weight is the number of items. The buffer holds at most 16384 bytes and an item
    // takes at least one, so the count fits its 16 bits.
    const uint32_t size = t.cFreq[root];
    putBits(16, size);
    if (root >= kLh5NC) {
        countTFreq();
        root = makeTree(kLh5NT, t.tFreq, t.ptLen, t.ptCode);
        if (root >= kLh5NT) {
            writePtLen(kLh5NT, kLh5TBit, 3);
        } else {
            putBits(kLh5TBit, 0);
            putBits(kLh5TBit, static_cast<unsigned>(root));
        }
        writeCLen();
    } else {
        // With one symbol in the whole block no lengths are needed: an empty small code, then a
        // count of 0 and the symbol itself.
        putBits(kLh5TBit, 0);
        putBits(kLh5TBit, 0);
        putBits(kLh5CBit, 0);
        putBits(kLh5CBit, static_cast<unsigned>(root));
    }
    // Overwrites ptLen and ptCode, so it has to come after writeCLen.
    root = makeTree(kLh5NP, t.pFreq, t.ptLen, t.ptCode);
    if (root >= kLh5NP) {
        writePtLen(kLh5NP, kLh5PBit, -1);
    } else {
        putBits(kLh5PBit, 0);
        putBits(kLh5PBit, static_cast<unsigned>(root));
    }
    size_t pos = 0;
    unsigned flags = 0;
    for (uint32_t i = 0; i < size; ++i) {
        if (i % 8 == 0)
            flags = t.items[pos++];
        else
            flags <<= 1;
        if (flags & 0x80) {
            const unsigned c = t.items[pos++] + 256u;
            putBits(t.cLen[c], t.cCode[c]);
            unsigned d = static_cast<unsigned>(t.items[pos++]) << 8;
            d += t.items[pos++];
            unsigned cls = 0;
            for (unsigned q = d; q; q >>= 1) ++cls;
            putBits(t.ptLen[cls], t.ptCode[cls]);
            // The leading 1 is implied by the class. For d = 13 the class is 4, the mask 0xFFFF >>
            // 13 is 7, and the bits sent are 101.
            if (cls > 1) putBits(static_cast<int>(cls) - 1, d & (0xFFFFu >> (17 - cls)));
        } else {
            const unsigned c = t.items[pos++];
            putBits(t.cLen[c], t.cCode[c]);
        }
        if (m_unpackable) return;
    }
    std::memset(t.cFreq, 0, sizeof t.cFreq);
    std::memset(t.pFreq, 0, sizeof t.pFreq);
}

namespace {

// Equal three-byte strings share a chain, but different ones can too, so candidates still have to
// be compared.
inline unsigned hashAt(const uint8_t* text, int pos) {
    return ((static_cast<unsigned>(text[pos]) << 10) ^ (static_cast<unsigned>(text[pos + 1]) << 5) ^ text[pos + 2]) &
           (kHashSize - 1);
}

}  // namespace

void cLH5ENCODER::insertOnly(int pos) {
    Tables& t = *m_t;
    const unsigned h = hashAt(t.text, pos);
    t.prev[pos] = t.head[h];
    t.head[h] = pos;
    m_matchLen = 0;
}

// Inserts pos into the hash chains and finds the longest earlier match of at most limit
// bytes within the window among the chain's first kMaxChain candidates, stopping at one of
// kNiceMatch bytes: not always the longest there is, which only costs a little size.
void cLH5ENCODER::insertAndMatch(int pos, int limit) {
    Tables& t = *m_t;
    const uint8_t* text = t.text;
    const unsigned h = hashAt(text, pos);
    int cand = t.head[h];
    t.prev[pos] = cand;
    t.head[h] = pos;
    m_matchLen = 0;
    if (limit > kLh5MaxMatch) limit = kLh5MaxMatch;
    // Too close to the end of the input for a match, though the position has already joined its
    // chain.
    if (limit < kLh5Threshold) return;
    const int lowest = pos - kLh5Window;
    int chain = kMaxChain;
    while (cand != kNil && cand >= lowest && chain-- > 0) {
        // A candidate can beat the best length so far only if it also agrees at that offset, so
        // this test skips most full comparisons.
        if (text[cand + m_matchLen] == text[pos + m_matchLen] && text[cand] == text[pos]) {
            int len = 0;
            while (len < limit && text[cand + len] == text[pos + len]) ++len;
            // Chains run from newest to oldest, so demanding a longer match keeps the nearest of
            // equal ones, which has the smaller distance.
            if (len > m_matchLen) {
                m_matchLen = len;
                m_matchPos = cand;
                if (len >= limit || len >= kNiceMatch) break;
            }
        }
        cand = t.prev[cand];
    }
    if (m_matchLen < kLh5Threshold) m_matchLen = 0;
}

// Does nothing when the buffers exist. PressFile calls it before writing a record header, so that
// running out of memory leaves the archive untouched.
bool cLH5ENCODER::makeBuffers() {
    if (m_t != nullptr) return true;
    m_t = s_refuseBuffers ? nullptr : new (std::nothrow) Tables;
    if (m_t == nullptr) {
        showErrorMessage("Decode Error!!", "Out of memory.");
        return false;
    }
    // Falls back by about a tenth at a time, from 16384 to 14742 and on, and gives up below 4096.
    // A smaller buffer just means shorter blocks.
    size_t size = kItemBufferSize;
    while ((m_t->items = new (std::nothrow) uint8_t[size]) == nullptr) {
        size = size / 10 * 9;
        if (size < 4096) {
            delete m_t;
            m_t = nullptr;
            showErrorMessage("Decode Error!!", "Out of memory.");
            return false;
        }
    }
    m_bufSize = size;
    return true;
}

void refuseLh5EncoderBuffers(bool refuse) { s_refuseBuffers = refuse; }

// Answers 0 when there are no buffers or progress asked to stop, otherwise 1. Even after 1 the
// output counts only if neither unpackable() nor writeFailed() is set.
int cLH5ENCODER::encode(NuxByteSource source, void* sourceContext, NuxByteSink sink, void* sinkContext,
                        Progress progress, void* progressContext) {
    m_source = source;
    m_sourceContext = sourceContext;
    m_sink = sink;
    m_sinkContext = sinkContext;
    m_compSize = m_origSize = 0;
    m_crc = 0;
    m_unpackable = false;
    m_writeFailed = false;
    m_subBitBuf = 0;
    m_bitCount = 8;

    if (!makeBuffers()) return 0;
    Tables& t = *m_t;
    std::memset(t.cFreq, 0, sizeof t.cFreq);
    std::memset(t.pFreq, 0, sizeof t.pFreq);
    std::memset(t.text, 0, sizeof t.text);
    for (int32_t& h : t.head) h = kNil;
    for (int32_t& p : t.prev) p = kNil;
    m_outputPos = m_cpos = 0;
    m_outputMask = 0;

    // Input starts in the second window, leaving the first as room for history.
    int remainder = static_cast<int>(readInput(t.text + kLh5Window, kReadAhead));
    int pos = kLh5Window;
    m_matchLen = 0;
    insertAndMatch(pos, remainder);

    // search false: the position only joins the hash chains (inside a match being emitted,
    // whose own matches would be thrown away).
    auto nextMatch = [&](bool search = true) -> bool {
        --remainder;
        if (++pos == 2 * kLh5Window) {
            // Slides the text down by one window: the last 8192 bytes stay as history and the
            // unread look-ahead moves with them.
            std::memmove(t.text, t.text + kLh5Window, kReadAhead);
            const size_t got = readInput(t.text + kReadAhead, kLh5Window);
            if (got < static_cast<size_t>(kLh5Window)) std::memset(t.text + kReadAhead + got, 0, kLh5Window - got);
            remainder += static_cast<int>(got);
            pos = kLh5Window;
            // Stored positions move down with the text; those that slid out of it end their
            // chains.
            for (int32_t& h : t.head) h = h >= kLh5Window ? h - kLh5Window : kNil;
            for (int i = 0; i < kReadAhead; ++i) {
                const int32_t p = t.prev[i + kLh5Window];
                t.prev[i] = p >= kLh5Window ? p - kLh5Window : kNil;
            }
            // Asked once per slide, that is after each further 8192 positions.
            if (progress != nullptr && !progress(progressContext, m_origSize)) return false;
        }
        if (search)
            insertAndMatch(pos, remainder);
        else
            insertOnly(pos);
        return true;
    };

    while (remainder > 0 && !m_unpackable) {
        // A match is held back for one step: if the next position has a longer one, the byte
        // before it goes out as a literal instead.
        const int lastLen = m_matchLen;
        const int lastPos = m_matchPos;
        if (!nextMatch()) return 0;
        if (m_matchLen > remainder) m_matchLen = remainder;
        if (m_matchLen > lastLen || lastLen < kLh5Threshold) {
            output(t.text[pos - 1], 0);
        } else {
            // pos is already one past the start of the match. A match at 100 for position 110
            // gives 111 - 100 - 2 = 9, the distance 10 less one.
            output(static_cast<unsigned>(lastLen + (256 - kLh5Threshold)),
                   static_cast<unsigned>(pos - lastPos - 2) & (kLh5Window - 1));
            // One step was taken above, so a match of 5 needs 4 more. Just the last one searches,
            // because the next item starts there.
            for (int k = lastLen - 1; k > 0; --k)
                if (!nextMatch(k == 1)) return 0;
            if (m_matchLen > remainder) m_matchLen = remainder;
        }
    }
    // Empty input has no items to form a block, so it is left to be stored.
    if (m_origSize == 0) m_unpackable = true;
    if (!m_unpackable) {
        sendBlock();
        // Pushes out a partly filled last byte; when no bits are pending, 7 bits do not complete a
        // byte and nothing is written.
        putBits(7, 0);
    }
    // Output as long as the input is no gain either.
    if (m_compSize >= m_origSize) m_unpackable = true;
    return 1;
}

// ---------------------------------------------------------------------------------------
// Record header helpers

uint8_t NuxRecordHeader::headerSum() const {
    // Covers the first `size` bytes, so size and fields must be final before the sum is taken.
    unsigned sum = 0;
    for (int i = 0; i < size; ++i) sum += bytes[i];
    return static_cast<uint8_t>(sum);
}

// Reads 2 bytes, or 4 for any other count, so pass 2 or 4. A field that would leave the header
// reads as 0.
uint32_t NuxRecordHeader::getHeaderValue(int offset, int byteCount) const {
    if (offset < 0 || offset + byteCount > static_cast<int>(sizeof bytes)) return 0;
    return byteCount == 2 ? readU16LE(bytes + offset) : readU32LE(bytes + offset);
}

// A field that would leave the header is dropped without notice.
void NuxRecordHeader::putHeaderValue(int offset, int byteCount, uint32_t value) {
    if (offset < 0 || offset + byteCount > static_cast<int>(sizeof bytes)) return;
    if (byteCount == 2)
        writeU16LE(bytes + offset, static_cast<uint16_t>(value));
    else
        writeU32LE(bytes + offset, value);
}

// ---------------------------------------------------------------------------------------
// Memory entry points

size_t readNuxMemory(void* source, uint8_t* buf, size_t n) {
    NuxMemorySource* s = static_cast<NuxMemorySource*>(source);
    // Hands out at most what is left; the 0 at the end is what tells the reader to stop.
    const size_t k = n < s->size - s->pos ? n : s->size - s->pos;
    if (k) std::memcpy(buf, s->data + s->pos, k);
    s->pos += k;
    return k;
}

namespace {

struct MemSink {
    uint8_t* data;
    size_t capacity, pos;
};

bool writeMem(void* ctx, const uint8_t* buf, size_t n) {
    MemSink* s = static_cast<MemSink*>(ctx);
    if (n > s->capacity - s->pos) return false;
    std::memcpy(s->data + s->pos, buf, n);
    s->pos += n;
    return true;
}

const char kMethodPacked[] = "-sn5-";
// The length byte leaves out itself and the checksum byte after it.
constexpr uint8_t kPackHeaderLength = kPackHeaderSize - 2;

}  // namespace

// Returns a new[] buffer that the caller must delete[], or null on failure with *packedLength at
// 0. The result is at most the header longer than the input, as data that does not shrink is
// stored.
uint8_t* packBuffer(const void* data, size_t size, size_t* packedLength) {
    if (packedLength) *packedLength = 0;
    if (data == nullptr && size != 0) return nullptr;
    if (size > 0xFFFFFFFFu) return nullptr;
    uint8_t* out = new (std::nothrow) uint8_t[kPackHeaderSize + size];
    if (out == nullptr) return nullptr;
    cLH5ENCODER encoder;
    NuxMemorySource src{static_cast<const uint8_t*>(data), size, 0};
    // Room for `size` bytes is enough, because putBits stops handing out bytes once the output is
    // as long as the input.
    MemSink sink{out + kPackHeaderSize, size, 0};
    if (!encoder.encode(readNuxMemory, &src, writeMem, &sink)) {
        delete[] out;
        return nullptr;
    }
    const bool stored = encoder.unpackable();
    // Overwrites whatever the abandoned compression had already put there.
    if (stored && size) std::memcpy(out + kPackHeaderSize, data, size);
    const size_t body = stored ? size : sink.pos;
    NuxRecordHeader h;
    h.size = kPackHeaderLength;
    std::memcpy(h.bytes, kMethodPacked, 5);
    if (stored) h.bytes[3] = '0';
    h.putHeaderValue(5, 4, static_cast<uint32_t>(body));
    h.putHeaderValue(9, 4, static_cast<uint32_t>(size));
    out[0] = h.size;
    out[1] = h.headerSum();
    std::memcpy(out + 2, h.bytes, h.size);
    if (packedLength) *packedLength = kPackHeaderSize + body;
    return out;
}

// Undoes packBuffer. Returns a new[] buffer for the caller to delete[], or null when the header,
// its sum, the method or the lengths do not fit; *unpackedLength is set only on success.
uint8_t* unpackBuffer(const void* stream, size_t length, size_t* unpackedLength) {
    if (unpackedLength) *unpackedLength = 0;
    const uint8_t* in = static_cast<const uint8_t*>(stream);
    if (in == nullptr || length < kPackHeaderSize || in[0] != kPackHeaderLength) return nullptr;
    NuxRecordHeader h;
    h.size = in[0];
    std::memcpy(h.bytes, in + 2, h.size);
    if (h.headerSum() != in[1]) return nullptr;
    const bool stored = std::memcmp(h.bytes, "-sn0-", 5) == 0;
    const bool packed = std::memcmp(h.bytes, "-sn5-", 5) == 0 || std::memcmp(h.bytes, "-sn4-", 5) == 0;
    if (!stored && !packed) return nullptr;
    const uint32_t body = h.getHeaderValue(5, 4);
    const uint32_t size = h.getHeaderValue(9, 4);
    // Compared by subtraction, which cannot wrap since length was checked against the header size
    // above.
    if (body > length - kPackHeaderSize) return nullptr;
    if (stored && body != size) return nullptr;
    // Empty content still gets a one-byte buffer, so null keeps meaning failure.
    uint8_t* out = new (std::nothrow) uint8_t[size ? size : 1];
    if (out == nullptr) return nullptr;
    if (stored) {
        if (size) std::memcpy(out, in + kPackHeaderSize, size);
    } else {
        cLH5DECODER* dec = new (std::nothrow) cLH5DECODER;
        if (dec == nullptr) {
            delete[] out;
            return nullptr;
        }
        NuxMemorySource src{in + kPackHeaderSize, body, 0};
        dec->decodeStart(readNuxMemory, &src, body);
        size_t done = 0;
        while (done < size) {
            // Full windows until the last piece, as decodeBytes requires: 10000 bytes are taken as
            // 8192 and 1808.
            const size_t n = size - done < static_cast<size_t>(kLh5Window) ? size - done : kLh5Window;
            if (dec->decodeBytes(n) != cLH5DECODER::kOk) {
                delete dec;
                delete[] out;
                return nullptr;
            }
            std::memcpy(out + done, dec->window(), n);
            done += n;
        }
        delete dec;
    }
    if (unpackedLength) *unpackedLength = size;
    return out;
}
