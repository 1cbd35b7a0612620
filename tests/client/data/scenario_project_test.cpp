// The scenario project in both layouts, loaded from a generated scenario folder together
// with its item file (both forms) and its unit-kind table (both forms).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/data/book_table.h"
#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/data/quest_table.h"
#include "client/data/scenario_project.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/nux.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/data/quest_record_at.h"

namespace {

using testkit::Bytes;

// Builds a 344-byte unit-kind record that is zero except for a few fields. expectJobs reads them
// back by their place: the body at 36 as bodySprite, the 3 at 50 as category, and the 99 at 174 +
// 4 * 9 = 210 as values[9], so the values lie four bytes apart. The name is copied without a
// length check and has to end before offset 36.
Bytes jobRecord(uint32_t id, const char* name, uint16_t body) {
    Bytes r(344, 0);
    writeU32LE(r.data(), id);
    std::strcpy(reinterpret_cast<char*>(r.data() + 4), name);
    writeU16LE(r.data() + 36, body);
    writeU16LE(r.data() + 40, 0xffff);
    writeU16LE(r.data() + 50, 3);
    writeU16LE(r.data() + 174 + 4 * 9, 99);
    return r;
}

// A 534-byte item record as the new item file holds it, with the id first and the name at offset
// 4. The old form uses 426-byte records, which putScenario builds itself.
Bytes itemRecord(uint32_t id, const char* name) {
    Bytes r(534, 0);
    writeU32LE(r.data(), id);
    std::strcpy(reinterpret_cast<char*>(r.data() + 4), name);
    return r;
}

// The chapter block has room for 32 records of 6212 bytes however many chapters a project
// declares. The texts sit in 64-byte slots: chapter 0 has its title at 4 and the next text at 4 +
// 64 = 68. In chapter 1 the text lies one slot into the lines at 4164, so getLine(1, 1) must
// return it.
Bytes chapters() {
    Bytes c(32 * 6212, 0);
    std::strcpy(reinterpret_cast<char*>(c.data() + 4), "The First Dusk");
    std::strcpy(reinterpret_cast<char*>(c.data() + 68), "  A quiet vale.");
    std::strcpy(reinterpret_cast<char*>(c.data() + 6212 + 4164 + 64), "line two");
    return c;
}

// Makes books of two steps with three entries each, so a good book counts 2 * 3 = 6 entries. The
// book at index badAt gets 19 steps, which the loader does not take; pass -1 for a list without
// such a book.
std::vector<testkit::BookContent> books(int count, int badAt) {
    std::vector<testkit::BookContent> list;
    for (int i = 0; i < count; ++i) {
        testkit::BookContent b;
        b.name = "Book " + std::to_string(i);
        b.text = "Text of book " + std::to_string(i);
        b.flags = static_cast<uint16_t>(i);
        const int steps = i == badAt ? 19 : 2;
        for (int s = 0; s < steps; ++s) {
            testkit::BookStepContent step;
            step.text = "Step " + std::to_string(s);
            // Only the middle entry of a step carries a 4 in its third value. The text holds the
            // entry's index, so a lookup that returns a neighbour is noticed.
            for (int e = 0; e < 3; ++e) step.entries.push_back({1, 2, static_cast<uint16_t>(e == 1 ? 4 : 0), "entry " + std::to_string(e)});
            b.steps.push_back(step);
        }
        list.push_back(b);
    }
    return list;
}

// Runs the loader against a temporary installation. A test writes the project with put, adds the
// files of the scenario's own folder with putScenario, then calls load and looks at the global
// tables. Those tables outlive a test, so they are reset on both sides of it.
class ScenarioProject : public ::testing::Test {
protected:
    void SetUp() override {
        resetScenarioProject();
        resetItemTables();
        resetJob2Table();
        resetErrorBox();
        // Headless mode has to be on before any load: a refusal then leaves its message box in the
        // recorded list, where the tests read it, and does not wait for a user.
        plat::setHeadless(true);
        plat::clearRecordedMessageBoxes();
        saved = plat::currentFolder();
        // The loader finds data/scenario below s_startDir, so this turns the temporary folder into
        // the installation. The path is stored in game form because the tests compare it with
        // currentFolder() as a string.
        std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::toGamePath(dir.path()).c_str());
    }
    void TearDown() override {
        // A load changes the current folder, and enterScenarioFolder leaves it changed, so the
        // process goes back to where it stood before the temporary folder is given up.
        plat::setCurrentFolder(saved);
        resetScenarioProject();
        resetItemTables();
        resetJob2Table();
    }
    void put(const std::string& relative, const Bytes& bytes) { testkit::writeDataFile(dir.path(), relative, bytes); }
    // Writes item.dat and job2.dat below the folder named by title. The title must be the one
    // stored in the project, since the loader goes from the project's title to this folder and not
    // from the project's file name. Both item forms put "Lantern" at index 1, so the tests can
    // expect the same template from either.
    void putScenario(const std::string& title, bool newItems, bool packedJobs) {
        if (newItems) {
            testkit::NewItemFile items;
            items.records = {itemRecord(0, "Gold"), itemRecord(1, "Lantern")};
            items.prefixes = {Bytes(128, 0)};
            items.listing = {Bytes(68, 0)};
            items.pieces = {Bytes(210, 0)};
            put("data/scenario/" + title + "/item.dat", testkit::writeNewItemFile(items));
        } else {
            testkit::OldItemFile items;
            Bytes r(426, 0);
            std::strcpy(reinterpret_cast<char*>(r.data() + 4), "Lantern");
            items.records = {Bytes(426, 0), r};
            put("data/scenario/" + title + "/item.dat", testkit::writeOldItemFile(items));
        }
        // The ids 0, 7 and 2196 are deliberately far apart. They land at entries 100, 107 and
        // 2296, and the gaps between them must stay undefined.
        const std::vector<Bytes> jobs = {jobRecord(0, "Slime", 201), jobRecord(7, "Wolf King Zin", 230),
                                         jobRecord(2196, "Aria", 12)};
        if (packedJobs) {
            testkit::PackedJob2File f;
            // The size given to packJob2Record and the recordSize of the file have to agree, here
            // 900, because the records are stored in slots of that fixed size.
            for (const Bytes& j : jobs) f.records.push_back(testkit::packJob2Record(j, 900));
            f.recordSize = 900;
            put("data/scenario/" + title + "/job2.dat", testkit::writePackedJob2File(f));
        } else {
            put("data/scenario/" + title + "/job2.dat", testkit::writeOldJob2File(jobs, true));
        }
    }
    // Loads from the loose file with no archive. The loader writes the project's title into the
    // caller's buffer, which is 128 bytes in these tests.
    int load(char* title) { return loadScenarioProject(title, "dusk vale.rpd"); }
    // Both job2.dat forms must give the same table, so the packed and the old tests share these
    // checks. A file id is shifted by 100: id 0 becomes entry 100, and entry 101 keeps 0xffff
    // because no record has id 1.
    void expectJobs() {
        EXPECT_EQ(g_job2Table.entries[100].ownKind, 100);
        EXPECT_STREQ(g_job2Table.entries[100].name, "Slime");
        EXPECT_EQ(g_job2Table.entries[100].bodySprite, 201u);
        EXPECT_EQ(g_job2Table.entries[100].palette, 0);
        EXPECT_EQ(g_job2Table.entries[100].category, 3);
        EXPECT_EQ(g_job2Table.entries[100].values[9], 99);
        EXPECT_EQ(g_job2Table.entries[107].flags & 1, 1);
        EXPECT_EQ(g_job2Table.entries[101].ownKind, 0xffff);
        // Entries 66 and 76 lie below 100, where no file id can land, so the load itself fills
        // them. Entry 76 takes the name of entry 2296, which is why the file needs the record with
        // id 2196.
        EXPECT_STREQ(g_job2Table.entries[51 + 15].name, "Ignore");
        EXPECT_STREQ(g_job2Table.entries[51 + 25].name, "Aria");  // entry 2296 is defined
        EXPECT_EQ(g_indexBookJobCount, 3);
    }

