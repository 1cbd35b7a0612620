// Interface layout files: the header, the six known sections by position, the index list.
#include "client/hud/interface_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/hud/interface_layout_cursor.h"
#include "engine/core/byte_order.h"
#include "engine/core/file.h"

namespace {

// Section positions; there is no type tag in the file.
enum : uint32_t { kSectionButton = 1, kSectionImage = 2, kSectionText = 3, kSectionScroll = 4, kSectionRect = 5 };

// The memset writes raw bytes over the new elements, so T must stay a plain struct without
// constructors, strings or vectors. The caller owns the array and frees it with delete[].
template <typename T>
T* allocate(int n) {
    T* p = new T[n];
    std::memset(static_cast<void*>(p), 0, sizeof(T) * n);
    return p;
}

// The scan stops at the first match, so of two records with the same hash the later one can be
// reached by position but not by name. Elements beyond count may be leftovers of an earlier load
// and are not looked at.
template <typename T>
const T* findByHash(const T* items, int count, uint32_t hash) {
    for (int i = 0; i < count; ++i)
        if (items[i].hash == hash) return &items[i];
    return nullptr;
}

template <typename T>
const T* atPosition(const T* items, int count, int i) {
    return i >= 0 && i < count ? &items[i] : nullptr;
}

}  // namespace

// On failure out is left empty. An empty file succeeds when minSize is 0.
bool readGameFile(const char* path, size_t minSize, std::vector<uint8_t>& out) {
    out.clear();
    cFILE file;
    if (!path || !file.Open(path, "rb")) return false;
    const long size = file.size();
    // The sign is tested before the cast, since -1 as a size_t would be huge and pass the minimum.
    if (size < 0 || static_cast<size_t>(size) < minSize) return false;
    out.resize(static_cast<size_t>(size));
    if (size > 0 && !file.Read(out.data(), out.size(), 1)) {
        out.clear();
        return false;
    }
    return true;
}

// An out-of-range state counts as normal. With states {12, 0xFFFF, 14, 0xFFFF}, frame(1) gives 12,
// frame(2) gives 14, and frame(3) and frame(9) give 12. If the normal state itself holds 0xFFFF,
// that value is returned.
uint32_t UILayoutButtonChild::frame(int which) const {
    if (which < 0 || which > 3) which = kLayoutStateNormal;
    return state[which] == kLayoutSameAsNormal ? state[kLayoutStateNormal] : state[which];
}

// The arrays keep their address and capacity for the object's lifetime. A pointer from a find or
// At call therefore still points into the array after another load, but the element may then hold
// different data.
UILayout::UILayout()
    : images(allocate<UILayoutImage>(kLayoutImageCapacity)),
      texts(allocate<UILayoutText>(kLayoutTextCapacity)),
      rects(allocate<UILayoutRect>(kLayoutRectCapacity)),
      buttons(allocate<UILayoutButton>(kLayoutButtonCapacity)),
      index(allocate<UILayoutIndexEntry>(kLayoutIndexCapacity)),
      scrolls(allocate<UILayoutScroll>(kLayoutScrollCapacity)) {}

UILayout::~UILayout() {
    delete[] images;
    delete[] texts;
    delete[] rects;
    delete[] buttons;
    delete[] index;
    delete[] scrolls;
}

// Drops the file image and zeroes the counts but leaves the element arrays allocated and filled.
// Lookups are bounded by the counts, so the old elements are out of reach.
void UILayout::release() {
    fileData.clear();
    fileData.shrink_to_fit();
    fileSize = 0;
    imageCount = textCount = rectCount = buttonCount = indexCount = scrollCount = 0;
    loaded = 0;
    version = headerSize = sections = cursor = 0;
}

// The top byte is the XOR of all bytes, the low 24 bits are the name read as a base-256 number
// modulo 0xFFFFFD. ASCII letters are upper-cased first, so "ab" and "AB" both give 0x41 ^ 0x42 =
// 0x03 and 0x4142, together 0x03004142. A null or empty name gives 0.
uint32_t UILayout::hashName(const char* name) {
    uint8_t x = 0;
    uint32_t p = 0;
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(name); s && *s; ++s) {
        uint8_t b = *s;
        if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
        x ^= b;
        // Reducing at each step keeps p below 0xFFFFFD, so the next shift by 8 still fits in 32
        // bits.
        p = ((p << 8) | b) % 0xFFFFFDu;
    }
    return (static_cast<uint32_t>(x) << 24) | p;
}

