/*
 * Turns an enciphered animation container into a plain animation image. decodeContainer has
 * findContainerKey try key offsets; each attempt runs decipherContainer, which deciphers a copy
 * and accepts the key only if the counts, action records, offset tables and section sizes agree
 * with each other. The resulting ContainerState owns heap blocks and holds the positions from
 * which buildAnimationImage copies the parts in their new order. The state is released once the
 * image is written.
 */
#include "engine/core/cipher_container.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/key_material.h"
#include "engine/sprite/file_signatures.h"

namespace {

namespace f = container_field;

constexpr size_t kActionHeadWords = 8;
constexpr size_t kTableAreaFloor = 124;  // offset tables never start inside the fixed fields
constexpr size_t kPaletteBytes = 512;

// Extents of one frame section, as the animation header's box values.
struct Extents {
    int width = 0, height = 0;
};

// Walks the frames of a section one after another (the layout the drawing code reads) and
// measures the box that holds every frame centred on its anchor. Frames are walked, not looked
// up through the table, so a section whose frames run short simply ends the scan.
Extents measureFrames(const uint8_t* data, size_t sectionStart, size_t sectionEnd, int frameCount,
                      bool withPixels, bool wideRuns) {
    Extents e;
    long long w2 = 0, h2 = 0;
    long long left = 65535, right = -65535, top = 65535, bottom = -65535;
    bool counted = false;
    size_t p = sectionStart;
    for (int i = 0; i < frameCount; ++i) {
        // A section that ends before its last frame header yields zero extents, not a box measured
        // from some of the frames.
        if (p + 8 > sectionEnd) return Extents{};
        const int w = readU16LE(data + p), h = readU16LE(data + p + 2);
        const int ox = readI16LE(data + p + 4), oy = readI16LE(data + p + 6);
        // In a section without pixels an empty frame is stored as width and height alone, so the
        // walk advances 4 bytes, not 8, and the frame does not count towards the box.
        if (!withPixels && (w == 0 || h == 0)) {
            p += 4;
            continue;
        }
        counted = true;
        // A box centred on the anchor must reach equally far on both sides, so the farther edge is
        // doubled. With w = 40 and ox = 10 the edges lie 10 and 30 away, and w2 becomes 60.
        w2 = std::max({w2, 2LL * (w - ox), 2LL * ox});
        h2 = std::max({h2, 2LL * (h - oy), 2LL * oy});
        left = std::min<long long>(left, -ox);
        right = std::max<long long>(right, ox + w);
        top = std::min<long long>(top, -oy);
        bottom = std::max<long long>(bottom, oy + h);
        p += 8;
        // Rows: a run count and runs; 16-bit pixel sections use 16-bit counts, skips,
        // lengths and pixels, the others one byte each.
        const size_t countBytes = wideRuns ? 2 : 1, runBytes = wideRuns ? 4 : 2, pixelBytes = wideRuns ? 2 : 1;
        for (int row = 0; row < h && p < sectionEnd; ++row) {
            // A cut-off row moves p to the section end, which stops the rows of this frame. If
            // more frames are due, the header test above then returns zero extents; in the last
            // frame the measured box is kept.
            if (p + countBytes > sectionEnd) {
                p = sectionEnd;
                break;
            }
            const int runs = wideRuns ? readU16LE(data + p) : data[p];
            p += countBytes;
            for (int r = 0; r < runs && p < sectionEnd; ++r) {
                if (p + runBytes > sectionEnd) {
                    p = sectionEnd;
                    break;
                }
                const size_t len = wideRuns ? readU16LE(data + p + 2) : data[p + 1];
                p += runBytes;
                // Only pixel sections store data behind a run; elsewhere the run is just its skip
                // and length.
                if (withPixels) p = std::min(sectionEnd, p + len * pixelBytes);
            }
        }
    }
    if (!counted) return e;
    // The centred box competes with the inclusive span from left to right. For a single frame with
    // w = 40 and ox = 10 the span is 50 - (-10) + 1 = 61 against w2 = 60, so the width is 61.
    e.width = static_cast<int>(std::max(w2, right - left + 1));
    e.height = static_cast<int>(std::max(h2, bottom - top + 1));
    return e;
}

// Appends to a fixed block and remembers the first failure: once something does not fit, later
// writes do nothing, so callers can chain writes and test ok() once at the end. pos_ never exceeds
// cap_, which keeps cap_ - pos_ from wrapping.
class ImageWriter {
public:
    ImageWriter(uint8_t* out, size_t capacity) : out_(out), cap_(capacity) {}
    bool bytes(const void* src, size_t n) {
        if (!ok_ || n > cap_ - pos_) return ok_ = false;
        if (n) std::memcpy(out_ + pos_, src, n);
        pos_ += n;
        return true;
    }
    bool zeros(size_t n) {
        if (!ok_ || n > cap_ - pos_) return ok_ = false;
        std::memset(out_ + pos_, 0, n);
        pos_ += n;
        return true;
    }
    bool u32(uint32_t v) {
        uint8_t b[4];
        writeU32LE(b, v);
        return bytes(b, 4);
    }
    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }

private:
    uint8_t* out_;
    size_t cap_;
    size_t pos_ = 0;
    bool ok_ = true;
};