    testkit::TempDir dir;
    std::string saved;
};

TEST_F(ScenarioProject, PackedLayoutWithNewItemFileAndPackedJobs) {
    testkit::ProjectFile p;
    p.version = 16;
    p.title = "Demo Vale";
    Bytes d0(142, 0), d1(142, 0);
    // The first word decides whether a dungeon is defined. With 5 and -1 the table counts two
    // records but one defined, and the first undefined one is index 1. Its name can still be read.
    writeI16LE(d0.data(), 5);
    writeI16LE(d1.data(), -1);
    std::strcpy(reinterpret_cast<char*>(d1.data() + 6), "Sunken Hall");
    p.secretDungeons = {d0, d1};
    // The stored record size is larger than the 142 bytes of content, so the loader has to step by
    // the size in the header. Stepping by 142 would put the second record and all that follows at
    // the wrong place.
    p.secretRecordSize = 200;
    p.chapterCount = 2;
    p.chapters = chapters();
    // Book 2 is the bad one, and book 3 after it is good. The expected count of 2 shows that the
    // list ends at the bad book; skipping it would give 3.
    p.books = books(4, 2);
    put("data/scenario/dusk vale.rpd", testkit::writeProjectFile(p));
    putScenario("Demo Vale", true, true);
    char title[128];
    // On failure the last recorded box text is printed, since the return value alone does not say
    // which stage refused the project.
    ASSERT_EQ(load(title), 1) << (plat::recordedMessageBoxes().empty() ? "" : plat::recordedMessageBoxes().back().text);
    EXPECT_STREQ(title, "Demo Vale");
    // The load has been inside the scenario's own folder by now, so this checks that it came back
    // to the start folder.
    EXPECT_EQ(plat::currentFolder(), std::string(s_startDir));
    EXPECT_EQ(g_secretDungeons.count, 2);
    EXPECT_EQ(g_secretDungeons.defined, 1);
    EXPECT_EQ(g_secretDungeons.firstUndefined, 1);
    EXPECT_STREQ(g_secretDungeons.name(1), "Sunken Hall");
    EXPECT_EQ(g_chapterManager.m_count, 2u);
    EXPECT_STREQ(g_chapterManager.getTitle(0), "The First Dusk");
    EXPECT_STREQ(g_chapterManager.getLine(1, 1), "line two");
    EXPECT_EQ(g_bookTable.count, 2u);  // the third book has 19 steps: the list ends there
    EXPECT_STREQ(getBookName(1), "Book 1");
    EXPECT_EQ(countBookEntries(1), 6);
    // This project was given no quests, so both quest tables must be empty after the load.
    EXPECT_EQ(g_questTables[0].count(), 0u);
    EXPECT_EQ(g_questTables[1].count(), 0u);
    EXPECT_EQ(g_itemTemplateCount, 2);
    EXPECT_STREQ(itemTemplateTable()[1].name(), "Lantern");
    expectJobs();
}

