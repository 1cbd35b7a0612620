// The map-object table as the map load fills it: lists by kind, the object under the
// mouse and its lock, door states and their doors, keyed doors, area links, and the
// records the table refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/app/client_config.h"
#include "client/app/title_mode.h"
#include "client/data/item_model.h"
#include "client/field/field_map.h"
#include "client/field/field_objects.h"
#include "client/hero/hero.h"
#include "client/net/messages/login_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "platform/msgbox.h"
#include "testkit/data_writers.h"
#include "testkit/map_writer.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"

namespace {

constexpr char kTitle[] = "Dusk Vale";

testkit::MapObjectEntry object(uint16_t slot, uint16_t kind, int left, int top, int right, int bottom) {
    testkit::MapObjectEntry e;
    e.slot = slot;
    e.kind = kind;
    e.left = left;
    e.top = top;
    e.right = right;
    e.bottom = bottom;
    e.record = testkit::Bytes(160, 0);
    writeI16LE(e.record.data() + 24, -1);  // no link
    return e;
}

void setCategory(testkit::MapObjectEntry& e, int category) { e.record[23] = static_cast<uint8_t>(category << 3); }

// The 160-byte record of an entry, as the loader hands it to the table.
std::vector<uint8_t> recordOf(const testkit::MapObjectEntry& e) {
    std::vector<uint8_t> r = e.record;
    r.resize(160);
    writeU16LE(r.data(), e.slot);
    writeI32LE(r.data() + 2, e.left);
    writeI32LE(r.data() + 6, e.top);
    writeI32LE(r.data() + 10, e.right);
    writeI32LE(r.data() + 14, e.bottom);
    writeU16LE(r.data() + 18, e.kind);
    return r;
}

class MapObjects : public ::testing::Test {
protected:
    void SetUp() override {
        resetErrorBox();
        plat::clearRecordedMessageBoxes();
        resetField();
        resetHero();
        resetItemTables();
        s_serverKind12 = 0;
        s_worldValue = 0;
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "%s", kTitle);
    }
    void TearDown() override {
        resetField();
        resetHero();
        resetItemTables();
        s_scenarioTitle[0] = 0;
        s_serverKind12 = 0;
    }
    int load(const testkit::MapFile& m) {
        testkit::writeMapFileAt(dir.path(), kTitle, "[5]objects.rmd", m);
        return s_field.loadMap("[5]objects.rmd");
    }
    static std::vector<uint16_t> list(const uint16_t* l, int n) { return {l, l + n}; }
    testkit::TempDir dir;
};

testkit::MapFile fieldMap() {
    testkit::MapFile m;
    m.width = 10;
    m.height = 10;
    return m;
}

TEST_F(MapObjects, LoadListsObjectsByKind) {
    testkit::MapFile m = fieldMap();
    m.mapFlags = kMapFlagDrawPortals;
    auto marker = object(20, 3, 0, 0, 10, 10);
    setCategory(marker, 7);
    auto linkedMarker = object(21, 3, 0, 0, 10, 10);
    setCategory(linkedMarker, 4);
    writeI16LE(linkedMarker.record.data() + 24, 5);
    auto plainMarker = object(22, 3, 0, 0, 10, 10);  // category 2 with a link: not listed
    setCategory(plainMarker, 2);
    writeI16LE(plainMarker.record.data() + 24, 5);
    auto area = object(9, 12, 0, 0, 10, 10);
    writeU16LE(area.record.data() + 60, 4);
    area.text = "sign text";
    auto special = object(30, 11, 0, 0, 10, 10);
    writeU16LE(special.record.data() + 82, 1);
    m.mapObjects = {object(5, 2, 0, 0, 10, 10), marker, linkedMarker, plainMarker, area, object(6, 6, 0, 0, 1, 1),
                    object(7, 7, 0, 0, 1, 1),   special, object(40, 100, 0, 0, 1, 1), object(41, 101, 0, 0, 1, 1)};
    ASSERT_EQ(load(m), 1);
    const cFIELD& f = s_field;
    EXPECT_EQ(list(f.activeList, f.activeCount), (std::vector<uint16_t>{5, 20, 21, 9, 30, 40, 41}));
    EXPECT_EQ(list(f.drawList, f.drawCount), (std::vector<uint16_t>{20, 21, 7}));
    EXPECT_EQ(list(f.spotList, f.spotCount), (std::vector<uint16_t>{6}));
    EXPECT_EQ(list(f.specialList, f.specialCount), (std::vector<uint16_t>{30}));
    EXPECT_EQ(f.mapObjects[22].slot, 22);  // stored though in no list
    EXPECT_EQ(f.mapObjects[30].triggered, 0);
    EXPECT_EQ(f.mapObjectRecords[9].text, "sign text");
    EXPECT_EQ(f.mapObjects[9].instance, 4);
    EXPECT_FALSE(f.mapObjectRecords[5].hasText);
    EXPECT_EQ(f.mapObjects[8].slot, kNoMapObject);

    m.mapFlags = 0;  // portals only drawn when the map says so
    ASSERT_EQ(load(m), 1);
    EXPECT_EQ(list(s_field.drawList, s_field.drawCount), (std::vector<uint16_t>{20, 21}));
}

