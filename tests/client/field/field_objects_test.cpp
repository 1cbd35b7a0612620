// The map's objects: the objects section read back and its refusals, the images of a map
// set by its folders, the seasonal edition by the game date, the id-mode loader across map
// sets, and the building instances' state.
#include "client/field/field_objects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/app/client_config.h"
#include "client/app/in_game_scene.h"
#include "client/field/field_map.h"
#include "client/field/map_reader.h"
#include "client/hero/guild_links.h"
#include "client/hero/hero.h"
#include "client/net/messages/guild_messages.h"
#include "client/state/guild_info.h"
#include "engine/core/datetime.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/data_writers.h"
#include "testkit/guild_message_writers.h"
#include "testkit/map_writer.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/tile_writer.h"
#include "tests/client/net/frame_delivery.h"

namespace {

// The title ties the two halves of a load together: SetUp puts it in s_scenarioTitle, and load()
// writes its map files under it, so s_field.loadMap finds by bare name what the test has just
// written.
constexpr char kTitle[] = "Dusk Vale";

// Matches a part of any record, in any order. Records pile up within a test, so a loop that
// expects a message per case has to clear the logs first or an earlier case's record would satisfy
// it.
bool logHas(const std::string& part) {
    for (int i = 0; i < logRecordCount(); ++i)
        if (const char* r = getLogRecord(i); r && std::strstr(r, part.c_str())) return true;
    return false;
}

// An object file told apart from others by its object value.
testkit::Bytes objectFile(uint32_t tag) {
    testkit::ObjectSpec object;
    object.body = testkit::sampleSpriteBody(8, 1, false, false, false);
    // The sprite body is the same for all files; this value is what lets a test tell which of
    // several candidate files the loader picked.
    object.objectValue = tag;
    return testkit::buildObjectFile(object);
}

// A missing image reads as 0, so comparing with a nonzero tag fails as an expectation instead of
// dereferencing null. Files written by these tests therefore use tags from 1 up.
uint32_t tagOf(const cOBJ_ANM* image) { return image ? image->m_objectValue : 0; }

// A valid section that also touches the limits: slot 9999 and building id 254 are the last ones
// allowed, x 65535 fills 16 bits, and 0xffff stands as an image number in a placement and in a
// building. Other tests damage one value of it, so its counts, slots and ids appear in their
// expected messages and byte offsets.
testkit::MapObjectsSection richSection() {
    testkit::MapObjectsSection s;
    s.placements = {{100, 40, 7, 0xabcd}, {-5, 300, 8, 0}, {64, 310, 0xffff, 0}};
    s.groundBands = {{0, 0}, {256, 1}, {512, 3}};
    s.sortedBands = {{0, 1}};
    s.upperBands = {{10, 2}, {20, 3}};
    s.instances = {{7, 160, 48, 11, {{21, -3, 4}, {}, {22, 5, -6}}, 1}, {9999, 65535, 2, 12, {}, 0}};
    s.buildings = {{3, 14, 1, {1, 2, 3}, {{23, 1, 2}}}, {254, 0xffff, 0, {}, {}}, {5, 15, 0, {}, {}}};
    return s;
}

// The tests work on process-wide state: the field, the object counts, the id-mode map list, the
// game clock and the logs. It is reset before each test as well as after it, so what another suite
// left behind cannot leak in.
class FieldObjects : public ::testing::Test {
protected:
    void SetUp() override {
        resetTextLogs();
        resetErrorBox();
        plat::clearRecordedMessageBoxes();
        resetField();
        resetMapIdModeList();
        resetObjectCounts();
        s_gameClock = GameClock{};
        // Data paths are resolved from the start directory; pointing it at the temporary directory
        // makes the loaders see just the files a test puts there.
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "%s", kTitle);
    }
    void TearDown() override {
        resetField();
        resetMapIdModeList();
        resetObjectCounts();
        s_gameClock = GameClock{};
        s_scenarioTitle[0] = 0;
    }
    // Gives back loadMap's own result, 1 for a loaded map and 0 for a refused one, so a caller can
    // test either outcome.
    int load(const std::string& name, const testkit::MapFile& m) {
        testkit::writeMapFileAt(dir.path(), kTitle, name, m);
        return s_field.loadMap(name.c_str());
    }
    void put(const std::string& relative, const testkit::Bytes& bytes) { testkit::writeDataFile(dir.path(), relative, bytes); }
    // Each row is map set, objects, field objects, buildings: {10, 2, 3, 4} gives set 10 two
    // objects, three field objects and four buildings. The counts go through the real file, and
    // they must be loaded before loadObjectData, which relies on them for the number of files to
    // look for.
    void counts(const std::vector<testkit::ObjectSetFileCounts>& sets) {
        put("data/checkObjectData.dat", testkit::writeObjectCounts(sets));
        ASSERT_EQ(loadObjectCounts(), 1);
    }
    testkit::TempDir dir;
};

