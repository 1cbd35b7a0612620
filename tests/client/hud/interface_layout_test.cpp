// The status window's data files read from writer-made bytes: layout sections by position,
// record sizes other than the reader's, capacities, captions by version, the index list;
// capa.dat's header checks and truncation; the preset file's MessagePack subset.
#include "client/hud/interface_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/fs.h"
#include "testkit/layout_writers.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::LayoutFile;

// Serves as the common well-formed file; most layout tests copy it and alter one thing. Values
// differ from field to field so that a reader taking the wrong offset shows up: the first image
// alone carries 1, 2, 100, 50, 7, 3 and 9. A change here moves numbers expected in nearly every
// test below, the dump's text included.
LayoutFile sampleLayout() {
    LayoutFile l;
    l.images = {{"Back_Image", 1, 2, 100, 50, 7, 3, 9}, {"Line_Image", -4, 5, 80, 100, 12}};
    l.texts = {{"Name_Text", 10, 20, 120, 14, 0x0000FF, 2, "Hello"}, {"Plain_Text", 3, 4, 5, 6, 0, 0, ""}};
    l.rects = {{"Whole_Area", 0, 0, 367, 552}, {"Close_Area", 340, 0, 27, 19}};
    // The four numbers after x and y are the child's frames by state. 0xFFFF in the third place is
    // a marker and no frame number: asking for the pressed frame must yield 19, the normal one.
    l.buttons = {{"Button_Close", {{346, 1, 19, 20, 0xFFFF, 21, {"x", "close", "third"}}}},
                 {"Button_SubTab", {{4, 22, 1, 2, 3}, {64, 22, 4, 5, 6}}}};
    testkit::LayoutScrollRow scroll{"Detail_Scrollbar", 340, 30, {}};
    // Nineteen consecutive values, 100 to 118, so that checking the first and the last is enough
    // to catch a scroll record read one place too early or too late.
    for (int i = 0; i < 19; ++i) scroll.values[i] = static_cast<uint16_t>(100 + i);
    l.scrolls = {scroll};
    // Each pair is an element type and a position within that type's section. The first five types
    // listed resolve or not by type: 1 is a button, 2 an image, 3 a text, 6 a rect, and 4 names
    // nothing. The last pair asks for image 9 where only two exist.
    l.index = {{1, 1}, {2, 0}, {3, 1}, {6, 0}, {4, 0}, {5, 0}, {2, 9}};
    return l;
}

// Writes the description to bytes and reads them back through the real loader. The result is
// checked with EXPECT and not ASSERT, so the layout comes back even when the load went the other
// way, and the caller's own checks still run. Pass false for a file that must be refused.
std::unique_ptr<UILayout> loaded(const LayoutFile& file, bool expect = true) {
    auto layout = std::make_unique<UILayout>();
    EXPECT_EQ(layout->loadFromMemory(testkit::makeLayoutFile(file)), expect);
    return layout;
}

TEST(InterfaceLayout, NameHashIgnoresTheCaseOfLettersOnly) {
    // The low 24 bits are the upper-case bytes 0x41, 0x42 and 0x43 side by side, and the top byte
    // 0x40 is the exclusive or of the same three. Three letters are still below the modulus, so
    // the remainder changes nothing here.
    EXPECT_EQ(UILayout::hashName("abc"), 0x40414243u);
    EXPECT_EQ(UILayout::hashName("AbC"), 0x40414243u);
    EXPECT_EQ(UILayout::hashName(""), 0u);
    // The remainder keeps p below 2^24 however long the name.
    const uint32_t h = UILayout::hashName("Button_Close_And_A_Much_Longer_Name");
    EXPECT_LT(h & 0xFFFFFF, 0xFFFFFDu);
    // Folding case makes the first three characters equal, so only the trailing underscore tells
    // the two names apart; it must count like a letter does.
    EXPECT_NE(UILayout::hashName("a_b"), UILayout::hashName("A_B_"));
}

