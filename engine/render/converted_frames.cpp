#include "engine/render/converted_frames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/render/rle_frame.h"

namespace {

using Colours = std::array<uint16_t, 256>;

struct Palette {
    Colours colours{};
    const uint16_t* seenAt = nullptr;  // the address it was last read from
    uint64_t hash = 0;
    uint32_t id = 0;
    uint32_t draws = 0;  // draws that asked for these contents, up to 2
    uint64_t lastUse = 0;
};

struct Key {
    const void* owner;
    const uint8_t* frame;
    uint32_t palette;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        uint64_t h = reinterpret_cast<uintptr_t>(k.owner) * 0x9E3779B97F4A7C15ull;
        h ^= reinterpret_cast<uintptr_t>(k.frame) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= k.palette * 0xC2B2AE3D27D4EB4Full;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};
struct Converted {
    std::vector<uint8_t> bytes;  // the converted frame, then its masked rows where it has them
    size_t maskedAt = 0;         // 0: none
    // The palette indices the frame shows, while they are few: a recent look-up then checks
    // only their colours (a body shows one or two of its 256), since no other entry reaches
    // the pixels. Empty: the whole palette is compared.
    std::vector<uint8_t> shown;
    uint64_t lastUse = 0;
    ConvertedFrame use() const { return {bytes.data(), maskedAt ? bytes.data() + maskedAt : nullptr}; }
};

// A look-up that found its frame, tried again before the palette book and the map: a crowd
// draws the same few frames with the same few palettes one after the other. It stands only
// while no frame has left the cache (every removal forgets them all).
struct Recent {
    const void* owner = nullptr;
    const uint8_t* frame = nullptr;
    const uint16_t* paletteAt = nullptr;
    size_t paletteSlot = 0;
    uint32_t paletteId = 0;
    Converted* converted = nullptr;
};
constexpr int kRecent = 8;

struct Cache {
    // The map-loading thread releases sets (and drops their frames) while the main thread draws.
    std::mutex lock;
    std::vector<Palette> palettes;
    std::unordered_map<Key, Converted, KeyHash> frames;
    size_t frameBytes = 0;
    uint64_t clock = 0;
    uint32_t nextPalette = 1;
    std::array<Recent, kRecent> recent{};
    int nextRecent = 0;

    void forgetRecent() { recent.fill(Recent{}); }
};

// Never destroyed: sprite sets with static lifetime release their blocks (and drop their
// frames here) during the program's exit.
Cache& cache() {
    static Cache* c = new Cache;
    return *c;
}

uint64_t hashColours(const uint16_t* p) {
    uint64_t h = 0x84222325CBF29CE4ull;
    for (int i = 0; i < 256; i += 4) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x100000001B3ull;
        h ^= h >> 32;
    }
    return h;
}

bool sameColours(const Palette& p, const uint16_t* colours) {
    return std::memcmp(p.colours.data(), colours, sizeof(Colours)) == 0;
}

// Whether colours give the frame the pixels it was converted with from p.
bool sameShownColours(const Converted& f, const Palette& p, const uint16_t* colours) {
    if (f.shown.empty()) return sameColours(p, colours);
    for (const uint8_t i : f.shown)
        if (colours[i] != p.colours[i]) return false;
    return true;
}

void dropPaletteFrames(Cache& c, uint32_t id) {
    c.forgetRecent();
    for (auto it = c.frames.begin(); it != c.frames.end();) {
        if (it->first.palette == id) {
            c.frameBytes -= it->second.bytes.size();
            it = c.frames.erase(it);
        } else {
            ++it;
        }
    }
}

// The book's entry for these contents, made (in place of the least recently used one when
// the book is full) when they are new.
Palette& paletteFor(Cache& c, const uint16_t* colours) {
    for (Palette& p : c.palettes)
        if (p.seenAt == colours && sameColours(p, colours)) return p;
    const uint64_t h = hashColours(colours);
    for (Palette& p : c.palettes)
        if (p.hash == h && sameColours(p, colours)) {
            p.seenAt = colours;
            return p;
        }
    Palette* slot = nullptr;
    if (c.palettes.size() < static_cast<size_t>(kConvertedPalettes)) {
        slot = &c.palettes.emplace_back();
    } else {
        slot = &*std::min_element(c.palettes.begin(), c.palettes.end(),
                                  [](const Palette& a, const Palette& b) { return a.lastUse < b.lastUse; });
        dropPaletteFrames(c, slot->id);
    }
    std::memcpy(slot->colours.data(), colours, sizeof(Colours));
    slot->seenAt = colours;
    slot->hash = h;
    slot->id = c.nextPalette++;
    slot->draws = 0;
    return *slot;
}

