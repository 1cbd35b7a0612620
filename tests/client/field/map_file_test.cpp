// The map file: what each format index carries, the gates of scrambling and record sizes,
// the refusals of files beyond the container's tables, and names from the server that
// would leave the scenario's map folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/app/client_config.h"
#include "client/data/job_table.h"
#include "client/data/language_table.h"
#include "client/data/map_monster_preload.h"
#include "client/data/sprite_registry.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/net/messages/login_messages.h"
#include "client/state/hero.h"
#include "client/state/view_switches.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/nux.h"
#include "engine/core/table_scramble.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"
#include "testkit/map_writer.h"
#include "testkit/nux_writer.h"
#include "testkit/temp_dir.h"

namespace {

// Names the scenario folder that the writer fills and the loader searches, so both sides have to
// use the same title.
constexpr char kTitle[] = "Dusk Vale";

// Looks for the text inside each record kept since the last resetTextLogs and skips null records.
// A check that something was not logged therefore needs a reset first, or a line from an earlier
// load would answer it.
bool logHas(const std::string& part) {
    for (int i = 0; i < logRecordCount(); ++i)
        if (const char* r = getLogRecord(i); r && std::strstr(r, part.c_str())) return true;
    return false;
}

// The first 32 bytes are the fixed part of the record and the second buffer is its variable tail.
// The tail has its own fill byte, 0x5a, so the two parts differ in a dump.
testkit::MapEventRecord record32(uint8_t fill, size_t trailing) {
    return {testkit::Bytes(32, fill), testkit::Bytes(trailing, 0x5a)};
}

// An event with a block, records with trailing bytes and a group of two items, so that
// every length the reader steps over is in play.
testkit::MapEvent richEvent() {
    testkit::MapEvent e;
    e.block = testkit::Bytes(7, 0x11);
    e.records = {record32(0x21, 3), record32(0x22, 0)};
    testkit::MapEventItem a;
    a.block = testkit::Bytes(5, 0x31);
    a.recordsA = {record32(0x41, 2)};
    a.recordsB = {record32(0x42, 1), record32(0x43, 0)};
    testkit::MapEventItem b;
    // This item has no block and no second record list, so zero lengths are stepped over as well
    // as filled ones.
    b.recordsA = {record32(0x44, 9)};
    testkit::MapEventGroup g;
    g.block = testkit::Bytes(3, 0x51);
    g.items = {a, b};
    // The second group is empty, which puts a group without block or items at the end of the
    // event.
    e.groups = {g, testkit::MapEventGroup{}};
    return e;
}

// Builds a valid map whose values differ from field to field, so that a reader that slips by a few
// bytes shows up in the checks. Cases change single fields of the copy they get. The highest ids
// used here, area 2047 and object slot 511, are the last ones accepted: the refusal cases use 2048
// and 512.
testkit::MapFile sampleMap(int format) {
    testkit::MapFile m;
    m.formatIndex = format;
    m.tableCode = 1;
    m.width = 6;
    m.height = 5;
    m.name = "Plain Name";
    m.mapSet = 19;
    m.mapFlags = (1u << 21) | (1u << 6);
    m.mapNumber = 777;  // the file name's number wins
    m.music = 12;
    m.weather = 2;
    m.resistance[0] = 15;
    m.resistance[5] = 200;
    // Only the formats with the long header deliver these bytes to headerBytesB; for the others
    // the format test expects zeros there.
    m.headerTail = testkit::Bytes(40, 0x7c);
    // One entry per cell of the 6 x 5 map. Ground runs from 100 to 129, objects stand on every
    // third cell (cell 3 holds 0x4003), and cells 0, 7, 14, 21 and 28 are blocked. The hidden
    // layer's constant matches no value expected of the other layers, so mixing it up with one of
    // them would be noticed.
    for (int i = 0; i < 30; ++i) {
        m.ground.push_back(static_cast<uint16_t>(100 + i));
        m.hiddenLayer.push_back(0xdead);
        m.objects.push_back(static_cast<uint16_t>(i % 3 == 0 ? 0x4000 + i : 0));
        m.block.push_back(i % 7 == 0 ? 1 : 0);
    }
    // Each door starts with its x and y. The second stands at (5, 4), which is cell 5 + 4 * 6 =
    // 29, the last one of the map.
    m.doors = {{2, 3, 40, 501}, {5, 4, 41, 502}};
    m.monsters = {201, 202, 203};
    testkit::MapArea first{7, "Quay", testkit::Bytes(140, 0x66), {richEvent(), testkit::MapEvent{}}};
    // An area without data bytes or events follows a full one, so the reader has to find the right
    // start after both kinds.
    testkit::MapArea second{2047, "Far End", {}, {}};
    m.areas = {first, second};
    testkit::MapObjectEntry door;
    door.slot = 3;
    door.kind = 2;
    door.left = 64;
    door.top = 96;
    door.right = 192;
    door.bottom = 160;
    door.name = "Gate";
    testkit::MapObjectEntry area;
    area.slot = 511;
    area.kind = 12;
    area.name = "Event";
    // Only this object carries a text. The door before it has none, which lets the tests tell a
    // record with text from one without.
    area.text = "hello text";
    m.mapObjects = {door, area};
    return m;
}

// Gives each test its own install folder and a clean set of the globals the loader reads and
// fills. The loader works on s_field and the global tables, so state left by one test would
// otherwise decide the result of the next.
class MapFile : public ::testing::Test {
protected:
    void SetUp() override {
        resetTextLogs();
        resetErrorBox();
        resetField();
        resetMapIdModeList();
        resetLanguageTable();
        resetJob2Table();
        resetTableCode();
        s_worldValue = 0;
        // The start folder and the title must both be set before a load, because the loader builds
        // the path of the map folder from them.
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "%s", kTitle);
    }
    void TearDown() override {
        resetField();
        resetLanguageTable();
        resetJob2Table();
        resetTableCode();
        // An empty title means that no scenario is loaded, which is the state other tests expect
        // to start from.
        s_scenarioTitle[0] = 0;
        s_worldValue = 0;
    }
    // Writes the map under the scenario's folder and loads it straight away by its bare name. The
    // result is 1 for a loaded map and 0 for a refused one. Writing again under the same name
    // replaces the file, which the level and name tests rely on.
    int load(const std::string& name, const testkit::MapFile& m) {
        testkit::writeMapFileAt(dir.path(), kTitle, name, m);
        return s_field.loadMap(name.c_str());
    }
    // Probes the very slots that sampleMap fills: area 7, object slot 3, ground cell 0 and the
    // first monster. A loader that refused a file but kept data from the map before it would fail
    // here. With no cells at all, position (0, 0) has to count as blocked.
    static void expectEmptyMap() {
        EXPECT_EQ(s_field.width, 0);
        EXPECT_EQ(s_field.height, 0);
        EXPECT_EQ(s_field.pixelWidth, 0);
        EXPECT_EQ(s_field.doorCount, 0);
        EXPECT_EQ(s_field.areaCount, 0);
        EXPECT_EQ(s_field.mapObjectCount, 0);
        EXPECT_EQ(s_field.areas[7].id, -1);
        EXPECT_EQ(s_field.mapObjectRecords[3].slot, kNoMapSlot);
        EXPECT_EQ(s_field.groundLayer[0], 0);
        EXPECT_EQ(g_job2Table.monsterCount, 0u);
        EXPECT_EQ(g_job2Table.monsters[0], 0xffff);
        EXPECT_TRUE(s_field.isCellBlocked(0, 0));
    }
    testkit::TempDir dir;
};