TEST_F(MapObjects, FindsTheLastActiveObjectUnderThePoint) {
    testkit::MapFile m = fieldMap();
    auto hidden = object(3, 12, 0, 0, 50, 50);
    writeU16LE(hidden.record.data() + 58, 0xf000);
    writeU16LE(hidden.record.data() + 60, 1);
    auto area = object(1, 12, 100, 100, 200, 150);
    writeU16LE(area.record.data() + 60, 2);
    m.mapObjects = {area, object(2, 2, 150, 120, 300, 300), hidden, object(4, 11, 0, 0, 40, 40),
                    object(5, 100, 0, 0, 20, 20)};
    ASSERT_EQ(load(m), 1);
    cFIELD& f = s_field;
    struct Case {
        int x, y;
        bool skip;
        uint32_t found;
    } cases[] = {
        {100, 100, false, 1},   {200, 150, false, 2},  // edges inside; the later object wins
        {201, 110, false, 0xffff}, {10, 10, false, 5}, {10, 10, true, 0xffff},  // chest, then the hidden area
        {30, 30, false, 4},     {30, 30, true, 0xffff},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.findMapObjectAt(c.x, c.y, true, c.skip), c.found) << c.x << "," << c.y << " skip " << c.skip;
        EXPECT_EQ(f.hoverObject, c.found);
    }
    s_serverKind12 = 1;
    EXPECT_EQ(f.findMapObjectAt(45, 45, true, true), 3u);
    EXPECT_EQ(f.findMapObjectAt(45, 45, false, true), 0xffffu);  // not searching clears the hover

    f.findMapObjectAt(120, 110, true, false);
    f.hoverLock = 1;
    EXPECT_EQ(f.findMapObjectAt(250, 250, true, false), 1u);
    f.hoverLock = 0xffff;
    EXPECT_EQ(f.findMapObjectAt(250, 250, true, false), 2u);
}

TEST_F(MapObjects, SpecialAreaShapeReachesAroundItsBox) {
    MapObject special;
    special.kind = kMapObjectSpecialArea;
    special.left = 100, special.top = 100, special.right = 200, special.bottom = 200;
    EXPECT_TRUE(mapObjectContains(special, 270, 150, true));  // 70 to the side: 4900
    EXPECT_FALSE(mapObjectContains(special, 271, 150, true));
    EXPECT_FALSE(mapObjectContains(special, 150, 250, true));  // 50 down counts twice
    EXPECT_TRUE(mapObjectContains(special, 150, 235, true));
    EXPECT_FALSE(mapObjectContains(special, 270, 150, false));
    special.kind = kMapObjectDoor;
    EXPECT_FALSE(mapObjectContains(special, 201, 150, true));
}

constexpr int kLockLevelAt = 76, kTrapLevelAt = 86;  // bytes of a door object's record

// A door object over five doors (cells in its box), and a second door object without doors.
testkit::MapFile doorMap() {
    testkit::MapFile m = fieldMap();
    m.doors = {{1, 1, 10, 500}, {9, 9, 11, 501}, {2, 1, 12, 502}, {1, 2, 13, 503}, {2, 2, 14, 504}, {3, 3, 15, 505}};
    m.mapObjects = {object(4, 2, 64, 32, 255, 127), object(6, 2, 500, 200, 600, 300)};
    m.mapObjects[0].record[kLockLevelAt] = 1;  // above a fresh hero's lock level
    m.mapObjects[0].record[kTrapLevelAt] = 1;
    return m;
}

