/*
 * Produces costume test data in three layers: the keyed costume file with its palette files, the
 * costume shop and wardrobe frames, and a small demo set written under a data root. The demo set
 * hangs together by position: costume i has record index i, the item template whose costume id is
 * i, and entry i of the body colours. Its palettes are deliberately stored in three file forms,
 * one per costume, so a reader meets all of them. Colours start as 15-bit values and are widened
 * to 565 for the forms that are not counted.
 */
#include "testkit/costume_writers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/key_material.h"
#include "engine/sprite/pixel_convert.h"
#include "testkit/actor_sprites.h"
#include "testkit/data_writers.h"
#include "testkit/hero_figures.h"
#include "testkit/item_writers.h"

namespace testkit {

namespace {

// Both are measured in the body, which follows a 16-byte file head, so the first record lies at
// file offset 988.
constexpr int kRecordSize = 2004, kFirstRecordAt = 972;

// Cuts a long name to the field and adds no terminator; a shorter one is ended by the zeros the
// body was created with.
void putName(uint8_t* field, const std::string& name, size_t size) {
    std::memcpy(field, name.data(), std::min(name.size(), size));
}

}  // namespace

Bytes costumeFile(const std::vector<CostumeFileRecord>& records, const CostumeFileOptions& o) {
    Bytes body(kFirstRecordAt + static_cast<size_t>(kRecordSize) * records.size(), 0);
    // The stated record size and count are header values only. The records are still laid out
    // every 2004 bytes and all of them are written, so a test can make the header disagree with
    // the contents.
    writeU32LE(body.data() + 24, static_cast<uint32_t>(o.recordSize));
    writeU32LE(body.data() + 28, static_cast<uint32_t>(o.storedCount >= 0 ? o.storedCount : static_cast<int>(records.size())));
    for (size_t k = 0; k < records.size(); ++k) {
        const CostumeFileRecord& r = records[k];
        uint8_t* p = body.data() + kFirstRecordAt + kRecordSize * k;
        writeU32LE(p + 0, r.index);
        writeU32LE(p + 4, r.type);
        writeU32LE(p + 8, r.series);
        writeU32LE(p + 20, r.enhancement);
        writeU32LE(p + 24, r.kept);
        putName(p + 160, r.text, 128);
        for (int n = 0; n < 6; ++n) putName(p + 288 + 64 * n, r.bodyNames[n], 64);
        for (int n = 0; n < 18; ++n) putName(p + 696 + 64 * n, r.partNames[n], 64);
    }
    // The cut comes before the key is applied, so the key runs over just the bytes that remain. A
    // negative value, or one not below the body's size, leaves the body whole; 0 leaves only the
    // file head.
    if (o.bodyCut >= 0 && static_cast<size_t>(o.bodyCut) < body.size()) body.resize(static_cast<size_t>(o.bodyCut));
    applyCostumeKey(o.seed, body.data(), body.size());
    // One buffer, the head written into its front: GCC 12 takes an append to a vector made
    // at a fixed size for a copy past its end.
    Bytes file(16 + body.size(), 0);
    std::memcpy(file.data(), "DVCOSTUME\0\0\0", 12);
    // The seed goes into the head, outside the keyed body, and must be the one given to
    // applyCostumeKey above.
    writeU32LE(file.data() + 12, static_cast<uint32_t>(o.seed));
    std::copy(body.begin(), body.end(), file.begin() + 16);
    return file;
}

// Writes every palette as a file of its own, then brings it to 1280 bytes, so palette k starts at
// 1280 * k and there is no leading count.
Bytes strided1280PltFile(const std::vector<Palette>& palettes) {
    Bytes out;
    for (const Palette& p : palettes) {
        Bytes one = legacyPltFile({p});
        one.resize(1280, 0);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

Frame makeCostumeList(int32_t balance, const std::vector<uint16_t>& items, int announced) {
    Frame f = makeFrame(0x12a0, static_cast<uint16_t>(12 + 2 * items.size()));
    writeU32LE(f.data() + 6, static_cast<uint32_t>(balance));
    // Unlike a negative value, an announced 0 is written as given, so a frame can claim an empty
    // list while still carrying items.
    writeU16LE(f.data() + 10, static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(items.size())));
    for (size_t i = 0; i < items.size(); ++i) writeU16LE(f.data() + 12 + 2 * i, items[i]);
    return f;
}

Frame makeCostumeBought(uint8_t result, int32_t balance, uint16_t value) {
    Frame f = makeFrame(0x12a1, 13);
    f[6] = result;
    // The one-byte result leaves the balance at odd offset 7 and the value at 11, with no padding
    // between them.
    writeU32LE(f.data() + 7, static_cast<uint32_t>(balance));
    writeU16LE(f.data() + 11, value);
    return f;
}

Frame makeCostumeBag(const CostumeBagContent& bag) {
    Frame f = makeFrame(0x12a2, 134);
    writeU16LE(f.data() + 6, bag.count);
    // Fills three parallel arrays of 30 slots: items at 8, first bytes at 68, second bytes at 98,
    // ending where the worn pair begins at 128. Slots past the end of a short vector get item
    // 0xffff and zero bytes; entries beyond 30 are dropped. The count at offset 6 is taken from
    // the bag as it stands, not from the items.
    for (int i = 0; i < 30; ++i) {
        writeU16LE(f.data() + 8 + 2 * i, i < static_cast<int>(bag.items.size()) ? bag.items[i] : 0xffff);
        f[68 + i] = i < static_cast<int>(bag.firstBytes.size()) ? bag.firstBytes[i] : 0;
        f[98 + i] = i < static_cast<int>(bag.secondBytes.size()) ? bag.secondBytes[i] : 0;
    }
    writeU16LE(f.data() + 128, bag.worn[0]);
    writeU16LE(f.data() + 130, bag.worn[1]);
    f[132] = bag.wornSlot[0];
    f[133] = bag.wornSlot[1];
    return f;
}

Frame makeCostumeWear(uint8_t result, uint8_t index, uint16_t item, uint8_t slotByte) {
    Frame f = makeFrame(0x12a3, 13);
    f[6] = result;
    f[7] = index;
    writeU16LE(f.data() + 8, item);
    f[12] = slotByte;
    return f;
}

// ---- The demo costumes ----

std::vector<CostumeFileRecord> demoCostumeRecords() {
    CostumeFileRecord coat;
    coat.index = 0;
    coat.series = 1;
    coat.enhancement = 2;
    coat.text = "Harbor Coat";
    // The names set in these records have to match the files written under data/cosbody/ and
    // data/cosequipment/ below.
    coat.bodyNames[0] = "cos_coat_ch.sad";
    CostumeFileRecord guard;
    guard.index = 1;
    guard.series = 10;
    guard.enhancement = 5;
    guard.text = "Night Guard";
    guard.bodyNames[0] = "cos_guard_ch.sad";
    guard.partNames[0] = "cos_guard_mw.sad";  // part kind 5: a weapon piece
    CostumeFileRecord gale;
    gale.index = 2;
    gale.type = 5;
    gale.series = 14;
    gale.text = "Gale Wings";
    gale.bodyNames[0] = "cos_gale_ch.sad";
    return {coat, guard, gale};
}

std::vector<DemoCostumeTemplate> demoCostumeTemplates() {
    // Names and descriptions follow the order of demoCostumeRecords. Raising kDemoCostumeCount
    // requires a string here for the new costume, since array entries left out would be null
    // pointers.
    static const char* const kNames[kDemoCostumeCount] = {"Harbor Coat", "Night Guard", "Gale Wings"};
    static const char* const kDescriptions[kDemoCostumeCount] = {
        "Oilcloth against the sea spray.", "Black plate with a silver trim.", "Feathers that never touch the ground."};
    std::vector<DemoCostumeTemplate> out;
    for (int i = 0; i < kDemoCostumeCount; ++i) {
        const uint16_t index = static_cast<uint16_t>(kDemoCostumeFirstTemplate + i);
        ItemTemplate t = itemTemplate({.id = index, .name = kNames[i], .itemClass = 59, .jobMask = 0x3ffffff});
        // Ties the item to its costume: template kDemoCostumeFirstTemplate + 1 carries costume id
        // 1, the record of Night Guard.
        t.setU16(kTplCostumeId, static_cast<uint16_t>(i));
        out.push_back({index, t, kDescriptions[i]});
    }
    return out;
}

namespace {

// The palettes of a counted palette file, in its 15-bit colours.
std::vector<Palette> countedPalettes(const Bytes& file) {
    std::vector<Palette> out;
    // Skips the 2-byte count without reading it and goes by length: a 1538-byte file gives
    // palettes at 2, 514 and 1026. A trailing piece under 512 bytes is ignored.
    for (size_t at = 2; at + 512 <= file.size(); at += 512) {
        Palette p(256, 0);
        for (int i = 0; i < 256; ++i) p[i] = readU16LE(file.data() + at + 2 * i);
        out.push_back(p);
    }
    return out;
}

// Takes its argument by value, so the caller's palettes keep their 15-bit colours.
std::vector<Palette> widened(std::vector<Palette> palettes) {
    for (Palette& p : palettes)
        for (uint16_t& c : p) c = rgb555To565(c);
    return palettes;
}

// Hero figures in the costumes' colours, with palettes in the three forms.
void writeFigureCostumes(const std::string& root) {
    const std::string bodies = "data/cosbody/", parts = "data/cosequipment/";
    const char* const names[kDemoCostumeCount] = {"cos_coat_ch", "cos_guard_ch", "cos_gale_ch"};
    for (int i = 0; i < kDemoCostumeCount; ++i) {
        HeroLook look = heroLookOfJob(i * 2);
        look.body = kDemoCostumeBodyColours[i];
        // Halves the three 5-bit channels at once; the mask drops the bit each channel would shift
        // into the one below. White, 0x7FFF, becomes 0x3DEF, or 15 in every channel.
        look.bodyDark = static_cast<uint16_t>((look.body >> 1) & 0x3DEF);
        writeDataFile(root, bodies + names[i] + ".sad", heroFigureFile(look));
        const Bytes counted = heroPaletteFile(look, i == 0 ? 3 : i == 1 ? 2 : 1);
        // The first costume keeps the counted file as it is, in 15-bit colours. The other two are
        // unpacked, widened and stored again, at a 1280-byte stride and in the legacy form.
        if (i == 0) writeDataFile(root, bodies + names[i] + ".plt", counted);
        else if (i == 1) writeDataFile(root, bodies + names[i] + ".plt", strided1280PltFile(widened(countedPalettes(counted))));
        else writeDataFile(root, bodies + names[i] + ".plt", legacyPltFile(widened(countedPalettes(counted))));
    }
    Palette white(256, 0);
    white[1] = rgb555To565(0x7FFF);
    Palette green = white;
    green[1] = rgb555To565(0x03E0);
    Palette wing = white;
    wing[1] = rgb555To565(kDemoWingColour);
    const ActorSpriteSizes sizes{.bodyWidth = 20, .bodyHeight = 60, .equipmentWidth = 16, .equipmentHeight = 24};
    writeDataFile(root, parts + "cos_guard_mw.sad", actorEquipmentFile(sizes, true, 0x7FFF));
    writeDataFile(root, parts + "cos_guard_mw.plt", legacyPltFile({white, green}));
    for (const bool right : {false, true}) {
        const std::string name = right ? "10_WG_R" : "10_WG_L";
        writeDataFile(root, parts + name + ".sad", actorEquipmentFile(sizes, right, kDemoWingColour));
        writeDataFile(root, parts + name + ".plt", legacyPltFile({wing}));
    }
}

}  // namespace

// Both branches write the same record file and the same sprite and palette paths, so the records
// fit either look; only the drawings, sizes and colours behind them differ.
void writeDemoCostumes(const std::string& root, bool figures) {
    if (figures) {
        writeDataFile(root, "data/costume.dat", costumeFile(demoCostumeRecords()));
        writeFigureCostumes(root);
        return;
    }
    writeDataFile(root, "data/costume.dat", costumeFile(demoCostumeRecords()));
    const ActorSpriteSizes sizes{.bodyWidth = 20, .bodyHeight = 30};
    // Sets entry 1 alone and leaves the rest 0. Pass wide as false for the counted file, which
    // holds 15-bit colours, and true for the strided and legacy ones.
    auto palette = [](uint16_t colour555, bool wide) {
        Palette p(256, 0);
        p[1] = wide ? rgb555To565(colour555) : colour555;
        return p;
    };
    auto shade = [](uint16_t c) { return static_cast<uint16_t>((c >> 1) & 0x3DEF); };
    const std::string bodies = "data/cosbody/", parts = "data/cosequipment/";
    const uint16_t* c = kDemoCostumeBodyColours;
    writeDataFile(root, bodies + "cos_coat_ch.sad", actorBodyFile(sizes));
    // Three palettes after a 2-byte header, in 15-bit colours.
    writeDataFile(root, bodies + "cos_coat_ch.plt",
                  countedPltFile({palette(c[0], false), palette(shade(c[0]), false), palette(0x7FFF, false)}));
    writeDataFile(root, bodies + "cos_guard_ch.sad", actorBodyFile(sizes));
    writeDataFile(root, bodies + "cos_guard_ch.plt", strided1280PltFile({palette(c[1], true), palette(shade(c[1]), true)}));
    writeDataFile(root, parts + "cos_guard_mw.sad", actorEquipmentFile(sizes, true, 0x7FFF));
    writeDataFile(root, parts + "cos_guard_mw.plt", legacyPltFile({palette(0x7FFF, true), palette(0x03E0, true)}));
    writeDataFile(root, bodies + "cos_gale_ch.sad", actorBodyFile(sizes));
    writeDataFile(root, bodies + "cos_gale_ch.plt", legacyPltFile({palette(c[2], true)}));
    for (const bool right : {false, true}) {
        const std::string name = right ? "10_WG_R" : "10_WG_L";
        writeDataFile(root, parts + name + ".sad", actorEquipmentFile(sizes, right, kDemoWingColour));
        writeDataFile(root, parts + name + ".plt", legacyPltFile({palette(kDemoWingColour, true)}));
    }
}

}  // namespace testkit
