// The character status window: its sprite set "data/interface/game/IntegratedUI.sd", the
// four layouts, "Data/capa.dat", the stat order presets and the window's keyed texts (the
// tab names, page labels and capa names) in "data/language/japanese_custom.llt".
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/data_writers.h"
#include "testkit/layout_writers.h"
#include "testkit/picture_writers.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

using namespace testkit;

const uint16_t kInk = 0x7FFF;  // white in the demo sets' 15-bit colour

// Replaces a frame that must already exist: the index is not checked and the list does not grow.
void put(std::vector<Picture>& frames, int at, Picture p) { frames[static_cast<size_t>(at)] = std::move(p); }

// A plate in three tones: resting, under the mouse, pressed.
void addTriple(std::vector<Picture>& frames, int at, int w, int h, int r, int g, int b, const char* caption) {
    put(frames, at, plate(w, h, r, g, b, caption, 1, kInk));
    // The tab colour 52, 60, 96 becomes 92, 100, 126 here and 22, 30, 76 in the next frame. A base
    // colour needs room for both shifts: 30 to 215 for red and green, 20 to 225 for blue.
    put(frames, at + 1, plate(w, h, r + 40, g + 40, b + 30, caption, 1, kInk));
    put(frames, at + 2, plate(w, h, r - 30, g - 30, b - 20, caption, 1, rgb(255, 230, 120)));
}

Picture arrow(bool up, int r, int g, int b) {
    Picture p(11, 8, kTransparent);
    // Row y is 2y + 1 pixels wide, from 1 at the tip to 11 at the base. Both directions fill rows
    // 1 to 6, so an up and a down arrow line up.
    for (int y = 0; y < 6; ++y)
        for (int x = 5 - y; x <= 5 + y; ++x) p.set(x, up ? y + 1 : 6 - y, rgb(r, g, b));
    return p;
}

Picture marker(int step) {
    Picture p(7, 10, kTransparent);
    // Each step moves the colour from red towards blue: step 0 gives 230 and 40, step 20 gives 30
    // and 240. Past step 23 red would fall below zero.
    const int red = 230 - step * 10, blue = 40 + step * 10;
    // The body loses a pixel on each side every two rows, going 7, 5, 3 and 1 wide, and ends above
    // the pale stem in column 3.
    for (int y = 0; y < 7; ++y)
        for (int x = y / 2; x < 7 - y / 2; ++x) p.set(x, y, rgb(red, 80, blue));
    fillBox(p, 3, 7, 3, 9, rgb(240, 240, 240));
    return p;
}

std::vector<Picture> statusFrames() {
    // Every frame starts as a single transparent pixel, so put() has a place to write and numbers
    // left undrawn still hold a valid picture.
    std::vector<Picture> f(kStatusFrameCount, Picture(1, 1, kTransparent));
    put(f, kStatusTitleFrame, plate(367, 19, 60, 52, 92, "STATUS", 1, rgb(250, 230, 160)));
    put(f, kStatusBorderFrame, frameBox(367, 600, 3, 120, 100, 60));
    put(f, kStatusBottomFrame, plate(361, 95, 30, 30, 44, "", 1, kInk));
    static const char* const kTabs[6] = {"INFO", "TITLE", "ATK", "DEF", "AUX", "ETC"};
    // Each tab takes three frames in a row, so tab 2 (ATK) starts at kStatusFirstTabFrame + 6.
    for (int i = 0; i < 6; ++i) addTriple(f, kStatusFirstTabFrame + 3 * i, 59, 20, 52, 60, 96, kTabs[i]);
    put(f, kStatusCloseFrame, plate(18, 17, 140, 50, 50, "X", 1, kInk));
    put(f, kStatusCloseFrame + 1, plate(18, 17, 190, 80, 70, "X", 1, kInk));
    put(f, kStatusHeaderFrame, plate(345, 18, 44, 50, 84, "", 1, kInk));
    addTriple(f, kStatusPlusFrame, 14, 15, 60, 120, 60, "");
    // The plus signs are painted onto the finished plates, so this must follow addTriple, which
    // replaces the pictures whole. Box corners are inclusive.
    for (int i = 0; i < 3; ++i) {
        fillBox(f[static_cast<size_t>(kStatusPlusFrame + i)], 3, 7, 10, 7, kInk);
        fillBox(f[static_cast<size_t>(kStatusPlusFrame + i)], 7, 3, 7, 11, kInk);
    }
    // A thin rule whose line stops short of its width: the window stretches and fades it.
    Picture rule(340, 2, kTransparent);
    // Columns 0 to 299 of the 340 are gold; the other 40 stay transparent.
    fillBox(rule, 0, 0, 299, 1, rgb(220, 190, 110));
    put(f, kStatusThinLineFrame, rule);
    put(f, kStatusCellFrame, plate(72, 26, 36, 40, 60, "", 1, kInk));
    Picture bar(196, 8, 0);
    // One-pixel columns form the gradient: red runs from 220 down to 25 while blue climbs from 40
    // to 235.
    for (int x = 0; x < 196; ++x) fillBox(bar, x, 0, x, 7, rgb(220 - x, 60, 40 + x));
    put(f, kStatusAlignmentBarFrame, bar);
    static const char* const kResists[6] = {"FIRE", "ICE", "BOLT", "POIS", "HOLY", "DARK"};
    static const int kTones[6][3] = {{150, 50, 30}, {50, 110, 170}, {150, 140, 40}, {70, 130, 50}, {170, 160, 120}, {80, 50, 110}};
    for (int i = 0; i < 6; ++i)
        put(f, kStatusFirstResistFrame + i, plate(52, 14, kTones[i][0], kTones[i][1], kTones[i][2], kResists[i], 1, kInk));
    // The 21 markers include both ends, 0 and 20.
    for (int a = 0; a <= 20; ++a) put(f, kStatusFirstMarkerFrame + a, marker(a));
    for (int p = 0; p < 2; ++p) {
        const char* caption = p == 0 ? "PAGE 1" : "PAGE 2";
        // A page button takes four frames, the usual three and a gold one, hence the stride of 4
        // where the tabs use 3.
        addTriple(f, kStatusFirstPageFrame + 4 * p, 80, 16, 50, 60, 90, caption);
        put(f, kStatusFirstPageFrame + 4 * p + 3, plate(80, 16, 150, 120, 50, caption, 1, kInk));
    }
    addTriple(f, kStatusHelpFrame, 17, 19, 60, 80, 130, "I");
    put(f, kStatusUpFrame, arrow(true, 200, 200, 200));
    put(f, kStatusUpFrame + 1, arrow(true, 255, 230, 120));
    put(f, kStatusUpFrame + 2, arrow(true, 255, 160, 60));
    put(f, kStatusDownFrame, arrow(false, 200, 200, 200));
    put(f, kStatusDownFrame + 1, arrow(false, 255, 230, 120));
    put(f, kStatusDownFrame + 2, arrow(false, 255, 160, 60));
    put(f, kStatusViewFrame, plate(18, 18, 60, 100, 80, "V", 1, kInk));
    put(f, kStatusViewFrame + 1, plate(18, 18, 100, 140, 110, "V", 1, kInk));
    Picture row(290, 22, kTransparent);
    fillBox(row, 0, 21, 289, 21, rgb(70, 70, 90));
    put(f, kStatusRowFrame, row);
    put(f, kStatusGearFrame, plate(17, 19, 90, 90, 90, "G", 1, kInk));
    return f;
}