uint16_t clampExtent(int v) { return static_cast<uint16_t>(std::clamp(v, 0, 4095)); }

}  // namespace

int isContainer(const void* bytes) {
    return bytes != nullptr && readU32LE(bytes) == CONTAINER_MAGIC ? 1 : 0;
}

// Byte i is XORed with the key byte for phase (phase + i) modulo kContainerPhaseCount. Deciphering
// from the middle of a region therefore needs the phase advanced by the same distance.
void applyContainerKeystream(uint8_t* data, size_t length, int keyOffset, int phase) {
    int p = phase % kContainerPhaseCount;
    for (size_t i = 0; i < length; ++i) {
        data[i] ^= containerKeyByte(keyOffset, p);
        if (++p == kContainerPhaseCount) p = 0;
    }
}

size_t parseActionRecord(const uint8_t* data, size_t size, size_t pos, int version) {
    if (pos > size || size - pos < 4) return 0;
    const int32_t steps = readI32LE(data + pos);
    // A record without steps is its 4-byte count alone.
    if (steps <= 0) return 4;
    if (steps > CONTAINER_MAX_STEPS) return 0;
    size_t len = 4 + kActionHeadWords * 4;
    if (size - pos < len) return 0;
    const uint8_t* head = data + pos + 4;
    const uint32_t directions = readU32LE(head + 4);
    const uint32_t perDirection = readU32LE(head + 20);
    const uint32_t offsets = readU32LE(head + 24);
    if (perDirection > 1 || offsets > 1) return 0;
    if (version >= CONTAINER_LONG_HEAD_VERSION) len += 8;
    if (directions >= 1 && directions <= CONTAINER_MAX_DIRECTIONS) {
        const size_t d = static_cast<size_t>(steps), n = directions;
        // Sizes add up from the counts: 10 steps, 8 directions, both flags set and a version below
        // 102 give 36 + 10 + 160 + 80 + 32 + 320 = 638 bytes. The limits on steps and directions
        // keep the sum far from overflow. A direction count outside 1 to 64 adds nothing beyond
        // the head.
        len += d + 2 * d * n + d * n;
        if (perDirection) len += 4 * n;
        if (offsets) len += 4 * d * n;
    }
    if (size - pos < len) return 0;
    return len;
}

// Resetting the whole state after freeing leaves no stale pointers, so a second call does no harm.
void freeContainerState(ContainerState& state) {
    std::free(state.data);
    for (uint32_t*& t : state.tables) {
        std::free(t);
        t = nullptr;
    }
    state = ContainerState{};
}

// Table 0 holds the main picture and is not offered as a slot. With three tables the lowest bit of
// a deciphered byte decides the roles of the other two, so this needs a filled state.
ContainerSlots containerSlots(const ContainerState& s) {
    switch (s.tableCount) {
    case 1: return {-1, -1};
    case 2: return {-1, 1};
    case 3: return (s.data[f::shadowChoice] & 1) ? ContainerSlots{2, 1} : ContainerSlots{1, 2};
    case 4: return {1, 2};
    default: return {-1, -1};
    }
}