TEST_F(ScenarioProject, PlainLayoutWithOldItemFileAndOldJobs) {
    testkit::ProjectFile p;
    p.version = 14;
    p.versionText = "DUSK VALE project file 2.4 BETA";
    p.title = "Old Vale";
    Bytes tail(388, 0);
    writeU16LE(tail.data(), 1);  // arbeit
    // The tail begins at offset 378 of the quest record, so 602 - 378 = 224 places the text at
    // record offset 602. It is stored as digits, and numericGiver turns it into 105.
    std::strcpy(reinterpret_cast<char*>(tail.data() + 602 - 378), "105");
    // The first script exercises the parser: the -1 in the field list is left out, the quoted '12'
    // becomes a number, and the quoted item name is looked up. The second has no commands and must
    // stay as plain text. questsA fills table 0 and questsB table 1.
    p.questsA = {testkit::makeQuestBlock("Lost Lantern", {"field 101 102 -1 103 ;\nclient 5 '12'\nitem 2 'lantern'",
                                                          "Just talk to the keeper.", "", "", "", ""},
                                         tail)};
    p.questsB = {testkit::makeQuestBlock("Second", {"", "", "", "", "", ""}, Bytes(388, 0)),
                 testkit::makeQuestBlock("Third", {"", "", "", "", "", ""}, Bytes(388, 0))};
    Bytes d0(142, 0);
    writeI16LE(d0.data(), 9);
    p.secretDungeons = {d0};
    p.chapterCount = 1;
    p.chapters = chapters();
    p.books = books(2, -1);
    put("data/scenario/dusk vale.rpd", testkit::writeProjectFile(p));
    putScenario("Old Vale", false, false);
    char title[128];
    ASSERT_EQ(load(title), 1);
    EXPECT_STREQ(title, "Old Vale");
    // These counts are fatal checks because questAt hands out references into the tables, which
    // would not be valid for a missing record.
    ASSERT_EQ(g_questTables[0].count(), 1u);
    ASSERT_EQ(g_questTables[1].count(), 2u);
    QuestRecord& q = questAt(0, 0u);
    EXPECT_STREQ(q.name(), "Lost Lantern");
    EXPECT_EQ(q.kind(), 1);
    EXPECT_EQ(q.numericGiver(), 105);
    EXPECT_EQ(q.scripts[0].fields, (std::vector<uint16_t>{101, 102, 103}));
    EXPECT_EQ(q.scripts[0].clientNpc, 5);
    EXPECT_EQ(q.scripts[0].clientNumber, 12);
    ASSERT_EQ(q.scripts[0].items.size(), 1u);
    // The script says 'lantern' and the item file "Lantern", so the lookup ignores case. It gives
    // index 1, which also means the item table must be filled before the name can be resolved.
    EXPECT_EQ(q.scripts[0].items[0].templateIndex, 1);
    EXPECT_EQ(q.scripts[0].items[0].count, 2);
    EXPECT_EQ(q.scripts[1].scriptText, "Just talk to the keeper.");
    EXPECT_STREQ(questAt(1, 1u).name(), "Third");
    EXPECT_EQ(g_secretDungeons.count, 1);
    EXPECT_EQ(g_chapterManager.m_count, 1u);
    ASSERT_EQ(g_bookTable.count, 2u);
    EXPECT_STREQ(getBookText(1), "Text of book 1");
    EXPECT_STREQ(getBookEntryText(1, 1, 2), "entry 2");
    EXPECT_STREQ(getBookStepText(0, 1), "Step 1");
    expectJobs();

    // Without the secret-dungeon marker the four bytes belong to the skipped block.
    resetScenarioProject();
    // The count must drop to 0 while the two books still load. That shows the reader stays in step
    // with the file when the marker is absent.
    p.secretMarker = false;
    put("data/scenario/dusk vale.rpd", testkit::writeProjectFile(p));
    ASSERT_EQ(load(title), 1);
    EXPECT_EQ(g_secretDungeons.count, 0);
    EXPECT_EQ(g_bookTable.count, 2u);
}

