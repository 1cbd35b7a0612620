// The registry's effect table, palettes, load order and release.
#include "client/data/sprite_registry.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "client/data/equipment_sprites.h"
#include "client/data/registry_files.h"
#include "engine/core/byte_order.h"
#include "client/data/text_table.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"

// Loads and frees the effect pictures and 16-bit palettes, and sets the order in which the other
// sprite loaders run. loadSprites drives the load and returns 0 at the first checked step that
// fails, leaving what is already loaded for release to free. For effects, parseEffectData checks
// the bytes of the data file, loadEffects copies the header and builds one sprite per entry, and
// getSprite answers by entry index. Palettes are read as little-endian words, then converted in
// place.
EffectSpriteTable s_effectSpriteTable;
cANM_BASE* s_effectSprites[kMaxEffectCount];
// convertSpriteFiles sets a flag for an entry it could not convert, and loadEffects then skips
// that entry's Load. release leaves the flags alone; resetSpriteRegistry clears them.
uint8_t s_effectUnloadable[kMaxEffectCount];

uint16_t s_guildMarkPalette[512];
uint16_t s_guildMarkBaseColors[kPaletteEntries];
uint16_t s_guildMarkWorkPalette[kPaletteEntries];
uint16_t* s_redDrakePalette;
uint16_t* s_rebirthPalettes;
uint16_t* s_rebirthBallPalettes;

namespace {

// Takes the pointer by reference so that its owner ends up null and a repeated release frees
// nothing twice.
void freeBlock(uint16_t*& block) {
    std::free(block);
    block = nullptr;
}

constexpr int kEffectDataTitleText = 39;
constexpr int kEffectDataFormatText = 136;
constexpr int kRebirthBlockBytes = kRebirthPaletteCount * kPaletteBytes;
static_assert(kRebirthBlockBytes == 2560);

bool readPaletteFile(const char* relative, uint16_t* out) {
    uint8_t bytes[kPaletteBytes];
    if (!readExactFile(relative, bytes, sizeof bytes)) return false;
    for (int i = 0; i < kPaletteEntries; ++i) out[i] = readU16LE(bytes + 2 * i);
    return true;
}

// Guild marks and the red drake read their palettes without the effect bank's padding.
bool loadGuildMarkPalettes() {
    static const char* const kFiles[2] = {"data/interface/game/guild_mark_palette.plt",
                                          "data/interface/game/guild_mark_base_color.plt"};
    uint16_t* const targets[2] = {s_guildMarkPalette, s_guildMarkBaseColors};
    for (int i = 0; i < 2; ++i) {
        if (!readPaletteFile(kFiles[i], targets[i])) {
            showErrorMessage("data open error", "can not find folow file\n\n%s", kFiles[i]);
            return false;
        }
    }
    convertPalette565(s_guildMarkPalette, kPaletteEntries);
    convertPalette565(s_guildMarkBaseColors, kPaletteEntries);
    return true;
}

bool loadRedDrakePalette() {
    freeBlock(s_redDrakePalette);
    s_redDrakePalette = static_cast<uint16_t*>(std::malloc(kPaletteBytes));
    if (!s_redDrakePalette || !readPaletteFile("data/interface/game/red_drake.plt", s_redDrakePalette)) return false;
    convertPalette565(s_redDrakePalette, kPaletteEntries);
    return true;
}

// File n fills its block from entry (n - 1) * 256, so rebirth03.plt starts at entry 512. A file
// that fails midway leaves both blocks allocated; release or the next load frees them.
bool loadRebirthPalettes() {
    freeBlock(s_rebirthPalettes);
    freeBlock(s_rebirthBallPalettes);
    s_rebirthPalettes = static_cast<uint16_t*>(std::calloc(1, kRebirthBlockBytes));
    s_rebirthBallPalettes = static_cast<uint16_t*>(std::calloc(1, kRebirthBlockBytes));
    if (!s_rebirthPalettes || !s_rebirthBallPalettes) return false;
    for (int n = 1; n <= kRebirthPaletteCount; ++n) {
        char plain[64], ball[64];
        std::snprintf(plain, sizeof plain, "data/effects/rebirth%.2d.plt", n);
        std::snprintf(ball, sizeof ball, "data/effects/rebirth_ball_%.2d.plt", n);
        if (!readPaletteFile(plain, s_rebirthPalettes + (n - 1) * kPaletteEntries) ||
            !readPaletteFile(ball, s_rebirthBallPalettes + (n - 1) * kPaletteEntries)) {
            showErrorMessage("loading error!!", "can not find rebirth palette");
            return false;
        }
    }
    convertPalette565(s_rebirthPalettes, kRebirthPaletteCount * kPaletteEntries);
    convertPalette565(s_rebirthBallPalettes, kRebirthPaletteCount * kPaletteEntries);
    return true;
}

// The effect bank keeps 512 of every 1280 bytes. A size that is not a whole number of
// entries is refused; the count is the size's low 16 bits over 1280, as the bank counts it.
bool loadEffectPaletteBank(EffectSpriteTable& table) {
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(plat::nativePath(installFile("data/effects/effect.plt")), bytes)) return false;
    // The cast limits a bank to 51 palettes: 51 * 1280 = 65280 fits 16 bits, while 66560 bytes for
    // 52 wraps to 1024, gives count 0 and fails the comparison below. An empty file passes with
    // count 0.
    const int count = static_cast<uint16_t>(bytes.size()) / kEffectPaletteStride;
    if (bytes.size() != static_cast<size_t>(count) * kEffectPaletteStride) return false;
    // The old bank is dropped only once the new size is accepted. The count goes to 0 with it, so
    // a failed malloc does not leave a count without a block.
    freeBlock(table.m_paletteBank);
    table.m_paletteCount = 0;
    // The extra byte keeps the request above zero for an empty bank, where malloc(0) may return
    // null and look like a failure.
    table.m_paletteBank = static_cast<uint16_t*>(std::malloc(static_cast<size_t>(count) * kPaletteBytes + 1));
    if (!table.m_paletteBank) return false;
    // Palette 2, for example, is read from byte 2560 and stored from entry 512.
    for (int p = 0; p < count; ++p)
        for (int i = 0; i < kPaletteEntries; ++i)
            table.m_paletteBank[p * kPaletteEntries + i] = readU16LE(&bytes[p * kEffectPaletteStride + 2 * i]);
    table.m_paletteCount = static_cast<uint16_t>(count);
    convertPalette565(table.m_paletteBank, count * kPaletteEntries);
    return true;
}

