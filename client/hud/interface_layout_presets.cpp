// The stat order presets: the small MessagePack subset the preset file is written in.
#include <cstring>

#include "client/hud/interface_layout.h"
#include "client/hud/interface_layout_cursor.h"

namespace {

constexpr size_t kPresetMinFile = 8;
// Longer keys are cut to 63 and 31 characters. The names compared in parse are shorter than that,
// so a cut key cannot match one.
constexpr size_t kTopKeySize = 64, kEntryKeySize = 32;

// Decodes one value per call from a cursor it shares with the caller. A failed call may already
// have consumed the tag byte, so the caller must give up instead of trying another type.
class PackReader {
public:
    explicit PackReader(LayoutCursor& c) : m_c(c) {}

    // The count is in pairs: 0x82 means 2, and 0xDE 0x00 0x10 means 16. The 32-bit form is
    // accepted only when wide is set.
    bool mapHeader(uint32_t& n, bool wide) {
        uint8_t b = 0;
        if (!m_c.u8(b)) return false;
        if (b >= 0x80 && b <= 0x8F) return n = b & 0x0F, true;
        if (b == 0xDE) return sized(n, 2);
        if (b == 0xDF && wide) return sized(n, 4);
        return false;
    }
    bool arrayHeader(uint32_t& n) {
        uint8_t b = 0;
        if (!m_c.u8(b)) return false;
        if (b >= 0x90 && b <= 0x9F) return n = b & 0x0F, true;
        if (b == 0xDC) return sized(n, 2);
        return false;
    }
    // A key: fixstr, str8 or str16; room - 1 characters kept, the rest passed over.
    bool key(char* out, size_t room) {
        uint8_t b = 0;
        uint32_t length = 0;
        if (!m_c.u8(b)) return false;
        // The low five bits are the length, so 0xA4 announces four characters.
        if (b >= 0xA0 && b <= 0xBF) length = b & 0x1F;
        else if (b == 0xD9) { if (!sized(length, 1)) return false; }
        else if (b == 0xDA) { if (!sized(length, 2)) return false; }
        else return false;
        return m_c.chars(out, room, length);
    }
    // Signed forms are sign-extended: byte 0xC8 gives 200 after 0xCC but -56 after 0xD0. The
    // one-byte form 0xFF is -1. A 32-bit unsigned value above 0x7FFFFFFF turns negative, and
    // 64-bit forms fail.
    bool integer(int32_t& v) {
        uint8_t b = 0;
        uint64_t u = 0;
        if (!m_c.u8(b)) return false;
        if (b <= 0x7F) return v = b, true;
        if (b >= 0xE0) return v = static_cast<int8_t>(b), true;
        switch (b) {
        case 0xCC: if (!m_c.be(u, 1)) return false; v = static_cast<int32_t>(u); return true;
        case 0xCD: if (!m_c.be(u, 2)) return false; v = static_cast<int32_t>(u); return true;
        case 0xCE: if (!m_c.be(u, 4)) return false; v = static_cast<int32_t>(static_cast<uint32_t>(u)); return true;
        case 0xD0: if (!m_c.be(u, 1)) return false; v = static_cast<int8_t>(u); return true;
        case 0xD1: if (!m_c.be(u, 2)) return false; v = static_cast<int16_t>(u); return true;
        case 0xD2: if (!m_c.be(u, 4)) return false; v = static_cast<int32_t>(static_cast<uint32_t>(u)); return true;
        default: return false;
        }
    }
    // Passes one value over; nesting deeper than kPresetMaxDepth fails.
    bool skip(int depth = 0) {
        // The outermost value has depth 0, so depth 32 still passes and 33 fails.
        if (depth > kPresetMaxDepth) return false;
        uint8_t b = 0;
        uint32_t n = 0;
        if (!m_c.u8(b)) return false;
        if (b <= 0x7F || b >= 0xE0 || b == 0xC0 || b == 0xC2 || b == 0xC3) return true;
        if (b >= 0xA0 && b <= 0xBF) return m_c.skip(b & 0x1F);
        if (b >= 0x80 && b <= 0x8F) {
            // A map holds a key and a value per pair, so 0x83 means six values to pass over.
            for (uint32_t i = 0; i < 2u * (b & 0x0F); ++i)
                if (!skip(depth + 1)) return false;
            return true;
        }
        if (b >= 0x90 && b <= 0x9F) {
            for (uint32_t i = 0; i < (b & 0x0Fu); ++i)
                if (!skip(depth + 1)) return false;
            return true;
        }
        switch (b) {
        case 0xD9: case 0xC4: return sized(n, 1) && m_c.skip(n);
        case 0xDA: case 0xC5: return sized(n, 2) && m_c.skip(n);
        case 0xCC: case 0xD0: return m_c.skip(1);
        case 0xCD: case 0xD1: return m_c.skip(2);
        case 0xCE: case 0xD2: return m_c.skip(4);
        case 0xCF: case 0xD3: return m_c.skip(8);
        default: return false;  // bin32, ext, floats, fixext, str32, the wide containers
        }
    }

private:
    bool sized(uint32_t& n, int bytes) {
        uint64_t v = 0;
        if (!m_c.be(v, bytes)) return false;
        n = static_cast<uint32_t>(v);
        return true;
    }
    LayoutCursor& m_c;
};

}  // namespace

