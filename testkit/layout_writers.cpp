/*
 * Assembles three kinds of binary file as byte vectors: interface layouts, capa catalogues and
 * MessagePack presets. The first two append through Out, which writes little-endian numbers and
 * fits records to a stated size; presets come from chained Pack calls, which write big-endian.
 * Bytes are only appended in file order, with counts ahead of the items they count, so the order
 * of the statements is the format. The write functions hand the finished bytes to writeOut, which
 * reports an exception as false.
 */
#include "testkit/layout_writers.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "client/hud/interface_layout.h"
#include "engine/core/byte_order.h"
#include "testkit/picture_writers.h"

namespace testkit {

namespace {

struct Out {
    std::vector<uint8_t> b;
    void u16(uint32_t v) {
        // Kept as an offset, since resize may move the buffer and the pointer has to be taken
        // afterwards.
        const size_t at = b.size();
        b.resize(at + 2);
        writeU16LE(b.data() + at, static_cast<uint16_t>(v));
    }
    void u32(uint32_t v) {
        const size_t at = b.size();
        b.resize(at + 4);
        writeU32LE(b.data() + at, v);
    }
    void zeros(size_t n) { b.insert(b.end(), n, 0); }
    void fill(size_t n, uint8_t v) { b.insert(b.end(), n, v); }
    // A record built at the reader's size, then cut or padded to the stored size.
    void record(std::vector<uint8_t> r, uint32_t stored) {
        // A 40-byte record stored as 44 gains four zeros; stored as 28 it loses its last 12 bytes,
        // along with the fields in them.
        r.resize(stored, 0);
        b.insert(b.end(), r.begin(), r.end());
    }
    // u32 L (the terminator counted), then the bytes and a zero; empty text writes L = 0.
    void string(const std::string& s) {
        // "capa" takes 9 bytes: the length 5, four letters and the zero. Empty text takes 4.
        if (s.empty()) return u32(0);
        u32(static_cast<uint32_t>(s.size() + 1));
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    }
};

// Starts as zeros, so the bytes no put call touches are stored as 0.
std::vector<uint8_t> rec(size_t n) { return std::vector<uint8_t>(n, 0); }
void put32(std::vector<uint8_t>& r, size_t at, uint32_t v) { writeU32LE(r.data() + at, v); }
void put16(std::vector<uint8_t>& r, size_t at, uint32_t v) { writeU16LE(r.data() + at, static_cast<uint16_t>(v)); }
// The files hold only the hash of a name. Using the client's own function keeps the stored value
// equal to the one its lookup computes.
uint32_t hashOf(const std::string& name) { return UILayout::hashName(name.c_str()); }

bool writeOut(const std::string& path, const std::vector<uint8_t>& bytes) {
    try {
        const std::filesystem::path p(path);
        std::error_code error;
        // A failure to create the folder goes into error and is not reported here; the attempt to
        // write the file decides the result.
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), error);
        writeFile(path, bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::vector<uint8_t> makeLayoutFile(const LayoutFile& l) {
    Out o;
    o.u32(kLayoutMagic);
    o.u32(l.version);
    o.u32(l.headerSize);
    o.fill(52, 0xA5);  // bytes 12..63 are the writing tool's own
    // The count takes in the six fixed sections. With it 68 bytes are written, which is exactly 52
    // + 16. A headerSize of 60 adds 8 zeros below; one of 48 cuts back to 64 bytes and so removes
    // this count.
    o.u32(static_cast<uint32_t>(6 + l.extraSections.size()));
    // Sections start at headerSize + 16; a header above 52 leaves a gap after the count.
    if (l.headerSize + 16 > o.b.size()) o.zeros(l.headerSize + 16 - o.b.size());
    else o.b.resize(l.headerSize + 16);

    // 0: skipped whole.
    o.u32(268);
    o.u32(1);
    o.fill(268, 0xEE);
    // 1: BUTTON.
    o.u32(l.buttonRecordSize);
    // This section alone states two record sizes, as each button record is followed by its own
    // list of children.
    o.u32(l.childRecordSize);
    o.u32(static_cast<uint32_t>(l.buttons.size()));
    // The reader gets no caption count, so it must follow from the version: 3 strings from version
    // 2 on, else 2. Missing captions are written as empty text and surplus ones are dropped.
    const size_t captions = l.version >= 2 ? 3 : 2;
    for (const LayoutButtonRow& b : l.buttons) {
        auto r = rec(kLayoutButtonRecord);
        put32(r, 0, hashOf(b.name));
        o.record(r, l.buttonRecordSize);
        o.u32(static_cast<uint32_t>(b.children.size()));
        for (const LayoutChildRow& c : b.children) {
            auto cr = rec(kLayoutChildRecord);
            put32(cr, 0, static_cast<uint32_t>(c.x));
            put32(cr, 4, static_cast<uint32_t>(c.y));
            put16(cr, 28, c.normal);
            put16(cr, 30, c.hover);
            put16(cr, 32, c.pressed);
            put16(cr, 34, c.selected);
            o.record(cr, l.childRecordSize);
            for (size_t s = 0; s < captions; ++s) o.string(s < c.captions.size() ? c.captions[s] : std::string());
        }
    }
    // 2: IMAGE.
    o.u32(l.imageRecordSize);
    o.u32(static_cast<uint32_t>(l.images.size()));
    for (const LayoutImageRow& e : l.images) {
        auto r = rec(kLayoutImageRecord);
        put32(r, 0, hashOf(e.name));
        // Bytes 4..11 and 20..23 stay zero. The size sits at 24 here, at 28 in a text record and
        // at 20 in a rect record.
        put32(r, 12, static_cast<uint32_t>(e.x));
        put32(r, 16, static_cast<uint32_t>(e.y));
        put32(r, 24, static_cast<uint32_t>(e.w));
        put32(r, 28, static_cast<uint32_t>(e.h));
        put16(r, 32, e.sprite);
        put16(r, 34, e.row);
        put32(r, 36, e.spare);
        o.record(r, l.imageRecordSize);
    }
    // 3: TEXT, each record followed by its default text.
    o.u32(l.textRecordSize);
    o.u32(static_cast<uint32_t>(l.texts.size()));
    for (const LayoutTextRow& e : l.texts) {
        auto r = rec(kLayoutTextRecord);
        put32(r, 0, hashOf(e.name));
        put32(r, 12, static_cast<uint32_t>(e.x));
        put32(r, 16, static_cast<uint32_t>(e.y));
        put32(r, 24, e.color);
        put32(r, 28, static_cast<uint32_t>(e.w));
        put32(r, 32, static_cast<uint32_t>(e.h));
        put16(r, 36, e.align);
        o.record(r, l.textRecordSize);
        o.string(e.text);
    }
    // 4: SCROLL.
    o.u32(l.scrollRecordSize);
    o.u32(static_cast<uint32_t>(l.scrolls.size()));
    for (const LayoutScrollRow& e : l.scrolls) {
        auto r = rec(kLayoutScrollRecord);
        put32(r, 0, hashOf(e.name));
        put32(r, 12, static_cast<uint32_t>(e.x));
        put32(r, 16, static_cast<uint32_t>(e.y));
        // The 19 values fill bytes 20 to 57, the last one starting at 20 + 2 * 18 = 56.
        for (size_t v = 0; v < e.values.size(); ++v) put16(r, 20 + 2 * v, e.values[v]);
        o.record(r, l.scrollRecordSize);
    }
    // 5: RECT.
    o.u32(l.rectRecordSize);
    o.u32(static_cast<uint32_t>(l.rects.size()));
    for (const LayoutRectRow& e : l.rects) {
        auto r = rec(kLayoutRectRecord);
        put32(r, 0, hashOf(e.name));
        put32(r, 12, static_cast<uint32_t>(e.x));
        put32(r, 16, static_cast<uint32_t>(e.y));
        put32(r, 20, static_cast<uint32_t>(e.w));
        put32(r, 24, static_cast<uint32_t>(e.h));
        o.record(r, l.rectRecordSize);
    }
    for (const auto& s : l.extraSections) {
        o.u32(s[0]);
        o.u32(s[1]);
        // Multiplied in 64 bits, so large test values do not wrap at 32. A section of {4, 3} gets
        // 12 bytes.
        o.fill(static_cast<size_t>(uint64_t{s[0]} * s[1]), 0xEE);
    }
    // Without the index the file ends after the last section; an empty index still writes its
    // count of 0.
    if (l.withIndex) {
        o.u32(static_cast<uint32_t>(l.index.size()));
        for (const LayoutIndexRow& e : l.index) {
            o.u16(e.type);
            o.u16(e.element);
        }
    }
    return o.b;
}

bool writeLayoutFile(const std::string& path, const LayoutFile& layout) { return writeOut(path, makeLayoutFile(layout)); }

std::vector<uint8_t> makeCapaFile(const CapaFile& c) {
    Out o;
    o.u32(kLayoutMagic);
    o.u32(c.version);
    o.u32(c.word8);
    o.u32(0);
    // A statedCount of 0 or more goes out as given, so the header can promise more or fewer
    // records than follow.
    o.u32(static_cast<uint32_t>(c.statedCount >= 0 ? c.statedCount : static_cast<int64_t>(c.rows.size())));
    o.u32(static_cast<uint32_t>(c.strings.size()));
    // Only the stated size changes with fixedPart; the records below are written at kCapaFixedPart
    // in any case.
    o.u32(c.fixedPart);
    for (const std::string& s : c.strings) o.string(s);
    for (const CapaRow& r : c.rows) {
        auto f = rec(kCapaFixedPart);
        put16(f, 0, r.id);
        put32(f, 8, r.value);
        put16(f, 18, r.words);
        put16(f, 20, r.pairs);
        put32(f, 24, r.page);
        o.record(f, kCapaFixedPart);
        for (int s = 0; s < 5; ++s) o.string(s == 0 ? "capa" : "");
        // The description lies between the two zero blocks, so a reader has to use the words count
        // to find it and the pairs count to find the next record.
        o.zeros(size_t{r.words} * 4);
        o.string(r.description);
        o.zeros(size_t{r.pairs} * 8);
    }
    return o.b;
}

bool writeCapaFile(const std::string& path, const CapaFile& capa) { return writeOut(path, makeCapaFile(capa)); }

// Writes only the head; the caller must follow it with n keys, each with its value. n has to fit
// 16 bits. map(2) gives 0x82.
Pack& Pack::map(uint32_t n) {
    if (n < 16) return raw({static_cast<uint8_t>(0x80 | n)});
    return raw({0xDE, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
}
Pack& Pack::array(uint32_t n) {
    if (n < 16) return raw({static_cast<uint8_t>(0x90 | n)});
    return raw({0xDC, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
}
// The length in bytes picks the head, up to 65535: the 12 letters of "Preset_Index" get the single
// byte 0xAC, 40 letters get D9 28.
Pack& Pack::str(const std::string& s) {
    const size_t n = s.size();
    if (n < 32) raw({static_cast<uint8_t>(0xA0 | n)});
    else if (n < 256) raw({0xD9, static_cast<uint8_t>(n)});
    else raw({0xDA, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
}
// Values from 0 to 127 and from -32 to -1 are their own byte, so -5 is FB. Up to 65535 a 16-bit
// form follows, 300 being CD 01 2C. All others use the signed 32-bit form and must fit it: -100 is
// D2 FF FF FF 9C.
Pack& Pack::integer(int64_t v) {
    if (v >= 0 && v < 128) return raw({static_cast<uint8_t>(v)});
    if (v < 0 && v >= -32) return raw({static_cast<uint8_t>(v)});
    if (v >= 0 && v < 65536) return raw({0xCD, static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    const uint32_t u = static_cast<uint32_t>(v);
    return raw({0xD2, static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8),
                static_cast<uint8_t>(u)});
}
Pack& Pack::raw(std::initializer_list<uint8_t> b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
}

std::vector<uint8_t> makePresetFile(const PresetIds& ids, int presetIndex) {
    Pack p;
    // The map of 2 covers the index and "data". The array of 1 wraps the array of 2, which is the
    // pair of pages filled by the loop.
    p.map(2).str("Preset_Index").integer(presetIndex).str("data").array(1).array(2);
    for (const auto& page : ids) {
        p.array(4);
        for (const auto& group : page) {
            p.array(static_cast<uint32_t>(group.size()));
            // Each id is a map of its own with one key; a group without ids leaves just the empty
            // array 0x90.
            for (int id : group) p.map(1).str("capaID").integer(id);
        }
    }
    return p.bytes;
}

bool writePresetFile(const std::string& path, const PresetIds& ids, int presetIndex) {
    return writeOut(path, makePresetFile(ids, presetIndex));
}

}  // namespace testkit