// The indices the frame's runs show, when at most kShownListed of them.
constexpr size_t kShownListed = 16;
std::vector<uint8_t> shownIndices(const uint8_t* frame) {
    using L = rle::Layout8;
    const RleFrameHeader h = readRleFrameHeader(frame);
    std::array<bool, 256> seen{};
    const uint8_t* p = rle::firstRow<L>(frame);
    for (int row = 0; row < h.height; ++row) {
        int n = L::count(p);
        p += L::countBytes;
        while (n-- > 0) {
            const int len = L::length(p);
            p += L::runBytes;
            for (int i = 0; i < len; ++i) seen[p[i]] = true;
            p += len;
        }
    }
    std::vector<uint8_t> shown;
    for (int i = 0; i < 256; ++i)
        if (seen[static_cast<size_t>(i)]) {
            if (shown.size() == kShownListed) return {};
            shown.push_back(static_cast<uint8_t>(i));
        }
    return shown;
}

// The same rows with each run's indices replaced by their pixels.
void convert(const uint8_t* frame, const uint16_t* palette, std::vector<uint8_t>& out) {
    using L = rle::Layout8;
    const RleFrameHeader h = readRleFrameHeader(frame);
    const uint8_t* p = rle::firstRow<L>(frame);
    size_t size = RLE_FRAME_HEADER_SIZE;
    for (int row = 0; row < h.height; ++row) {
        const uint8_t* next = rle::skipRow<L>(p);
        // Every index byte becomes two; counts, skips and lengths stay.
        int n = L::count(p), pixels = 0;
        const uint8_t* q = p + L::countBytes;
        while (n-- > 0) {
            pixels += L::length(q);
            q += L::runBytes + L::length(q);
        }
        size += static_cast<size_t>(next - p) + static_cast<size_t>(pixels);
        p = next;
    }
    out.resize(size);
    uint8_t* o = out.data();
    std::memcpy(o, frame, RLE_FRAME_HEADER_SIZE);
    o += RLE_FRAME_HEADER_SIZE;
    p = rle::firstRow<L>(frame);
    for (int row = 0; row < h.height; ++row) {
        int n = L::count(p);
        *o++ = *p++;
        while (n-- > 0) {
            const int len = L::length(p);
            *o++ = p[0];
            *o++ = p[1];
            p += L::runBytes;
            for (int i = 0; i < len; ++i, o += 2) std::memcpy(o, &palette[p[i]], 2);
            p += len;
        }
    }
}

// The masked rows (converted_frames.h) of a converted frame, appended to it, when they cut
// the pieces a row is drawn in by half or more; false when they do not.
bool appendMaskedRows(std::vector<uint8_t>& bytes) {
    using L = rle::Layout8Pre;
    struct Run {
        int col, len;
        size_t at;  // its pixels' offset in `bytes`
    };
    const RleFrameHeader h = readRleFrameHeader(bytes.data());
    std::vector<std::vector<Run>> rows(static_cast<size_t>(h.height));
    size_t runs = 0, segments = 0;
    const uint8_t* p = rle::firstRow<L>(bytes.data());
    for (int row = 0; row < h.height; ++row) {
        int n = L::count(p), col = 0;
        p += L::countBytes;
        while (n-- > 0) {
            col += L::skip(p);
            const int len = L::length(p);
            p += L::runBytes;
            if (len > 0) {
                std::vector<Run>& r = rows[static_cast<size_t>(row)];
                if (r.empty() || col - (r.back().col + r.back().len) > kMaskedGap) ++segments;
                r.push_back({col, len, static_cast<size_t>(p - bytes.data())});
                ++runs;
            }
            p += len * L::pixelBytes;
            col += len;
        }
    }
    if (runs == 0 || segments * 2 > runs) return false;
    std::vector<uint8_t> out;
    auto put16 = [&out](size_t at, uint16_t v) { std::memcpy(out.data() + at, &v, 2); };
    for (const std::vector<Run>& r : rows) {
        size_t countAt = out.size();
        out.resize(out.size() + 2);
        uint16_t count = 0;
        for (size_t i = 0; i < r.size();) {
            size_t j = i + 1;
            while (j < r.size() && r[j].col - (r[j - 1].col + r[j - 1].len) <= kMaskedGap) ++j;
            const int start = r[i].col, len = r[j - 1].col + r[j - 1].len - start;
            const size_t at = out.size();
            out.resize(at + 4 + 4 * static_cast<size_t>(len), 0);  // gaps: pixel 0, mask 0
            put16(at, static_cast<uint16_t>(start));
            put16(at + 2, static_cast<uint16_t>(len));
            for (size_t k = i; k < j; ++k) {
                const size_t first = static_cast<size_t>(r[k].col - start);
                std::memcpy(out.data() + at + 4 + 2 * first, bytes.data() + r[k].at, 2 * static_cast<size_t>(r[k].len));
                std::memset(out.data() + at + 4 + 2 * static_cast<size_t>(len) + 2 * first, 0xFF,
                            2 * static_cast<size_t>(r[k].len));
            }
            ++count;
            i = j;
        }
        put16(countAt, count);
    }
    bytes.insert(bytes.end(), out.begin(), out.end());
    return true;
}