TEST_F(MapFile, EachFormatIndexReadsItsFieldsAndGates) {
    struct Case {
        int format;
        bool doors, longHeader, levelled;
    };
    // 3.0 is index 20 (12-byte item heads, nothing scrambled); 2.9 the last with 10-byte
    // heads; 48 scrambles records but not events; 51 carries its table code.
    for (const Case c : {Case{19, false, false, false}, Case{20, false, false, false}, Case{29, true, false, false},
                         Case{43, true, true, true}, Case{48, true, true, true}, Case{51, true, true, true},
                         Case{99, true, true, true}}) {
        SCOPED_TRACE(c.format);
        resetField();
        s_worldValue = 0;
        testkit::MapFile m = sampleMap(c.format);
        // The door is placed when its level is not above s_worldValue, so 0 against 0 keeps it in
        // for the formats that carry levels.
        m.mapObjects[0].level = 0;
        ASSERT_EQ(load("[12]sample.rmd", m), 1);
        EXPECT_EQ(s_field.formatIndex, c.format);
        EXPECT_STREQ(s_field.fileName, "[12]sample.rmd");
        // The number in the brackets of the file name replaces the 777 stored in the header.
        EXPECT_EQ(s_field.mapNumber, 12);
        EXPECT_EQ(s_field.width, 6);
        EXPECT_EQ(s_field.height, 5);
        EXPECT_STREQ(s_field.name, "Plain Name");
        EXPECT_EQ(s_field.mapFlags, m.mapFlags);
        EXPECT_EQ(s_field.musicNumber, 12);
        EXPECT_EQ(s_field.weatherBits, 2);
        EXPECT_EQ(s_field.resistanceShift[5], 200);
        EXPECT_EQ(s_field.headerBytesB[0], c.longHeader ? 0x7c : 0);
        EXPECT_EQ(s_field.bigSetFlag, 1);
        EXPECT_EQ(s_field.objects.objectStateMode, 1);
        // A cell covers 64 x 32 pixels, so this map measures 384 x 160.
        EXPECT_EQ(s_field.pixelWidth, 6 * 64);
        EXPECT_EQ(s_field.pixelHeight, 5 * 32);
        EXPECT_EQ(s_field.groundLayer[29], 129);
        EXPECT_EQ(s_field.objectLayer[3], 0x4003);
        EXPECT_EQ(s_field.blockLayer[7], 1);
        EXPECT_EQ(s_field.blockLayer[8], 0);
        EXPECT_EQ(s_field.doorCount, c.doors ? 2 : 0);
        if (c.doors) {
            EXPECT_EQ(s_field.doors[1].cell, 5 + 4 * 6);
            EXPECT_EQ(s_field.doors[1].image, 502);
        }
        EXPECT_EQ(g_job2Table.monsterCount, 3u);
        EXPECT_EQ(g_job2Table.monsters[2], 203);
        // The entry after the last monster must hold the 0xffff filler, not a leftover of the
        // file's next bytes.
        EXPECT_EQ(g_job2Table.monsters[3], 0xffff);
        EXPECT_EQ(s_field.areaCount, 2);
        EXPECT_EQ(s_field.areaIds[0], 7);
        EXPECT_EQ(s_field.areaIds[1], 2047);
        EXPECT_STREQ(s_field.areas[7].name, "Quay");
        EXPECT_EQ(s_field.areas[7].data[139], 0x66);
        EXPECT_STREQ(s_field.areas[2047].name, "Far End");
        EXPECT_EQ(s_field.areas[8].id, -1);
        EXPECT_EQ(s_field.mapObjectCount, 2);
        const MapObjectFileRecord& door = s_field.mapObjectRecords[3];
        EXPECT_EQ(door.slot, 3);
        // The raw record keeps the file's little-endian layout: the bottom edge at byte 14, the
        // kind at 18 and the name from 26 on.
        EXPECT_EQ(readU16LE(door.record + 18), 2);
        EXPECT_EQ(readI32LE(door.record + 14), 160);
        EXPECT_FALSE(door.hasText);
        const MapObjectFileRecord& area = s_field.mapObjectRecords[511];
        EXPECT_STREQ(reinterpret_cast<const char*>(area.record + 26), "Event");
        EXPECT_TRUE(area.hasText);
        EXPECT_EQ(area.text, "hello text");
    }
}