TEST_F(FieldObjects, SectionReadsBackFieldByField) {
    testkit::MapFile m;
    // The mode is carried by the map's flags and not by the objects section, yet it has to end up
    // in the objects' own objectStateMode.
    m.mapFlags = kMapFlagObjectStateMode;
    m.objectSection = richSection();
    ASSERT_EQ(load("[3]objects.rmd", m), 1);
    const cOBJECT& o = s_field.objects;
    EXPECT_EQ(o.objectStateMode, 1);
    ASSERT_EQ(o.placementCount, 3);
    EXPECT_EQ(o.placements[0].x, 100);
    EXPECT_EQ(o.placements[0].y, 40);
    EXPECT_EQ(o.placements[0].image, 7);
    EXPECT_EQ(o.placements[0].spare, 0xabcd);
    EXPECT_EQ(o.placements[1].x, -5);
    EXPECT_EQ(o.groundBands[2].y, 512);
    EXPECT_EQ(o.groundBands[2].first, 3);
    EXPECT_EQ(o.sortedBands[0].first, 1);
    EXPECT_EQ(o.upperBands[1].y, 20);
    // The section names two upper bands; the rest of the table, up to its last entry 99, reads
    // back as zero.
    EXPECT_EQ(o.upperBands[99].first, 0);

    ASSERT_EQ(o.instanceCount, 2);
    const BuildingInstance& a = o.instances[7];
    EXPECT_EQ(a.x, 160);
    EXPECT_EQ(a.y, 48);
    EXPECT_EQ(a.objectImage, 11);
    EXPECT_EQ(a.attachments[0].image, 21);
    EXPECT_EQ(a.attachments[0].dx, -3);
    EXPECT_EQ(a.attachments[0].dy, 4);
    // An empty attachment between two used ones keeps its place. Closing the gap would move image
    // 22 from index 2 to index 1.
    EXPECT_EQ(a.attachments[1].image, kNoObjectImage);
    EXPECT_EQ(a.attachments[2].dy, -6);
    EXPECT_EQ(a.shadow, 1);
    EXPECT_EQ(a.state, kFreshInstanceState);
    // The full 16-bit value must come back positive; read as a signed 16-bit number it would be
    // -1.
    EXPECT_EQ(o.instances[9999].x, 65535);
    EXPECT_EQ(o.instances[8].objectImage, kNoObjectImage);  // not named by the file

    ASSERT_EQ(o.buildingCount, 3);
    const BuildingPlacement& b = o.buildings[3];
    EXPECT_EQ(b.image, 14);
    EXPECT_EQ(b.shadow, 1);
    EXPECT_EQ(b.frameCount, 3);
    EXPECT_EQ(b.frames[2], 3);
    EXPECT_EQ(b.attachmentCount, 1);
    EXPECT_EQ(b.attachments[0].image, 23);
    EXPECT_EQ(b.attachments[0].dy, 2);
    // Building images listed in file order, the missing one left out.
    EXPECT_EQ(o.loadedIdCount, 2);
    // The buildings name images 14, 0xffff and 15 in that order, so the list closes up over the
    // skipped one and 15 lands at index 1.
    EXPECT_EQ(o.loadedIds[0], 14);
    EXPECT_EQ(o.loadedIds[1], 15);

    // Placements, attachments and building attachments mark field objects; instances
    // mark objects; everything else stays unmarked.
    for (int n : {7, 8, 21, 22, 23}) EXPECT_EQ(o.needFieldObject[n], kImageMarked) << n;
    for (int n : {11, 12}) EXPECT_EQ(o.needObject[n], kImageMarked) << n;
    // The two mark tables must not mix: 11 is an instance's image and 14 a building's, and neither
    // may be marked as a field object.
    for (int n : {0, 11, 14}) EXPECT_EQ(o.needFieldObject[n], kImageUnmarked) << n;
    EXPECT_EQ(o.needObject[7], kImageUnmarked);

    // The next map starts from nothing of this one.
    testkit::MapFile empty;
    ASSERT_EQ(load("[4]empty.rmd", empty), 1);
    EXPECT_EQ(s_field.objects.placementCount, 0);
    EXPECT_EQ(s_field.objects.instances[7].objectImage, kNoObjectImage);
    EXPECT_EQ(s_field.objects.needObject[11], kImageUnmarked);
    EXPECT_EQ(s_field.objects.loadedIdCount, 0);
}

