/*
 * Gives each body slot its set of palettes in the display's format. The monster and hero passes
 * read a ".plt" into a set, still in the file's colours, and convert it by the layout that the
 * reader returned; monster sets are first compared with the picture's own palette. A last pass
 * takes the animation's own colouring for sets that are still empty, so it has to run after the
 * other two. All passes write the shared s_bodyPalettes. Conversion works in place and leaves no
 * mark in the set, so each set read must be converted exactly once.
 */
#include "client/data/body_palettes.h"

#include <cstring>
#include <string>
#include <vector>

#include "client/data/registry_files.h"
#include "engine/core/byte_order.h"
#include "engine/core/folders.h"
#include "engine/core/text_log.h"
#include "engine/render/pixel_blend.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/pixel_convert.h"
#include "platform/fs.h"

// Heroes sit at name index minus 121, slots 0 to 77, while NPCs and monsters sit at their body
// number. A set with count 0 answers null for every palette.
BodyPaletteSet s_bodyPalettes[kBodySlotCount];

namespace {

// Serves both as the remainder that marks a counted file, whose size is 2 + 512 * n, and as the
// offset of its first palette.
constexpr size_t kCountedRemainder = 2;
// Eleven palettes of 512 bytes.
constexpr size_t kLegacyFullSetBytes = 5632;
constexpr size_t kSadPaletteOffset = 64;
// The palette's offset plus one full palette, 64 + 512, so a picture that passes this test holds
// all 256 entries.
constexpr size_t kSadMinSize = 576;
constexpr size_t kSadDepthOffset = 63;
// Equals an average difference of 5 over the 768 channels of a palette; the largest possible sum
// is 768 * 31 = 23808.
constexpr int kSadMismatch = 3840;

std::string folderPath(const char* folder, const std::string& name) {
    return plat::nativePath(installFile(folder) + "\\" + name);
}

// Palette i of data from offset; entries past the end of the bytes stay 0. The callers only
// ask for palettes that begin inside the bytes.
void copyPalette(const uint8_t* data, size_t size, size_t offset, uint16_t* out) {
    std::memset(out, 0, kPltPaletteBytes);
    // A palette cut short keeps its whole entries: 100 bytes left give 50 colours and 206 zeros,
    // and a single odd byte is dropped.
    for (int e = 0; e < kPltEntries && offset + 2 * e + 2 <= size; ++e) out[e] = readU16LE(data + offset + 2 * e);
}

// Palettes whose first entry lies inside the bytes from offset.
int palettesHeld(size_t size, size_t offset) {
    // Keeps the unsigned subtraction below from wrapping when the bytes end before the offset.
    if (size < offset + 2) return 0;
    // Rounds up as soon as one whole entry of a palette is there: 512 or 513 bytes give 1, 514
    // give 2.
    return static_cast<int>((size - offset + kPltPaletteBytes - 2) / kPltPaletteBytes);
}

// More palettes than a set holds, in either layout. Hero files are read quietly: only the
// monster files' counts are reported.
int clampCount(int count, const char* stem, bool hero) {
    if (count <= kMaxBodyPalettes) return count;
    if (!hero) writeLog("loadPalette - illegal .plt count %d [%s] -> clamp %d", count, stem, kMaxBodyPalettes);
    return kMaxBodyPalettes;
}

// Needs size to be at least 2, or the subtraction wraps. A file of 1026 bytes holds two palettes,
// so a stored 5 becomes 2; a monster's stored 0 stays 0 and leaves the set to the animation pass.
int countedCount(size_t size, int stored, const char* stem, bool hero) {
    const int present = static_cast<int>((size - kCountedRemainder) / kPltPaletteBytes);
    int count = stored;
    // A stored 0 keeps the hero default, but never more palettes than the file holds.
    if (hero && count == 0) return present < kHeroDefaultPalettes ? present : kHeroDefaultPalettes;
    if (count > present) {
        if (!hero) writeLog("loadPalette - .plt count %d > size %d [%s]", count, static_cast<int>(size), stem);
        count = present;
    }
    return clampCount(count, stem, hero);
}

// Counts whole palettes and drops a partial tail: 1300 bytes give 2. Only a file shorter than one
// palette keeps its partial one.
int legacyCount(size_t size, const char* stem, bool hero) {
    int count;
    if (size < kPltPaletteBytes)
        count = 1;
    else if (hero && size >= kLegacyFullSetBytes)
        count = kMaxBodyPalettes;
    else
        count = static_cast<int>(size / kPltPaletteBytes);
    // Takes the count back to 0 for a file of 0 or 1 byte, which does not hold even one entry.
    const int held = palettesHeld(size, 0);
    if (count > held) count = held;
    return clampCount(count, stem, hero);
}

uint16_t toRgb555(uint16_t colour, PltLayout layout) {
    return layout == PltLayout::Legacy ? rgb565To555(colour) : colour;
}

// The .sad's own 8-bit palette (stored RGB555), when the picture has one.
bool readSadPalette(const std::string& path, uint16_t* out) {
    std::vector<uint8_t> bytes;
    // The size test has to come before the depth byte is read.
    if (!plat::readWholeFile(path, bytes) || bytes.size() < kSadMinSize || bytes[kSadDepthOffset] != 8) return false;
    copyPalette(bytes.data(), bytes.size(), kSadPaletteOffset, out);
    return true;
}

// Palettes that stray too far from the body's own picture were made for another picture:
// the picture's palette is the safer colouring.
void compareWithSad(BodyPaletteSet& set, PltLayout layout, const uint16_t* sad, const char* stem) {
    if (set.count == 0) return;
    int best = -1;
    uint16_t converted[kPltEntries];
    for (int i = 0; i < set.count; ++i) {
        for (int e = 0; e < kPltEntries; ++e) converted[e] = toRgb555(set.palettes[i][e], layout);
        const int d = paletteDistance555(converted, sad);
        // The smallest distance decides for the whole set, so one palette that fits the picture
        // keeps all the others.
        if (best < 0 || d < best) best = d;
    }
    // Has to wait until the distances are taken, since they compare RGB555 values and this may
    // change the format.
    convertBodyPalettes(set, layout);
    if (best <= kSadMismatch) return;
    writeLog("loadPalette - .plt does not match .sad palette [%s] -> use .sad palette", stem);
    // CONVERTPALETTE works in place and sad is const, so the conversion needs a copy.
    uint16_t own[kPltEntries];
    std::memcpy(own, sad, sizeof own);
    CONVERTPALETTE(own, kPltEntries);
    // The count stays, so every palette number that was valid still is, now with the same colours.
    for (int i = 0; i < set.count; ++i) std::memcpy(set.palettes[i].get(), own, sizeof own);
}

void loadMonsterPalettes() {
    for (int b = kFirstMonsterBody; b < kFirstMonsterBody + kMonsterBodyCount; ++b) {
        const char* name = bodyFileName(b);
        if (!name || std::strcmp(name, "end") == 0) break;
        const std::string stem = getFileStem(name);
        std::vector<uint8_t> bytes;
        if (!plat::readWholeFile(folderPath("data/Monsters", stem + ".plt"), bytes)) continue;
        BodyPaletteSet& set = s_bodyPalettes[b];
        const PltLayout layout = readBodyPaletteFile(bytes.data(), bytes.size(), false, stem.c_str(), set);
        uint16_t sad[kPltEntries];
        // Both branches convert the set once; compareWithSad does it itself.
        if (readSadPalette(folderPath("data/Monsters", stem + ".sad"), sad))
            compareWithSad(set, layout, sad, stem.c_str());
        else
            convertBodyPalettes(set, layout);
    }
}

void loadHeroPalettes() {
    for (int n = kHeroNameBase; n < kHeroNameBase + kHeroBodyCount; ++n) {
        const char* name = bodyFileName(n);
        if (!name || std::strcmp(name, "end") == 0) break;
        std::vector<uint8_t> bytes;
        if (!plat::readWholeFile(folderPath("data/Heros", std::string(name) + ".plt"), bytes)) continue;
        BodyPaletteSet& set = s_bodyPalettes[n - kHeroNameBase];
        // The set is passed by reference and the read finishes before the conversion starts, so
        // the conversion sees the filled set.
        convertBodyPalettes(set, readBodyPaletteFile(bytes.data(), bytes.size(), true, name, set));
    }
}

// A body that exists without a ".plt" keeps its animation's own colouring as its one palette.
void fillFromAnimation(int slot, const char* folder, const char* name) {
    BodyPaletteSet& set = s_bodyPalettes[slot];
    if (set.count || !name) return;
    const std::string path = folderPath(folder, name);
    if (!plat::fileExists(path)) return;
    // Held locally until the load succeeds, so a failure frees it and leaves the set empty.
    auto palette = std::make_unique<uint16_t[]>(kPltEntries);
    if (!cANM::LoadPlt(palette.get(), (installFile(folder) + "\\" + name).c_str())) return;
    set.palettes[0] = std::move(palette);
    set.count = 1;
}

void fillEmptyFromAnimations() {
    for (int n = kHeroNameBase; n < kHeroNameBase + kHeroBodyCount; ++n) {
        const char* name = bodyFileName(n);
        if (!name || std::strcmp(name, "end") == 0) break;
        fillFromAnimation(n - kHeroNameBase, "data/Heros", name);
    }
    // The slot is the body number, but the name needs the NPC offset: body 101 asks for index 501.
    for (int b = kFirstNpcBody; b < kFirstNpcBody + kNpcBodyCount; ++b) {
        const char* name = bodyFileName(b + kNpcNameBase);
        if (!name || std::strcmp(name, "end") == 0) break;
        fillFromAnimation(b, "data/Npc", name);
    }
    for (int b = kFirstMonsterBody; b < kFirstMonsterBody + kMonsterBodyCount; ++b) {
        const char* name = bodyFileName(b);
        if (!name || std::strcmp(name, "end") == 0) break;
        fillFromAnimation(b, "data/Monsters", name);
    }
}

}  // namespace