// Works on a local state and hands it over only at the end; each failure after the copy frees
// everything through fail. The caller's state is freed first, so it must be initialised or come
// from an earlier call.
int decipherContainer(const uint8_t* bytes, size_t size, int keyOffset, int phase, ContainerState& state) {
    freeContainerState(state);
    if (bytes == nullptr || size < CONTAINER_MIN_SIZE) return 0;
    const size_t limit = readU32LE(bytes + f::limit);
    const size_t end = readU32LE(bytes + f::end);
    // The enciphered region must hold at least one byte, which also keeps the subtraction of the
    // head size below from wrapping.
    if (limit < CONTAINER_HEAD_SIZE + 1 || limit > size) return 0;
    if (end < limit || end > size) return 0;

    ContainerState s;
    s.data = static_cast<uint8_t*>(std::malloc(size));
    if (!s.data) return 0;
    std::memcpy(s.data, bytes, size);
    applyContainerKeystream(s.data + CONTAINER_HEAD_SIZE, limit - CONTAINER_HEAD_SIZE, keyOffset, phase);
    auto fail = [&s]() {
        freeContainerState(s);
        return 0;
    };
    const uint8_t* d = s.data;
    s.size = size;
    s.version = readU16LE(d + f::version);
    s.bitsPerPixel = static_cast<int>(readU32LE(d + f::bitsPerPixel));
    s.frameCount = readU16LE(d + f::frameCount);
    s.actionCount = readU16LE(d + f::actionCount);
    // A wrong key usually shows up here first, as implausible values, before the costlier walks
    // begin.
    if (s.bitsPerPixel != 8 && s.bitsPerPixel != 16) return fail();
    if (s.frameCount < 1 || s.frameCount > CONTAINER_MAX_FRAMES) return fail();
    if (s.actionCount > CONTAINER_MAX_ACTIONS) return fail();

    // The sum is made in 64 bits because a 32-bit offset near its maximum plus 28 would wrap to a
    // small position.
    const uint64_t first = uint64_t{CONTAINER_HEAD_SIZE} + readU32LE(d + f::anmStart);
    if (first > size) return fail();
    s.firstAction = static_cast<size_t>(first);
    size_t pos = s.firstAction;
    for (int i = 0; i < s.actionCount; ++i) {
        const size_t len = parseActionRecord(d, size, pos, s.version);
        if (len == 0) return fail();
        pos += len;
    }
    s.anmEnd = pos;

    // Each table has one offset per frame plus a closing one, so 10 frames take 44 bytes.
    const size_t m = 4 * (static_cast<size_t>(s.frameCount) + 1);
    // With 16-bit pixels the first table counts in units of two bytes, the other tables in bytes.
    const size_t twice = s.bitsPerPixel == 16 ? 2 : 1;
    size_t tableStart = s.anmEnd + (s.bitsPerPixel == 8 ? kPaletteBytes : 0);
    int k = 0;
    // First guess: the tables follow the actions and palette directly and fill the region up to
    // limit. With 10 frames, 132 remaining bytes mean three tables; a remainder or more than four
    // tables rejects the guess.
    if (tableStart >= kTableAreaFloor && tableStart <= limit && (limit - tableStart) % m == 0) {
        const size_t n = (limit - tableStart) / m;
        if (n >= 1 && n <= CONTAINER_MAX_TABLES) k = static_cast<int>(n);
    }
    if (k == 0) {
        // Otherwise the tables are placed backwards from limit, trying three, two, then one. The
        // closing offset of each gives its section size, and a count is accepted only if limit
        // plus these sizes lands exactly on end.
        for (int n = 3; n >= 1 && k == 0; --n) {
            if (limit < n * m) continue;
            const size_t start = limit - n * m;
            if (start <= kTableAreaFloor) continue;
            uint64_t total = limit;
            for (int t = 0; t < n; ++t) {
                const uint64_t last = readU32LE(d + start + t * m + m - 4);
                total += t == 0 ? last * twice : last;
            }
            if (total == end) {
                k = n;
                tableStart = start;
            }
        }
    }
    if (k == 0) return fail();
    s.tableCount = k;
    s.tableStart = tableStart;
    if (s.bitsPerPixel == 8) {
        // The palette sits directly before the tables and must not reach back into the plain head.
        if (tableStart < kPaletteBytes + CONTAINER_HEAD_SIZE) return fail();
        s.palette = tableStart - kPaletteBytes;
    }

    uint64_t sectionPos = limit;
    for (int t = 0; t < k; ++t) {
        s.tables[t] = static_cast<uint32_t*>(std::malloc(m));
        if (!s.tables[t]) return fail();
        const uint8_t* src = d + tableStart + t * m;
        uint32_t prev = 0;
        for (int i = 0; i <= s.frameCount; ++i) {
            const uint32_t v = readU32LE(src + 4 * i);
            // Offsets start at 0 and may not decrease, which makes the last one the size of the
            // section. Equal neighbours are allowed.
            if ((i == 0 && v != 0) || v < prev) return fail();
            s.tables[t][i] = prev = v;
        }
        const uint64_t bytesLong = uint64_t{prev} * (t == 0 ? twice : 1);
        s.sections[t].start = static_cast<size_t>(sectionPos);
        s.sections[t].size = static_cast<size_t>(std::min<uint64_t>(bytesLong, size));
        sectionPos += bytesLong;
        if (sectionPos > end) return fail();
    }
    // The sections lie back to back from limit in table order and must finish exactly at end.
    if (sectionPos != end) return fail();

    const Extents frames = measureFrames(d, s.sections[0].start, s.sections[0].start + s.sections[0].size,
                                         s.frameCount, true, s.bitsPerPixel == 16);
    s.frameWidth = frames.width;
    s.frameHeight = frames.height;
    // Only three or four tables give a shadow slot of 0 or more, so the index is valid under this
    // condition.
    if (k > 2) {
        const ContainerSection& sh = s.sections[containerSlots(s).shadow];
        const Extents shadow = measureFrames(d, sh.start, sh.start + sh.size, s.frameCount, false, false);
        s.shadowWidth = shadow.width;
        s.shadowHeight = shadow.height;
    }
    // This plain copy passes ownership of the heap blocks to the caller's state, so s must not be
    // freed afterwards.
    state = s;
    return 1;
}

