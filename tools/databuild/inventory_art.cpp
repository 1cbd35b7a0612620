// The inventory panel's demo pictures.
#include "tools/databuild/inventory_art.h"

#include "tools/databuild/game_menu_art.h"
#include "tools/databuild/quest_journal_art.h"

#include <cstdlib>
#include <string>

#include "client/panels/inventory_panel.h"
#include "testkit/data_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "tools/databuild/carrot_shop_art.h"

namespace databuild {

namespace {

// Background, rim and overlay share the full panel size, so the three line up when drawn at the
// same corner; the title takes the same width.
constexpr int kPanelWidth = 272, kPanelHeight = 480, kTitleHeight = 17;
constexpr int kCell = 34, kSmallCell = 24;
constexpr int kButtonWidth = 30, kButtonHeight = 20;

uint16_t ink() { return rgb(235, 225, 200); }
uint16_t wood() { return rgb(58, 44, 34); }
uint16_t woodDark() { return rgb(34, 26, 20); }
uint16_t gold() { return rgb(210, 170, 80); }

// Only lengthens the set: frames already placed by other steps keep their index and picture, and
// the gap is filled with single transparent pixels. It must run before frames are written by
// index, since those writes don't grow the vector.
void growTo(std::vector<Picture>& frames, size_t count) {
    if (frames.size() < count) frames.resize(count, Picture(1, 1, kTransparent));
}

// A cell's well in the background, dark inside, a gold rim around it.
void cutCell(Picture& p, int x, int y, int size) {
    // Box corners are inclusive, hence the -1: a 34 pixel cell at x covers x to x + 33. The rim
    // lies one pixel outside, at x - 1 and x + 34, so a cell picture drawn at the same origin
    // leaves it visible.
    fillBox(p, x, y, x + size - 1, y + size - 1, woodDark());
    outlineBox(p, x - 1, y - 1, x + size, y + size, gold());
}

// Painted from back to front: wood and edges first, then the wells, the values' band and the coin.
// The well positions come from the panel's own layout constants, so the art follows when the
// panel's cells move.
Picture background() {
    Picture p(kPanelWidth, kPanelHeight, wood());
    outlineBox(p, 0, 0, kPanelWidth - 1, kPanelHeight - 1, gold());
    outlineBox(p, 1, 1, kPanelWidth - 2, kPanelHeight - 2, woodDark());
    for (int row = 0; row < kInventoryBagRows; ++row)
        for (int col = 0; col < kInventoryBagColumns; ++col)
            cutCell(p, kInventoryBagX + kInventoryCellPitchX * col, kInventoryBagY + kInventoryCellPitchY * row, kCell);
    for (int i = 0; i < kInventoryEquipShown; ++i) {
        // Both ends of the small range count as small; a slot outside it gets the 34 pixel well.
        const bool small = i >= kInventoryFirstSmallEquip && i <= kInventoryLastSmallEquip;
        cutCell(p, kInventoryEquipOffsets[i][0], kInventoryEquipOffsets[i][1], small ? kSmallCell : kCell);
    }
    // The values' band and the gold coin.
    fillBox(p, 12, 116, kPanelWidth - 13, 150, woodDark());
    // A disc of radius 11 (11 * 11 = 121) about (12, 12), set 2 pixels in from the gold
    // rectangle's corner.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if ((x - 12) * (x - 12) + (y - 12) * (y - 12) <= 121) p.set(kInventoryGoldRect[0] + 2 + x, kInventoryGoldRect[1] + 2 + y, gold());
    return p;
}

// Three nested one-pixel outlines, gold, dark and gold; everything inside the third stays
// transparent.
Picture rim() {
    Picture p(kPanelWidth, kPanelHeight, kTransparent);
    outlineBox(p, 0, 0, kPanelWidth - 1, kPanelHeight - 1, gold());
    outlineBox(p, 1, 1, kPanelWidth - 2, kPanelHeight - 2, woodDark());
    outlineBox(p, 2, 2, kPanelWidth - 3, kPanelHeight - 3, gold());
    return p;
}

Picture title() {
    Picture p = plate(kPanelWidth, kTitleHeight, 90, 60, 40, "INVENTORY", 1, ink());
    // The cross the close button's hover frame lights up.
    for (int i = 0; i < 9; ++i) {
        // Two diagonals over x 258 to 266 and y 4 to 12, meeting at (262, 8) when i is 4. That
        // leaves four rows free above and below in the 17 pixel strip.
        p.set(kPanelWidth - 14 + i, 4 + i, ink());
        p.set(kPanelWidth - 6 - i, 4 + i, ink());
    }
    return p;
}

// A cell's picture: a mark (or none) on a coloured ground.
Picture cellPicture(int size, int r, int g, int b, const char* mark) {
    Picture p(size, size, rgb(r, g, b));
    outlineBox(p, 0, 0, size - 1, size - 1, rgb(r / 2, g / 2, b / 2));
    // A null or empty mark leaves the cell plain. The mark's colour is the ground raised by 90 in
    // each channel and capped at 255, so ground 40, 34, 30 gives 130, 124, 120.
    if (mark && *mark) drawText(p, mark, 1, rgb(r + 90 > 255 ? 255 : r + 90, g + 90 > 255 ? 255 : g + 90, b + 90 > 255 ? 255 : b + 90));
    return p;
}

// Steps 0 to 4 lower the green from 220 to 120, while the inner outline alternates between one and
// two pixels from the edge, so neighbouring steps differ in shape as well as colour.
Picture hoverFrame(int step) {
    Picture p(kCell, kCell, kTransparent);
    const uint16_t c = rgb(255, 220 - step * 25, 90);
    outlineBox(p, 0, 0, kCell - 1, kCell - 1, c);
    outlineBox(p, 1 + step % 2, 1 + step % 2, kCell - 2 - step % 2, kCell - 2 - step % 2, c);
    return p;
}

Picture newMark(int size) {
    Picture p(size, size, kTransparent);
    // For a 34 pixel cell s is 11, and the inclusive corners make the red square 12 by 12.
    const int s = size / 3;
    fillBox(p, 0, 0, s, s, rgb(255, 80, 60));
    drawText(p, "N", 1, rgb(255, 255, 255));
    return p;
}

Picture button(int r, int g, int b, const char* caption) { return plate(kButtonWidth, kButtonHeight, r, g, b, caption, 1, ink()); }

// Normal, hover, pressed and disabled forms of one button.
void addButton(std::vector<Picture>& frames, int first, const char* caption) {
    // Writes four frames in a row from first, so the caller must have grown the set to at least
    // first + 4.
    frames[first] = button(90, 70, 50, caption);
    frames[first + 1] = button(130, 100, 60, caption);
    frames[first + 2] = button(60, 46, 34, caption);
    frames[first + 3] = button(70, 70, 70, caption);
}

// The item icons: image sets draw opaquely, so each picture lies on the empty cell's ground.
Picture icon(int n) {
    // The same colour as the empty cell in frame 46; change both together, or the icons will show
    // as squares of another shade.
    Picture p(kCell, kCell, rgb(40, 34, 30));
    switch (n) {
        case 0:  // satchel
            fillBox(p, 6, 12, 27, 30, rgb(150, 100, 60));
            outlineBox(p, 6, 12, 27, 30, rgb(80, 50, 30));
            outlineBox(p, 12, 6, 21, 12, rgb(80, 50, 30));
            break;
        case 1:  // arrows
            // Three shafts starting at x 8, 14 and 20, each rising 22 pixels and leaning 7 to the
            // right (21 / 3). The red box comes afterwards to cover their lower ends.
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 22; ++k) p.set(8 + i * 6 + k / 3, 28 - k, rgb(200, 180, 140));
            fillBox(p, 8, 24, 24, 29, rgb(200, 60, 60));
            break;
        case 2:  // tonic
            fillBox(p, 12, 14, 22, 29, rgb(80, 200, 120));
            fillBox(p, 15, 6, 19, 13, rgb(200, 200, 220));
            break;
        case 3:  // charm
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x)
                    if (std::abs(x - 17) + std::abs(y - 17) <= 10) p.set(x, y, rgb(220, 120, 220));
            break;
        case 4:  // ring
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x) {
                    // Squared distances save a root: 49 to 100 keeps the pixels between radius 7
                    // and 10.
                    const int d = (x - 17) * (x - 17) + (y - 18) * (y - 18);
                    if (d <= 100 && d >= 49) p.set(x, y, gold());
                }
            break;
        case 5:  // sword
            // Overlapping 2 by 2 blocks climb the diagonal from (6, 28) to (29, 5), which keeps
            // the blade free of gaps.
            for (int k = 0; k < 24; ++k) fillBox(p, 6 + k, 28 - k, 7 + k, 29 - k, rgb(210, 215, 230));
            fillBox(p, 6, 22, 12, 24, rgb(120, 90, 40));
            break;
        case 6:  // shield
            fillBox(p, 8, 6, 26, 22, rgb(60, 90, 170));
            // Each row loses a pixel at both sides, from 8 to 26 at y 22 down to 15 to 19 at y 29,
            // which forms the point.
            for (int y = 22; y < 30; ++y) fillBox(p, 8 + (y - 22), y, 26 - (y - 22), y, rgb(60, 90, 170));
            outlineBox(p, 8, 6, 26, 22, gold());
            break;
        // Picture 7 lands here, and so would any number added by raising kDemoItemIconCount
        // without a new case.
        default:  // a wrapped parcel
            fillBox(p, 6, 10, 27, 29, rgb(200, 60, 70));
            fillBox(p, 15, 10, 18, 29, gold());
            fillBox(p, 6, 18, 27, 21, gold());
            break;
    }
    return p;
}

