#include "engine/render/converted_frames.h"

#include <algorithm>
#include <array>
#include <atomic>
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

// The indices a frame shows are listed while at most this many (Converted::shown).
constexpr size_t kShownListed = 16;

// A look-up that found its frame, tried first: a crowd draws the same few frames with the same
// few palettes one after the other. It holds what the check and the draw need (the colours its
// frame shows as they were converted, the pixels' addresses), so a repeat reads nothing else
// and takes no lock. Only the drawing thread reads and writes these; a set released on another
// thread moves `drops` on, and the next look-up checks them against the map under the lock.
struct Recent {
    const void* owner = nullptr;
    const uint8_t* frame = nullptr;
    const uint16_t* paletteAt = nullptr;
    Converted* converted = nullptr;  // null: an empty slot
    ConvertedFrame use{};
    // The last draw through this slot: the frame's and the palette's own stamps catch up with
    // it (`settle`) before anything is chosen by its age.
    uint64_t lastUse = 0;
    uint32_t paletteSlot = 0;
    uint32_t paletteId = 0;
    uint32_t shownCount = 0;  // 0: the frame shows too many indices; the whole palette is compared
    std::array<uint8_t, kShownListed> shown{};
    std::array<uint16_t, kShownListed> colours{};
};
constexpr int kRecent = 8;

struct Cache {
    // The map-loading thread releases sets (and drops their frames) while the main thread draws.
    std::mutex lock;
    std::vector<Palette> palettes;
    std::unordered_map<Key, Converted, KeyHash> frames;
    size_t frameBytes = 0;
    uint32_t nextPalette = 1;
    // Frames dropped by dropConvertedFrames so far; `recent` was last checked at `recentDrops`.
    std::atomic<uint64_t> drops{0};
    // The drawing thread's own (read and written by it alone).
    uint64_t clock = 0;
    uint64_t recentDrops = 0;
    std::array<Recent, kRecent> recent{};
    int nextRecent = 0;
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

// Whether colours still hold the listed colours of r's frame (r.shownCount > 0).
bool listedStill(const Recent& r, const uint16_t* colours) {
    for (uint32_t k = 0; k < r.shownCount; ++k)
        if (colours[r.shown[k]] != r.colours[k]) return false;
    return true;
}
// Whether colours still give r's frame the pixels it was converted with.
bool stillShows(const Cache& c, const Recent& r, const uint16_t* colours) {
    return r.shownCount == 0 ? sameColours(c.palettes[r.paletteSlot], colours) : listedStill(r, colours);
}

// The frame's and the palette's stamps catch up with the draws through r.
void settle(Cache& c, const Recent& r) {
    if (!r.converted) return;
    r.converted->lastUse = std::max(r.converted->lastUse, r.lastUse);
    Palette& p = c.palettes[r.paletteSlot];
    p.lastUse = std::max(p.lastUse, r.lastUse);
}
void settleRecent(Cache& c) {
    for (const Recent& r : c.recent) settle(c, r);
}
// Before frames or palettes go: the stamps are kept, the slots emptied.
void forgetRecent(Cache& c) {
    settleRecent(c);
    c.recent.fill(Recent{});
}

// Empties the slots whose frames another thread dropped since they were last checked: a
// slot stands while its key still finds its frame (only the drawing thread makes frames, so
// a key found again is the slot's own frame).
void reviewRecent(Cache& c) {
    const uint64_t drops = c.drops.load(std::memory_order_relaxed);
    if (drops == c.recentDrops) return;
    for (Recent& r : c.recent) {
        if (!r.converted) continue;
        const auto it = c.frames.find(Key{r.owner, r.frame, r.paletteId});
        if (it != c.frames.end() && &it->second == r.converted) continue;
        // The frame went with its set; its palette keeps the slot's last draw for its age.
        Palette& p = c.palettes[r.paletteSlot];
        p.lastUse = std::max(p.lastUse, r.lastUse);
        r = Recent{};
    }
    c.recentDrops = drops;
}

void dropPaletteFrames(Cache& c, uint32_t id) {
    forgetRecent(c);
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
        settleRecent(c);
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
    forgetRecent(c);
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

// The recent slot that still draws (owner, frame) under colours read from paletteAt, or null.
Recent* recentFor(Cache& c, const void* owner, const uint8_t* frame, const uint16_t* paletteAt) {
    for (Recent& r : c.recent)
        if (r.frame == frame && r.owner == owner && r.paletteAt == paletteAt && r.converted &&
            stillShows(c, r, paletteAt))
            return &r;
    return nullptr;
}

void remember(Cache& c, const void* owner, const uint8_t* frame, const uint16_t* paletteAt, const Palette& pal,
              Converted& made, uint64_t now) {
    Recent& r = c.recent[static_cast<size_t>(c.nextRecent)];
    c.nextRecent = (c.nextRecent + 1) % kRecent;
    settle(c, r);
    r = Recent{owner, frame, paletteAt, &made, made.use(), now, static_cast<uint32_t>(&pal - c.palettes.data()),
               pal.id};
    r.shownCount = static_cast<uint32_t>(made.shown.size());
    for (uint32_t k = 0; k < r.shownCount; ++k) {
        r.shown[k] = made.shown[k];
        r.colours[k] = pal.colours[made.shown[k]];
    }
}

// The look-up past the recent slots, under the lock: kept out of line so that a repeat, the
// common draw, pays for none of its registers and stack.
[[gnu::noinline]] ConvertedFrame lookUp(Cache& c, const void* owner, const uint8_t* frame, const uint16_t* palette,
                                        uint64_t now) {
    const std::lock_guard<std::mutex> hold(c.lock);
    reviewRecent(c);
    if (Recent* r = recentFor(c, owner, frame, palette)) {
        r->lastUse = now;
        return r->use;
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
    remember(c, owner, frame, palette, pal, it->second, now);
    return it->second.use();
}

}  // namespace

ConvertedFrame convertedFrame(const void* owner, const uint8_t* frame, const uint16_t* palette) {
    if (!owner || !frame || !palette) return {};
    Cache& c = cache();
    const uint64_t now = ++c.clock;
    // A repeat takes no lock while no other thread dropped frames since the slots were checked.
    // Only slots with their shown colours listed are tried here (a few compares, no call); a
    // frame that shows many colours compares the whole palette in lookUp.
    if (c.drops.load(std::memory_order_acquire) == c.recentDrops)
        for (Recent& r : c.recent) {
            if (r.frame != frame || r.owner != owner || r.paletteAt != palette || r.shownCount == 0 ||
                !listedStill(r, palette))
                continue;
            r.lastUse = now;
            return r.use;
        }
    return lookUp(c, owner, frame, palette, now);
}

void dropConvertedFrames(const void* owner) {
    Cache& c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    if (c.frames.empty()) return;
    // The recent slots are the drawing thread's: moving `drops` on has it check them.
    bool dropped = false;
    for (auto it = c.frames.begin(); it != c.frames.end();) {
        if (it->first.owner == owner) {
            c.frameBytes -= it->second.bytes.size();
            it = c.frames.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    if (dropped) c.drops.fetch_add(1, std::memory_order_release);
}

void clearConvertedFrames() {
    Cache& c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    c.recent.fill(Recent{});
    c.frames.clear();
    c.palettes.clear();
    c.frameBytes = 0;
}

ConvertedFramesUse convertedFramesUse() {
    Cache& c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    return {c.frames.size(), c.frameBytes, c.palettes.size()};
}