// Each edit breaks one value of an otherwise valid section, so the logged reason can come from
// that value alone. A refusal must take the whole map with it, not just the objects.
TEST_F(FieldObjects, RefusedSectionsLogTheirReasonAndLeaveTheEmptyMap) {
    using Edit = std::function<void(testkit::MapObjectsSection&)>;
    const struct {
        const char* name;
        Edit edit;
        // The number in a message is either a position or an id. A bad slot or id is reported by
        // its position in the file (instance 1, building placement 2), while a bad attachment or
        // frame count is reported by the building's id, 3 or 254. The cut at 4 + 2400 + 36 + 4 +
        // 64 + 10 = 2518 bytes leaves one whole 64-byte instance and 10 bytes of the second; the
        // other cut takes the last byte of the third 84-byte building record.
        const char* reason;
    } cases[] = {
        {"placements", [](auto& s) { s.placementCount = 10001; }, "placement count 10001 above 10000"},
        {"instances", [](auto& s) { s.instanceCount = 10001; }, "instance count 10001 above 10000"},
        {"slot", [](auto& s) { s.instances[1].slot = 10000; }, "instance 1: slot 10000 outside 0..9999"},
        {"id", [](auto& s) { s.buildings[2].id = 255; }, "building placement 2: id 255 outside 0..254"},
        {"attachments", [](auto& s) { s.buildings[0].attachmentCount = 5; }, "building placement 3: 5 attachments above 4"},
        {"frames", [](auto& s) { s.buildings[1].frameCount = 21; }, "building placement 254: 21 frames above 20"},
        {"cut", [](auto& s) { s.cutAt = 4 + 2400 + 36 + 4 + 64 + 10; }, "instances: 2 records of 64 bytes past the end"},
        {"cut building", [](auto& s) { s.cutAt = 4 + 2400 + 36 + 4 + 128 + 4 + 84 * 3 - 1; }, "building placements: 3 records"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a reason logged for an earlier case would still be found.
        resetTextLogs();
        testkit::MapFile m;
        m.objectSection = richSection();
        c.edit(m.objectSection);
        EXPECT_EQ(load("[3]bad.rmd", m), 0);
        EXPECT_TRUE(logHas(std::string("failed to load map. '[3]bad.rmd' refused: ") + c.reason));
        EXPECT_EQ(s_field.width, 0);
        EXPECT_EQ(s_field.objects.placementCount, 0);
        EXPECT_EQ(s_field.objects.instanceCount, 0);
        EXPECT_EQ(s_field.objects.buildingCount, 0);
        EXPECT_EQ(s_field.objects.instances[7].objectImage, kNoObjectImage);
        // Image 11 belongs to instance 7, which lies before the buildings in the file. In the
        // building cases a sound instance has thus been passed before the refusal, and its mark
        // must not survive.
        EXPECT_EQ(s_field.objects.needObject[11], kImageUnmarked);
    }
}

// The file owns the copy it reads (it frees it when closed).
bool openCopy(cFILE& file, const testkit::Bytes& bytes) {
    // A separate block is needed because the vector goes on owning its buffer; handing that over
    // would have both of them free it. It also leaves the caller's bytes free to be shortened and
    // opened again.
    void* copy = std::malloc(bytes.size());
    std::memcpy(copy, bytes.data(), bytes.size());
    return file.OpenMemory(copy, static_cast<long>(bytes.size()));
}

// Calls readObjects without a map around it, so the refusal message carries no map name. The
// second read follows a good one on the same object, which shows that a failure also clears what
// was there before.
TEST_F(FieldObjects, TheSectionAloneReadsFromAMemoryFile) {
    testkit::Bytes bytes = testkit::writeObjectsSection(richSection());
    cFILE file;
    ASSERT_TRUE(openCopy(file, bytes));
    cOBJECT& o = s_field.objects;
    EXPECT_EQ(o.readObjects(file), 1);
    EXPECT_EQ(o.instances[9999].objectImage, 12);
    // One byte less cuts the last building record, the final thing in the section; the placements
    // and instances before it are still complete.
    bytes.resize(bytes.size() - 1);
    cFILE cut;
    ASSERT_TRUE(openCopy(cut, bytes));
    EXPECT_EQ(o.readObjects(cut), 0);
    EXPECT_TRUE(logHas("objects section refused: building placements"));
    EXPECT_EQ(o.instances[9999].objectImage, kNoObjectImage);
}

TEST_F(FieldObjects, SeasonalEditionRunsFromDecemberFifteenthAtTwoUntilChristmasDayEnds) {
    // Both edges are tried to the minute: 13:59 on the 15th is too early and 14:00 is in, 23:59 on
    // the 25th is in and midnight is out. The 14th at 15:00 shows that the hour counts only
    // together with the day.
    const struct {
        int month, day, hour, minute;
        int edition;
    } cases[] = {
        {12, 15, 13, 59, kNoEdition}, {12, 15, 14, 0, 0}, {12, 20, 0, 0, 0},  {12, 25, 23, 59, 0},
        {12, 26, 0, 0, kNoEdition},   {12, 14, 15, 0, kNoEdition}, {11, 20, 12, 0, kNoEdition},
    };
    for (const auto& c : cases)
        EXPECT_EQ(seasonalEdition(cDATETIME(2026, c.month, c.day, c.hour, c.minute, 0)), c.edition)
            << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;

    // The loader takes the edition's file where it exists, the plain one elsewhere.
    counts({{10, 2, 1, 1}});
    const std::string objects = "data/mapset/Oldharbor/Objects/";
    put(objects + "sn__object_0000.rso", objectFile(1));
    put(objects + "e00_sn__object_0000.rso", objectFile(2));
    put(objects + "sn__object_0001.rso", objectFile(3));
    put(objects + "sn__object_0000.rfo", objectFile(4));
    put(objects + "e00_sn__object_0000.rfo", objectFile(5));
    put("data/mapset/Oldharbor/Buildings/sn__building_0000.rbd", objectFile(6));
    cOBJECT& o = s_field.objects;
    // The minutes are added to 13:00 as seconds: 59 * 60 = 3540 gives 13:59, and 60 * 60 = 3600
    // gives 14:00, the first moment of the edition. The second load runs over the first without a
    // release, so it must also replace the images already held.
    for (const int minute : {59, 60}) {
        s_gameClock.loadDate = cDATETIME(2026, 12, 15, 13, 0, 0);
        s_gameClock.loadDate.addSeconds(minute * 60);
        ASSERT_EQ(o.loadObjectData(10, 50), 1);
        const bool edition = minute == 60;
        EXPECT_EQ(tagOf(o.objectImage(0)), edition ? 2u : 1u) << minute;
        // The edition is chosen file by file: object 1 has no e00_ file and keeps its plain image
        // while object 0 changes.
        EXPECT_EQ(tagOf(o.objectImage(1)), 3u);
        EXPECT_EQ(tagOf(o.fieldObjectImages.get(0)), edition ? 5u : 4u);
        EXPECT_EQ(tagOf(o.buildingImages.get(0)), 6u);
        // The second argument of loadObjectData reaches the images as their scale.
        EXPECT_EQ(o.objectImage(0)->m_scale, 50);
        EXPECT_EQ(o.mapSet, 10);
        EXPECT_EQ(o.objectImageCount, 2);
        EXPECT_EQ(o.fieldObjectImageCount, 1);
        EXPECT_EQ(o.buildingImageCount, 1);
        // Falling back to the plain file does not count as a missing image.
        EXPECT_EQ(o.missingImage, 0);
    }
    // After a release the set number is 0xffff, so the objects no longer claim to hold set 10.
    o.release();
    EXPECT_EQ(o.objectImage(0), nullptr);
    EXPECT_EQ(o.objectImageCount, 0);
    EXPECT_EQ(o.mapSet, 0xffff);
}

TEST_F(FieldObjects, MissingFoldersFailWithTheirBoxAndMissingFilesOnlyLog) {
    counts({{10, 3, 0, 1}, {1, 1, 0, 0}});
    cOBJECT& o = s_field.objects;
    EXPECT_EQ(o.loadObjectData(10, 100), 0);
    EXPECT_EQ(o.loadObjectData(28, 100), 0);  // past the table of set names
    EXPECT_TRUE(logHas("map set 28 has no folder"));
    testkit::makeMapSetFolders(dir.path(), "Mountains");
    // Drops what the first two failed loads may have shown, so the count below covers just the
    // next two loads.
    plat::clearRecordedMessageBoxes();
    put("data/mapset/Oldharbor/Objects/sn__object_0000.rso", objectFile(1));
    put("data/mapset/Oldharbor/Objects/sn__object_0002.rso", objectFile(3));
    // Writing the object files created the Objects folder, so the load gets past that check and
    // fails on the buildings.
    EXPECT_EQ(o.loadObjectData(10, 100), 0);  // no building folder
    // Set 1 has its folders but not the one object file its count promises. The load still
    // succeeds and shows no box, which is why a single box is expected for the two loads.
    EXPECT_EQ(o.loadObjectData(1, 100), 1);
    const auto& boxes = plat::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE((boxes[0].caption + boxes[0].text).find("building folder not found"), std::string::npos);

    testkit::makeMapSetFolders(dir.path(), "Oldharbor");
    ASSERT_EQ(o.loadObjectData(10, 100), 1);
    // This is 1 although two files are absent, object 1 and building 0; the log tells them apart.
    EXPECT_EQ(o.missingImage, 1);
    EXPECT_TRUE(logHas("ms [1] "));
    EXPECT_TRUE(logHas("mb "));
    // A missing file takes no count: the third file is entry 2, past the count of 2, and
    // still the image of its number.
    EXPECT_EQ(o.objectImageCount, 2);
    EXPECT_EQ(tagOf(o.objectImage(2)), 3u);
}

TEST_F(FieldObjects, ObjectCountsRefuseShortOrDamagedFilesAndKeepTheOldCounts) {
    counts({{10, 2, 3, 4}, {99, 1, 0, 0}});
    EXPECT_EQ(s_objectCounts[10].fieldObjects, 3);
    EXPECT_EQ(s_objectCounts[99].objects, 1);
    // Sound in form but with a count out of range, so the refusal has to come from checking the
    // values and not the size.
    testkit::Bytes damaged = testkit::writeObjectCounts({{5, 40000, 0, 0}});
    put("data/checkObjectData.dat", damaged);
    EXPECT_EQ(loadObjectCounts(), 0);
    EXPECT_TRUE(logHas("map set 5 counts 40000 files"));
    put("data/checkObjectData.dat", testkit::Bytes(1199, 0));
    EXPECT_EQ(loadObjectCounts(), 0);
    // Neither refused file lists buildings for set 10, so a 4 here means both left the earlier
    // counts alone.
    EXPECT_EQ(s_objectCounts[10].buildings, 4);
}

// In id mode an image number carries its set: number = set * 1000 + file number. So 3005 is file
// 0005 of set 3 (Savana) and 10002 is file 0002 of set 10 (Oldharbor). Loading the map marks the
// numbers, and loadFieldImageData then loads the marked ones, which is why the image files can be
// written between the two steps.
TEST_F(FieldObjects, IdModeLoadsOnlyMarkedImagesOfTheirSetsAndFallsBackToTheFirstFolder) {
    // The list must exist before the map is loaded, as the map's name is looked up in it. The
    // name's line ends in CR LF, so the match also depends on the CR being dropped.
    put("data/jp_object_id_maps.txt", testkit::Bytes{'#', ' ', 'l', 'i', 's', 't', '\n', '[', '3', ']', 'i', 'd',
                                                     '.', 'r', 'm', 'd', '\r', '\n'});
    testkit::MapFile m;
    m.mapSet = 1;  // no object folders: id mode does not look at the map's own set
    m.setFolders = false;
    testkit::TileFile tiles;  // the ground still comes from the map's own set
    tiles.tiles = {testkit::framedTile(1, 2)};
    testkit::writeTileFileAt(dir.path(), "Mountains", tiles);
    // The numbers cover the cases below: 3005 exists in both folders, 3006 is an attachment and so
    // a field object, 3007 exists in one folder, and 0 stands for no image. Building 3009 points
    // at a set without a building folder.
    m.objectSection.instances = {{0, 0, 0, 3005, {{3006, 0, 0}}, 0}, {1, 0, 0, 3007, {}, 0}, {2, 0, 0, 0, {}, 0}};
    m.objectSection.buildings = {{0, 10002, 0, {}, {}}, {1, 3009, 0, {}, {}}};
    ASSERT_EQ(load("[3]id.rmd", m), 1);
    ASSERT_EQ(s_field.objects.jpObjectIdMode, 1);
    EXPECT_EQ(s_field.objects.needObject[0], kImageUnmarked);  // 0 names nothing in id mode

    // The second folder, mapset2, wins over mapset. Object 5 is in both with different tags, and
    // 25 below proves the order; object 7 is reached by falling back.
    const std::string set3 = "data/mapset/Savana/Objects/", set3b = "data/mapset2/Savana/Objects/";
    put(set3b + "sn__object_0005.rso", objectFile(25));
    put(set3 + "sn__object_0005.rso", objectFile(5));
    put(set3 + "sn__object_0007.rso", objectFile(7));  // only in the first folder
    put(set3b + "sn__object_0006.rfo", objectFile(26));
    put(set3 + "sn__object_0004.rso", objectFile(4));  // not marked
    put("data/mapset/Grassland/Objects/sn__object_0000.rso", objectFile(99));  // a set not marked
    put("data/mapset/Oldharbor/Buildings/sn__building_0002.rbd", objectFile(12));
    ASSERT_EQ(s_field.loadFieldImageData(), 1);
    const cOBJECT& o = s_field.objects;
    // Images are indexed by their global number here, so the count spans the whole table instead
    // of the files of one set.
    EXPECT_EQ(o.objectImageCount, kObjectImageCapacity);
    EXPECT_EQ(tagOf(o.objectImage(3005)), 25u);
    EXPECT_EQ(tagOf(o.objectImage(3007)), 7u);
    EXPECT_EQ(tagOf(o.fieldObjectImages.get(3006)), 26u);
    EXPECT_EQ(tagOf(o.buildingImages.get(10002)), 12u);
    EXPECT_EQ(o.objectImage(3004), nullptr);
    EXPECT_EQ(o.objectImage(0), nullptr);
    // Goes from the slot to its image: instance 1 names 3007, whose file has tag 7.
    EXPECT_EQ(tagOf(o.instanceImage(1)), 7u);
    // The building of set 3 has no building folder: skipped without a word.
    EXPECT_EQ(o.buildingImages.get(3009), nullptr);
    EXPECT_EQ(o.missingImage, 0);
    EXPECT_EQ(plat::recordedMessageBoxes().size(), 0u);

    // A marked file in neither folder is logged with its global number.
    plat::removeFile(plat::nativePath(dir.file(set3 + "sn__object_0007.rso")));
    // The marks made by the map load are still in place, so the images can be loaded again without
    // reading the map again.
    ASSERT_EQ(s_field.loadFieldImageData(), 1);
    EXPECT_EQ(o.missingImage, 1);
    EXPECT_TRUE(logHas("jf 3007 "));
}

TEST_F(FieldObjects, InstanceStateCounterAndHighlight) {
    cOBJECT& o = s_field.objects;
    o.setInstanceHighlight(4, true);
    // A bit outside those the setters handle. Both calls below must carry it along, as they must
    // the highlight, so setInstanceState may replace its own bits but not assign the whole state.
    o.instances[4].state |= 0x8000;
    o.setInstanceState(4, false, true, true, false, false, true, false, true);
    // The flags with Not in their name are set by a false argument, the others by a true one; the
    // applied flag is set by either call.
    EXPECT_EQ(o.instances[4].state, kInstanceStateApplied | kInstanceStateNotClosed | kInstanceStateNotBlocking |
                                        kInstanceStateNotUnlockB | kInstanceStateLocked | kInstanceStateMarkA |
                                        kInstanceStateHighlighted | kInstanceStateKeyItem | 0x8000);
    // Every argument is the opposite of the first call's, so each flag is seen both set and
    // cleared, and nothing from the first call may linger.
    o.setInstanceState(4, true, false, false, true, true, false, true, false);
    EXPECT_EQ(o.instances[4].state,
              kInstanceStateApplied | kInstanceStateNotUnlockA | kInstanceStateMarkB | kInstanceStateHighlighted | 0x8000);
    o.setInstanceHighlight(4, false);
    EXPECT_EQ(o.instances[4].state & kInstanceStateHighlighted, 0);
    for (const int bad : {-1, 10000}) {  // ignored, nothing past the table is touched
        o.setInstanceHighlight(bad, true);
        o.setInstanceState(bad, false, false, false, false, false, false, false, false);
        o.setInstanceCounter(bad, 1, 1, true);
    }

    o.setInstanceCounter(4, 9, 2, true);  // at 0: set
    EXPECT_EQ(o.instances[4].counterValue, 9);
    EXPECT_EQ(o.instances[4].countdown, 2);
    o.setInstanceCounter(4, 5, 7, false);  // running, not asked to count
    EXPECT_EQ(o.instances[4].countdown, 2);
    // Each call that asks to count takes one off, 2 to 1 to 0. The 5 and 7 passed along are
    // ignored while the countdown runs, so the value stays 9 until a call finds it at 0.
    o.setInstanceCounter(4, 5, 7, true);
    o.setInstanceCounter(4, 5, 7, true);
    EXPECT_EQ(o.instances[4].countdown, 0);
    EXPECT_EQ(o.instances[4].counterValue, 9);
    o.setInstanceCounter(4, 5, 7, true);  // at 0 again: set
    EXPECT_EQ(o.instances[4].counterValue, 5);
    EXPECT_EQ(o.instances[4].countdown, 7);
}

TEST_F(FieldObjects, BandsPastThePlacementsLoadAsWrittenAndTheWalkStopsAtTheLastPlacement) {
    // Unused bands lie below every box.
    const auto table = [](std::vector<testkit::MapBand> bands) {
        // The filler repeats the last band's first placement, because a band's run ends where the
        // next one begins. With ground bands ending in {512, 40} the walk would end at 40, which
        // the placement count then cuts to 3.
        bands.resize(kObjectBandCount, {100000, bands.back().first});
        return bands;
    };
    testkit::MapFile m;
    m.objectSection = richSection();  // three placements
    m.objectSection.groundBands = table({{0, 0}, {256, 2}, {512, 40}});
    m.objectSection.sortedBands = table({{0, 7}});
    m.objectSection.upperBands = table({{0, -2}, {300, 3}});
    // Band numbers beyond the placements, or below 0, do not refuse the map. They are kept as
    // written, and placementsInView has to bound them at each use.
    ASSERT_EQ(load("[3]bands.rmd", m), 1);
    const cOBJECT& o = s_field.objects;
    ASSERT_EQ(o.placementCount, 3);
    EXPECT_EQ(o.groundBands[2].first, 40);
    EXPECT_EQ(o.sortedBands[0].first, 7);
    EXPECT_EQ(o.upperBands[0].first, -2);
    EXPECT_EQ(o.instanceCount, 2);  // what follows the bands is read where it lies
    EXPECT_EQ(o.buildingCount, 3);
    const struct {
        const PlacementBand* bands;
        int top, bottom, first, end;
    } cases[] = {
        {o.groundBands, 300, 600, 2, 3},  // the last band's first placement 40 is cut to the count
        {o.groundBands, 600, 900, 3, 3},  // a walk that starts past the placements walks none
        {o.sortedBands, 0, 100, 3, 3},
        {o.upperBands, 0, 400, 0, 3},  // a first placement before 0 starts at 0
    };
    for (const auto& c : cases) {
        const PlacementRange r = o.placementsInView(c.bands, IntRect{0, c.top, 1000, c.bottom});
        EXPECT_EQ(r.first, c.first) << c.top << ".." << c.bottom;
        EXPECT_EQ(r.end, c.end) << c.top << ".." << c.bottom;
    }
}

TEST_F(FieldObjects, BandWalkTakesTheBandAboveTheTopThroughTheLastBandStartingAboveTheBottom) {
    cOBJECT& o = s_field.objects;
    // No placements are loaded; the count is set by hand because it caps the range the bands give.
    o.placementCount = 9;
    PlacementBand sorted[kObjectBandCount] = {{0, 0}, {100, 2}, {200, 4}, {300, 7}};
    // The height must be greater than the largest bottom used below, 99999, or these bands would
    // be walked too. Their first placement 9 closes the run of band 3.
    for (int i = 4; i < kObjectBandCount; ++i) sorted[i] = {100000, 9};  // unused bands lie below every box
    // The walk begins at the last band lying strictly above the top, or at band 0 if there is
    // none, and ends at the first placement of the band after the last one starting at or above
    // the bottom. For 100..250 band 0 is the last above 100, giving 0; band 2 at 200 is the last
    // within 250, so band 3's first placement, 7, is the end.
    const struct {
        int top, bottom;
        int first, end;
    } cases[] = {
        {150, 350, 2, 9},  // from the band holding the top (1) through band 3, which starts above 350
        {100, 250, 0, 7},  // band 1 starts at the top: the walk begins a band earlier
        {0, 50, 0, 2},     // band 0 reaches into the box
        {250, 99999, 4, 9},
        {300, 300, 4, 9},  // a band starting on the bottom edge is walked
    };
    for (const auto& c : cases) {
        const PlacementRange r = o.placementsInView(sorted, IntRect{0, c.top, 1000, c.bottom});
        EXPECT_EQ(r.first, c.first) << c.top << ".." << c.bottom;
        EXPECT_EQ(r.end, c.end) << c.top << ".." << c.bottom;
    }
    o.placementCount = 5;  // never beyond the placements there are
    const PlacementRange r = o.placementsInView(sorted, IntRect{0, 250, 1000, 99999});
    EXPECT_EQ(r.first, 4);
    EXPECT_EQ(r.end, 5);
    // Unused bands as the map writer leaves them (zero) end nowhere: the walk runs to the
    // last placement.
    PlacementBand zeroTail[kObjectBandCount] = {{0, 0}, {100, 2}, {200, 4}};
    // Band 2 at 200 stops the search for the top of 150, so the walk starts with band 1 at
    // placement 2. After it the zero heights are never below 250, so no band ends the walk and the
    // count of 5 does.
    const PlacementRange z = o.placementsInView(zeroTail, IntRect{0, 150, 1000, 250});
    EXPECT_EQ(z.first, 2);
    EXPECT_EQ(z.end, 5);
    // The rectangle is left, top, right, bottom. Both side edges are exclusive: x 10 and x 20 are
    // out, 11 is in.
    const IntRect view{10, 0, 20, 0};
    EXPECT_FALSE(isPlacementInView(Placement{10, 0, 0, 0}, view));
    EXPECT_TRUE(isPlacementInView(Placement{11, 0, 0, 0}, view));
    EXPECT_FALSE(isPlacementInView(Placement{20, 0, 0, 0}, view));
}

}  // namespace

