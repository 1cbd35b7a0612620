// The demo status window's files: its four layouts over the demo sprite set, a capa
// catalogue of the demo's detail values, and a preset that groups some of them.
#include <cstdio>

#include "testkit/layout_writers.h"

namespace testkit {

namespace {

// The value 0 goes to the section headings alone, such as "Abilities" and "Titles".
constexpr uint32_t kWhite = 0xFFFFFF, kGold = 0x65C0DB, kPale = 0xF0E0C0, kOutlined = 0;
// Page layouts sit 48 pixels below the window's top; the page's own rules measure some
// places from the window corner, so the demo keeps its coordinates in those terms.
constexpr int kPageTop = 48;

// Takes y from the window's top and stores it from the page's: windowY 70 becomes 22. The height
// is fixed at 14. Only the character page uses this; the title and detail pages give page
// coordinates directly.
LayoutTextRow text(const std::string& name, int x, int windowY, int w, uint32_t color, uint16_t align,
                   const std::string& own = "") {
    return {name, x, windowY - kPageTop, w, 14, color, align, own};
}

// The format must hold a single %d. Results are cut at 63 characters, far above the names built
// here.
std::string numbered(const char* format, int n) {
    char b[64];
    std::snprintf(b, sizeof b, format, n);
    return b;
}

}  // namespace

LayoutFile demoFrameLayout() {
    LayoutFile l;
    // Drawn from the last to the first: the bottom plate, the border, then the title strip.
    l.images = {{"Title_Image", 0, 0, 100, 100, kStatusTitleFrame},
                {"Border_Image", 0, 0, 100, 100, kStatusBorderFrame},
                {"Bottom_Image", 3, 502, 100, 100, kStatusBottomFrame}};
    // All six tabs are children of one button, so a tab is known by its position in the list and
    // not by a name.
    LayoutButtonRow tabs{"Button_SubTab", {}};
    for (int i = 0; i < 6; ++i) {
        // Tab 1 gets frames 6, 7 and 8 and stands at x = 64. The casts are needed because f + 1 is
        // an int, which a braced list will not narrow to uint16_t.
        const uint16_t f = static_cast<uint16_t>(kStatusFirstTabFrame + 3 * i);
        tabs.children.push_back({4 + 60 * i, 24, f, static_cast<uint16_t>(f + 1), static_cast<uint16_t>(f + 2), 0xFFFF});
    }
    // The close button has two frames, so the hovered one, 22, also serves as pressed.
    l.buttons = {tabs, {"Button_Close", {{346, 1, kStatusCloseFrame, kStatusCloseFrame + 1, kStatusCloseFrame + 1, 0xFFFF}}}};
    l.rects = {{"Frame_Area", 0, 0, 367, 600}};
    return l;
}

LayoutFile demoCharacterLayout() {
    LayoutFile l;
    // Section headers with a fading rule under each, the stat cells, resistance plates and
    // the alignment bar the marker slides over.
    for (int y : {50, 168, 338, 438}) l.images.push_back({"Header_Image", 5, y - kPageTop, 100, 100, kStatusHeaderFrame});
    // Each rule lies 4 pixels above the next header, 164 over 168 for instance, so the last of the
    // four sections has no rule after it.
    for (int y : {164, 334, 434}) l.images.push_back({"Rule_Image", 12, y - kPageTop, 100, 100, kStatusThinLineFrame});
    // Two rows of four cells. Cell 5 is at x = 18 + 88 = 106 and, in page terms, y = 294 - 48 =
    // 246. The stat texts and plus buttons below repeat this formula and have to move with it.
    for (int i = 0; i < 8; ++i)
        l.images.push_back({"Cell_Image", 18 + 88 * (i % 4), 258 + 36 * (i / 4) - kPageTop, 100, 100, kStatusCellFrame});
    for (int i = 0; i < 6; ++i)
        l.images.push_back({"Resist_Image", 20 + 55 * i, 358 - kPageTop, 100, 100,
                            static_cast<uint16_t>(kStatusFirstResistFrame + i)});
    l.images.push_back({"Alignment_Image", 62, 480 - kPageTop, 100, 100, kStatusAlignmentBarFrame});

    // The texts in the order the page fills them (their position decides the content).
    auto& t = l.texts;
    // The trailing numbers are positions in this list. An entry added or removed in the middle
    // shifts all that follow, so the numbers and the page's use of them would no longer agree.
    t.push_back(text("Title_Text", 12, 52, 200, kOutlined, 0, "Character"));  // 0
    t.push_back(text("Name_Text", 20, 70, 150, kWhite, 0));                  // 1
    t.push_back(text("Job_Text", 214, 70, 110, kPale, 0));                   // 2
    t.push_back(text("Level_Text", 20, 88, 50, kWhite, 0));                  // 3
    t.push_back(text("Rebirth_Text", 84, 88, 96, kPale, 0));                 // 4
    t.push_back(text("Exp_Text", 20, 130, 200, kWhite, 0));                  // 5
    t.push_back(text("ExpRate_Text", 240, 130, 100, kWhite, 2));             // 6
    t.push_back(text("Battle_Text", 202, 110, 156, kPale, 0));               // 7
    t.push_back(text("Counter_Text", 26, 110, 156, kPale, 0));               // 8
    t.push_back(text("Guild_Text", 20, 148, 300, kWhite, 0));                // 9
    t.push_back(text("Ability_Text", 12, 170, 200, kOutlined, 0, "Abilities"));  // 10
    t.push_back(text("HpName_Text", 20, 190, 40, kGold, 0));                 // 11
    t.push_back(text("Hp_Text", 60, 190, 110, kWhite, 2));                   // 12
    t.push_back(text("MpName_Text", 190, 190, 40, kGold, 0));                // 13
    t.push_back(text("Mp_Text", 230, 190, 120, kWhite, 2));                  // 14
    t.push_back(text("AtkName_Text", 20, 210, 40, kGold, 0));                // 15
    t.push_back(text("Atk_Text", 60, 210, 110, kWhite, 2));                  // 16
    t.push_back(text("DefName_Text", 190, 210, 40, kGold, 0));               // 17
    t.push_back(text("Def_Text", 230, 210, 120, kWhite, 2));                 // 18
    static const char* const kStats[7] = {"Str", "Agi", "Hea", "Luk", "Kno", "Wis", "Cha"};
    // Stat k takes entries 19 + 2k and 20 + 2k. For k = 4, "Kno", these are 27 and 28, in the
    // first cell of the second row at window position 18, 294.
    for (int k = 0; k < 7; ++k) {  // 19..32: label and value in cell k
        const int cx = 18 + 88 * (k % 4), cy = 258 + 36 * (k / 4);
        t.push_back(text(std::string(kStats[k]) + "Name_Text", cx + 4, cy + 1, 60, kGold, 0));
        t.push_back(text(std::string(kStats[k]) + "_Text", cx, cy + 12, 52, kWhite, 2));
    }
    // The eighth cell, which the stat loop leaves free: 264 is 88 * 3 and 294 is the second row.
    // It has no plus button, so its value may be 66 wide where the stats have 52.
    t.push_back(text("PointName_Text", 18 + 264 + 4, 294 + 1, 60, kGold, 0));  // 33
    t.push_back(text("Point_Text", 18 + 264, 294 + 12, 66, kWhite, 2));       // 34
    t.push_back(text("Resist_Text", 12, 340, 200, kOutlined, 0, "Resistance"));  // 35
    // Entries 36 to 41, one per resistance plate at the same 55-pixel step. They are written out
    // because text() would set the height to 14, while these store 0; kPageTop therefore has to be
    // subtracted here.
    for (int i = 0; i < 6; ++i) t.push_back({"Resist" + std::to_string(i) + "_Text", 20 + 55 * i, 376 - kPageTop, 52, 0, kWhite, 1, ""});
    t.push_back(text("Alignment_Text", 12, 440, 200, kOutlined, 0, "Alignment"));  // 42
    t.push_back(text("AlignmentValue_Text", 250, 440, 100, kWhite, 2));           // 43

    static const char* const kButtons[7] = {"Strength_Button", "Agility_Button", "Health_Button", "Luck_Button",
                                            "Knowledge_Button", "Wisdom_Button", "Charisma_Button"};
    // The button names follow the order of kStats, so button k belongs to the stat in cell k. At
    // cx + 56 it starts just right of the 52-pixel value; for k = 6 that is x = 250 and page y =
    // 256.
    for (int k = 0; k < 7; ++k) {
        const int cx = 18 + 88 * (k % 4), cy = 258 + 36 * (k / 4);
        l.buttons.push_back({kButtons[k], {{cx + 56, cy + 10 - kPageTop, kStatusPlusFrame, kStatusPlusFrame + 1,
                                            kStatusPlusFrame + 2, 0xFFFF}}});
    }
    // Rect 1 widens the close button's target (measured from the window corner).
    l.rects = {{"CharWhole_Area", 0, 0, 367, 552}, {"Close_Area", 340, 0, 27, 20}};
    return l;
}

LayoutFile demoTitleLayout() {
    LayoutFile l;
    l.images = {{"Header_Image", 5, 2, 100, 100, kStatusHeaderFrame}, {"Rule_Image", 12, 24, 100, 100, kStatusThinLineFrame}};
    l.texts = {{"Title_SubTitle_Text", 12, 4, 200, 14, kOutlined, 0, "Titles"},
               {"Title_HelpGuide_Text", 10, 30, 340, 200, kWhite, 0, ""}};
    // The names count from 1 but the rows from 0, hence i - 1: row 1 is at y = 34 and row 20 at
    // 452. Name and level alternate, so title i takes entries 2i and 2i + 1 after the two texts
    // above.
    for (int i = 1; i <= 20; ++i) {
        l.texts.push_back({numbered("TitleName_Text%d", i), 16, 34 + 22 * (i - 1), 220, 14, kWhite, 0, ""});
        l.texts.push_back({numbered("TitleLevel_Text%d", i), 240, 34 + 22 * (i - 1), 60, 14, kPale, 2, ""});
    }
    l.buttons = {{"TitleOutput_Button", {{296, 2, kStatusViewFrame, kStatusViewFrame + 1, kStatusViewFrame + 1, 0xFFFF}}},
                 {"TitleTip_Button", {{322, 2, kStatusHelpFrame, kStatusHelpFrame + 1, kStatusHelpFrame + 2, 0xFFFF}}}};
    l.rects = {{"TitleWhole_Area", 8, 30, 344, 444}};
    // Rects 1 to 100 form a grid of ten by ten, 34 pixels apart. Area 37 is in column 7 of row 3,
    // at x = 250 and y = 134.
    for (int i = 0; i < 100; ++i) l.rects.push_back({numbered("Title_Area%d", i), 12 + 34 * (i % 10), 32 + 34 * (i / 10), 32, 32});
    // Rects 101 to 120 are full-width rows at the same 22-pixel step as the title texts, starting
    // 2 pixels above them. These names count from 0, so Title2_Area0 covers TitleName_Text1.
    for (int i = 0; i < 20; ++i) l.rects.push_back({numbered("Title2_Area%d", i), 12, 32 + 22 * i, 330, 22});
    return l;
}

LayoutFile demoDetailLayout() {
    LayoutFile l;
    // The first 21 images are the page's: the header, 18 row bands and two rules.
    l.images.push_back({"Header_Image", 5, 2, 100, 100, kStatusHeaderFrame});
    // The step of 22 from y = 47 is shared by the name, value and base texts, the arrows and the
    // row rects below. Changing it in one place would pull the rows apart.
    for (int r = 0; r < 18; ++r) l.images.push_back({"Row_Image", 10, 47 + 22 * r, 100, 100, kStatusRowFrame});
    l.images.push_back({"Rule_Image", 12, 42, 100, 100, kStatusThinLineFrame});
    l.images.push_back({"Rule_Image", 12, 446, 100, 100, kStatusThinLineFrame});

    auto& t = l.texts;
    t.push_back({"Detail_HelpGuide_Text", 10, 40, 340, 300, kWhite, 0, ""});    // 0
    t.push_back({"Detail_Group_Text", 12, 4, 200, 14, kOutlined, 0, "Details"});  // 1
    t.push_back({"Detail_Value_Text", 150, 26, 74, 0, kGold, 1, "Now"});         // 2
    t.push_back({"Detail_Base_Text", 230, 26, 74, 0, kGold, 1, "Base"});         // 3
    t.push_back({"Detail_Name_Text", 16, 26, 120, 14, kGold, 0, "Name"});        // 4
    // Entries 5 to 22, each 4 pixels below the top of its band.
    for (int r = 0; r < 18; ++r) t.push_back({numbered("Detail_Name%d_Text", r), 16, 51 + 22 * r, 150, 14, kWhite, 0, ""});
    t.push_back({"Detail_Note_Text", 16, 452, 200, 14, kPale, 0, ""});  // 23
    // Entries 24 to 41; row r's value is therefore 19 places after its name.
    for (int r = 0; r < 18; ++r) t.push_back({numbered("Detail_Value%d_Text", r), 150, 51 + 22 * r, 74, 14, kWhite, 2, ""});
    // Nineteen texts without width or content that take up entries 42 to 60. Without them the foot
    // text would not be entry 61, nor would the base values start at 62.
    for (int i = 42; i <= 60; ++i) t.push_back({numbered("Detail_Own%d_Text", i), 0, 0, 0, 14, kWhite, 0, ""});
    t.push_back({"Detail_Foot_Text", 200, 452, 100, 14, kPale, 0, ""});  // 61
    for (int r = 0; r < 18; ++r) t.push_back({numbered("Detail_Base%d_Text", r), 230, 51 + 22 * r, 70, 14, kPale, 2, ""});

    LayoutButtonRow pages{"Detail_Page_Button", {}};
    for (int p = 0; p < 2; ++p) {
        // Unlike the tabs, a page button has a frame of its own for selected, so the step is four:
        // page 1 uses 66 to 69.
        const uint16_t f = static_cast<uint16_t>(kStatusFirstPageFrame + 4 * p);
        pages.children.push_back({20 + 90 * p, 474, f, static_cast<uint16_t>(f + 1), static_cast<uint16_t>(f + 2),
                                  static_cast<uint16_t>(f + 3)});
    }
    l.buttons.push_back(pages);
    // One frame serves all three states, so the gear looks the same hovered or pressed.
    l.buttons.push_back({"Detail_Gear_Button", {{296, 474, kStatusGearFrame, kStatusGearFrame, kStatusGearFrame, 0xFFFF}}});
    l.buttons.push_back({"Detail_Help_Button", {{322, 474, kStatusHelpFrame, kStatusHelpFrame + 1, kStatusHelpFrame + 2, 0xFFFF}}});
    // Each row has one button with two children: child 0 is the up arrow and child 1 the down
    // arrow, 10 pixels lower. The row comes from the button's name and the direction from the
    // child's position.
    for (int r = 0; r < 18; ++r)
        l.buttons.push_back({numbered("Detail_Arrow%d_Button", r),
                             {{304, 49 + 22 * r, kStatusUpFrame, kStatusUpFrame + 1, kStatusUpFrame + 2, 0xFFFF},
                              {304, 59 + 22 * r, kStatusDownFrame, kStatusDownFrame + 1, kStatusDownFrame + 2, 0xFFFF}}});

    l.rects.push_back({"StatWhole_Area", 8, 40, 340, 400});
    l.rects.push_back({"Detail_Head_Area", 8, 24, 340, 18});
    // Row and arrow areas alternate, so row r has rects 2 + 2r and 3 + 2r. The row area ends at x
    // = 300, before the arrow area at 302, and so the two do not overlap.
    for (int r = 0; r < 18; ++r) {
        l.rects.push_back({numbered("Detail_Row%d_Area", r), 10, 47 + 22 * r, 290, 22});
        l.rects.push_back({numbered("Detail_Arrow%d_Area", r), 302, 47 + 22 * r, 14, 22});
    }
    LayoutScrollRow scroll{"Detail_Scrollbar", 324, 47, {}};
    // 18 rows of 22 pixels make 396, so the bar runs beside the row bands from y = 47 to 443. If
    // the number or height of the rows changes, this must change too.
    scroll.values[2] = 396;  // length
    scroll.values[3] = 18;   // visible rows
    scroll.values[5] = kDemoScrollUp;
    scroll.values[9] = kDemoScrollDown;
    scroll.values[13] = kDemoScrollThumbMin;
    scroll.values[14] = kDemoScrollThumb;
    // Track and thumb use the same frame, 431. The slots not set here stay 0 from the empty
    // braces.
    scroll.values[17] = kDemoScrollTrack;
    l.scrolls = {scroll};
    return l;
}

CapaFile demoCapaFile() {
    CapaFile c;
    c.strings = {"demo capa catalogue"};
    struct Row {
        uint16_t id;
        uint32_t value;
        uint32_t page;
        const char* description;
    };
    // Ids 1 to 21 are on page 0, 22 to 29 on page 1 and 30 alone on page 2, which the presets do
    // not have. Six rows carry a value other than 0x7FFFFFFF, the default of CapaRow: ids 3, 4, 6,
    // 12, 14 and 17.
    static const Row kRows[] = {
        {1, 0x7FFFFFFF, 0, "Physical attack"}, {2, 0x7FFFFFFF, 0, "Magic attack"},  {3, 5, 0, "Critical rate"},
        {4, 150, 0, "Critical damage"},        {5, 0x7FFFFFFF, 0, "Attack speed"},  {6, 0, 0, "Accuracy"},
        {7, 0x7FFFFFFF, 0, "Armour piercing"}, {8, 0x7FFFFFFF, 0, "Skill damage"},  {9, 0x7FFFFFFF, 0, "Boss damage"},
        {10, 0x7FFFFFFF, 0, "Physical defence"}, {11, 0x7FFFFFFF, 0, "Magic defence"}, {12, 3, 0, "Evasion"},
        {13, 0x7FFFFFFF, 0, "Block rate"},     {14, 0, 0, "Damage taken"},          {15, 0x7FFFFFFF, 0, "HP recovery"},
        {16, 0x7FFFFFFF, 0, "MP recovery"},    {17, 100, 0, "Move speed"},          {18, 0x7FFFFFFF, 0, "Potion effect"},
        {19, 0x7FFFFFFF, 0, "Drop rate"},      {20, 0x7FFFFFFF, 0, "Experience gain"}, {21, 0x7FFFFFFF, 0, "Gold gain"},
        {22, 0x7FFFFFFF, 1, "Fire damage"},    {23, 0x7FFFFFFF, 1, "Ice damage"},   {24, 0x7FFFFFFF, 1, "Lightning damage"},
        {25, 0x7FFFFFFF, 1, "Poison damage"},  {26, 0x7FFFFFFF, 1, "Holy damage"},  {27, 0x7FFFFFFF, 1, "Dark damage"},
        {28, 0x7FFFFFFF, 1, "Stun resistance"}, {29, 0x7FFFFFFF, 1, "Slow resistance"}, {30, 0x7FFFFFFF, 2, "Hidden counter"},
    };
    // The remainders vary the record lengths. Id 5 gets two words and one pair, 8 zero bytes on
    // either side of its description, while id 6 gets neither. A reader that assumes one length
    // for all goes wrong within the first rows.
    for (const Row& r : kRows) c.rows.push_back({r.id, r.value, r.page, r.description, static_cast<uint16_t>(r.id % 3), static_cast<uint16_t>(r.id % 2)});
    return c;
}

// Groups not set here are still written, as empty lists, since the arrays always hold four groups
// on each of two pages. Ids 19, 20 and 21 of page 0 are in no group, whereas page 1 has all of its
// ids grouped.
PresetIds demoPresetIds() {
    PresetIds ids;
    // Page 0: attack, defence and support groups; group 0 takes the rest of the page.
    ids[0][1] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ids[0][2] = {10, 11, 12, 13, 14};
    ids[0][3] = {15, 16, 17, 18};
    ids[1][1] = {22, 23, 24, 25, 26, 27};
    ids[1][2] = {28, 29};
    return ids;
}

// Stops at the first file that fails and returns false; files written before it stay on disk.
// Missing folders are made by writeOut, so the game folder may start out empty. The preset goes
// under UserLocalData and not under data.
bool writeDemoStatusFiles(const std::string& game) {
    // Written into the one "data" folder; the client's "Data/..." names find it without
    // regard to case.
    return writeLayoutFile(game + "/data/UI/IntegratedUI.dat", demoFrameLayout()) &&
           writeLayoutFile(game + "/data/UI/integrateduicharacter.dat", demoCharacterLayout()) &&
           writeLayoutFile(game + "/data/UI/IntegratedUITitle.dat", demoTitleLayout()) &&
           writeLayoutFile(game + "/data/UI/integrateduidetail.dat", demoDetailLayout()) &&
           writeCapaFile(game + "/data/capa.dat", demoCapaFile()) &&
           writePresetFile(game + "/UserLocalData/IntegratedStatusUI/IntegratedStatusUI_Order.bin", demoPresetIds());
}

}  // namespace testkit