// Least recently used frames go until the cache is back to three quarters of its budget.
void trim(Cache& c) {
    if (c.frameBytes <= kConvertedFramesBudget) return;
    c.forgetRecent();
    std::vector<std::pair<uint64_t, Key>> order;
    order.reserve(c.frames.size());
    for (const auto& [k, v] : c.frames) order.emplace_back(v.lastUse, k);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [use, k] : order) {
        if (c.frameBytes <= kConvertedFramesBudget / 4 * 3) break;
        auto it = c.frames.find(k);
        c.frameBytes -= it->second.bytes.size();
        c.frames.erase(it);
    }
}

}  // namespace

ConvertedFrame convertedFrame(const void* owner, const uint8_t* frame, const uint16_t* palette) {
    if (!owner || !frame || !palette) return {};
    Cache& c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    const uint64_t now = ++c.clock;
    for (const Recent& r : c.recent) {
        if (r.frame != frame || r.owner != owner || r.paletteAt != palette) continue;
        Palette& known = c.palettes[r.paletteSlot];
        // The palette may have been recoloured in place since.
        if (known.id != r.paletteId || !sameShownColours(*r.converted, known, palette)) break;
        known.lastUse = now;
        r.converted->lastUse = now;
        return r.converted->use();
    }
    Palette& pal = paletteFor(c, palette);
    pal.lastUse = now;
    if (pal.draws < 2) ++pal.draws;
    if (pal.draws < 2) return {};
    const Key key{owner, frame, pal.id};
    auto it = c.frames.find(key);
    if (it == c.frames.end()) {
        it = c.frames.try_emplace(key).first;
        Converted& made = it->second;
        convert(frame, pal.colours.data(), made.bytes);
        const size_t converted = made.bytes.size();
        if (appendMaskedRows(made.bytes)) made.maskedAt = converted;
        made.bytes.shrink_to_fit();
        made.shown = shownIndices(frame);
        c.frameBytes += made.bytes.size();
        if (c.frameBytes > kConvertedFramesBudget) {
            it->second.lastUse = now;
            trim(c);
            it = c.frames.find(key);
            if (it == c.frames.end()) return {};
        }
    }
    it->second.lastUse = now;
    c.recent[static_cast<size_t>(c.nextRecent)] = {owner, frame, palette, static_cast<size_t>(&pal - c.palettes.data()),
                                                   pal.id, &it->second};
    c.nextRecent = (c.nextRecent + 1) % kRecent;
    return it->second.use();
}

void dropConvertedFrames(const void* owner) {
    Cache& c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    if (c.frames.empty()) return;
    c.forgetRecent();
    for (auto it = c.frames.begin(); it != c.frames.end();) {
        if (it->first.owner == owner) {
            c.frameBytes -= it->second.bytes.size();
            it = c.frames.erase(it);
        } else {
            ++it;
        }
    }
}

void clearConvertedFrames() {
    Cache& c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    c.forgetRecent();
    c.frames.clear();
    c.palettes.clear();
    c.frameBytes = 0;
}

ConvertedFramesUse convertedFramesUse() {
    Cache& c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    return {c.frames.size(), c.frameBytes, c.palettes.size()};
}