TEST_F(MapObjects, DoorObjectsLinkTheFirstFourDoorsInTheirBox) {
    ASSERT_EQ(load(doorMap()), 1);
    const MapObject& o = s_field.mapObjects[4];
    EXPECT_EQ((std::vector<uint16_t>{o.doors, o.doors + 4}), (std::vector<uint16_t>{0, 2, 3, 4}));
    EXPECT_EQ(o.durability, 100);
    EXPECT_EQ(s_field.mapObjects[6].doors[0], kNoMapObject);
}

TEST_F(MapObjects, DoorStatesReachTheirDoors) {
    ASSERT_EQ(load(doorMap()), 1);
    cFIELD& f = s_field;
    f.mapObjects[4].state = 0xab00;
    f.doors[1].state = 0x80;
    f.setMapObjectFlags(4, 0, 0, 0, 0, 0, 1);  // open
    EXPECT_EQ(f.mapObjects[4].state, 0xab00 | kObjectStateOpen | kObjectStatePassable | kObjectStateUnlockA |
                                         kObjectStateUnlockB | kObjectStateKeyMark);
    EXPECT_EQ(f.doors[0].state, 0x0f);
    EXPECT_EQ(f.doors[1].state, 0x80);  // not linked
    f.setMapObjectFlags(4, 1, 1, 1, 1, 1, 0);  // closed, locked, blocking
    EXPECT_EQ(f.mapObjects[4].state, 0xab00 | kObjectStateLocked);
    EXPECT_EQ(f.doors[4].state, kObjectStateLocked);
}

TEST_F(MapObjects, TheHerosLockAndTrapLevelsMarkAnOpenDoor) {
    ASSERT_EQ(load(doorMap()), 1);
    cFIELD& f = s_field;
    constexpr uint16_t kMarks = kObjectStateMarkA | kObjectStateMarkB;
    struct Case {
        const char* what;
        uint8_t lockLevel, trapLevel;
        uint16_t marks;
    } cases[] = {
        {"levels below the door's", 0, 0, 0},
        {"lock level reached", 1, 0, kObjectStateMarkA},
        {"both levels reached", 1, 1, kMarks},
    };
    for (const Case& c : cases) {
        s_hero.m_lockLevel.value = c.lockLevel;
        s_hero.m_trapLevel.value = c.trapLevel;
        f.setMapObjectFlags(4, 0, 0, 1, 1, 0, 0);  // open, both unlock marks
        f.setMapObjectFlags(4, 0, 0, 1, 1, 0, 0);  // the marks read the open state
        EXPECT_EQ(f.mapObjects[4].state & kMarks, c.marks) << c.what;
        EXPECT_EQ(f.doors[0].state & kMarks, c.marks) << c.what;
    }
    // A closed door is never marked.
    f.setMapObjectFlags(4, 1, 0, 1, 1, 0, 0);
    f.setMapObjectFlags(4, 1, 0, 1, 1, 0, 0);
    EXPECT_EQ(f.mapObjects[4].state & kMarks, 0);
}

TEST_F(MapObjects, AKeyedDoorOpensForTheSelectedObjectAndShutsForOthers) {
    testkit::MapFile m = doorMap();
    writeU16LE(m.mapObjects[0].record.data() + 96, 77);  // key item
    ASSERT_EQ(load(m), 1);
    cFIELD& f = s_field;
    f.mapObjects[4].state = kObjectStateOpen | kObjectStateKeyMark;
    f.refreshDoorObjects();
    EXPECT_EQ(f.mapObjects[4].state, kObjectStateLocked | kObjectStateUnlockA | kObjectStateUnlockB | kObjectStateKeyMark);
    f.selectedObject = 4;
    f.refreshDoorObjects();
    EXPECT_EQ(f.mapObjects[4].state & (kObjectStateOpen | kObjectStatePassable | kObjectStateLocked),
              kObjectStateOpen | kObjectStatePassable);
    EXPECT_EQ(f.doors[0].state & kObjectStatePassable, kObjectStatePassable);
}