// Tries the offset derived from the two key words in the head, then the search range at phase 0,
// and finally the last kContainerSearchPhasedTail offsets at each phase. The first key that passes
// all checks wins.
int findContainerKey(const uint8_t* bytes, size_t size, ContainerState& state) {
    if (bytes == nullptr || size < CONTAINER_MIN_SIZE || !isContainer(bytes)) return 0;
    const int primary = containerKeyOffset(readU32LE(bytes + f::keyWordA), readU32LE(bytes + f::keyWordB));
    if (decipherContainer(bytes, size, primary, 0, state)) return 1;

    // Screening deciphers only the bits-per-pixel word; the full attempt runs for survivors.
    auto screened = [&](int offset, int phase) {
        uint8_t w[4];
        std::memcpy(w, bytes + f::bitsPerPixel, 4);
        // The bits-per-pixel word is the first enciphered one, at byte 28, so the starting phase
        // applies to it unchanged.
        applyContainerKeystream(w, 4, offset, phase);
        const uint32_t bpp = readU32LE(w);
        return (bpp == 8 || bpp == 16) && decipherContainer(bytes, size, offset, phase, state);
    };
    const int first = kContainerSearchFirst, last = kContainerSearchFirst + kContainerSearchCount;
    for (int o = first; o < last; ++o)
        if (screened(o, 0)) return 1;
    for (int o = std::max(first, last - kContainerSearchPhasedTail); o < last; ++o)
        for (int p = 0; p < kContainerPhaseCount; ++p)
            if (screened(o, p)) return 1;
    return 0;
}