TEST_F(MapFile, UnknownHeaderTextReadsWithEveryGateClosed) {
    testkit::MapFile m = sampleMap(0);
    // The header text is swapped for one that names no known format, while the body keeps the
    // layout of index 0. The areas and the object text come late in the file, so reading them
    // correctly shows that the fields before them were stepped over by the right lengths.
    m.headerText = "Dusk Vale Scenario File 9.9 gamma";
    ASSERT_EQ(load("[3]odd.rmd", m), 1);
    EXPECT_EQ(s_field.formatIndex, kUnknownMapFormat);
    EXPECT_EQ(s_field.areaCount, 2);
    EXPECT_EQ(s_field.mapObjectRecords[511].text, "hello text");
}

// A record above the level still counts in mapObjectCount and its bytes are still consumed; only
// its slot stays empty. Level 5 against 4 leaves slot 3 free, and 5 against 5 fills it. The text
// of slot 511 proves that the reader stayed in step after the skipped door.
TEST_F(MapFile, ObjectsAboveTheContentLevelAreReadButNotPlaced) {
    testkit::MapFile m = sampleMap(51);
    m.mapObjects[0].level = 5;  // the door, before the text-carrying area
    s_worldValue = 4;
    ASSERT_EQ(load("[12]levels.rmd", m), 1);
    EXPECT_EQ(s_field.mapObjectCount, 2);
    EXPECT_EQ(s_field.mapObjectRecords[3].slot, kNoMapSlot);
    EXPECT_EQ(s_field.mapObjectRecords[511].text, "hello text");
    s_worldValue = 5;
    ASSERT_EQ(load("[12]levels.rmd", m), 1);
    EXPECT_EQ(s_field.mapObjectRecords[3].slot, 3);
}