// One badge of the item-type animation: a small coloured plate with a letter, pulsing.
std::vector<Picture> badge(int r, int g, int b, const char* letter) {
    std::vector<Picture> frames;
    // The first frame has three quarters of the colour, the second all of it: a red of 160 goes
    // from 120 to 160.
    for (int f = 0; f < 2; ++f) {
        Picture p = plate(10, 9, f ? r : r * 3 / 4, f ? g : g * 3 / 4, f ? b : b * 3 / 4, letter, 1, rgb(255, 255, 255));
        frames.push_back(p);
    }
    return frames;
}

bool writeBytes(const std::string& path, const testkit::Bytes& bytes) {
    testkit::writeFile(path, bytes);
    return true;
}

}  // namespace

void addInventoryFrames(std::vector<Picture>& frames) {
    // 373 frames make 372, the highest index written below, valid.
    growTo(frames, 373);
    // Frame 7 is the rim every side panel draws over its own cells, so its middle stays
    // clear; the inventory's wood and cell wells lie behind its cells in frame 32.
    frames[7] = rim();
    frames[13] = title();
    frames[32] = background();
    Picture overlay(kPanelWidth, kPanelHeight, kTransparent);
    fillBox(overlay, 10, 176, kPanelWidth - 11, 178, gold());  // the line above the bag
    frames[33] = overlay;
    frames[46] = cellPicture(kCell, 40, 34, 30, "");
    frames[77] = cellPicture(kCell, 20, 18, 18, "X");
    // Five steps fill 72 to 76; a sixth would overwrite the "X" cell just placed in 77.
    for (int s = 0; s < 5; ++s) frames[72 + s] = hoverFrame(s);
    frames[70] = newMark(kCell);
    // Weapon-hand placeholders (47-62), the head (63-69) and the shared last ones.
    const char* hands = "SWBSAXSPBOCRHAKN";
    // The string holds exactly one letter for each of the 16 frames, so widening the range needs a
    // longer string.
    for (int f = 47; f <= 62; ++f) {
        const char mark[2] = {hands[f - 47], 0};
        frames[f] = cellPicture(kCell, 50, 46, 60, mark);
    }
    for (int f = 63; f <= 69; ++f) {
        const char mark[2] = {static_cast<char>('A' + f - 63), 0};
        frames[f] = cellPicture(kCell, 46, 56, 50, mark);
    }
    frames[372] = cellPicture(kCell, 60, 46, 50, "G");
}