TEST(InterfaceLayout, ReadsEverySectionAndFindsElementsByName) {
    auto l = loaded(sampleLayout());
    ASSERT_EQ(l->loaded, 1);
    // The index list comes after the sections and is not one of them: the sample has a list, yet
    // the count stays at six.
    EXPECT_EQ(l->sections, 6u);
    ASSERT_EQ(l->imageCount, 2);
    EXPECT_EQ(l->images[0].x, 1);
    EXPECT_EQ(l->images[0].h, 50);
    EXPECT_EQ(l->images[0].sprite, 7u);
    EXPECT_EQ(l->images[0].row, 3u);
    EXPECT_EQ(l->images[0].spare, 9u);
    EXPECT_EQ(l->images[1].x, -4);
    EXPECT_EQ(l->images[1].position, 1u);

    // The file spells it Name_Text. Lookup goes through the case-blind hash, so lower case finds
    // the same element; the button below is found in capitals.
    const UILayoutText* t = l->findText("name_text");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->text, "Hello");
    EXPECT_EQ(t->color, 0x0000FFu);
    EXPECT_EQ(t->align, 2u);
    EXPECT_EQ(t->w, 120);
    EXPECT_STREQ(l->textAt(1)->text, "");

    const UILayoutButton* close = l->findButton("BUTTON_CLOSE");
    ASSERT_NE(close, nullptr);
    ASSERT_EQ(close->children, 1u);
    EXPECT_EQ(close->child[0].x, 346);
    EXPECT_EQ(close->child[0].frame(kLayoutStateHover), 20u);
    EXPECT_EQ(close->child[0].frame(kLayoutStatePressed), 19u) << "0xFFFF stands for the normal frame";
    EXPECT_STREQ(close->child[0].caption[2], "third");
    EXPECT_EQ(l->findButton("Button_SubTab")->children, 2u);

    const UILayoutScroll* s = l->findScroll("Detail_Scrollbar");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->x, 340);
    EXPECT_EQ(s->values[0], 100u);
    EXPECT_EQ(s->values[18], 118u);
    EXPECT_EQ(l->rectAt(1)->w, 27);
    // Two rects are loaded, so position 2 is the first one past the end. Access by position
    // answers null there, as a search by an unknown name does, and callers have to check both.
    EXPECT_EQ(l->rectAt(2), nullptr);
    EXPECT_EQ(l->findImage("Missing"), nullptr);
}

TEST(InterfaceLayout, IndexListStoresHashesOfTheElementsItNames) {
    auto l = loaded(sampleLayout());
    ASSERT_EQ(l->indexCount, 7);
    // The list's first entry is type 1, position 1, which is the second button. What is kept is
    // the hash of its name, so an entry can be matched to an element without going back to
    // positions.
    EXPECT_EQ(l->index[0].hash, UILayout::hashName("Button_SubTab"));
    EXPECT_EQ(l->index[1].hash, UILayout::hashName("Back_Image"));
    EXPECT_EQ(l->index[2].hash, UILayout::hashName("Plain_Text"));
    EXPECT_EQ(l->index[3].hash, UILayout::hashName("Whole_Area"));
    EXPECT_EQ(l->index[4].hash, 0u) << "type 4 names nothing";
    EXPECT_EQ(l->index[5].hash, 0u) << "type 5 names nothing";
    // The entry asks for image 9 of two. It stays in the list with hash 0, so the count is still
    // seven and later code must be ready for entries that lead nowhere.
    EXPECT_EQ(l->index[6].hash, 0u) << "beyond the images loaded";
    EXPECT_EQ(l->index[4].type, 4);

    // An entry cut short ends the list without failing the load.
    auto bytes = testkit::makeLayoutFile(sampleLayout());
    // The list is the last thing in the file, so dropping two bytes damages only its seventh
    // entry. Six whole ones remain and the load still succeeds, unlike a cut inside a section.
    bytes.resize(bytes.size() - 2);
    UILayout cut;
    EXPECT_TRUE(cut.loadFromMemory(bytes));
    EXPECT_EQ(cut.indexCount, 6);
    LayoutFile none = sampleLayout();
    none.withIndex = false;
    EXPECT_EQ(loaded(none)->indexCount, 0);
}