TEST_F(ScenarioProject, FromAnArchiveEntryAndThePackedContainerOnItsOwn) {
    testkit::ProjectFile p;
    p.version = 15;
    p.title = "Demo Vale";
    p.secretDungeons = {Bytes(142, 0)};
    p.secretRecordSize = 142;
    p.chapterCount = 2;
    p.chapters = chapters();
    p.books = books(3, -1);
    put("packed/dusk vale.rpd", testkit::writeProjectFile(p));
    // Only the project file goes into the archive. The item and unit-kind files stay loose in the
    // scenario folder, so a load from an archive uses both sources.
    putScenario("Demo Vale", true, true);
    // The merge calls work on shared state: create, add, then close. The archive is opened for
    // reading only after the close, and the entry is later asked for by its bare file name,
    // without "packed/".
    ASSERT_EQ(cNUX::MergeCreate(dir.file("scenario.nux").c_str()), 1);
    ASSERT_EQ(cNUX::MergeFile(dir.file("packed/dusk vale.rpd").c_str()), 1);
    ASSERT_EQ(cNUX::MergeClose(), 1);
    plat::removeFile(dir.file("packed/dusk vale.rpd"));  // only the archive holds it

    cNUX archive;
    ASSERT_EQ(archive.OpenArchive(dir.file("scenario.nux").c_str()), 1);
    char title[128];
    ASSERT_EQ(loadScenarioProject(title, "dusk vale.rpd", &archive), 1);
    EXPECT_STREQ(title, "Demo Vale");
    EXPECT_EQ(g_bookTable.count, 3u);
    EXPECT_EQ(plat::currentFolder(), std::string(s_startDir));
    expectJobs();

    // An entry the archive does not hold: its own text in the box.
    plat::clearRecordedMessageBoxes();
    // A missing archive entry gives "message 3", while a missing loose file gives "message 4" in
    // the refusals test, so the two cases can be told apart.
    EXPECT_EQ(loadScenarioProject(title, "other.rpd", &archive), 0);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption, "message 2");
    EXPECT_EQ(plat::recordedMessageBoxes().back().text, "message 3\n\nother.rpd");

    // The container on its own, from an open file.
    resetScenarioProject();
    // The item table is emptied so that the two templates expected below can only come from this
    // container read.
    resetItemTables();
    put("data/scenario/dusk vale.rpd", testkit::writeProjectFile(p));
    cFILE file;
    ASSERT_TRUE(file.Open(dir.file("data/scenario/dusk vale.rpd").c_str(), "rb"));
    // The buffer still holds the same title from the archive load. Clearing it makes the next
    // comparison prove that the container read wrote it.
    std::memset(title, 0, sizeof title);
    ASSERT_EQ(readProjectContainer(title, file), 1);
    EXPECT_STREQ(title, "Demo Vale");
    EXPECT_EQ(g_bookTable.count, 3u);
    EXPECT_EQ(g_itemTemplateCount, 2);
    // A plain-layout file is no container.
    p.version = 14;
    // Versions 15 and 16 are written in the packed layout and 14 in the plain one, so the same
    // content under version 14 must be turned down here.
    put("data/scenario/plain.rpd", testkit::writeProjectFile(p));
    cFILE plain;
    ASSERT_TRUE(plain.Open(dir.file("data/scenario/plain.rpd").c_str(), "rb"));
    EXPECT_EQ(readProjectContainer(title, plain), 0);
}