const UILayoutButton* UILayout::findButton(const char* name) const { return findByHash(buttons, buttonCount, hashName(name)); }
const UILayoutImage* UILayout::findImage(const char* name) const { return findByHash(images, imageCount, hashName(name)); }
const UILayoutText* UILayout::findText(const char* name) const { return findByHash(texts, textCount, hashName(name)); }
const UILayoutRect* UILayout::findRect(const char* name) const { return findByHash(rects, rectCount, hashName(name)); }
const UILayoutScroll* UILayout::findScroll(const char* name) const { return findByHash(scrolls, scrollCount, hashName(name)); }
const UILayoutButton* UILayout::buttonAt(int i) const { return atPosition(buttons, buttonCount, i); }
const UILayoutImage* UILayout::imageAt(int i) const { return atPosition(images, imageCount, i); }
const UILayoutText* UILayout::textAt(int i) const { return atPosition(texts, textCount, i); }
const UILayoutRect* UILayout::rectAt(int i) const { return atPosition(rects, rectCount, i); }

// The old layout is released before the file is opened, so a missing or short file leaves the
// layout empty rather than unchanged.
bool UILayout::load(const char* path) {
    release();
    std::vector<uint8_t> bytes;
    if (!readGameFile(path, kLayoutMinFile, bytes)) return false;
    return loadFromMemory(std::move(bytes));
}

// A bad magic or header leaves the layout empty. A failure inside a section keeps the bytes and
// the elements read so far and reports false.
bool UILayout::loadFromMemory(std::vector<uint8_t> bytes) {
    release();
    // The minimum of 68 bytes also covers the fixed reads below, the last of which takes bytes 64
    // to 67.
    if (bytes.size() < kLayoutMinFile || readU32LE(bytes.data()) != kLayoutMagic) return false;
    fileData = std::move(bytes);
    fileSize = fileData.size();
    version = readU32LE(fileData.data() + 4);
    headerSize = readU32LE(fileData.data() + 8);
    // The sum is made in 64 bits because a header size such as 0xFFFFFFF8 plus 16 would wrap to 8
    // in 32 bits and pass.
    if (headerSize < kLayoutMinHeader || uint64_t{headerSize} + 16 > fileSize) {
        release();
        return false;
    }
    sections = readU32LE(fileData.data() + 64);
    // With the smallest header, 52, the first section starts at 68, directly after the section
    // count at 64.
    cursor = headerSize + 16;
    loaded = parse() ? 1 : 0;
    return loaded != 0;
}

// A section is identified by its position, and the first failure ends the loop because the start
// of the next section is then unknown. The index list must come after the sections, since it
// copies hashes out of the arrays they fill; its outcome does not change the result.
bool UILayout::parse() {
    bool ok = true;
    for (uint32_t i = 0; i < sections && ok; ++i) ok = i == kSectionButton ? readButtonSection() : readGenericSection(i);
    readIndexList();
    return ok;
}