TEST(InterfaceLayout, RecordSizesOtherThanTheReadersAreCutOrZeroFilled) {
    LayoutFile l = sampleLayout();
    // These four sizes are larger than what the reader knows. It must take the part it understands
    // and step by the size the file states; stepping by its own size would put the second record,
    // and a text's string, at the wrong offset.
    l.textRecordSize = 44;
    l.imageRecordSize = 48;
    l.childRecordSize = 52;
    l.buttonRecordSize = 40;
    auto wide = loaded(l);
    EXPECT_STREQ(wide->findText("Name_Text")->text, "Hello") << "the string follows all 44 bytes";
    EXPECT_EQ(wide->imageAt(1)->x, -4);
    EXPECT_STREQ(wide->findButton("Button_Close")->child[0].caption[1], "close");

    l = sampleLayout();
    // Smaller records are the reverse case: the fields that the file does carry keep their values,
    // and those past the record's end read as 0 instead of picking up bytes of the next record.
    l.imageRecordSize = 32;  // sprite, row and spare missing
    l.rectRecordSize = 20;   // w and h missing
    auto narrow = loaded(l);
    EXPECT_EQ(narrow->images[0].y, 2);
    EXPECT_EQ(narrow->images[0].sprite, 0u);
    EXPECT_EQ(narrow->images[0].spare, 0u);
    EXPECT_EQ(narrow->rects[1].x, 340);
    EXPECT_EQ(narrow->rects[1].w, 0);
}

TEST(InterfaceLayout, CaptionsPerChildFollowTheVersion) {
    // A version 1 file stores two captions for each child and version 2 stores three. Reading
    // three from version 1 would swallow the bytes that follow, which is why the scroll section is
    // checked as well as the captions.
    for (uint32_t version : {1u, 2u}) {
        LayoutFile l = sampleLayout();
        l.version = version;
        auto layout = loaded(l);
        const UILayoutButtonChild& c = layout->findButton("Button_Close")->child[0];
        EXPECT_STREQ(c.caption[1], "close") << version;
        EXPECT_STREQ(c.caption[2], version >= 2 ? "third" : "") << version;
        EXPECT_EQ(layout->scrollCount, 1) << "the sections after the buttons still line up";
    }
}

TEST(InterfaceLayout, CapacitiesDropLaterElementsAndKeepReading) {
    LayoutFile l = sampleLayout();
    l.images.clear();
    // Seventy images are more than the array takes. Each x equals its position, so finding 63 at
    // index 63 proves that the first ones were kept in order and that the surplus was dropped from
    // the end.
    for (int i = 0; i < 70; ++i) l.images.push_back({"Image" + std::to_string(i), i});
    l.buttons.clear();
    for (int i = 0; i < 50; ++i) {
        testkit::LayoutButtonRow b{"Button" + std::to_string(i), {}};
        // Only the first button gets ten children; eight are kept. The two extra ones must still
        // be read past, or the second button's record would be looked for in the middle of the
        // first one's children.
        for (int k = 0; k < (i == 0 ? 10 : 1); ++k) b.children.push_back({k, 0, 1, 2, 3, 4, {"a", "b", "c"}});
        l.buttons.push_back(b);
    }
    auto layout = loaded(l);
    EXPECT_EQ(layout->imageCount, kLayoutImageCapacity);
    EXPECT_EQ(layout->images[63].x, 63);
    EXPECT_EQ(layout->buttonCount, kLayoutButtonCapacity);
    EXPECT_EQ(layout->buttons[0].children, 8u);
    EXPECT_EQ(layout->buttons[0].child[7].x, 7);
    EXPECT_EQ(layout->textCount, 2) << "sections after a full one are still read";
    EXPECT_EQ(layout->rectCount, 2);
}