// The objects are deleted through the base pointer, which requires a virtual destructor in
// cANM_BASE.
void deleteEffects() {
    for (cANM_BASE*& s : s_effectSprites) {
        delete s;
        s = nullptr;
    }
}

}  // namespace

// Fields are copied while the checks run, so after a refusal out may hold a new header and some
// new entries while out.count keeps its old value.
bool parseEffectData(const uint8_t* data, size_t size, EffectDataFile& out, const char** reason) {
    auto refuse = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (size < static_cast<size_t>(kEffectFileHeadSize)) return refuse("the header is short");
    std::memcpy(out.header, data + 4, kEffectHeaderSize);
    const int32_t count = readI32LE(out.header);
    if (count < 0 || count > kMaxEffectCount) return refuse("the effect count is outside the table");
    // The subtraction cannot wrap, because a size below the head was refused above. Three entries
    // need 2960 + 3 * 98 = 3254 bytes; extra bytes at the end are accepted.
    if ((size - kEffectFileHeadSize) / kEffectEntrySize < static_cast<size_t>(count))
        return refuse("an entry leaves the file");
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = data + kEffectFileHeadSize + static_cast<size_t>(i) * kEffectEntrySize;
        EffectEntry& e = out.entries[i];
        // A name may fill its whole field in the file without a terminator, so the array has one
        // more byte for the zero.
        std::memcpy(e.name, p, kEffectNameSize);
        e.name[kEffectNameSize] = '\0';
        std::memcpy(e.fileName, p + kEffectNameSize, kEffectFileNameSize);
        e.fileName[kEffectFileNameSize] = '\0';
        e.kind = readU16LE(p + kEffectNameSize + kEffectFileNameSize);
        if (e.kind != kEffectKindStream && e.kind != kEffectKindWhole) return refuse("an entry's kind is not 0 or 1");
    }
    out.count = count;
    return true;
}

uint16_t effectIndexSlot(const uint8_t* header, int offset) {
    if (offset < 0 || offset + 2 > kEffectHeaderSize) return 0xffff;
    return readU16LE(header + offset);
}

// Reads "data/effect_data.dat" into a parsed table; shows the box of the missing file.
bool readEffectDataFile(EffectDataFile& out) {
    std::vector<uint8_t> bytes;
    const char* reason = nullptr;
    if (!plat::readWholeFile(plat::nativePath(installFile("data/effect_data.dat")), bytes)) {
        showEffectDataBox("data/effect_data.dat");
        return false;
    }
    if (!parseEffectData(bytes.data(), bytes.size(), out, &reason)) {
        writeLog("data/effect_data.dat refused: %s", reason);
        return false;
    }
    return true;
}