// The ids array keeps its old numbers; readers must stay below idCount.
void StatOrderPresets::clear() {
    std::memset(idCount, 0, sizeof idCount);
    presetIndex = 0;
    loaded = 0;
    fileData.clear();
    fileSize = 0;
}

bool StatOrderPresets::load(const char* path) {
    clear();
    std::vector<uint8_t> bytes;
    if (!readGameFile(path, kPresetMinFile, bytes)) return false;
    return loadFromMemory(std::move(bytes));
}

// When parsing fails, loaded is 0 although idCount and ids may already hold entries from before
// the failure.
bool StatOrderPresets::loadFromMemory(std::vector<uint8_t> bytes) {
    clear();
    if (bytes.size() < kPresetMinFile) return false;
    fileData = std::move(bytes);
    fileSize = fileData.size();
    loaded = parse() ? 1 : 0;
    return loaded != 0;
}

// The top-level map may hold its keys in any order, and unknown ones are skipped. Under "data" lie
// presets, pages, groups and entries as nested arrays, each entry being a map. The format has no
// byte lengths for containers, so unwanted parts must be decoded too in order to reach what
// follows.
bool StatOrderPresets::parse() {
    LayoutCursor c(fileData.data(), fileSize, 0);
    PackReader r(c);
    uint32_t pairs = 0;
    bool ok = r.mapHeader(pairs, true);
    for (uint32_t i = 0; i < pairs && ok; ++i) {
        char key[kTopKeySize];
        ok = r.key(key, sizeof key);
        if (!ok) break;
        if (std::strcmp(key, "Preset_Index") == 0) {
            ok = r.integer(presetIndex);
            continue;
        }
        if (std::strcmp(key, "data") != 0) {
            ok = r.skip();
            continue;
        }
        uint32_t presets = 0;
        ok = r.arrayHeader(presets);
        for (uint32_t p = 0; p < presets && ok; ++p) {
            uint32_t pages = 0;
            ok = r.arrayHeader(pages);
            for (uint32_t g = 0; g < pages && ok; ++g) {
                uint32_t groups = 0;
                ok = r.arrayHeader(groups);
                for (uint32_t k = 0; k < groups && ok; ++k) {
                    uint32_t entries = 0;
                    ok = r.arrayHeader(entries);
                    for (uint32_t e = 0; e < entries && ok; ++e) {
                        uint32_t fields = 0;
                        // Stays -1 when the entry has no "capaID", and the entry is then dropped
                        // like one with a negative id.
                        int32_t id = -1;
                        ok = r.mapHeader(fields, false);
                        for (uint32_t f = 0; f < fields && ok; ++f) {
                            char field[kEntryKeySize];
                            ok = r.key(field, sizeof field);
                            if (ok) ok = std::strcmp(field, "capaID") == 0 ? r.integer(id) : r.skip();
                        }
                        // Tested after the whole entry was read, so the cursor is right for the
                        // next one. Only the first preset is kept, with its first 2 pages and 4
                        // groups.
                        if (!ok || p != 0 || g >= kPresetPages || k >= kPresetGroups || id < 0) continue;
                        int32_t& n = idCount[g][k];
                        // Ids keep their file order, and those past the first 200 of a group are
                        // dropped without failing the load.
                        if (n < kPresetGroupCapacity) ids[g][k][n++] = id;
                    }
                }
            }
        }
    }
    return ok;
}