TEST(InterfaceLayout, HeaderAndSectionPlacement) {
    LayoutFile l = sampleLayout();
    l.headerSize = 51;
    // The stated header size must be at least 52: 51 is refused and 52 accepted. With the 16 bytes
    // in front of that part the sections then begin at 68, which is also why a buffer of 67 bytes
    // is refused further down.
    loaded(l, false);
    l.headerSize = 52;
    auto at68 = loaded(l);
    EXPECT_EQ(at68->headerSize, 52u);
    l.headerSize = 80;  // sections begin later; the gap is passed over
    EXPECT_EQ(loaded(l)->textCount, 2);

    // An extra section at position 7 of 12 x 3 bytes is passed over as 36 bytes.
    l = sampleLayout();
    // The extra sections take positions 6 and 7, counted from 0. The first has no records. The
    // second must be skipped by size times count, 12 x 3 = 36 bytes; the index list follows
    // directly, so its seven entries would come out wrong after any other skip.
    l.extraSections = {{0, 0}, {12, 3}};
    auto extra = loaded(l);
    EXPECT_EQ(extra->sections, 8u);
    EXPECT_EQ(extra->indexCount, 7);

    UILayout small;
    EXPECT_FALSE(small.loadFromMemory(std::vector<uint8_t>(67, 0)));
    auto bytes = testkit::makeLayoutFile(sampleLayout());
    // One flipped bit in the first byte makes the whole file foreign. The refusal leaves fileSize
    // at 0, so nothing of the header is kept.
    bytes[0] ^= 1;
    EXPECT_FALSE(small.loadFromMemory(bytes));
    EXPECT_EQ(small.fileSize, 0u);
}

TEST(InterfaceLayout, TruncatedOrOversizedSectionsKeepWhatWasReadButStayUnloaded) {
    const auto whole = testkit::makeLayoutFile(sampleLayout());
    // Cut inside the TEXT section: the buttons and images stay, the layout is not loaded.
    LayoutFile head = sampleLayout();
    head.texts.clear();
    head.scrolls.clear();
    head.rects.clear();
    head.withIndex = false;
    // A section starts with eight bytes, its record size and its count, so the three emptied
    // sections occupy the last 24 bytes. Taking them off gives the offset at which the texts begin
    // in the whole file, since everything before them is the same in both.
    const size_t textsStart = testkit::makeLayoutFile(head).size() - 24;  // before the empty sections
    // Thirty bytes past that offset cover the section's eight and 22 of the first text record, too
    // few to complete it. That is why textCount is 0 below while images and buttons, which come
    // earlier, are present.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(textsStart + 30));
    UILayout l;
    EXPECT_FALSE(l.loadFromMemory(cut));
    // After a failed load the counts may be above 0, so they do not tell whether the layout is
    // usable; loaded does.
    EXPECT_EQ(l.loaded, 0);
    EXPECT_EQ(l.buttonCount, 2);
    EXPECT_EQ(l.imageCount, 2);
    EXPECT_EQ(l.textCount, 0);

    // Record sizes whose product passes 2^32 fail instead of wrapping to a small skip that
    // the bytes after them would satisfy.
    LayoutFile plain = sampleLayout();
    // Without the index list the file ends right after its sixth section, so the bytes appended
    // next are read as the seventh.
    plain.withIndex = false;
    auto hostile = testkit::makeLayoutFile(plain);
    // Little-endian, the record size and then the count. The product is 4,295,032,832, which is
    // 2^32 + 65536; kept in 32 bits it would become 65536, and the padding added below is long
    // enough for that much smaller skip to succeed.
    const uint8_t section[8] = {0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00};  // 65536 x 65537
    hostile.insert(hostile.end(), section, section + 8);
    hostile.insert(hostile.end(), 65536 + 64, 0);
    // Byte 64 is the low byte of the section count. Unless it is raised from six to seven, the
    // appended section is never looked at and the load would succeed.
    hostile[64] = 7;  // seven sections
    EXPECT_FALSE(l.loadFromMemory(hostile));
    EXPECT_EQ(l.textCount, 2);

    // Many records of size 0 in a full array end at once rather than spinning.
    LayoutFile zero = sampleLayout();
    zero.rectRecordSize = 0;
    auto z = testkit::makeLayoutFile(zero);
    UILayout zl;
    // A record size of 0 is accepted. The two rects are counted as the file states, although they
    // bring no bytes of their own.
    EXPECT_TRUE(zl.loadFromMemory(z));
    EXPECT_EQ(zl.rectCount, 2);
}