TEST_F(MapFile, LocalizedNamesReplaceTheMapNameAndNamedKinds) {
    s_languageTable.m_main = {0};
    std::snprintf(s_languageTable.m_mapNames[12], kLanguageMapNameSize, "Harbour Town");
    // The key holds the map number in the upper 16 bits and the slot plus one in the lower ones:
    // map 12 with slot 511 gives 12 * 65536 + 512 = 786944.
    LanguageTable::PerMapName named{(12u << 16) | (511u + 1), {}};
    std::snprintf(named.text, sizeof named.text, "Bell Square");
    // The door has a matching entry too, yet it keeps "Gate": its kind, 2, takes no localized
    // name, while kind 12 does.
    LanguageTable::PerMapName doorName{(12u << 16) | (3u + 1), {}};
    std::snprintf(doorName.text, sizeof doorName.text, "Not For Doors");
    s_languageTable.m_perMapNames = {named, doorName};
    ASSERT_EQ(load("[12]named.rmd", sampleMap(51)), 1);
    EXPECT_STREQ(s_field.name, "Harbour Town");
    EXPECT_STREQ(reinterpret_cast<const char*>(s_field.mapObjectRecords[511].record + 26), "Bell Square");
    EXPECT_STREQ(reinterpret_cast<const char*>(s_field.mapObjectRecords[3].record + 26), "Gate");
}

TEST_F(MapFile, MoreThan2048AreaRecordsFillTheSlotsTheirIdsName) {
    testkit::MapFile m = sampleMap(51);
    m.areas.clear();
    // Ids 2047 down to 0, then 2047 once more: the last record takes its slot again.
    for (int i = 0; i < 2049; ++i) m.areas.push_back({2047 - i % 2048, "Area " + std::to_string(i), {}, {}});
    // Events in the middle of the run check that the records after them still start at the right
    // byte.
    m.areas[5].events = {richEvent()};
    ASSERT_EQ(load("[12]many.rmd", m), 1);
    EXPECT_EQ(s_field.areaCount, 2049);
    EXPECT_EQ(s_field.areaIds[0], 2047);
    EXPECT_EQ(s_field.areaIds[2047], 0);
    EXPECT_STREQ(s_field.areas[2047].name, "Area 2048");
    EXPECT_STREQ(s_field.areas[0].name, "Area 2047");
    EXPECT_STREQ(s_field.areas[2042].name, "Area 5");
    EXPECT_EQ(s_field.mapObjectRecords[511].text, "hello text");  // read on after the areas
}