void addInventoryFrames2(std::vector<Picture>& frames) {
    // The set arrives from buildInterfacePictures with 205 frames, too few for 207 and 292. The
    // button blocks leave out 164 to 166, as 166 already holds the blue server icon, and end at
    // 186, before the HUD digits at 195.
    growTo(frames, 293);
    addButton(frames, 160, "P");   // the mini-pet tab
    addButton(frames, 167, "M");   // the service menu
    addButton(frames, 171, "T");   // target pick
    addButton(frames, 175, "D");   // drop clean
    addButton(frames, 179, "S");   // personal shop
    addButton(frames, 183, "C");   // menu command
    frames[207] = cellPicture(kCell, 60, 46, 50, "O");
    frames[292] = cellPicture(kCell, 60, 46, 50, "Q");
}

// Builds all the pictures in memory first, then writes the five files in turn. A failed sprite set
// stops the chain and returns false, with the files written before it left in place.
bool buildInventoryPictures(const BuildContext& ctx) {
    const std::string game = ctx.gameFolder + "/data/interface/game/";
    std::vector<Picture> japan(6, Picture(1, 1, kTransparent));
    // Frames 2 to 5 keep addButton's order: normal, hover, pressed, disabled.
    japan[2] = button(60, 90, 120, "K");
    japan[3] = button(80, 120, 160, "K");
    japan[4] = button(40, 60, 80, "K");
    japan[5] = button(70, 70, 70, "K");
    // the game menu's backings (11, 12)
    addGameMenuBackings(japan);
    // the carrot shop's points icon (6)
    addCarrotShopJapanFrames(japan);
    // the quest journal's slot-list backdrop and title strip (0, 1)
    addQuestJournalBackdrops(japan);
    std::vector<Picture> dropClean;
    // Red rises 40, 70, 100 over the first three looks; the fourth is an even grey of 70.
    for (int i = 0; i < 4; ++i) dropClean.push_back(button(i == 3 ? 70 : 40 + i * 30, i == 3 ? 70 : 100, i == 3 ? 70 : 60, "F"));
    Picture lock(kCell, kCell, kTransparent);
    // The body fills the lower right corner and the shackle's bottom row overlaps its top row, so
    // the two join. The rest stays transparent to show the item beneath.
    fillBox(lock, 22, 22, 31, 31, rgb(220, 200, 60));
    outlineBox(lock, 24, 17, 29, 22, rgb(220, 200, 60));
    testkit::SmiSpec icons;
    for (int n = 0; n < kDemoItemIconCount; ++n) {
        const Picture p = icon(n);
        icons.images.push_back({p.width, p.height, p.pixels, {}});
    }
    // Badges by action: 1-3 the top grade classes, 0 set and optioned items, 4 variable
    // quality, 5-17 optioned rows, 18 plain equipment, 19 quality rolled at creation.
    std::vector<std::vector<testkit::Bytes>> actions;
    // An action's number is its place in the list, so all 20 are pushed in order. The tests depend
    // on their order too: 0 is taken first, which leaves 1 to 3 for the second, and 5 to 17 fall
    // through to "R".
    for (int a = 0; a < 20; ++a) {
        std::vector<Picture> frames;
        if (a == 0) frames = badge(60, 160, 220, "O");
        else if (a <= 3) frames = badge(230, 180, 40, a == 3 ? "E" : a == 2 ? "S" : "U");
        else if (a == 4) frames = badge(90, 200, 230, "V");
        else if (a == 18) frames = badge(120, 120, 120, "Q");
        else if (a == 19) frames = badge(90, 220, 160, "D");
        else frames = badge(160, 90, 200, "R");
        std::vector<testkit::Bytes> encoded;
        for (const Picture& p : frames)
            encoded.push_back(testkit::buildRleFrame16(p.width, p.height, 0, 0, p.pixels, kTransparent));
        actions.push_back(encoded);
    }
    return writeSpriteSet(game + "interface_japan.sd", japan) &&
           writeSpriteSet(ctx.gameFolder + "/data/interface/dropclean.sd", dropClean) &&
           writeSpriteSet(game + "Itemlock.sd", {lock}) &&
           writeBytes(ctx.gameFolder + "/data/misc/iconItem.smi", testkit::buildImageSetFile(icons)) &&
           writeBytes(game + "itemType.sad", testkit::effectAnimationFile(actions, 16, false, -1));
}

}  // namespace databuild