TEST(InterfaceLayout, LoadsFromAFileReleasesAndDumps) {
    testkit::TempDir dir;
    const std::string path = dir.file("Data/UI/IntegratedUI.dat");
    ASSERT_TRUE(testkit::writeLayoutFile(path, sampleLayout()));
    UILayout l;
    // A failed load leaves the object reusable: the next line loads the real file into the same
    // one.
    EXPECT_FALSE(l.load(dir.file("missing.dat").c_str()));
    ASSERT_TRUE(l.load(path.c_str()));
    EXPECT_EQ(l.textCount, 2);
    ASSERT_TRUE(l.dump(dir.file("dump.txt").c_str()));
    const std::string text = dir.read("dump.txt");
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "version=2 sections=6 images=2 texts=2 rects=2 buttons=2 index=7\n");
    EXPECT_NE(text.find("IMAGE[ 1] hash=" ), std::string::npos);
    EXPECT_NE(text.find("x=  -4 y=   5 w= 80 h=100 sprite= 12 row=0\n"), std::string::npos);
    EXPECT_NE(text.find("TEXT [ 0] hash="), std::string::npos);
    EXPECT_NE(text.find("align=2 color=0000FF\n"), std::string::npos);
    // The dump prints the stored states, so the marker appears as 65535 here, whereas frame()
    // turns it into the normal frame 19. Keep the two apart when comparing a dump with what is
    // drawn.
    EXPECT_NE(text.find("  child[0] x= 346 y=   1 state=19,20,65535,21\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 8), "INDEX 7\n");
    // A disk that takes no byte: the dump's bytes wait in the buffer until the close, which
    // fails, and so does the dump.
    if (plat::fileExists("/dev/full")) {
        EXPECT_FALSE(l.dump("/dev/full"));
    }
    l.release();
    EXPECT_EQ(l.loaded, 0);
    EXPECT_EQ(l.textCount, 0);
    // Looking a name up after release is allowed and finds nothing, because the counts are back at
    // 0.
    EXPECT_EQ(l.findText("Name_Text"), nullptr);
}

// ---- capa.dat ----

testkit::CapaFile sampleCapa() {
    // The strings stand before the first record and one of them is empty, so the reader has to
    // walk them by their lengths to find where the records start. Row fields begin with id, value,
    // page and description; the value 0x7FFFFFFF is the one that kCapaNoValue stands for.
    testkit::CapaFile c;
    c.strings = {"header one", "", "header three"};
    c.rows = {{5, 120, 0, "Critical rate", 2, 1}, {9, 0x7FFFFFFF, 1, "Evasion", 0, 0}, {11, 3, 2, "Hidden", 1, 3}};
    return c;
}

TEST(CapaTable, ReadsVariableLengthRecords) {
    CapaTable t;
    const auto bytes = testkit::makeCapaFile(sampleCapa());
    ASSERT_TRUE(t.loadFromMemory(bytes.data(), bytes.size()));
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(t.records[0].id, 5);
    EXPECT_EQ(t.records[0].value, 120u);
    EXPECT_STREQ(t.records[0].description, "Critical rate");
    EXPECT_EQ(t.records[1].value, kCapaNoValue);
    EXPECT_EQ(t.records[1].page, 1u);
    EXPECT_EQ(t.records[2].page, 2u) << "loaded, though on no detail page";
    EXPECT_STREQ(t.records[2].description, "Hidden");
}

TEST(CapaTable, RefusesForeignHeaders) {
    struct Case {
        const char* what;
        void (*change)(testkit::CapaFile&);
    };
    // Each case changes a single header field of an otherwise good file, so a refusal can only
    // come from that field.
    const Case cases[] = {
        {"version 3", [](testkit::CapaFile& c) { c.version = 3; }},
        {"16 at offset 8", [](testkit::CapaFile& c) { c.word8 = 16; }},
        {"fixed part 28", [](testkit::CapaFile& c) { c.fixedPart = 28; }},
        {"1081 records", [](testkit::CapaFile& c) { c.statedCount = 1081; }},
    };
    for (const Case& k : cases) {
        testkit::CapaFile c = sampleCapa();
        k.change(c);
        const auto bytes = testkit::makeCapaFile(c);
        CapaTable t;
        EXPECT_FALSE(t.loadFromMemory(bytes.data(), bytes.size())) << k.what;
        // The count of 0 matters for the 1081 case. A file that merely promises too many records
        // keeps the ones it has, three in the truncation test below; here none may be read, so the
        // refusal has to come from the header itself.
        EXPECT_EQ(t.count, 0) << k.what;
    }
    CapaTable t;
    const auto bytes = testkit::makeCapaFile(sampleCapa());
    // The bytes are those of a good file; only the length passed, 31, makes the load fail.
    EXPECT_FALSE(t.loadFromMemory(bytes.data(), 31));
}

TEST(CapaTable, TruncationKeepsTheRecordsBeforeIt) {
    const auto bytes = testkit::makeCapaFile(sampleCapa());
    CapaTable t;
    // Cut inside the third record's description: two records stay.
    EXPECT_TRUE(t.loadFromMemory(bytes.data(), bytes.size() - 30));
    EXPECT_EQ(t.count, 2);
    // A header that promises more records than the file holds: the fixed part does not fit.
    testkit::CapaFile more = sampleCapa();
    more.statedCount = 5;
    const auto longer = testkit::makeCapaFile(more);
    // Ending where a record's fixed part should begin is a failure, though the three records
    // already read are kept. So false does not mean an empty table, and true does not mean a
    // complete one.
    EXPECT_FALSE(t.loadFromMemory(longer.data(), longer.size()));
    EXPECT_EQ(t.count, 3);
    // A string before the first record that does not fit fails at once.
    EXPECT_FALSE(t.loadFromMemory(bytes.data(), 40));
    // The table still held three records from the load before, so 0 also shows that each load
    // starts by clearing.
    EXPECT_EQ(t.count, 0);
}

// ---- the preset file ----

TEST(StatOrderPresets, KeepsPresetZeroPagesAndGroupsInFileOrder) {
    testkit::PresetIds ids;
    // The first index is the page and the second the group. Untouched groups are written empty,
    // and the values differ in number and size so that swapped indices would show.
    ids[0][0] = {5, 9, 11};
    ids[0][3] = {7};
    ids[1][1] = {300, 2};
    StatOrderPresets p;
    ASSERT_TRUE(p.loadFromMemory(testkit::makePresetFile(ids, 3)));
    EXPECT_EQ(p.loaded, 1);
    EXPECT_EQ(p.presetIndex, 3);
    EXPECT_EQ(p.idCount[0][0], 3);
    EXPECT_EQ(p.ids[0][0][2], 11);
    EXPECT_EQ(p.idCount[0][3], 1);
    EXPECT_EQ(p.idCount[1][1], 2);
    EXPECT_EQ(p.ids[1][1][0], 300);

    // A second preset, a third page and a fifth group are parsed and dropped.
    testkit::Pack doc;
    // The nesting is presets, pages, groups, entries. Ids are 100 x page + group, so page 2
    // carries 200 to 204 and the fifth group 4, 104 and 204; the second preset holds just 999.
    doc.map(1).str("data").array(2);
    doc.array(3);
    for (int page = 0; page < 3; ++page) {
        doc.array(5);
        for (int g = 0; g < 5; ++g) doc.array(1).map(1).str("capaID").integer(100 * page + g);
    }
    doc.array(1).array(1).array(1).map(1).str("capaID").integer(999);
    ASSERT_TRUE(p.loadFromMemory(doc.bytes));
    EXPECT_EQ(p.ids[1][3][0], 103);
    // One id per group shows two things: 999 from the second preset was not added to group 0, and
    // the three ids which the first load had put there are gone.
    for (int g = 0; g < 4; ++g) EXPECT_EQ(p.idCount[0][g], 1);
}

TEST(StatOrderPresets, EntriesWithoutAnIdOrBeyondTheGroupAddNothing) {
    testkit::Pack doc;
    // 0xDC announces an array with a 16-bit count, needed because the short form ends at 15. The
    // 220 entries are two that add nothing and 218 with ids 0 to 217, of which 0 to 199 fit and 18
    // are dropped.
    doc.map(1).str("data").array(1).array(1).array(1).raw({0xDC, 0x00, 220});  // 220 entries
    doc.map(2).str("other").str("x").str("rank").integer(1);                     // no capaID
    doc.map(1).str("capaID").integer(-4);                                         // negative
    for (int i = 0; i < 218; ++i) doc.map(2).str("capaID").integer(i).str("note").raw({0xC0});
    StatOrderPresets p;
    ASSERT_TRUE(p.loadFromMemory(doc.bytes));
    EXPECT_EQ(p.idCount[0][0], kPresetGroupCapacity) << "ids past the 200th of a group are dropped";
    // Id 0 is a real id and stands first, so the two entries refused before it left no gap and
    // used up no room.
    EXPECT_EQ(p.ids[0][0][0], 0);
    EXPECT_EQ(p.ids[0][0][199], 199);
}

TEST(StatOrderPresets, AcceptsTheSubsetAndRefusesTheRest) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    // Buffers under eight bytes are refused outright, so short documents are padded; otherwise
    // they would fail for their length and not for the reason named. The padding also matters to
    // the case that announces three pairs and holds one: its second key would start on a 0xC0.
    auto doc = [](auto build) {
        testkit::Pack p;
        build(p);
        while (p.bytes.size() < 8) p.bytes.push_back(0xC0);  // trailing bytes are not read
        return p.bytes;
    };
    // Keep the order when adding cases: the check after the loop picks the uint32 case by its
    // position, 3.
    const Case cases[] = {
        {"top level an array", doc([](testkit::Pack& p) { p.array(1).map(0); }), false},
        {"unknown key holding a fixarray of strings",
         doc([](testkit::Pack& p) { p.map(2).str("Layout").array(2).str("a").str("b").str("Preset_Index").integer(1); }), true},
        {"capaID a float",
         doc([](testkit::Pack& p) { p.map(1).str("data").array(1).array(1).array(1).array(1).map(1).str("capaID").raw({0xCA, 0, 0, 0, 0}); }),
         false},
        {"uint32 Preset_Index", doc([](testkit::Pack& p) { p.map(1).str("Preset_Index").raw({0xCE, 0xFF, 0xFF, 0xFF, 0xFE}); }), true},
        {"map32 top level", doc([](testkit::Pack& p) { p.raw({0xDF, 0, 0, 0, 1}).str("Preset_Index").integer(2); }), true},
        {"map32 entry", doc([](testkit::Pack& p) { p.map(1).str("data").array(1).array(1).array(1).array(1).raw({0xDF, 0, 0, 0, 0}); }), false},
        {"array32 data", doc([](testkit::Pack& p) { p.map(1).str("data").raw({0xDD, 0, 0, 0, 0}); }), false},
        {"skipped bin8 and uint64", doc([](testkit::Pack& p) {
             // Both keys are unknown, so their values are only stepped over: 0xC4 is followed by a
             // length of 2 and two bytes, 0xCF by eight bytes. A miscounted step would take the
             // second key from the middle of a value.
             p.map(2).str("blob").raw({0xC4, 2, 1, 2}).str("big").raw({0xCF, 0, 0, 0, 0, 0, 0, 0, 1});
         }), true},
        {"skipped float", doc([](testkit::Pack& p) { p.map(1).str("f").raw({0xCB, 0, 0, 0, 0, 0, 0, 0, 0}); }), false},
        {"skipped map16", doc([](testkit::Pack& p) { p.map(1).str("m").raw({0xDE, 0, 0}); }), false},
        {"skipped str32", doc([](testkit::Pack& p) { p.map(1).str("s").raw({0xDB, 0, 0, 0, 0}); }), false},
        {"key an integer", doc([](testkit::Pack& p) { p.map(1).integer(1).integer(2); }), false},
        {"str8 key", doc([](testkit::Pack& p) { p.map(1).raw({0xD9, 4, 'd', 'a', 't', 'a'}).array(0); }), true},
        {"string runs past the end", doc([](testkit::Pack& p) { p.map(1).raw({0xBF, 'd', 'a'}); }), false},
        {"map announces more pairs than the file holds", doc([](testkit::Pack& p) { p.map(3).str("a").integer(1); }), false},
    };
    for (const Case& c : cases) {
        StatOrderPresets p;
        EXPECT_EQ(p.loadFromMemory(c.bytes), c.ok) << c.what;
        EXPECT_EQ(p.loaded, c.ok ? 1 : 0) << c.what;
    }
    StatOrderPresets p;
    ASSERT_TRUE(p.loadFromMemory(cases[3].bytes));
    // 0xFFFFFFFE is 2^32 - 2, which read as a signed 32-bit number is -2. Users of presetIndex
    // must therefore expect negative values.
    EXPECT_EQ(p.presetIndex, -2) << "uint32 is taken as a signed value";
}