void showEffectDataBox(const char* file) {
    char title[256], text[1024];
    formatMessage(title, sizeof title, kEffectDataTitleText, "");
    formatMessage(text, sizeof text, kEffectDataFormatText, "s", file);
    // The text contains a file name, so it is passed as an argument; as the format itself, a
    // percent sign in it would be read as a conversion.
    showErrorMessage(title, "%s", text);
}

void appendEffectError(const char* fileName) {
    cFILE log;
    if (!log.Open(installFile("data/Effects/effect_load_error.log").c_str(), "ab")) return;
    log.Printf("cannot load effect file : %s\n", fileName);
}

int EffectSpriteTable::loadEffects(cNUX* archive, cMCU* arena) {
    // The structure takes about 146 KB, a heavy load for a thread's stack. Being static, it is
    // shared by all calls, which must not overlap.
    static EffectDataFile file;
    // Reading comes before deleteEffects, so a missing or refused file leaves the current effects
    // in place.
    if (!readEffectDataFile(file)) return 0;
    deleteEffects();
    std::memcpy(m_header, file.header, kEffectHeaderSize);
    const std::string folder = installFile("data/Effects");
    for (int i = 0; i < file.count; ++i) {
        const EffectEntry& e = file.entries[i];
        cANM_BASE* sprite = nullptr;
        if (e.kind == kEffectKindStream) sprite = new (std::nothrow) cANMQ;
        else sprite = new (std::nothrow) cANM;
        if (!sprite) return 0;
        // The slot is filled before loading, so an effect whose file fails still has a non-null
        // object in the table. Such a failure is only logged; a failed allocation ends the load
        // with 0.
        s_effectSprites[i] = sprite;
        std::string path;
        const bool loaded = !s_effectUnloadable[i] && plat::joinInside(folder, e.fileName, path) &&
                            sprite->Load(path.c_str(), 1, archive, e.kind == kEffectKindWhole ? arena : nullptr);
        if (!loaded) appendEffectError(e.fileName);
        publishLoadProgress();
    }
    return 1;
}

cANM_BASE* EffectSpriteTable::getSprite(int effect) const {
    if (effect < 0 || effect >= effectCount()) return nullptr;
    return s_effectSprites[effect];
}

// Clamps the raw header value because it bounds the index into s_effectSprites: -5 gives 0 and
// 2000 gives 1433.
int EffectSpriteTable::effectCount() const {
    const int32_t count = readI32LE(m_header);
    return count < 0 ? 0 : count > kMaxEffectCount ? kMaxEffectCount : count;
}

int EffectSpriteTable::loadSprites(cNUX* archive, cMCU* arena) {
    createHeroBodyObjects();
    if (!loadInterfaceSprites(archive, arena, InterfaceGroup::BeforePalettes)) return 0;
    if (!loadGuildMarkPalettes()) return 0;
    if (!loadInterfaceSprites(archive, arena, InterfaceGroup::AfterPalettes)) return 0;
    if (!loadEffects(archive, arena) || !loadHeroBodies(archive, arena) || !loadMonsterAndNpcBodies(archive, arena))
        return 0;
    if (!loadRedDrakePalette()) return 0;
    if (!loadRebirthPalettes()) return 0;
    loadBodyPalettesStep();
    if (!loadEffectPaletteBank(*this)) return 0;
    loadEquipmentSprites();
    return 1;
}

// m_header stays as it is, so effectCount keeps its value while getSprite returns null from the
// emptied slots.
void EffectSpriteTable::release() {
    releaseInterfaceSprites();
    deleteEffects();
    releaseEquipmentSprites();
    releaseBodies(m_lowMemory != 0);
    freeBlock(m_paletteBank);
    m_paletteCount = 0;
    freeBlock(s_redDrakePalette);
    freeBlock(s_rebirthPalettes);
    freeBlock(s_rebirthBallPalettes);
}

void resetSpriteRegistry() {
    s_effectSpriteTable.release();
    // This must follow release: the fresh object's null m_paletteBank would overwrite the pointer
    // to a block not yet freed, and release still needs the old m_lowMemory.
    s_effectSpriteTable = EffectSpriteTable{};
    std::memset(s_effectUnloadable, 0, sizeof s_effectUnloadable);
    std::memset(s_guildMarkPalette, 0, sizeof s_guildMarkPalette);
    std::memset(s_guildMarkBaseColors, 0, sizeof s_guildMarkBaseColors);
    std::memset(s_guildMarkWorkPalette, 0, sizeof s_guildMarkWorkPalette);
    resetLoadProgress();
    constructSpriteRegistry();
}