// An installation whose scenario folder holds "checkTable.dat" shows the table-code box
// before the unit kinds are read; the load goes on either way.
TEST_F(ScenarioProject, ACheckTableFileInTheScenarioFolderShowsTheTableCodeBox) {
    testkit::ProjectFile p;
    p.secretDungeons = {Bytes(142, 0)};
    put("data/scenario/dusk vale.rpd", testkit::writeProjectFile(p));
    // The folder takes the title from the project, so the test holds for whatever default title
    // ProjectFile has.
    putScenario(p.title, true, true);
    char title[128];
    ASSERT_EQ(load(title), 1);
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());

    put("data/scenario/" + p.title + "/checkTable.dat", Bytes{0x12, 0x34});  // no check word we know
    // Without these resets the jobs of the first load would satisfy expectJobs, and the second
    // load would prove nothing.
    resetScenarioProject();
    resetItemTables();
    resetJob2Table();
    ASSERT_EQ(load(title), 1);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text, "2");
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, "TableCode");
    expectJobs();
}

TEST_F(ScenarioProject, RefusalsAndTheirBoxes) {
    char title[128];
    // Nothing has been written yet, so the project file itself is missing.
    EXPECT_EQ(load(title), 0);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption, "message 2");
    EXPECT_EQ(plat::recordedMessageBoxes().back().text, "message 4\n\ndusk vale.rpd");
    // The start folder must be current after a refusal as well, not just after a good load.
    EXPECT_EQ(plat::currentFolder(), std::string(s_startDir));

    testkit::ProjectFile p;
    p.versionText = "Dusk Vale Project File 9.9 beta";
    put("data/scenario/dusk vale.rpd", testkit::writeProjectFile(p));
    EXPECT_EQ(load(title), 0);

    // Secret-dungeon header out of range.
    p = testkit::ProjectFile{};
    // One byte below 142, the smallest record size these tests load. The box reports the size and
    // count as read from the header.
    p.secretRecordSize = 141;
    p.secretDungeons = {Bytes(141, 0)};
    put("data/scenario/dusk vale.rpd", testkit::writeProjectFile(p));
    putScenario(p.title, true, true);
    plat::clearRecordedMessageBoxes();
    EXPECT_EQ(load(title), 0);
    ASSERT_FALSE(plat::recordedMessageBoxes().empty());
    EXPECT_EQ(plat::recordedMessageBoxes().back().text, "secret dungeon : record size 141 / count 1");

    // Missing job file.
    p.secretRecordSize = 142;
    p.secretDungeons = {Bytes(142, 0)};
    put("data/scenario/dusk vale.rpd", testkit::writeProjectFile(p));
    // The same project must load first. Only then can the refusal after job2.dat is removed be put
    // down to that file.
    EXPECT_EQ(load(title), 1);
    plat::removeFile(dir.path() + "/data/scenario/" + p.title + "/job2.dat");
    resetScenarioProject();
    EXPECT_EQ(load(title), 0);

    // A project cut inside its books is refused.
    Bytes cut = testkit::writeProjectFile(p);
    p.books = books(2, -1);
    cut = testkit::writeProjectFile(p);
    // The books come last in the file, so dropping 20 bytes from the end cuts into them and leaves
    // the earlier sections whole.
    cut.resize(cut.size() - 20);
    put("data/scenario/dusk vale.rpd", cut);
    // Puts job2.dat back after the step that removed it. Otherwise the load would fail for that
    // reason and the cut would go untested.
    putScenario(p.title, true, true);
    EXPECT_EQ(load(title), 0);

    // A title that would leave the scenario folder is no folder.
    EXPECT_EQ(enterScenarioFolder("..\\..\\etc"), 0);
    EXPECT_EQ(enterScenarioFolder(p.title.c_str()), 1);
}

}  // namespace