TEST(StatOrderPresets, DeepNestingInAPassedOverValueFails) {
    testkit::Pack p;
    p.map(1).str("deep");
    // Both documents are well formed and differ only in depth, 5000 levels against 20. The limit
    // lies somewhere between; without one, a reader that calls itself for each level would let the
    // file decide how much stack it uses.
    for (int i = 0; i < 5000; ++i) p.array(1);
    p.integer(1);
    StatOrderPresets s;
    EXPECT_FALSE(s.loadFromMemory(p.bytes));
    testkit::Pack shallow;
    shallow.map(1).str("deep");
    for (int i = 0; i < 20; ++i) shallow.array(1);
    shallow.integer(1);
    EXPECT_TRUE(s.loadFromMemory(shallow.bytes));
}

TEST(StatOrderPresets, ShortOrMissingFilesStayUnloaded) {
    testkit::TempDir dir;
    StatOrderPresets p;
    EXPECT_FALSE(p.load(dir.file("none.bin").c_str()));
    testkit::Pack tiny;
    // An empty map is one byte and complete as MessagePack, yet too short to be taken as a preset
    // file.
    tiny.map(0);
    EXPECT_FALSE(p.loadFromMemory(tiny.bytes)) << "under 8 bytes";
    testkit::PresetIds ids;
    ids[0][1] = {4};
    ASSERT_TRUE(testkit::writePresetFile(dir.file("UserLocalData/IntegratedStatusUI/IntegratedStatusUI_Order.bin"), ids));
    EXPECT_TRUE(p.load(dir.file("UserLocalData/IntegratedStatusUI/IntegratedStatusUI_Order.bin").c_str()));
    EXPECT_EQ(p.ids[0][1][0], 4);
}

}  // namespace