// Frees the palettes, so pointers handed out earlier by palette() are invalid afterwards.
void BodyPaletteSet::clear() {
    for (auto& p : palettes) p.reset();
    count = 0;
}

PltLayout readBodyPaletteFile(const uint8_t* data, size_t size, bool hero, const char* stem, BodyPaletteSet& set) {
    set.clear();
    // A file of exactly 2 bytes shows the difference: for a monster it is a counted file without
    // palettes, for a hero an older file with one palette of one colour.
    const bool counted = hero ? size > kCountedRemainder && size % kPltPaletteBytes == kCountedRemainder
                              : size == 0 || size % kPltPaletteBytes == kCountedRemainder;
    const PltLayout layout = counted ? PltLayout::Counted : PltLayout::Legacy;
    int count = 0;
    size_t offset = 0;
    if (counted) {
        offset = kCountedRemainder;
        // An empty monster file counts as counted too, and has no stored count to read.
        if (size >= kCountedRemainder) count = countedCount(size, readU16LE(data), stem, hero);
    } else {
        count = legacyCount(size, stem, hero);
    }
    for (int i = 0; i < count; ++i) {
        set.palettes[i] = std::make_unique<uint16_t[]>(kPltEntries);
        copyPalette(data, size, offset + static_cast<size_t>(i) * kPltPaletteBytes, set.palettes[i].get());
    }
    set.count = static_cast<uint16_t>(count);
    return layout;
}

int paletteDistance555(const uint16_t* a, const uint16_t* b) {
    int sum = 0;
    for (int e = 0; e < kPltEntries; ++e) {
        // The shifts pick the three 5-bit channels; the top bit takes no part.
        for (int shift : {10, 5, 0}) {
            const int d = ((a[e] >> shift) & 31) - ((b[e] >> shift) & 31);
            sum += d < 0 ? -d : d;
        }
    }
    return sum;
}

// RGB555 palettes always go through CONVERTPALETTE, while RGB565 ones change only when the display
// uses 555. A second call would convert converted colours.
void convertBodyPalettes(BodyPaletteSet& set, PltLayout layout) {
    for (int i = 0; i < set.count; ++i) {
        uint16_t* p = set.palettes[i].get();
        if (layout == PltLayout::Counted)
            CONVERTPALETTE(p, kPltEntries);
        else if (formatIs555())
            for (int e = 0; e < kPltEntries; ++e) p[e] = rgb565To555(p[e]);
    }
}

int loadBodyPalettes() {
    loadMonsterPalettes();
    loadHeroPalettes();
    fillEmptyFromAnimations();
    return 1;
}

void resetBodyPalettes() {
    for (BodyPaletteSet& set : s_bodyPalettes) set.clear();
}