// Reads a record size and a record count, then the records. It works on a local cursor and stores
// the position back at the end, which is how the next section finds its start.
bool UILayout::readGenericSection(uint32_t position) {
    LayoutCursor c(fileData.data(), fileSize, cursor);
    uint32_t recordSize = 0, recordCount = 0;
    bool ok = c.u32(recordSize) && c.u32(recordCount);
    if (ok) {
        uint32_t expected = 0;
        int* count = nullptr;
        int capacity = 0;
        switch (position) {
        case kSectionImage: expected = kLayoutImageRecord, count = &imageCount, capacity = kLayoutImageCapacity; break;
        case kSectionText: expected = kLayoutTextRecord, count = &textCount, capacity = kLayoutTextCapacity; break;
        case kSectionScroll: expected = kLayoutScrollRecord, count = &scrollCount, capacity = kLayoutScrollCapacity; break;
        case kSectionRect: expected = kLayoutRectRecord, count = &rectCount, capacity = kLayoutRectCapacity; break;
        default: break;
        }
        // Position 0 and positions above 5 have no array here and are passed over as size times
        // count. The product is 64-bit, as 0x10000 times 0x10000 would be 0 in 32 bits and skip
        // nothing.
        if (!count) {
            ok = c.skip(uint64_t{recordSize} * recordCount);
        } else {
            // Must hold the largest expected record, which is the scroll record with 60 bytes. The
            // stored record size does not matter here, because at most the expected size is
            // copied.
            uint8_t r[64];
            for (uint32_t n = 0; n < recordCount && ok; ++n) {
                // Records past a full array are dropped; without a string to read they are
                // plain bytes, so the rest of the section is passed over in one step.
                if (*count >= capacity && position != kSectionText) {
                    // The n records before this one are already consumed. With 70 images in the
                    // file and room for 64, this runs at n = 64 and skips 6 records.
                    ok = c.skip(uint64_t{recordSize} * (recordCount - n));
                    break;
                }
                // Moves on by the stored size whatever the expected size is. An image record
                // stored in 32 bytes, for example, gets sprite, row and spare as 0.
                ok = c.record(r, expected, recordSize);
                char text[kLayoutTextSize] = {};
                if (ok && position == kSectionText) ok = c.string(text, sizeof text);
                // A text past the capacity is dropped here, after its string was read, so that the
                // cursor stands at the next record.
                if (!ok || *count >= capacity) continue;
                const uint32_t hash = readU32LE(r);
                switch (position) {
                case kSectionImage: {
                    UILayoutImage& e = images[imageCount++];
                    // The values follow the order of the struct, not of the file: the word at 36
                    // goes into spare before the half-words at 32 and 34 go into sprite and row.
                    e = UILayoutImage{hash, n, readI32LE(r + 12), readI32LE(r + 16), readI32LE(r + 24), readI32LE(r + 28),
                                      readU32LE(r + 36), readU16LE(r + 32), readU16LE(r + 34)};
                    break;
                }
                case kSectionText: {
                    UILayoutText& e = texts[textCount++];
                    e.hash = hash, e.position = n;
                    e.x = readI32LE(r + 12), e.y = readI32LE(r + 16), e.w = readI32LE(r + 28), e.h = readI32LE(r + 32);
                    e.color = readU32LE(r + 24) & 0xFFFFFF;
                    e.align = readU16LE(r + 36);
                    // Copies the whole zero-filled buffer, so nothing of a longer text from an
                    // earlier load stays behind the terminator.
                    std::memcpy(e.text, text, sizeof text);
                    break;
                }
                case kSectionScroll: {
                    UILayoutScroll& e = scrolls[scrollCount++];
                    e.hash = hash, e.position = n;
                    e.word4 = readU32LE(r + 4), e.word8 = readU32LE(r + 8);
                    e.x = readI32LE(r + 12), e.y = readI32LE(r + 16);
                    // The 19 half-words take bytes 20 to 57, inside the 60-byte record.
                    for (int v = 0; v < kLayoutScrollValues; ++v) e.values[v] = readU16LE(r + 20 + 2 * v);
                    break;
                }
                // Rectangles alone get here, as positions without an array were skipped above.
                default: {
                    UILayoutRect& e = rects[rectCount++];
                    e = UILayoutRect{hash, n, readI32LE(r + 12), readI32LE(r + 16), readI32LE(r + 20), readI32LE(r + 24)};
                    break;
                }
                }
            }
        }
    }
    cursor = static_cast<uint32_t>(c.at());
    return ok;
}

// Each button is a record, a child count and the children, and each child is a record followed by
// its captions. The captions vary in length, so buttons and children beyond the capacity cannot be
// skipped in one step; they are read through with a null target.
bool UILayout::readButtonSection() {
    LayoutCursor c(fileData.data(), fileSize, cursor);
    uint32_t buttonRecordSize = 0, childRecordSize = 0, count = 0;
    bool ok = c.u32(buttonRecordSize) && c.u32(childRecordSize) && c.u32(count);
    // Before version 2 a child carries two captions; its third stays empty from the memset of the
    // button.
    const int captions = version >= 2 ? 3 : 2;
    for (uint32_t n = 0; n < count && ok; ++n) {
        uint8_t r[kLayoutButtonRecord];
        uint32_t children = 0;
        ok = c.record(r, kLayoutButtonRecord, buttonRecordSize) && c.u32(children);
        if (!ok) break;
        UILayoutButton* button = nullptr;
        if (buttonCount < kLayoutButtonCapacity) {
            button = &buttons[buttonCount++];
            // The slot may hold a button of an earlier load. Its children field is counted up from
            // 0 below, and captions that are not read must be empty.
            std::memset(static_cast<void*>(button), 0, sizeof *button);
            button->hash = readU32LE(r);
            button->position = n;
        }
        for (uint32_t k = 0; k < children && ok; ++k) {
            uint8_t cr[kLayoutChildRecord];
            ok = c.record(cr, kLayoutChildRecord, childRecordSize);
            if (!ok) break;
            UILayoutButtonChild* child = nullptr;
            // With 10 children in the file the first 8 are kept; the last 2 get a null child but
            // are still read.
            if (button && button->children < kLayoutButtonChildCapacity) {
                child = &button->child[button->children++];
                child->x = readI32LE(cr);
                child->y = readI32LE(cr + 4);
                for (int s = 0; s < 4; ++s) child->state[s] = readU16LE(cr + 28 + 2 * s);
            }
            for (int s = 0; s < captions && ok; ++s) {
                // The caption goes through a local buffer so that it is consumed even without a
                // child to hold it. Text beyond 63 characters is cut.
                char caption[kLayoutCaptionSize] = {};
                ok = c.string(caption, sizeof caption);
                if (ok && child) std::memcpy(child->caption[s], caption, sizeof caption);
            }
        }
    }
    cursor = static_cast<uint32_t>(c.at());
    return ok;
}

