/*
 * Builds binary map files in memory through MapOut, which appends little-endian values and
 * scrambles the blocks that the format index wants scrambled. writeMapFile works front to back,
 * from the header and cell layers to the objects section; position words are reserved first and
 * patched once their target is reached. Scrambling uses a table code held outside MapOut, so
 * writeMapFile sets it before the first block and puts the old one back after the last. Count and
 * seek overrides change only the number written, not the records or the recorded section starts.
 */
#include "testkit/map_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "client/field/field_objects.h"
#include "engine/core/byte_order.h"
#include "engine/core/table_scramble.h"
#include "testkit/data_writers.h"
#include "testkit/tile_writer.h"

namespace testkit {

namespace {

// Filler between a position word and the place it names, so that a reader that does not
// seek reads the filler instead of the section.
constexpr uint8_t kGap[] = {0xee, 0xee, 0xee, 0xee, 0xee, 0xee};

// Output buffer tied to one format index. Places in it are passed round as offsets, since an
// append may reallocate the vector and leave pointers dangling.
class MapOut {
public:
    explicit MapOut(int format) : m_format(format) {}

    Bytes bytes;

    size_t pos() const { return bytes.size(); }
    // The source must not lie inside bytes, because the insert may move that storage.
    void raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    void raw(const Bytes& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    void u16(uint16_t v) {
        uint8_t b[2];
        writeU16LE(b, v);
        raw(b, 2);
    }
    void u32(uint32_t v) {
        uint8_t b[4];
        writeU32LE(b, v);
        raw(b, 4);
    }
    // A block that the reader descrambles from `from` on.
    void block(Bytes b, int from) {
        // Plain bytes go through the reader's own descrambling call, which relies on a second pass
        // undoing the first. With a from of 48, index 47 stays plain and 48 is scrambled.
        if (m_format >= from && !b.empty()) descrambleTableData(b.data(), b.size());
        raw(b);
    }
    void u32Block(uint32_t v, int from) {
        Bytes b(4);
        writeU32LE(b.data(), v);
        block(std::move(b), from);
    }
    // The four bytes must exist already; nothing grows here.
    void patchU32(size_t at, uint32_t v) { writeU32LE(bytes.data() + at, v); }
    // A position word to be filled once the place it names is known.
    size_t reserveU32() {
        const size_t at = pos();
        u32(0);
        return at;
    }

    int format() const { return m_format; }

private:
    int m_format;
};

// Fills a fixed field: short text is padded with zeros, long text is cut, and text of exactly the
// field's size has no terminator.
void putText(uint8_t* at, size_t size, const std::string& text) {
    std::memset(at, 0, size);
    std::memcpy(at, text.data(), std::min(text.size(), size));
}

void writeRecord32(MapOut& out, const MapEventRecord& r) {
    Bytes rec = r.record;
    rec.resize(32, 0);
    const uint32_t word = readU32LE(rec.data() + 28);
    // Bits 15 and up survive: 0x80000005 with 3 trailing bytes becomes 0x80000003. This has to
    // precede the block call, which scrambles the word with the rest of the record.
    writeU32LE(rec.data() + 28, (word & ~0x7fffu) | (static_cast<uint32_t>(r.trailing.size()) & 0x7fff));
    out.block(std::move(rec), 49);
    out.raw(r.trailing);
}

void writeItem(MapOut& out, const MapEventItem& item) {
    const int j = out.format();
    // Even the shortest head has room for the three counts at 4, 6 and 8.
    const size_t headSize = j < 20 ? 10 : j < 26 ? 12 : 16;
    Bytes head = item.head;
    head.resize(headSize, 0);
    // The head counts recordsB before recordsA, yet the A records are written first.
    writeU16LE(head.data() + 4, static_cast<uint16_t>(item.recordsB.size()));
    writeU16LE(head.data() + 6, static_cast<uint16_t>(item.recordsA.size()));
    writeU16LE(head.data() + 8, static_cast<uint16_t>(item.block.size()));
    // Only the 16-byte heads are ever scrambled (from 49, where every head has 16 bytes).
    out.block(std::move(head), 49);
    out.raw(item.block);
    for (const MapEventRecord& r : item.recordsA) writeRecord32(out, r);
    for (const MapEventRecord& r : item.recordsB) writeRecord32(out, r);
}

void writeEvent(MapOut& out, const MapEvent& e) {
    Bytes head = e.head;
    head.resize(12, 0);
    writeU16LE(head.data() + 2, static_cast<uint16_t>(e.block.size()));
    // Here too the orders differ: groups are counted before records, but the records go out first.
    writeU16LE(head.data() + 4, static_cast<uint16_t>(e.groups.size()));
    writeU16LE(head.data() + 6, static_cast<uint16_t>(e.records.size()));
    out.block(std::move(head), 49);
    out.raw(e.block);
    for (const MapEventRecord& r : e.records) writeRecord32(out, r);
    for (const MapEventGroup& g : e.groups) {
        out.u16(static_cast<uint16_t>(g.items.size()));
        out.u16(static_cast<uint16_t>(g.block.size()));
        out.raw(g.block);
        for (const MapEventItem& item : g.items) writeItem(out, item);
    }
}

void writeArea(MapOut& out, const MapArea& a) {
    Bytes rec(176, 0);
    writeI32LE(rec.data(), a.id);
    // The limit of 140 keeps long data out of the name, which starts at 4 + 140 = 144.
    if (!a.data.empty()) std::memcpy(rec.data() + 4, a.data.data(), std::min<size_t>(a.data.size(), 140));
    putText(rec.data() + 144, 32, a.name);
    out.block(std::move(rec), 48);
    out.u16(static_cast<uint16_t>(a.events.size()));
    // An area without events ends at its count; the four zero bytes come only when events follow.
    if (a.events.empty()) return;
    out.zeros(4);
    for (const MapEvent& e : a.events) writeEvent(out, e);
}

// Bytes of a map-object record that reach the file: 92 at index 27, 160 at 42 and 162 at 43, where
// the level word joins.
size_t recordSizeOf(int j) { return j < 28 ? 92 : j < 43 ? 160 : 162; }

// The result has cells * 2 bytes whatever the layer's length: missing cells become 0 and surplus
// ones are dropped, so the parts behind it keep their places.
Bytes layerBytes16(const std::vector<uint16_t>& layer, size_t cells) {
    Bytes b(cells * 2, 0);
    for (size_t i = 0; i < cells && i < layer.size(); ++i) writeU16LE(b.data() + i * 2, layer[i]);
    return b;
}

}  // namespace

Bytes writeObjectsSection(const MapObjectsSection& s) {
    // Nothing in this section goes through block, so the format index given here has no effect.
    MapOut out(0);
    auto attachment = [&out](const MapAttachment& a) {
        out.u16(a.image);
        out.u16(static_cast<uint16_t>(a.dx));
        out.u16(static_cast<uint16_t>(a.dy));
    };
    auto attachments = [&](const std::vector<MapAttachment>& list, size_t slots) {
        // Unused slots are written too, as image 0xffff with zero offsets, so a list takes slots *
        // 6 bytes.
        for (size_t i = 0; i < slots; ++i) attachment(i < list.size() ? list[i] : MapAttachment{});
    };
    out.u32(s.placementCount.value_or(static_cast<uint32_t>(s.placements.size())));
    // The three tables take 3 * 100 * 8 = 2400 bytes and stand between the placement count and the
    // placements.
    for (const std::vector<MapBand>* bands : {&s.groundBands, &s.sortedBands, &s.upperBands})
        for (size_t i = 0; i < 100; ++i) {
            const MapBand b = i < bands->size() ? (*bands)[i] : MapBand{};
            out.u32(static_cast<uint32_t>(b.y));
            out.u32(static_cast<uint32_t>(b.first));
        }
    for (const MapPlacement& p : s.placements) {
        out.u32(static_cast<uint32_t>(p.x));
        out.u32(static_cast<uint32_t>(p.y));
        out.u16(p.image);
        out.u16(p.spare);
    }
    out.u32(s.instanceCount.value_or(static_cast<uint32_t>(s.instances.size())));
    // An instance takes 64 bytes: 14 up to the image, 48 of attachments and 2 of shadow.
    for (const MapInstance& b : s.instances) {
        out.u16(b.slot);
        out.raw(kGap, 2);
        out.u16(b.x);
        out.raw(kGap, 2);
        out.u16(b.y);
        out.raw(kGap, 2);
        out.u16(b.image);
        attachments(b.attachments, 8);
        out.u16(b.shadow);
    }
    out.u32(s.buildingCount.value_or(static_cast<uint32_t>(s.buildings.size())));
    // A building takes 84 bytes: 20 up to the two counts, 40 of frames and 24 of attachments. The
    // counts do not alter that size, so an override leaves the next building in place.
    for (const MapBuildingPlacement& b : s.buildings) {
        out.u16(b.id);
        out.raw(kGap, 6);
        out.zeros(4);
        out.u16(b.image);
        out.u16(b.shadow);
        out.u16(b.frameCount.value_or(static_cast<uint16_t>(b.frames.size())));
        out.u16(b.attachmentCount.value_or(static_cast<uint16_t>(b.attachments.size())));
        for (size_t i = 0; i < 20; ++i) out.u16(i < b.frames.size() ? b.frames[i] : 0);
        attachments(b.attachments, 4);
    }
    if (s.cutAt && *s.cutAt < out.bytes.size()) out.bytes.resize(*s.cutAt);
    // The move is spelled out because a member of a local object would otherwise be copied on
    // return.
    return std::move(out.bytes);
}

Bytes writeObjectCounts(const std::vector<ObjectSetFileCounts>& sets) {
    Bytes out(1200, 0);
    for (const ObjectSetFileCounts& c : sets) {
        // Set 3 has its 12 bytes at 36; a number outside 0..99 would fall outside the 1200 bytes.
        // Of two entries for one set the later wins.
        if (c.set < 0 || c.set >= 100) continue;
        uint8_t* p = out.data() + c.set * 12;
        writeI32LE(p, c.objects);
        writeI32LE(p + 4, c.fieldObjects);
        writeI32LE(p + 8, c.buildings);
    }
    return out;
}

void makeMapSetFolders(const std::string& root, const std::string& setName) {
    // Missing parents are made as well, among them the folder that takes the tile file.
    for (const char* kind : {"Objects", "Buildings"})
        std::filesystem::create_directories(std::filesystem::path(root) / "data" / "mapset" / setName / kind);
    // A tile file the test wrote itself is kept.
    if (std::filesystem::exists(std::filesystem::path(root) / "data" / "mapset" / setName / "tile.mpr")) return;
    TileFile tiles;
    tiles.tiles = {framedTile(0x2A85, 0x1D43), framedTile(0x3A09, 0x1D43)};
    writeTileFileAt(root, setName, tiles);
}

std::string mapHeaderText(int formatIndex) {
    char text[64];
    // The tens give the major number less one, the units the minor: 29 becomes 3.9.
    std::snprintf(text, sizeof text, "Dusk Vale Scenario File %d.%d beta", formatIndex / 10 + 1, formatIndex % 10);
    return text;
}

Bytes writeMapFile(const MapFile& map, MapFileLayout* layout) {
    const int j = map.formatIndex;
    const int savedCode = getTableCode();
    // Must come before the first block call. Indexes 48 to 50 scramble as well, with the code -1.
    setTableCode(j >= 51 ? static_cast<int32_t>(map.tableCode) : -1);
    MapOut out(j);
    MapFileLayout where;

    out.u32(map.firstWord);
    // Filled after the map objects are out, when the start of the texts is known.
    const size_t textBaseAt = out.reserveU32();
    Bytes headerText(60, 0);
    putText(headerText.data(), 60, map.headerText ? *map.headerText : mapHeaderText(j));
    out.raw(headerText);

    Bytes header(200, 0);
    writeI32LE(header.data() + 0, map.width);
    writeI32LE(header.data() + 4, map.height);
    putText(header.data() + 8, 64, map.name);
    writeI32LE(header.data() + 72, map.mapSet);
    writeU32LE(header.data() + 76, map.mapFlags);
    writeI32LE(header.data() + 80, map.mapNumber);
    writeU16LE(header.data() + 84, map.music);
    writeU16LE(header.data() + 146, map.weather);
    for (int i = 0; i < 6; ++i) writeI16LE(header.data() + 148 + 2 * i, map.resistance[i]);
    if (!map.headerTail.empty()) std::memcpy(header.data() + 160, map.headerTail.data(), std::min<size_t>(40, map.headerTail.size()));
    // Building the header at full size and cutting it here spares the writes above a format check;
    // below index 30 the tail is dropped.
    header.resize(j >= 30 ? 200 : 160);
    out.raw(header);
    if (j >= 51) out.u32(map.tableCode);
    out.zeros(4);

    // A width or height of zero or less gives no cells, though the header keeps the given numbers.
    // The default 4 x 4 gives 16 cells: 32 bytes for each 16-bit layer and 16 for the block layer.
    const size_t cells = map.width > 0 && map.height > 0 ? static_cast<size_t>(map.width) * map.height : 0;
    out.raw(layerBytes16(map.ground, cells));
    out.raw(layerBytes16(map.hiddenLayer, cells));
    out.raw(layerBytes16(map.objects, cells));
    if (j >= 29) {
        out.u32(map.doorCount.value_or(static_cast<uint32_t>(map.doors.size())));
        for (const MapDoor& d : map.doors) {
            out.u16(d.x);
            out.u16(d.y);
            out.u16(d.instance);
            out.u16(d.image);
        }
    }
    Bytes block(cells, 0);
    std::copy_n(map.block.begin(), std::min(cells, map.block.size()), block.begin());
    out.raw(block);

    size_t seekAt = out.reserveU32();
    out.raw(kGap, sizeof kGap);
    where.monsters = out.pos();
    out.patchU32(seekAt, map.monsterSeek.value_or(static_cast<uint32_t>(where.monsters)));
    out.u32Block(map.monsterCount.value_or(static_cast<uint32_t>(map.monsters.size())), 48);
    out.block(layerBytes16(map.monsters, map.monsters.size()), 48);

    seekAt = out.reserveU32();
    out.raw(kGap, sizeof kGap);
    where.areas = out.pos();
    out.patchU32(seekAt, map.areaSeek.value_or(static_cast<uint32_t>(where.areas)));
    out.u32(0);
    out.u32Block(map.areaCount.value_or(static_cast<uint32_t>(map.areas.size())), 48);
    for (const MapArea& a : map.areas) writeArea(out, a);

    // The texts go into the stretch that the seek to the objects section steps over.
    Bytes texts;
    // Holds one position per map object, counted from the start of the texts, with -1 for no text.
    // A first text of 3 bytes takes 7 with its length word, so the next stands at 7. An empty text
    // still gets a position.
    std::vector<int64_t> textPositions;
    for (const MapObjectEntry& o : map.mapObjects) {
        if (!o.text) {
            textPositions.push_back(-1);
            continue;
        }
        textPositions.push_back(static_cast<int64_t>(texts.size()));
        uint8_t len[4];
        writeU32LE(len, static_cast<uint32_t>(o.text->size()));
        texts.insert(texts.end(), len, len + 4);
        texts.insert(texts.end(), o.text->begin(), o.text->end());
    }

    where.mapObjects = out.pos();
    out.u32Block(map.mapObjectCount.value_or(static_cast<uint32_t>(map.mapObjects.size())), 48);
    for (size_t i = 0; i < map.mapObjects.size(); ++i) {
        const MapObjectEntry& o = map.mapObjects[i];
        Bytes rec = o.record;
        // Sized for the level at 160 in every format; the later resize drops that word before
        // index 43.
        rec.resize(162, 0);
        writeU16LE(rec.data() + 0, o.slot);
        writeI32LE(rec.data() + 2, o.left);
        writeI32LE(rec.data() + 6, o.top);
        writeI32LE(rec.data() + 10, o.right);
        writeI32LE(rec.data() + 14, o.bottom);
        writeU16LE(rec.data() + 18, o.kind);
        putText(rec.data() + 26, 32, o.name);
        writeU16LE(rec.data() + 160, o.level);
        rec.resize(recordSizeOf(j));
        out.block(std::move(rec), 48);
        if (j >= 28) {
            const size_t at = out.reserveU32();
            out.raw(kGap, 2);
            // Names the place behind the two filler bytes, where the text position stands.
            out.patchU32(at, static_cast<uint32_t>(out.pos()));
        }
        const int64_t textPos = textPositions[i];
        // An object without text keeps 0xffffffff even when textPosition is set.
        out.u32(textPos < 0 ? 0xffffffffu : map.textPosition.value_or(static_cast<uint32_t>(textPos)));
    }

    seekAt = out.reserveU32();
    where.texts = out.pos();
    out.patchU32(textBaseAt, static_cast<uint32_t>(where.texts));
    out.raw(texts);
    out.raw(kGap, sizeof kGap);
    where.objectsSection = out.pos();
    out.patchU32(seekAt, map.objectsSeek.value_or(static_cast<uint32_t>(where.objectsSection)));
    // Raw bytes win over the structured section, and either goes out unscrambled.
    out.raw(map.objectsSection.empty() ? writeObjectsSection(map.objectSection) : map.objectsSection);

    restoreTableCode(savedCode);
    // Cutting comes last, so position words and layout starts still describe the uncut file and
    // may lie past its end; only the size is that of the cut file.
    if (map.cutAt && *map.cutAt < out.bytes.size()) out.bytes.resize(*map.cutAt);
    where.size = out.bytes.size();
    if (layout) *layout = where;
    return std::move(out.bytes);
}

std::string writeMapFileAt(const std::string& root, const std::string& title, const std::string& fileName,
                           const MapFile& map) {
    const std::string relative = "data/scenario/" + title + "/map/" + fileName;
    writeDataFile(root, relative, writeMapFile(map));
    // A set number without a name yields null and gets no folders, but the map file is written all
    // the same.
    if (const char* set = mapSetName(map.mapSet); set && map.setFolders) makeMapSetFolders(root, set);
    return root + "/" + relative;
}

}  // namespace testkit