TEST_F(MapFile, NamesKeepEveryByteOfTheirFields) {
    // Both names fill their file fields completely, 64 and 32 bytes, and so have no terminator
    // there. The loader has to end the strings itself, or they would run on into the field behind
    // them.
    const std::string mapName(64, 'M'), areaName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    testkit::MapFile m = sampleMap(51);
    m.name = mapName;
    m.areas[0].name = areaName;
    m.areas[0].data = testkit::Bytes(140, 0x66);
    ASSERT_EQ(load("[12]full.rmd", m), 1);
    EXPECT_EQ(s_field.name, mapName);
    EXPECT_EQ(s_field.areas[7].name, areaName);
    EXPECT_EQ(s_field.areas[7].data[139], 0x66);
    EXPECT_EQ(s_field.mapSetIndex, 19);  // the field after the name

    // Localized names take the longest text each field holds with its terminator.
    s_languageTable.m_main = {0};
    std::snprintf(s_languageTable.m_mapNames[12], kLanguageMapNameSize, "%s", std::string(63, 'L').c_str());
    LanguageTable::PerMapName named{(12u << 16) | (511u + 1), {}};
    // The table holds 39 characters, but the name in the object record has room for 31 and a
    // terminator, so the text is cut to 31.
    std::snprintf(named.text, sizeof named.text, "%s", std::string(39, 'N').c_str());
    s_languageTable.m_perMapNames = {named};
    ASSERT_EQ(load("[12]full.rmd", m), 1);
    EXPECT_EQ(s_field.name, std::string(63, 'L'));
    EXPECT_EQ(reinterpret_cast<const char*>(s_field.mapObjectRecords[511].record + 26), std::string(31, 'N'));
}

TEST_F(MapFile, MapsFrom900OnLogEveryStep) {
    installMapNumberService();  // as the client's start-up does
    testkit::makeMapSetFolders(dir.path(), "Room");  // the sample's set 19
    ASSERT_EQ(load("[990]loud.rmd", sampleMap(51)), 1);
    ASSERT_EQ(s_field.loadFieldImageData(), 1);
    EXPECT_TRUE(logHas("read door list"));
    EXPECT_TRUE(logHas("complete load map"));
    EXPECT_TRUE(logHas("load minimap"));  // the image step's first line, in the same loads
    releaseMapMonsterSprites();           // the map reset's body preload of an empty list
    EXPECT_TRUE(logHas("loadLocalBody"));
    // Dropping the first map's lines is what gives the negative checks below their meaning. Number
    // 173 lies under the 900 limit, so the same steps must now stay silent.
    resetTextLogs();
    ASSERT_EQ(load("[173]quiet.rmd", sampleMap(51)), 1);
    ASSERT_EQ(s_field.loadFieldImageData(), 1);
    EXPECT_FALSE(logHas("read header"));
    EXPECT_FALSE(logHas("load minimap"));
    releaseMapMonsterSprites();
    EXPECT_FALSE(logHas("loadLocalBody"));
    s_field.release();
}

TEST_F(MapFile, IdModeListNamesMapsIgnoringCase) {
    // The list mixes a comment, a blank line, both line endings and trailing blanks, and writes
    // the name in capitals. The lookup must match "[5]idmap.rmd" in spite of all that.
    dir.write("data/jp_object_id_maps.txt", "# maps in id mode\r\n\r\n[5]IDMAP.rmd \t\r\n[6]other.rmd\n");
    ASSERT_EQ(load("[5]idmap.rmd", sampleMap(51)), 1);
    EXPECT_EQ(s_field.objects.jpObjectIdMode, 1);
    EXPECT_TRUE(logHas("jpobj idmode [5]idmap.rmd"));
    // A map that is not listed has to switch the mode off again, since the flag lives in the same
    // s_field as before.
    ASSERT_EQ(load("[7]plain.rmd", sampleMap(51)), 1);
    EXPECT_EQ(s_field.objects.jpObjectIdMode, 0);
}