// The hall's overlays are the flags of the hero's own guild, and they come back with every
// map's objects; a hero who is no longer in that guild shows none of them, on the map where
// the guild was left and on every map loaded after.
TEST_F(FieldObjects, EveryWayOutOfTheGuildTakesItsHallOverlaysAlong) {
    // Guild and hero state is outside the fixture's resets, so it is cleared here and again at the
    // end. The handlers and services must be in place before the first frame is delivered, or the
    // frames would change nothing.
    resetHero();
    resetGuildInfo();
    resetGuildServices();
    registerPacketHandlers();
    installGuildServices();
    // The set has folders but no files to load, so its load matters here just for the overlay
    // flags.
    counts({{20, 0, 0, 0}});
    testkit::makeMapSetFolders(dir.path(), "GuildHall");
    GuildHeaderRecord member;
    member.guildId = 12;
    // The flags are spread over the overlays five to an image: flag 0 becomes overlayFlags[0][0],
    // and flag 29 = 5 * 5 + 4 becomes overlayFlags[5][4]. The first and the last check the whole
    // mapping.
    member.skillFlags[0] = member.skillFlags[29] = 1;
    GuildHeaderRecord none;
    none.guildId = kNoGuild;
    const std::vector<uint8_t> noRecord(680, 0);
    const struct {
        const char* way;
        testkit::Frame frame;
    } rows[] = {
        {"left", testkit::makeGuildLeft({0xffff, "Lanterns"})},
        {"disbanded", testkit::makeGuildDisbanded()},
        {"header of no guild", testkit::makeGuildHeader(none)},
        {"record of no guild", testkit::makeGuildData(kNoGuild, noRecord.data(), true)},
    };
    const auto anyOverlay = [] {
        for (const auto& image : s_field.objects.overlayFlags)
            for (uint8_t f : image)
                if (f) return true;
        return false;
    };
    cOBJECT& o = s_field.objects;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.way);
        // Each row first joins the guild again and reloads, since the row before it has left. The
        // two assertions after the load make sure there are overlays to lose.
        nettest::deliverFrame(testkit::makeGuildHeader(member));
        ASSERT_EQ(o.loadObjectData(20, 100), 1);
        ASSERT_EQ(o.overlayFlags[0][0], 1);
        ASSERT_EQ(o.overlayFlags[5][4], 1);
        nettest::deliverFrame(row.frame);
        EXPECT_FALSE(anyOverlay()) << "on the map where the guild was left";
        // Loading fills the flags anew from the guild state. Clearing them on the current map
        // would not be enough; the hero's guild data must be gone too, or they would return here.
        ASSERT_EQ(o.loadObjectData(20, 100), 1);
        EXPECT_FALSE(anyOverlay()) << "on the next map";
    }
    resetGuildServices();
    resetGuildInfo();
    resetHero();
}