// The window's keyed texts, in English: tab names (category 71), character-page labels
// (132/72 by text position), detail texts (132/73), title texts (132/74), capa names (164).
std::vector<LanguageGroupContent> statusTexts() {
    LanguageGroupContent tabs{71, false, {}};
    static const char* const kTabs[6] = {"Character", "Titles", "Attack", "Defence", "Support", "Other"};
    // The keys are 4098, 8194 and so on up to 24578, one step of 4096 for each tab.
    for (int i = 0; i < 6; ++i) tabs.entries.push_back({static_cast<uint32_t>((i + 1) * 4096 + 2), kTabs[i]});
    LanguageGroupContent lines{132, false, {}};
    // Character-page labels by text position (positions without an own label stay empty).
    // Entries are numbered by the order they come in, so every position has one; only the
    // four own labels (0, 10, 35, 42) are shown.
    static const char* const kPositions[44] = {
        "Character", "Name", "Job", "Level", "Rebirth", "Experience", "Progress", "Battles", "Counter", "Guild",
        "Abilities", "HP", "HP value", "MP", "MP value", "Attack", "Attack value", "Defence", "Defence value",
        "Strength", "Strength value", "Agility", "Agility value", "Health", "Health value", "Luck", "Luck value",
        "Knowledge", "Knowledge value", "Wisdom", "Wisdom value", "Charisma", "Charisma value", "Points",
        "Points value", "Resistance", "Fire", "Ice", "Lightning", "Poison", "Holy", "Dark", "Alignment",
        "Alignment value"};
    // All of these share key 72, so inserting or moving a label renumbers those after it. The
    // array length is fixed at 44: removing a label without changing it would leave a null pointer
    // at the end.
    for (const char* label : kPositions) lines.entries.push_back({72, label});
    static const char* const kDetail[] = {"Scroll the list with the wheel; the arrows move a row up or down.", "Details",
                                          "Now", "Base", "Name"};
    // These five share key 73 and are likewise told apart by their order alone.
    for (const char* t : kDetail) lines.entries.push_back({73, t});
    lines.entries.push_back({74, "Click a title to see what it gives; the V button switches the view."});
    lines.entries.push_back({74, "Titles"});
    LanguageGroupContent capa{164, false, {}};
    // Ids and descriptions are read from demoCapaFile, so a row added there gets its text here
    // without a second list to keep in step.
    for (const CapaRow& r : demoCapaFile().rows) capa.entries.push_back({r.id, r.description});
    return {tabs, lines, capa};
}

}  // namespace

// Writes the sprite set, then the status files, then the texts, and stops at the first of the two
// checked steps that reports failure, leaving the later files unwritten.
bool buildStatusWindow(const BuildContext& ctx) {
    const std::string game = ctx.gameFolder;
    std::error_code error;
    // With an error code passed in, a failure here does not throw and is not tested; it has to
    // show in the writes that follow.
    std::filesystem::create_directories(game + "/data/interface/game", error);
    std::filesystem::create_directories(game + "/data/language", error);
    if (!writeSpriteSet(game + "/data/interface/game/IntegratedUI.sd", statusFrames())) return false;
    if (!writeDemoStatusFiles(game)) return false;
    writeFile(game + "/data/language/japanese_custom.llt", writeLanguageFile({statusTexts()}));
    // writeFile's outcome is not taken from the call, so success is judged by the text file being
    // present; its contents are not examined.
    return std::filesystem::is_regular_file(game + "/data/language/japanese_custom.llt", error);
}

}  // namespace databuild