// Each case spoils one thing in a good map and names a piece of the log line expected for it, so a
// refusal for some other reason does not pass. The layout of the good file supplies the section
// offsets for the cases that cut or overshoot it.
TEST_F(MapFile, FilesBeyondTheTablesAreRefusedAndLeaveAnEmptyMap) {
    testkit::MapFileLayout layout;
    testkit::writeMapFile(sampleMap(51), &layout);
    struct Case {
        const char* what;
        void (*spoil)(testkit::MapFile&, const testkit::MapFileLayout&);
        const char* logged;
    };
    // 513 x 512 is 262656 cells, one row of 512 above 512 x 512. A width of 0 makes the cell count
    // 0 however tall the map is, and 70000000 rows of 32 pixels would overflow a 32-bit height, so
    // the sides need checks of their own. Door x 6 in row 4 would be cell 30, just past the last.
    // The 2049 areas are refused because the file ends first, not for their number.
    const Case cases[] = {
        {"cells", [](testkit::MapFile& m, const testkit::MapFileLayout&) { m.width = 513, m.height = 512; }, "map size"},
        {"zero width, tall", [](testkit::MapFile& m, const testkit::MapFileLayout&) { m.width = 0, m.height = 70000000; },
         "map size"},
        {"negative width", [](testkit::MapFile& m, const testkit::MapFileLayout&) { m.width = -6; }, "map size"},
        {"doors", [](testkit::MapFile& m, const testkit::MapFileLayout&) { m.doorCount = 129; }, "door count"},
        {"door outside", [](testkit::MapFile& m, const testkit::MapFileLayout&) { m.doors[1].x = 6; }, "door 1: cell (6, 4)"},
        {"monsters", [](testkit::MapFile& m, const testkit::MapFileLayout&) { m.monsterCount = 257; }, "monster count"},
        {"areas past the file", [](testkit::MapFile& m, const testkit::MapFileLayout&) { m.areaCount = 2049; },
         "area records: 2049 records"},
        {"area id", [](testkit::MapFile& m, const testkit::MapFileLayout&) { m.areas[1].id = 2048; }, "id 2048"},
        {"negative area id", [](testkit::MapFile& m, const testkit::MapFileLayout&) { m.areas[0].id = -1; }, "id -1"},
        {"objects", [](testkit::MapFile& m, const testkit::MapFileLayout&) { m.mapObjectCount = 513; }, "map-object count"},
        {"object slot", [](testkit::MapFile& m, const testkit::MapFileLayout&) { m.mapObjects[1].slot = 512; }, "slot 512"},
        {"monster seek", [](testkit::MapFile& m, const testkit::MapFileLayout& l) { m.monsterSeek = uint32_t(l.size + 1); },
         "monster list position"},
        {"objects seek", [](testkit::MapFile& m, const testkit::MapFileLayout&) { m.objectsSeek = 0x7fffffff; },
         "objects section position"},
        {"text position", [](testkit::MapFile& m, const testkit::MapFileLayout&) { m.textPosition = 0x7ffffff0; },
         "map-object text"},
        {"monster count past the file",
         [](testkit::MapFile& m, const testkit::MapFileLayout& l) { m.cutAt = l.monsters + 6; }, "monster kinds"},
        {"cut in the events", [](testkit::MapFile& m, const testkit::MapFileLayout& l) { m.cutAt = l.areas + 400; },
         "event"},
        {"cut in the objects", [](testkit::MapFile& m, const testkit::MapFileLayout& l) { m.cutAt = l.mapObjects + 30; },
         "map-object record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading a good map first fills the tables, so the empty-map check after the refusal
        // proves that they were cleared and not merely untouched.
        ASSERT_EQ(load("[12]good.rmd", sampleMap(51)), 1);
        resetTextLogs();
        testkit::MapFile bad = sampleMap(51);
        c.spoil(bad, layout);
        EXPECT_EQ(load("[12]bad.rmd", bad), 0);
        EXPECT_TRUE(logHas("failed to load map. '[12]bad.rmd' refused")) << (logRecordCount() ? getLogRecord(0) : "");
        EXPECT_TRUE(logHas(c.logged)) << (logRecordCount() ? getLogRecord(0) : "");
        expectEmptyMap();
    }
}

TEST_F(MapFile, NamesThatLeaveTheMapFolderAreRefused) {
    // Real map files wait where each escape would land.
    testkit::writeMapFileAt(dir.path(), kTitle, "../[1]up.rmd", sampleMap(51));
    // This file lies where a title of ".." would lead, so the later refusal cannot be explained by
    // an absent file.
    testkit::writeMapFileAt(dir.path(), "..", "[1]root.rmd", sampleMap(51));
    // Covers climbing with either slash, climbing after a step down, an absolute path, a drive
    // letter and an empty name.
    const std::vector<std::string> names = {"../[1]up.rmd", "..\\[1]up.rmd", "sub/../../[1]up.rmd",
                                            dir.path() + "/data/scenario/" + kTitle + "/[1]up.rmd", "C:\\[1]up.rmd", ""};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        resetTextLogs();
        EXPECT_EQ(s_field.loadMap(name.c_str()), 0);
        EXPECT_TRUE(logHas("failed to load map."));
        expectEmptyMap();
    }
    // A title that leaves "data/scenario" finds nothing either.
    std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "..");
    EXPECT_EQ(s_field.loadMap("[1]root.rmd"), 0);
    // No scenario loaded: no map folder at all.
    s_scenarioTitle[0] = 0;
    EXPECT_EQ(s_field.loadMap("[1]root.rmd"), 0);
    EXPECT_TRUE(logHas("no scenario loaded"));
    // With a proper title back in place, a plain name that does not exist gets the "file not
    // found" message and not the one for a refusal.
    std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "%s", kTitle);
    resetTextLogs();
    EXPECT_EQ(s_field.loadMap("[1]missing.rmd"), 0);
    EXPECT_TRUE(logHas("failed to load map. '[1]missing.rmd' file not found"));
}