size_t buildAnimationImage(const ContainerState& s, uint8_t* out, size_t capacity) {
    if (capacity < static_cast<size_t>(PICTURE_HEADER_SIZE)) return 0;
    const uint8_t* d = s.data;
    const ContainerSlots slots = containerSlots(s);
    // The header stores the action count in one byte, so actions beyond 255 are left out.
    const int actions = std::min(s.actionCount, 255);
    ImageWriter w(out, capacity);

    uint8_t head[PICTURE_HEADER_SIZE] = {};
    std::memcpy(head + PICTURE_SIGNATURE_OFFSET, kAnimationSignatureV1, sizeof(kAnimationSignatureV1));
    writeU16LE(head + 44, clampExtent(s.frameWidth));
    writeU16LE(head + 46, clampExtent(s.frameHeight));
    writeU16LE(head + 48, clampExtent(s.shadowWidth));
    writeU16LE(head + 50, clampExtent(s.shadowHeight));
    writeU16LE(head + 52, 0xFEFE);
    head[54] = static_cast<uint8_t>(actions);
    writeU16LE(head + 56, static_cast<uint16_t>(s.frameCount));
    head[58] = d[f::byte58];
    head[59] = 0x65;
    head[61] = slots.shadow >= 0 ? 1 : 0;
    head[63] = static_cast<uint8_t>(s.bitsPerPixel);
    w.bytes(head, sizeof(head));
    if (s.bitsPerPixel == 8) w.bytes(d + s.palette, kPaletteBytes);

    const size_t tableBytes = 4 * (static_cast<size_t>(s.frameCount) + 1);
    // Writes an offset table followed directly by its frame data. Both are copied as stored,
    // because the image uses the same byte order and units.
    auto table = [&](int t) {
        w.bytes(d + s.tableStart + t * tableBytes, tableBytes);
        w.bytes(d + s.sections[t].start, s.sections[t].size);
    };
    table(0);
    if (slots.shadow >= 0) table(slots.shadow);
    // The layer's table is written even without a layer, as zero offsets with no data, while an
    // absent shadow is skipped and marked in head[61].
    if (slots.layer >= 0)
        table(slots.layer);
    else
        w.zeros(tableBytes);

    w.u32(readU16LE(d + f::valueA));
    w.bytes(d + f::bytesB, 16);
    w.bytes(d + f::rect, 16);
    w.u32(readU16LE(d + f::valueC));
    w.bytes(d + f::anchorX, 4);
    w.bytes(d + f::anchorY, 4);
    w.u32(readU16LE(d + f::valueD));
    w.u32(readU16LE(d + f::valueE));
    w.bytes(d + f::valueF, 2);
    w.bytes(d + f::valueG, 2);

    size_t pos = s.firstAction;
    for (int i = 0; i < actions; ++i) {
        const size_t len = parseActionRecord(d, s.size, pos, s.version);
        if (len == 0) return 0;
        const int32_t steps = readI32LE(d + pos);
        // A 4-byte record has no head, so its direction count must not be read.
        const uint32_t directions = len > 4 ? readU32LE(d + pos + 8) : 0;
        if (steps < 1 || directions < 1 || directions > CONTAINER_MAX_DIRECTIONS) {
            w.u32(0);
        } else {
            const size_t headLen = 4 + kActionHeadWords * 4;
            const size_t skip = s.version >= CONTAINER_LONG_HEAD_VERSION ? 8 : 0;
            w.bytes(d + pos, headLen);
            // The 8 extra head bytes of newer versions are dropped: a 646-byte record of version
            // 102 becomes 638 bytes.
            w.bytes(d + pos + headLen + skip, len - headLen - skip);
        }
        pos += len;
    }
    if (!w.ok() || w.pos() < static_cast<size_t>(PICTURE_HEADER_SIZE)) return 0;
    // The total length goes into the first four bytes last, since it is known only after all parts
    // are written.
    writeU32LE(out, static_cast<uint32_t>(w.pos()));
    return w.pos();
}

uint8_t* decodeContainer(const void* bytes, size_t size, size_t* outLength) {
    if (bytes == nullptr || size < CONTAINER_MIN_SIZE || outLength == nullptr) return nullptr;
    ContainerState state;
    if (!findContainerKey(static_cast<const uint8_t*>(bytes), size, state)) return nullptr;
    // The extra room covers what the image adds to the input, such as its header and a zero table.
    // For 10 frames it is 8 * 8203 = 65624 bytes.
    const size_t capacity = size + 8 * (static_cast<size_t>(state.frameCount) + 8193);
    uint8_t* out = static_cast<uint8_t*>(std::malloc(capacity));
    if (!out) {
        freeContainerState(state);
        return nullptr;
    }
    const size_t len = buildAnimationImage(state, out, capacity);
    // The image holds copies, so the state can go whether or not building succeeded.
    freeContainerState(state);
    if (len < static_cast<size_t>(PICTURE_HEADER_SIZE)) {
        std::free(out);
        return nullptr;
    }
    *outLength = len;
    return out;
}