// Reads pairs of half-words, type and element. A truncated list keeps the entries before the
// break, and entries beyond the capacity are left unread.
void UILayout::readIndexList() {
    LayoutCursor c(fileData.data(), fileSize, cursor);
    uint32_t count = 0;
    if (!c.u32(count)) return;
    for (uint32_t n = 0; n < count && indexCount < kLayoutIndexCapacity; ++n) {
        uint16_t type = 0, element = 0;
        if (!c.u16(type) || !c.u16(element)) break;
        uint32_t hash = 0;
        switch (type) {
        // An element past the loaded count gives hash 0, but the entry is still added, so entry
        // numbers stay those of the file. Image element 70 with 64 images loaded is such a case.
        case kLayoutIndexButton: hash = element < buttonCount ? buttons[element].hash : 0; break;
        case kLayoutIndexImage: hash = element < imageCount ? images[element].hash : 0; break;
        case kLayoutIndexText: hash = element < textCount ? texts[element].hash : 0; break;
        case kLayoutIndexRect: hash = element < rectCount ? rects[element].hash : 0; break;
        default: break;
        }
        index[indexCount++] = UILayoutIndexEntry{hash, type, element};
    }
    cursor = static_cast<uint32_t>(c.at());
}

// The text is built in memory first, and the file is opened once it is complete.
bool UILayout::dump(const char* path) const {
    std::string out;
    char line[160];
    // snprintf returns the length it wanted, which may exceed the buffer. A result of 200 appends
    // the 159 characters really written, and an error appends nothing.
    auto add = [&](int n) { out.append(line, static_cast<size_t>(n > 0 ? std::min<int>(n, sizeof line - 1) : 0)); };
    add(std::snprintf(line, sizeof line, "version=%u sections=%u images=%d texts=%d rects=%d buttons=%d index=%d\n", version,
                      sections, imageCount, textCount, rectCount, buttonCount, indexCount));
    for (int i = 0; i < imageCount; ++i) {
        const UILayoutImage& e = images[i];
        add(std::snprintf(line, sizeof line, "IMAGE[%2d] hash=%08X x=%4d y=%4d w=%3d h=%3d sprite=%3d row=%d\n", i, e.hash,
                          e.x, e.y, e.w, e.h, static_cast<int>(e.sprite), static_cast<int>(e.row)));
    }
    for (int i = 0; i < textCount; ++i) {
        const UILayoutText& e = texts[i];
        add(std::snprintf(line, sizeof line, "TEXT [%2d] hash=%08X x=%4d y=%4d w=%3d h=%2d align=%d color=%06X\n", i, e.hash,
                          e.x, e.y, e.w, e.h, static_cast<int>(e.align), e.color & 0xFFFFFF));
    }
    for (int i = 0; i < rectCount; ++i) {
        const UILayoutRect& e = rects[i];
        add(std::snprintf(line, sizeof line, "RECT [%2d] hash=%08X x=%4d y=%4d w=%3d h=%2d\n", i, e.hash, e.x, e.y, e.w, e.h));
    }
    for (int i = 0; i < buttonCount; ++i) {
        const UILayoutButton& b = buttons[i];
        add(std::snprintf(line, sizeof line, "BUTTON[%2d] hash=%08X children=%d\n", i, b.hash, static_cast<int>(b.children)));
        for (uint32_t k = 0; k < b.children; ++k) {
            const UILayoutButtonChild& ch = b.child[k];
            add(std::snprintf(line, sizeof line, "  child[%d] x=%4d y=%4d state=%d,%d,%d,%d\n", static_cast<int>(k), ch.x,
                              ch.y, static_cast<int>(ch.state[0]), static_cast<int>(ch.state[1]),
                              static_cast<int>(ch.state[2]), static_cast<int>(ch.state[3])));
        }
    }
    add(std::snprintf(line, sizeof line, "INDEX %d\n", indexCount));
    cFILE file;
    if (!path || !file.Open(path, "w")) return false;
    // The close writes what the buffer holds, so a full disk may show only there.
    const bool written = out.empty() || file.Write(out.data(), out.size(), 1) != 0;
    // Close stands first so that it runs even when the write failed.
    return file.Close() != 0 && written;
}