// The loader works inside the scenario's map folder and hands the install folder back as the
// working folder, whether the map loaded or not.
TEST_F(MapFile, TheLoadLeavesTheInstallFolderAsTheWorkingFolder) {
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    // The path is read back after the change because the platform may spell it differently from
    // dir.path(), for instance with links resolved.
    const std::string install = plat::currentFolder();
    // Starting from another folder separates returning to the install folder from simply staying
    // put or going back to the previous one.
    testkit::TempDir elsewhere;
    ASSERT_TRUE(plat::setCurrentFolder(elsewhere.path()));
    ASSERT_EQ(load("[12]sample.rmd", sampleMap(51)), 1);
    EXPECT_EQ(plat::currentFolder(), install);
    ASSERT_TRUE(plat::setCurrentFolder(elsewhere.path()));
    EXPECT_EQ(s_field.loadMap("[1]missing.rmd"), 0);
    EXPECT_EQ(plat::currentFolder(), install);
}

TEST_F(MapFile, ArchiveEntriesAreReadInsideTheirWindow) {
    testkit::MapFileLayout layout;
    const testkit::Bytes good = testkit::writeMapFile(sampleMap(51), &layout);
    testkit::MapFile pastEntry = sampleMap(51);
    // The position lies 10 bytes past the map's own end but still within the archive file. The
    // loader must measure it against the size of the entry, or it would read the neighbour's bytes
    // as map objects.
    pastEntry.objectsSeek = static_cast<uint32_t>(layout.size + 10);  // inside the entry after it
    const testkit::Bytes bad = testkit::writeMapFile(pastEntry);
    const testkit::NuxFixture archive = testkit::buildNuxArchive(
        {{"[12]good.rmd", std::string(good.begin(), good.end())},
         {"[13]bad.rmd", std::string(bad.begin(), bad.end())},
         {"[1]after.dat", std::string(400, 'x')}},
        {true, kNuxMagic, 64});
    dir.write("maps.nux", archive.bytes);
    cNUX nux;
    ASSERT_EQ(nux.OpenArchive(dir.file("maps.nux").c_str()), 1);
    ASSERT_EQ(s_field.loadMap("[12]good.rmd", &nux), 1);
    EXPECT_EQ(s_field.areaCount, 2);
    EXPECT_EQ(s_field.mapObjectRecords[511].text, "hello text");
    EXPECT_EQ(s_field.loadMap("[13]bad.rmd", &nux), 0);
    EXPECT_TRUE(logHas("objects section position"));
    EXPECT_EQ(s_field.loadMap("[14]absent.rmd", &nux), 0);
    expectEmptyMap();
}

