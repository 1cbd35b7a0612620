/*
 * Reads costume.dat into a table of records by costume index and, from the file names in a record,
 * finds, loads and colours that costume's body and part sprites on demand. loadData fills the
 * table; until then the lookups answer null or 0. A costume's part list is built when it is first
 * asked for, and each sprite is loaded at its first request, with a tried flag that stops a second
 * search after a failure. A costume has one sprite for each body variant or part, shared by
 * whoever draws it, so the palette applied last is the one it has.
 */
#include "client/hud/costume_data.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/data/registry_files.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/key_material.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"
#include "engine/sprite/animation.h"
#include "platform/fs.h"

CCostumeManager s_costumeManager;

namespace {

constexpr int kStride1280 = 1280;
constexpr const char* kCostumeFolders[3] = {"cosbody", "cosequipment", "equipment"};
constexpr const char* kCostumeSubfolders[2] = {"Darezid Avozor", "Rizarizir Odida"};

// Compares only the last strlen(tail) characters. The casts matter: toupper is undefined for the
// negative values a plain char can hold.
bool endsWithNoCase(const char* s, const char* tail) {
    const size_t n = std::strlen(s), m = std::strlen(tail);
    // The lengths are unsigned, so without this n - m would wrap for a name shorter than the tail.
    if (n < m) return false;
    for (size_t i = 0; i < m; ++i)
        if (std::toupper(static_cast<unsigned char>(s[n - m + i])) != std::toupper(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}

// The palette beside a sprite file: its name with the extension replaced by ".plt", or
// ".plt" appended.
std::string paletteNameOf(const char* name) {
    const size_t length = std::strlen(name);
    std::vector<char> path(length + 5);  // room for ".plt" after a name without a dot
    std::memcpy(path.data(), name, length + 1);
    setFileExtension(path.data(), path.size(), "plt");
    return path.data();
}

// A 64-byte name field kept with a terminator.
void takeName(char (&out)[kCostumeNameSize + 1], const uint8_t* field) {
    std::memcpy(out, field, kCostumeNameSize);
    out[kCostumeNameSize] = '\0';
}

void widen555To565(uint16_t* colours) {
    for (int i = 0; i < 256; ++i) {
        const uint16_t c = colours[i];
        const uint16_t r = (c >> 10) & 0x1f, g = (c >> 5) & 0x1f, b = c & 0x1f;
        // Red moves up one bit, green doubles with its top bit copied into the new low bit, and
        // blue stays. Green 31 becomes 63, so white 0x7fff becomes 0xffff and not a slightly
        // tinted white.
        colours[i] = static_cast<uint16_t>((r << 11) | (g << 6) | ((g >> 4) << 5) | b);
    }
}

struct PaletteForm {
    // Palette n of a file starts at header + stride * n.
    int64_t header = 0, stride = kCostumePaletteBytes;
    int count = 0;
    bool narrow = false;  // 15-bit colours to widen
};

// Tells the layout of a palette file from its size alone, so the order of the tests decides where
// a size fits more than one.
PaletteForm paletteForm(int64_t size) {
    PaletteForm f;
    if (size <= 0) return f;
    // Blocks of 1280 bytes, with the palette at the start of each: 2560 bytes are two palettes, at
    // 0 and 1280. Tested first, so such a size is not divided by kCostumePaletteBytes.
    if (size % kStride1280 == 0) {
        f.stride = kStride1280;
        f.count = static_cast<int>(std::min<int64_t>(size / kStride1280, kCostumeMaxPalettes));
    } else if (size % kCostumePaletteBytes == 2) {
        // Two bytes more than whole palettes are taken as a head to skip, and mark the colours as
        // 5-5-5.
        f.header = 2;
        f.narrow = true;
        f.count = static_cast<int>(std::min<int64_t>((size - 2) / kCostumePaletteBytes, kCostumeMaxPalettes));
    } else {
        // Palettes back to back; the division drops an incomplete one at the end.
        f.count = static_cast<int>(std::min<int64_t>(size / kCostumePaletteBytes, kCostumeMaxPalettes));
    }
    return f;
}

// Palette n of the file into out (display format); false when it is not there whole.
bool readCostumePalette(const std::string& path, int n, uint16_t* out) {
    const int64_t size = plat::fileSize(path);
    const PaletteForm f = paletteForm(size);
    // A missing file has a size below 0 and so a count of 0, which refuses every n here.
    if (n < 0 || n >= f.count) return false;
    const int64_t at = f.header + f.stride * n;
    if (at + kCostumePaletteBytes > size) return false;
    FILE* file = plat::openFile(path.c_str(), "rb");
    if (!file) return false;
    // Read into a buffer of its own, so out is untouched when the read fails. cachedPalette relies
    // on this to keep the palette already in the slot.
    uint8_t raw[kCostumePaletteBytes];
    const bool ok = std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 && std::fread(raw, 1, sizeof raw, file) == sizeof raw;
    std::fclose(file);
    if (!ok) return false;
    for (int i = 0; i < 256; ++i) out[i] = readU16LE(raw + 2 * i);
    // The widening comes before convertPalette565, which is thus handed 5-6-5 colours from either
    // kind of file.
    if (f.narrow) widen555To565(out);
    convertPalette565(out, 256);
    return true;
}

bool nameContains(const std::string& upper, const char* piece) { return upper.find(piece) != std::string::npos; }

}  // namespace

// ---- Free functions ----

int classifyCostumePart(const char* name, int kind) {
    // The slot comes from the name where it holds a known piece and from the kind otherwise. A
    // null name gives an empty string, so the kind alone decides.
    std::string upper;
    for (int i = 0; name && name[i] && i < kCostumeNameSize; ++i)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    // Pieces are the runs between '_' and '.' separators.
    std::vector<std::string> pieces;
    size_t start = 0;
    // Runs one past the end so that the last piece is closed too; empty runs between two
    // separators are dropped.
    for (size_t i = 0; i <= upper.size(); ++i)
        if (i == upper.size() || upper[i] == '_' || upper[i] == '.') {
            if (i > start) pieces.push_back(upper.substr(start, i - start));
            start = i + 1;
        }
    auto pieceEnds = [&](const char* tail) {
        for (const std::string& p : pieces)
            if (endsWithNoCase(p.c_str(), tail)) return true;
        return false;
    };
    int slot;
    // The first match wins, so the order counts: SWING contains WING and would end in slot 3 if
    // that were tested earlier. "10_WG_L.sad" splits into 10, WG, L and SAD and gets slot 3 by its
    // second piece.
    if (nameContains(upper, "SWING") || nameContains(upper, "WP_EFF")) slot = 8;
    else if (nameContains(upper, "_FRONT")) slot = 9;
    else if (nameContains(upper, "_SKIN_EFF")) slot = 4;
    else if (pieceEnds("CH") || nameContains(upper, "_CH_")) slot = 0;
    else if (pieceEnds("MW") || nameContains(upper, "WEAPON") || nameContains(upper, "_MW_")) slot = 1;
    else if (pieceEnds("SW") || nameContains(upper, "_SW_")) slot = 2;
    else if (pieceEnds("WG") || nameContains(upper, "WING")) slot = 3;
    else {
        // Nothing in the name told the slot, so the kind does: kind 1 gives slot 1, kind 2 gives
        // slot 3. A kind outside the table has no slot, and addPart drops the part.
        static const int8_t kByKind[23] = {0, 1, 3, 2, 3, 8, 8, 1, 3, 0, 2, 0, 0, 1, 3, 2, 3, 0, 1, 1, 2, 3, 9};
        if (kind < 0 || kind > 22) return -1;
        slot = kByKind[kind];
    }
    // Moves slots 0 to 3 up to 4 to 7: "A_WG_FX.sad" goes from 3 to 7. Slots 8 and 9, and the 4 of
    // a _SKIN_EFF name, stay.
    if (slot <= 3 && (pieceEnds("FX") || pieceEnds("PT"))) slot += 4;
    return slot;
}

int costumePaletteCount(int64_t fileSize) { return paletteForm(fileSize).count; }

// The caller owns the result and gives it back with std::free, as it comes from malloc. Null when
// palette n cannot be read.
uint16_t* loadCostumePalette(const char* path, int n) {
    if (!path) return nullptr;
    auto* out = static_cast<uint16_t*>(std::malloc(kCostumePaletteBytes));
    if (!out) return nullptr;
    if (!readCostumePalette(path, n, out)) {
        std::free(out);
        return nullptr;
    }
    return out;
}

// The first hit wins, and path and folderIndex are written only then.
bool findCostumeFile(const char* name, std::string& path, int* folderIndex) {
    if (!name || !name[0]) return false;
    const std::string data = std::string(s_startDir) + "\\data\\";
    // Numbers the places in search order: 0 to 2 are the three folders, 3 and 4 the subfolders of
    // the first, 5 and 6 those of the second, 7 and 8 those of the third.
    int index = 0;
    for (const char* folder : kCostumeFolders) {
        std::string joined;
        if (plat::joinInside(data + folder, name, joined) && plat::fileExists(joined)) {
            path = joined;
            if (folderIndex) *folderIndex = index;
            return true;
        }
        ++index;
    }
    // The subfolders come after all three plain folders, so a file in a plain folder hides one of
    // the same name further down.
    for (const char* folder : kCostumeFolders)
        for (const char* sub : kCostumeSubfolders) {
            std::string joined;
            if (plat::joinInside(data + folder + "\\" + sub, name, joined) && plat::fileExists(joined)) {
                path = joined;
                if (folderIndex) *folderIndex = index;
                return true;
            }
            ++index;
        }
    return false;
}

int isCostumeFrameMissing(cANM_BASE* anm, int action, int direction, int frame) {
    // A null animation or one of another class gives null here and counts as missing.
    auto* a = dynamic_cast<cANM*>(anm);
    if (!a) return 1;
    int mirror = 0;
    if (a->drawnFrameFor(action, direction, frame, a->m_iMirrorLayout, &mirror) < 0) return 1;
    // A frame that is there but has no width or height counts as missing too.
    return a->getFrameWidth(action, direction, frame) > 0 && a->getFrameHeight(action, direction, frame) > 0 ? 0 : 1;
}

int loadCostumeDataStep() {
    char path[1024];
    // The costume data is optional: without it (or with a start folder too long to name it)
    // nobody wears a costume.
    if (std::snprintf(path, sizeof path, "%s/data/costume.dat", s_startDir) < static_cast<int>(sizeof path))
        s_costumeManager.loadData(path);
    // The step reports 1 whatever loadData answered, so a bad file does not show in its result.
    return 1;
}

// ---- The manager ----

CCostumeManager::~CCostumeManager() {
    // reset reaches the sprites and palettes through m_entries, so the array itself goes last.
    reset();
    delete[] m_entries;
}

CCostumeManager::Entry* CCostumeManager::entry(int index) {
    // Covers a table not yet allocated, an index outside it and an index no record has filled, so
    // callers need only test for null.
    if (index < 0 || index >= kCostumeCapacity || !m_entries || !m_entries[index].defined) return nullptr;
    return &m_entries[index];
}

const CostumeRecord* CCostumeManager::getRecord(int index) const {
    if (index < 0 || index >= kCostumeCapacity || !m_entries || !m_entries[index].defined) return nullptr;
    return &m_entries[index].record;
}

void CCostumeManager::releaseBodies() {
    if (!m_entries) return;
    for (int i = 0; i < kCostumeCapacity; ++i) {
        Entry& e = m_entries[i];
        for (int v = 0; v < kCostumeBodyVariants; ++v) {
            delete e.bodies[v];
            // These palettes come from loadCostumePalette, which uses malloc, hence free and not
            // delete.
            std::free(e.bodyPalettes[v]);
            e.bodies[v] = nullptr;
            e.bodyPalettes[v] = nullptr;
            // With the tried flag down again, the next request searches for the file anew.
            e.bodyTried[v] = 0;
        }
    }
}

void CCostumeManager::releaseSprites() {
    if (!m_entries) return;
    for (int i = 0; i < kCostumeCapacity; ++i) {
        Entry& e = m_entries[i];
        for (int n = 0; n < kCostumePartCapacity; ++n) {
            delete e.partSprites[n];
            e.partSprites[n] = nullptr;
            e.partTried[n] = 0;
        }
    }
}

void CCostumeManager::reset() {
    // The sprites and palettes must be released before the entries are overwritten below, or the
    // only pointers to them would be lost.
    releaseSprites();
    releaseBodies();
    if (m_entries)
        for (int i = 0; i < kCostumeCapacity; ++i) m_entries[i] = Entry();
    for (CachedPalette& p : m_palettes) p = CachedPalette();
    m_nextPalette = 0;
    m_recordCount = 0;
    m_loaded = 0;
}

int CCostumeManager::loadData(const char* path) {
    m_loaded = 0;
    m_recordCount = 0;
    // Everything old goes before the new file is looked at, so a failed load leaves no costumes at
    // all. Sprites handed out earlier are deleted here; nobody may still hold one.
    reset();
    // The array outlives reset and is used again by a later load.
    if (!m_entries) m_entries = new Entry[kCostumeCapacity];
    const std::string native = plat::nativePath(path);
    const int64_t size = plat::fileSize(native);
    if (size < 0) {
        writeLog("costume.dat not found : %s", path);
        return 0;
    }
    if (size <= kCostumeFileHead) {
        writeLog("costume.dat too small : %s (%d)", path, static_cast<int>(size));
        return 0;
    }
    std::vector<uint8_t> bytes;
    // The size must match the one measured before, since the checks and offsets below build on it.
    if (!plat::readWholeFile(native, bytes) || static_cast<int64_t>(bytes.size()) != size) {
        writeLog("costume.dat read failed : %s", path);
        return 0;
    }
    uint8_t* body = bytes.data() + kCostumeFileHead;
    const size_t bodySize = bytes.size() - kCostumeFileHead;
    // The key word lies at offset 12 of the head, outside the part it is applied to. The body is
    // changed in place, so its header words can be read only after this.
    applyCostumeKey(readI32LE(bytes.data() + 12), body, bodySize);
    // A body too short for its header words reads them as 0, which the check refuses.
    const int32_t recordSize = bodySize >= 28 ? readI32LE(body + 24) : 0;
    const int32_t count = bodySize >= 32 ? readI32LE(body + 28) : 0;
    writeLog("costume.dat header : recordSize=%d recordCount=%d", recordSize, count);
    // The count is bounded before it enters the size check, and that check makes sure the last
    // record lies wholly in the body, so the loop needs no check of its own.
    if (recordSize != kCostumeRecordSize || count < 1 || count > kCostumeCapacity ||
        static_cast<int64_t>(bodySize) < kCostumeFirstRecordAt + int64_t{kCostumeRecordSize} * count) {
        writeLog("costume.dat invalid header : size=%d count=%d file=%s", recordSize, count, path);
        return 0;
    }
    for (int k = 0; k < count; ++k) {
        const uint8_t* r = body + kCostumeFirstRecordAt + static_cast<size_t>(kCostumeRecordSize) * k;
        // The record's own index places it, not its position in the file. One outside the table is
        // skipped, and of two with the same index the later replaces the earlier.
        const uint32_t index = readU32LE(r + kCosIndexAt);
        if (index >= kCostumeCapacity) continue;
        Entry& e = m_entries[index];
        CostumeRecord& rec = e.record;
        rec = CostumeRecord();
        rec.index = index;
        rec.type = readU32LE(r + kCosTypeAt);
        rec.series = readU32LE(r + kCosSeriesAt);
        rec.enhancement = readU32LE(r + kCosEnhancementAt);
        rec.kept = readU32LE(r + kCosKeptAt);
        std::memcpy(rec.text, r + kCosTextAt, kCosTextSize);
        for (int n = 0; n < kCostumeBodyNames; ++n) takeName(rec.bodyNames[n], r + kCosBodyNamesAt + kCostumeNameSize * n);
        for (int n = 0; n < kCostumePartNames; ++n) takeName(rec.partNames[n], r + kCosPartNamesAt + kCostumeNameSize * n);
        e.defined = 1;
    }
    // The header's count, which includes records skipped for their index.
    m_recordCount = count;
    m_loaded = 1;
    writeLog("costume.dat loaded : records=%d file=%s", count, path);
    return 1;
}

// The variant asked for if the record names a file for it, else the first one named: asking for 1
// when only 0 has a name gives 0. -1 when none has.
int CCostumeManager::namedVariant(const Entry& e, int variant) const {
    if (variant >= 0 && variant < kCostumeBodyVariants && e.record.bodyNames[variant][0]) return variant;
    for (int v = 0; v < kCostumeBodyVariants; ++v)
        if (e.record.bodyNames[v][0]) return v;
    return -1;
}

cANM* CCostumeManager::getBodyAnimation(int index, int bodyKind) {
    Entry* e = entry(index);
    if (!e) return nullptr;
    // Body kind 1 stands for variant 1, kind 2 for variant 3 and any other for variant 0, before
    // the fallback to a named one.
    const int v = namedVariant(*e, bodyKind == 1 ? 1 : bodyKind == 2 ? 3 : 0);
    if (v < 0) return nullptr;
    if (e->bodies[v] || e->bodyTried[v]) return e->bodies[v];
    // Set before the search, so a missing or broken file is looked for and logged once and not at
    // every request until reset.
    e->bodyTried[v] = 1;
    const char* name = e->record.bodyNames[v];
    std::string path;
    if (!findCostumeFile(name, path)) {
        writeLog("costume body not found : %d %s", index, name);
        return nullptr;
    }
    auto* anm = new cANM();
    if (!anm->Load(path.c_str(), 1)) {
        writeLog("costume body missing : %d %s", index, name);
        delete anm;
        return nullptr;
    }
    const std::string pltName = paletteNameOf(name);
    std::string pltPath;
    uint16_t* palette = nullptr;
    // The palette is optional: without it the body is still kept and returned, and only the log
    // tells.
    if (findCostumeFile(pltName.c_str(), pltPath) && plat::fileSize(pltPath) >= kCostumePaletteBytes)
        palette = loadCostumePalette(pltPath.c_str(), 0);
    if (palette) {
        // The entry owns this palette until releaseBodies, and applyBodyPalette sets it again when
        // palette 0 is asked for.
        e->bodyPalettes[v] = palette;
        anm->m_sprite.SetPalette(palette);
    } else {
        writeLog("costume palette missing : %d %s", index, pltName.c_str());
    }
    e->bodies[v] = anm;
    return anm;
}

int CCostumeManager::countPalettes(int index, int variant) {
    Entry* e = entry(index);
    if (!e) return 0;
    const int v = namedVariant(*e, variant);
    if (v < 0) return 0;
    std::string path;
    // Only the palette file is looked up; the body need not be loaded for the count.
    if (!findCostumeFile(paletteNameOf(e->record.bodyNames[v]).c_str(), path)) return 0;
    return costumePaletteCount(plat::fileSize(path));
}

const uint16_t* CCostumeManager::cachedPalette(int costume, int part, int variant, int number, const char* path) {
    const int count = costumePaletteCount(plat::fileSize(path));
    if (count <= 0) return nullptr;
    // Clamped before the search, so numbers past the end share one cache entry: with 3 palettes, 7
    // is looked up as 2.
    number = std::clamp(number, 0, count - 1);
    for (CachedPalette& p : m_palettes)
        if (p.used && p.costume == costume && p.part == part && p.variant == variant && p.number == number)
            return p.colours;
    // The slots are reused in a ring, oldest first. A returned pointer holds its colours only
    // until the ring comes round to its slot again or reset clears it.
    CachedPalette& slot = m_palettes[m_nextPalette];
    // A failed read leaves the slot's colours and key as they were, and the ring does not move on.
    if (!readCostumePalette(path, number, slot.colours)) return nullptr;
    m_nextPalette = (m_nextPalette + 1) % kCostumePaletteCacheSize;
    slot.costume = costume;
    slot.part = part;
    slot.variant = variant;
    slot.number = number;
    slot.used = 1;
    return slot.colours;
}

// Gives 1 once a palette is set. On 0 the body, if there is one, keeps the palette it had.
int CCostumeManager::applyBodyPalette(int index, int variant, int palette) {
    Entry* e = entry(index);
    if (!e) return 0;
    const int v = namedVariant(*e, variant);
    if (v < 0) return 0;
    // The body of this variant: kinds 1 and 2 stand for variants 1 and 3.
    cANM* body = getBodyAnimation(index, v == 1 ? 1 : v == 3 ? 2 : 0);
    if (!body) return 0;
    // The first palette is the body's own, loaded with it: a cache slot taken by later
    // palettes would change the colours of every actor drawn in that body.
    if (palette <= 0 && e->bodyPalettes[v]) {
        body->m_sprite.SetPalette(e->bodyPalettes[v]);
        return 1;
    }
    std::string path;
    if (!findCostumeFile(paletteNameOf(e->record.bodyNames[v]).c_str(), path)) return 0;
    // Part -1 marks a body's palette, as variant -1 marks a part's in applyPartPalette, so the two
    // never match each other in the cache.
    const uint16_t* colours = cachedPalette(index, -1, v, palette, path.c_str());
    if (!colours) return 0;
    body->m_sprite.SetPalette(const_cast<uint16_t*>(colours));
    return 1;
}

// Adds one sprite to the costume's list, or leaves it out when a test below refuses it. The caller
// must have checked the index, as m_entries is used directly.
void CCostumeManager::addPart(int index, const char* name, int kind, bool ownPalette) {
    Entry& e = m_entries[index];
    const size_t length = std::strlen(name);
    // At least one character before ".sad"; this also drops the empty names of a record.
    if (length < 5 || !endsWithNoCase(name, ".sad")) return;
    // Kinds 6 to 11 are partNames[1] to [6], which serve below as palette names for other parts
    // and are not parts themselves.
    if (kind >= 6 && kind <= 11) return;
    // A sprite named twice is listed once, with the kind it came with first. The comparison minds
    // case.
    for (int i = 0; i < e.partCount; ++i)
        if (std::strcmp(e.parts[i].sprite, name) == 0) return;
    if (e.partCount >= kCostumePartCapacity) {
        writeLog("costume part list full : %d %s", index, name);
        return;
    }
    const int slot = classifyCostumePart(name, kind);
    if (slot < 0) return;
    const CostumeRecord& r = e.record;
    const char* chosen;
    if (std::strstr(name, "_skin_eff") || std::strstr(name, "_SKIN_EFF") || std::strstr(name, "_Skin_Eff"))
        chosen = r.partNames[4];
    else if (kind == 0) chosen = r.bodyNames[5];
    else if (kind >= 1 && kind <= 4) chosen = r.partNames[kind <= 2 ? kind + 1 : kind + 2];
    else if (kind == 5) chosen = r.partNames[1];
    else chosen = name;
    // Kinds 1 to 4 take partNames 2, 3, 5 and 6. From kind 12 on the choice is the sprite's own
    // name, which does not end in ".plt" and so leads to the palette beside the sprite.
    std::string paletteName = chosen;
    if (ownPalette || paletteName.empty() || !endsWithNoCase(paletteName.c_str(), ".plt"))
        paletteName = paletteNameOf(name);
    CostumePart& p = e.parts[e.partCount++];
    p = CostumePart();
    std::snprintf(p.sprite, sizeof p.sprite, "%s", name);
    p.slot = static_cast<uint32_t>(slot);
    p.kind = static_cast<uint32_t>(kind);
    std::string path;
    int folder = 0;
    // A part whose palette file is not found stays in the list with an empty palette name and a
    // count of 0, and applyPartPalette then leaves it its own colours.
    if (findCostumeFile(paletteName.c_str(), path, &folder)) {
        std::snprintf(p.palette, sizeof p.palette, "%s", paletteName.c_str());
        p.paletteFolder = static_cast<uint32_t>(folder);
        p.paletteCount = static_cast<uint32_t>(
            std::min<int64_t>(std::max<int64_t>(plat::fileSize(path), 0) / kCostumePaletteBytes, kCostumeMaxPalettes));
    }
    // Only slot 3 itself: a wing that classifyCostumePart moved to slot 7 is not marked.
    p.alwaysBehind = (r.type == kWingedCostumeType && slot == 3) ? 1 : 0;
}

void CCostumeManager::buildParts(int index) {
    Entry& e = m_entries[index];
    if (e.partsBuilt) return;
    // Set first and cleared only with the entry, so the list is built once for each load of the
    // data.
    e.partsBuilt = 1;
    e.partCount = 0;
    const CostumeRecord& r = e.record;
    for (int k = 0; k < kCostumeBodyVariants; ++k) addPart(index, r.bodyNames[k], k, false);
    // Part names get the kinds from 5 on, the numbers that addPart and the kind table count by.
    for (int n = 0; n < kCostumePartNames; ++n) addPart(index, r.partNames[n], 5 + n, false);
    const size_t length = std::strlen(r.bodyNames[0]);
    if (length >= 5 && length <= 119) {
        // Swaps the last four characters for the new ending: "a_body.sad" gives
        // "a_body_skin_eff.sad". No record names this file, so it is added only if it exists.
        const std::string skin = std::string(r.bodyNames[0], length - 4) + "_skin_eff.sad";
        std::string path;
        if (findCostumeFile(skin.c_str(), path)) addPart(index, skin.c_str(), 0, false);
    }
    if (r.type == kWingedCostumeType) {
        // A winged costume needs a slot 3 part of kind 1 and one of kind 2; each side that the
        // record left out gets the common sprite.
        bool left = false, right = false;
        for (int i = 0; i < e.partCount; ++i) {
            if (e.parts[i].slot != 3) continue;
            left = left || e.parts[i].kind == 1;
            right = right || e.parts[i].kind == 2;
        }
        // These pass ownPalette, as kind 1 or 2 would otherwise pick a palette that the record
        // names for its own part.
        if (!left) addPart(index, "10_WG_L.sad", 1, true);
        if (!right) addPart(index, "10_WG_R.sad", 2, true);
    }
}

int CCostumeManager::getPartCount(int index) {
    // This check has to come before buildParts, which uses the index and the table unchecked.
    if (!entry(index)) return 0;
    buildParts(index);
    return m_entries[index].partCount;
}

const CostumePart* CCostumeManager::getPart(int index, int n) {
    // getPartCount also builds the list, so the part is there to point at. An unknown costume has
    // 0 parts and gives null for every n.
    if (n < 0 || n >= getPartCount(index)) return nullptr;
    return &m_entries[index].parts[n];
}

cANM* CCostumeManager::loadPartSprite(int index, int n) {
    const CostumePart* p = getPart(index, n);
    if (!p) return nullptr;
    Entry& e = m_entries[index];
    // After a failed try this returns the null that is still stored, without another search.
    if (e.partSprites[n] || e.partTried[n]) return e.partSprites[n];
    e.partTried[n] = 1;
    std::string path;
    if (!findCostumeFile(p->sprite, path)) {
        writeLog("costume part missing : %d %s", index, p->sprite);
        return nullptr;
    }
    auto* anm = new cANM();
    if (!anm->Load(path.c_str(), 1)) {
        writeLog("costume part load failed : %d %s", index, p->sprite);
        delete anm;
        return nullptr;
    }
    e.partSprites[n] = anm;
    return anm;
}

int CCostumeManager::applyPartPalette(int index, int n, int palette) {
    const CostumePart* p = getPart(index, n);
    if (!p) return 0;
    // Does not load the sprite: before loadPartSprite has succeeded there is nothing to colour,
    // and the answer is 0.
    cANM* anm = m_entries[index].partSprites[n];
    if (!anm) return 0;
    std::string path;
    const uint16_t* colours = nullptr;
    // findCostumeFile stands last because it fills path, and it is reached only for a number
    // within the part's count.
    if (p->palette[0] && palette >= 0 && static_cast<uint32_t>(palette) < p->paletteCount &&
        findCostumeFile(p->palette, path))
        colours = cachedPalette(index, n, -1, palette, path.c_str());
    if (!colours) {
        // The sprite is shared, so without this it would keep the palette of whoever coloured it
        // before.
        anm->m_sprite.RestorePalette();
        return 0;
    }
    anm->m_sprite.SetPalette(const_cast<uint16_t*>(colours));
    return 1;
}

cANM* CCostumeManager::loadPartWithPalette(int index, int n, int palette) {
    cANM* anm = loadPartSprite(index, n);
    // The palette's result is dropped on purpose of the return value: a sprite without that
    // palette is still returned, in its own colours.
    if (anm) applyPartPalette(index, n, palette);
    return anm;
}