TEST_F(MapObjects, OpenDoorsWithoutKeyKeepTheirStoredState) {
    ASSERT_EQ(load(doorMap()), 1);
    cFIELD& f = s_field;
    f.setMapObjectFlags(4, 0, 1, 1, 0, 1, 1);  // open but locked and blocking, unlock A
    const uint16_t stored = f.mapObjects[4].state;
    const uint16_t door = f.doors[0].state;
    for (int frame = 0; frame < 3; ++frame) f.refreshDoorObjects();
    EXPECT_EQ(f.mapObjects[4].state, stored);
    EXPECT_EQ(f.doors[0].state, door);
}

TEST_F(MapObjects, BlockingMaskRunsAreClippedToTheMap) {
    setFieldSize(10, 10);
    // Row 128 is the door's own row: a run from 2 cells left of it, 4 long; row 129 a run
    // reaching past the right edge; row 0 lies far above the map.
    std::vector<uint8_t> mask;
    mask.insert(mask.end(), {1, 0, 200});  // row 0
    for (int row = 1; row < 128; ++row) mask.push_back(0);
    mask.insert(mask.end(), {1, 126, 4});            // row 128
    mask.insert(mask.end(), {2, 126, 1, 135, 200});  // row 129
    applyBlockingMask(s_field, mask.data(), mask.size(), 1, 4, true);
    auto row = [](int y) { return std::vector<uint8_t>(s_field.blockLayer + y * 10, s_field.blockLayer + y * 10 + 10); };
    EXPECT_EQ(row(4), (std::vector<uint8_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(row(5), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(row(3), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(row(6), std::vector<uint8_t>(10, 0));
    applyBlockingMask(s_field, mask.data(), mask.size() - 1, 1, 4, false);  // cut mid-run: stops there
    EXPECT_EQ(row(4), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(row(5), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
}

TEST_F(MapObjects, RefusedSlotsListsAndLinks) {
    setFieldSize(10, 10);
    cFIELD& f = s_field;
    auto spot = recordOf(object(0, 6, 0, 0, 1, 1));
    EXPECT_EQ(f.insertMapObject(512, spot.data(), false), 0);
    EXPECT_EQ(f.insertMapObject(-1, spot.data(), false), 0);
    for (int s = 0; s < kMapObjectSpotCapacity; ++s) ASSERT_EQ(f.insertMapObject(s, spot.data(), false), 1);
    EXPECT_EQ(f.insertMapObject(200, spot.data(), false), 0);  // the spot list is full
    EXPECT_EQ(f.mapObjects[200].slot, kNoMapObject);
    // A record for a used slot replaces the old one in its lists.
    auto door = recordOf(object(0, 2, 0, 0, 1, 1));
    EXPECT_EQ(f.insertMapObject(3, door.data(), false), 1);
    EXPECT_EQ(f.spotCount, kMapObjectSpotCapacity - 1);
    EXPECT_EQ(f.insertMapObject(3, door.data(), false), 1);
    EXPECT_EQ(list(f.activeList, f.activeCount), (std::vector<uint16_t>{3}));
    EXPECT_EQ(f.addMapObject(door.data()), kMapObjectSpotCapacity);  // the first free slot
    f.removeMapObject(3);
    EXPECT_EQ(list(f.activeList, f.activeCount), (std::vector<uint16_t>{kMapObjectSpotCapacity}));
    EXPECT_EQ(f.addMapObject(door.data()), 3);

    // Event areas name building instances 0..9999; 10000 and none are reported and dropped.
    testkit::MapFile m = fieldMap();
    std::vector<uint16_t> links = {9999, 10000, 0xffff};
    for (uint16_t i = 0; i < links.size(); ++i) {
        auto area = object(i, 12, 0, 0, 1, 1);
        writeU16LE(area.record.data() + 60, links[i]);
        m.mapObjects.push_back(area);
    }
    ASSERT_EQ(load(m), 1);
    EXPECT_EQ(s_field.mapObjects[0].instance, 9999);
    EXPECT_EQ(s_field.mapObjects[1].instance, kNoMapObject);
    EXPECT_EQ(s_field.mapObjects[2].instance, kNoMapObject);
    const auto& boxes = plat::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE((boxes[0].caption + boxes[0].text).find("valid link object"), std::string::npos);
    EXPECT_NE((boxes[0].caption + boxes[0].text).find("error!! in event area"), std::string::npos);
}

// Set 10 with two object images: 0 a gate whose mask blocks its cell, the cells left and
// right of it and the one above; 1 without a mask. The gate's frame is 4 x 2 pixels with
// its origin at (1, 1): the top row covers its first pixel, the bottom row all four.
void writeGateSet(const std::string& root) {
    testkit::writeDataFile(root, "data/checkObjectData.dat", testkit::writeObjectCounts({{10, 2, 0, 0}}));
    testkit::SpriteBody body;
    body.bitsPerPixel = 8;
    body.palette.assign(256, 0x7fff);
    body.frames = {testkit::buildRleFrame8(4, 2, 1, 1, {1, 0, 0, 0, 1, 1, 1, 1}, uint8_t{0})};
    const testkit::ObjectSpec gate = testkit::maskedObject(body, {{-1, 0, 3}, {0, -1, 1}});
    testkit::ObjectSpec plain;
    plain.body = body;
    testkit::writeDataFile(root, "data/mapset/Oldharbor/Objects/sn__object_0000.rso", testkit::buildObjectFile(gate));
    testkit::writeDataFile(root, "data/mapset/Oldharbor/Objects/sn__object_0001.rso", testkit::buildObjectFile(plain));
    testkit::makeMapSetFolders(root, "Oldharbor");
}

// A keyed door object over the gate at the map's left edge (cell 0, 5; instance 2) and an
// unkeyed one over a door whose image has no mask (cell 5, 5; instance 3).
testkit::MapFile gateMap() {
    testkit::MapFile m = fieldMap();
    m.mapSet = 10;
    m.doors = {{0, 5, 2, 0}, {5, 5, 3, 1}};
    m.mapObjects = {object(4, 2, 0, 160, 63, 191), object(6, 2, 320, 160, 383, 191)};
    writeU16LE(m.mapObjects[0].record.data() + 96, 77);  // key item
    m.mapObjects[0].record[kLockLevelAt] = 1;            // beyond a fresh hero's lock level
    m.objectSection.instances = {{2, 32, 176, 0, {}, 0}, {3, 352, 176, 1, {}, 0}};
    return m;
}

TEST_F(MapObjects, KeyedGatesWriteTheirMaskAsTheyCloseAndOpen) {
    writeGateSet(dir.path());
    ASSERT_EQ(loadObjectCounts(), 1);
    ASSERT_EQ(load(gateMap()), 1);
    ASSERT_EQ(s_field.loadFieldImageData(), 1);
    cFIELD& f = s_field;
    // The gate's cell, right of it, above it; left of it lies off the map and must not
    // wrap onto the row above; below it is not in the mask.
    auto cells = [] {
        const uint8_t* b = s_field.blockLayer;
        return std::vector<uint8_t>{b[50], b[51], b[40], b[49], b[60]};
    };
    const std::vector<uint8_t> shut{1, 1, 1, 0, 0}, open(5, 0);
    const uint16_t kept = kInstanceStateApplied | kInstanceStateNotUnlockA | kInstanceStateNotUnlockB | kInstanceStateKeyItem;

    f.refreshDoorObjects();  // nobody holds it open: closed, locked, blocking
    EXPECT_EQ(cells(), shut);
    EXPECT_EQ(f.objects.instances[2].state, kept | kInstanceStateLocked);
    EXPECT_EQ(f.doors[0].state & kObjectStatePassable, 0);
    f.selectedObject = 4;  // the server keeps it open for the player
    f.refreshDoorObjects();
    EXPECT_EQ(cells(), open);
    EXPECT_EQ(f.objects.instances[2].state, kept | kInstanceStateNotClosed | kInstanceStateNotBlocking);
    EXPECT_EQ(f.doors[0].state & kObjectStatePassable, kObjectStatePassable);
    f.selectedObject = kNoMapObject;
    f.refreshDoorObjects();
    EXPECT_EQ(cells(), shut);

    f.setMapObjectFlags(4, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(cells(), open);
    EXPECT_EQ(f.mapObjects[4].state & kObjectStatePassable, kObjectStatePassable);
    f.setMapObjectFlags(4, 1, 0, 0, 0, 1, 0);
    EXPECT_EQ(cells(), shut);
    EXPECT_EQ(plat::recordedMessageBoxes().size(), 0u);

    // The door without a mask says so once, however often it is applied, and blocks nothing.
    f.setMapObjectFlags(6, 1, 0, 0, 0, 1, 0);
    f.setMapObjectFlags(6, 1, 0, 0, 0, 1, 0);
    EXPECT_EQ(f.blockLayer[55], 0);
    EXPECT_EQ(f.objects.instances[3].state & kInstanceStateApplied, kInstanceStateApplied);
    const auto& boxes = plat::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE((boxes[0].caption + boxes[0].text).find("valid object 1"), std::string::npos);
}

TEST_F(MapObjects, KeyedGatesOpenForAHeroCarryingTheirKeyAndShutWhenItIsGone) {
    writeGateSet(dir.path());
    ASSERT_EQ(loadObjectCounts(), 1);
    ASSERT_EQ(load(gateMap()), 1);
    ASSERT_EQ(s_field.loadFieldImageData(), 1);
    cFIELD& f = s_field;
    constexpr uint16_t kKeyTemplate = 30;
    itemTemplateTable()[kKeyTemplate].setU16(kTplOptions, 212);  // a linked item
    constexpr uint16_t kOpenPassableLocked = kObjectStateOpen | kObjectStatePassable | kObjectStateLocked;
    struct Step {
        const char* what;
        int slot;  // the key's inventory slot, -1 none
        uint32_t key;
        bool open;
    } steps[] = {
        {"the key in the bag", 3, 77, true},
        {"the key gone", -1, 0, false},
        {"the key in a usable extra-bag slot", kBagSlots, 77, true},
        {"a key to another door", 3, 78, false},
    };
    s_hero.m_packedFlags = 1u << 10;  // one extra-bag slot
    s_hero.m_bagSize = 30;
    for (const Step& s : steps) {
        s_hero.m_bag[3].clear();
        s_hero.m_extraBag[0].clear();
        if (s.slot >= 0) {
            ItemInstance& key = s.slot < kBagSlots ? s_hero.m_bag[s.slot] : s_hero.m_extraBag[s.slot - kBagSlots];
            key.setTemplateIndex(kKeyTemplate);
            key.setCount(1);
            writeU32LE(key.b + 10, s.key);
        }
        f.refreshDoorObjects();
        EXPECT_EQ(f.mapObjects[4].state & kOpenPassableLocked,
                  s.open ? kObjectStateOpen | kObjectStatePassable : kObjectStateLocked)
            << s.what;
        EXPECT_EQ(f.blockLayer[50], s.open ? 0 : 1) << s.what << ": the gate's cell";
        EXPECT_EQ(f.doors[0].state & kObjectStatePassable, s.open ? kObjectStatePassable : 0) << s.what;
    }
}

TEST_F(MapObjects, DoorImagesAnswerWhetherAPointIsOpaque) {
    writeGateSet(dir.path());
    ASSERT_EQ(loadObjectCounts(), 1);
    ASSERT_EQ(load(gateMap()), 1);
    ASSERT_EQ(s_field.loadFieldImageData(), 1);
    const cOBJ_ANM* gate = doorImage(s_field, 0);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate, s_field.objects.instanceImage(2));
    EXPECT_EQ(doorImage(s_field, 2), nullptr);  // no such door
    const struct {
        int px, py, scale;
        bool hit;
    } cases[] = {
        {99, 99, 100, true},    // the top row's one pixel
        {102, 99, 100, false},  // past the top row's run
        {102, 100, 100, true},  // the bottom row is whole
        {103, 100, 100, false},  // past the frame
        {101, 100, 50, true},   // at half size one screen pixel is two frame pixels
        {101, 99, 50, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isImageOpaqueAt(gate, c.px, c.py, 100, 100, c.scale), c.hit) << c.px << "," << c.py << " " << c.scale;
    EXPECT_FALSE(isImageOpaqueAt(nullptr, 100, 100, 100, 100, 100));
}

}  // namespace