TEST_F(MapFile, ImageStepFollowsTheHalfSizeFlagAndReleaseForgetsTheSet) {
    testkit::MapFile m = sampleMap(51);
    testkit::makeMapSetFolders(dir.path(), "Oldharbor");
    // The operator's "double" switch draws any map at half size, but only above privilege 3.
    struct Case {
        uint32_t flags;
        uint16_t privilege;
        int doubleSwitch, half, scale;
    };
    // Half size applies when the map has the flag, or when the switch is on and the privilege is
    // at least 4. Privilege 3 with the switch changes nothing, and flag and switch together still
    // give 50, not a second halving.
    const Case cases[] = {
        {kMapFlagHalfSize, 0, 0, 1, 50}, {0u, 0, 0, 0, 100}, {0u, 4, 1, 1, 50},
        {0u, 3, 1, 0, 100},              {0u, 4, 0, 0, 100}, {kMapFlagHalfSize, 7, 1, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.privilege << " " << c.doubleSwitch);
        m.mapFlags = c.flags;
        m.mapSet = 10;
        s_hero.m_privilege = c.privilege;
        s_halfSizeScreenSwitch = c.doubleSwitch;
        ASSERT_EQ(load("[12]images.rmd", m), 1);
        ASSERT_EQ(s_field.loadFieldImageData(), 1);
        EXPECT_EQ(s_halfScaleView, c.half);
        EXPECT_EQ(s_imageScale, c.scale);
        EXPECT_EQ(s_field.loadedMapSet, 10);
        s_field.release();
        EXPECT_EQ(s_field.loadedMapSet, -1);
    }
    // The fixture does not reset the hero or the view settings, so the test puts them back itself.
    s_hero.m_privilege = 0;
    resetViewSwitches();
    resetViewGlobals();
}

TEST_F(MapFile, ViewOriginIsClampedToTheMapLessTheScreen) {
    // The screen size is global and not covered by the fixture, so it is saved here and restored
    // at the end.
    const int savedWidth = s_screenWidth, savedHeight = s_screenHeight;
    s_screenWidth = 800;
    s_screenHeight = 600;
    setFieldSize(40, 40);  // 2560 x 1280 pixels
    // The largest origin is map minus screen minus one: 2560 - 800 - 1 = 1759 across and 1280 -
    // 600 - 1 = 679 down. Negative values rise to 0.
    s_field.setViewOrigin(5000, -20);
    EXPECT_EQ(s_field.viewX, 2560 - 800 - 1);
    EXPECT_EQ(s_field.viewY, 0);
    s_field.setViewOrigin(100, 9000);
    EXPECT_EQ(s_field.viewX, 100);
    EXPECT_EQ(s_field.viewY, 1280 - 600 - 1);
    // The map is 640 x 320 pixels here, so the upper limits turn negative, -161 and -281. The
    // lower bound of 0 has to win over them.
    setFieldSize(10, 10);  // smaller than the screen: the origin rests at 0
    s_field.setViewOrigin(300, 300);
    EXPECT_EQ(s_field.viewX, 0);
    EXPECT_EQ(s_field.viewY, 0);
    s_screenWidth = savedWidth;
    s_screenHeight = savedHeight;
}

TEST_F(MapFile, ResistanceGradesFollowTheirRanges) {
    // Up to 70 a grade spans ten values, so 10 is still grade 1 and 11 is grade 2. The steps then
    // widen: 71 and 90 share grade 8, and 121 and 150 share grade 10. Values below 1 or above 150
    // give 0.
    const std::pair<int16_t, int> cases[] = {{0, 0}, {1, 1}, {10, 1}, {11, 2}, {70, 7}, {71, 8}, {90, 8},
                                             {91, 9}, {121, 10}, {150, 10}, {151, 0}, {-5, 0}};
    for (const auto& [value, grade] : cases) {
        s_field.resistanceShift[2] = value;
        EXPECT_EQ(s_field.resistanceGrade(2), grade) << value;
    }
}

}  // namespace
