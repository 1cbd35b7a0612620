// Panel 24, the guild emblem editor: pages, grids, unlock rules, submit checks and preview.
#include "client/panels/guild_emblem_panel.h"

#include <cstring>

#include "client/data/emblem.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/guild_links.h"
#include "client/hero/guild_skills.h"
#include "client/hud/click_tracker.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/render/image_blit.h"
#include "engine/render/primitives.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"

// Lets the player compose a guild emblem in a working record: the left side holds the preview and
// page tabs, the right side the choices of the current page. Each update passes the mouse through
// the OK button, the tabs and the badge-kind buttons to runGrid, which finds the cell with
// emblemCellAt and stores it with choose; drawing reads the same record. OK tests the record
// against the unlock bits in the guild's stored emblem and asks for confirmation,
// sendGuildEmblemRecord packs and sends it, and onGuildEmblemResult takes the answer.
// installGuildEmblemPanel must run first, since it registers the callbacks, and openGuildEmblem
// prepares the buttons that updating and drawing use.
GuildEmblemPanel s_guildEmblemPanel;

namespace {

// The page tab a press went down on, that a release over the same tab clicks.
ClickTracker s_pageClicks;

constexpr int kOkButton = 0;
constexpr int kFirstKindButton = 2;
constexpr int kPageCapacity = 20, kPanelButtonCapacity = 20;
constexpr int kFrameOk = 3, kFrameOkHover = 4, kFrameOkPressed = 5, kFrameOkChecked = 6;
constexpr int kFrameKindHover = 280, kFrameKind = 281, kFrameKindPressed = 282, kFramePageFirst = 283;
constexpr int kFrameMarker = 252, kFrameLockPattern = 313, kFrameLockShape = 314, kFrameLockBadge = 315;
constexpr int kBadgeFrames = 100, kShapes = 10, kPatterns = 40, kColours = 256;
constexpr uint32_t kExtraBagEmblemBit = 0x10000;
constexpr uint8_t kResultStaysOpen = 0x10;
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF;
constexpr int kPreviewSize = 40, kPreviewScale = 300;

// An id ending in First starts a run of texts and is used with an offset: page i is 708 + i, badge
// kind k is 714 + k, class c is 726 + c - 1. Adding a page, kind or class therefore needs a free
// text at the end of its run.
enum : int {
    kTextNothingChosen = 724, kTextBadgeLocked = 735, kTextShapeLocked = 736, kTextPatternLocked = 737,
    kTextConfirmTitle = 1494, kTextConfirm = 1495, kTextOk = 442, kTextTitle = 706, kTextIntro = 707,
    kTextPageFirst = 708, kTextKindFirst = 714, kTextClassFirst = 726, kTextBadgeKindFirst = 729,
    kTextFrameClass = 734, kTextResultBox = 723, kTextResultLine = 885,
};

GuildEmblemPanel& E() { return s_guildEmblemPanel; }

// Worked out on each call, so hit boxes and drawing share one origin and follow s_screenWidth. At
// a width of 1024 it is 341, and windowLeft is 353.
int gridLeft() { return s_screenWidth / 3; }
int windowLeft() { return s_screenWidth / 3 + 12; }

// A page's grid of cells: columns, the bottom-right corner of cell (0, 0)'s hit box and the
// pitch, the hit box's size, where cell (0, 0) is drawn (x relative to gridLeft) and the cells
// in use, which fill the rows in turn.
struct Grid {
    int cols, cornerX, cornerY, pitchX, pitchY, hitW, hitH, drawX, drawY, used;
};
// Badge boxes are 30 pixels wide on a pitch of 28, so neighbours overlap by two columns;
// emblemCellAt takes the first match, which gives the overlap to the lower cell.
constexpr Grid kBadgeGrid{10, 276, 111, 28, 34, 30, 30, 261, 96, kBadgeFrames};
constexpr Grid kPaletteGrid{3, 332, 80, 85, 40, 55, 30, 292, 65, kEmblemPartPalettes};
constexpr Grid kShapeGrid{2, 350, 111, 96, 75, 33, 55, 331, 85, kShapes};
constexpr Grid kPatternGrid{5, 306, 98, 55, 46, 33, 46, 277, 56, kPatterns};
// The colour page: two grids of 16 x 16 cells, each cell's top-left given.
constexpr int kColourX = 259, kColourTop1 = 64, kColourTop2 = 270, kColourPitchX = 16, kColourPitchY = 11;
constexpr int kColourCellW = 15, kColourCellH = 10;
// The grid area of pages 0, 2 and 3.
constexpr int kAreaLeft = 245, kAreaRight = 527, kAreaTop = 76, kAreaBottom = 454;

// The colour page gets null because its two grids are worked out by division in emblemCellAt and
// drawColourPage; callers must test for null.
const Grid* gridOf(int page) {
    switch (page) {
    case kEmblemPageBadge: return &kBadgeGrid;
    case kEmblemPageBadgePalette:
    case kEmblemPageOutline: return &kPaletteGrid;
    case kEmblemPageShape: return &kShapeGrid;
    case kEmblemPagePattern: return &kPatternGrid;
    default: return nullptr;
    }
}

struct CellBox {
    int x0, y0, x1, y1;  // screen, inclusive
};
// Works back from the bottom-right corner, with both ends inclusive, hence the + 1. Badge cell 13
// is column 3, row 1: x1 = gridLeft + 276 + 84 and y1 = 111 + 34 = 145, so the box runs from
// gridLeft + 331 to gridLeft + 360 and from y 116 to 145.
CellBox cellBox(const Grid& g, int cell) {
    const int c = cell % g.cols, r = cell / g.cols;
    const int x1 = gridLeft() + g.cornerX + g.pitchX * c, y1 = g.cornerY + g.pitchY * r;
    return {x1 - g.hitW + 1, y1 - g.hitH + 1, x1, y1};
}
// The draw point has its own origin but shares the pitch with cellBox, so picture and hit box keep
// the same offset in every cell.
void cellDrawPoint(const Grid& g, int cell, int& x, int& y) {
    x = gridLeft() + g.drawX + g.pitchX * (cell % g.cols);
    y = g.drawY + g.pitchY * (cell / g.cols);
}

bool pending() { return (s_hero.m_pendingFlags & kPendingGuildRequest) != 0; }

// Class 0 needs no unlock. Classes 1 to 3 each have one bit, counted up from kUnlockClass1, so
// class 3 tests kUnlockClass1 << 2; any other class stays locked, which also keeps the shift in
// range.
bool classUnlocked(uint32_t bits, int cls) {
    if (cls == 0) return true;
    return cls >= 1 && cls <= 3 && (bits & (kUnlockClass1 << (cls - 1))) != 0;
}

// The part the page's cell stands for, set in the record.
void choose(int page, int cell) {
    // Each case drops a cell beyond its range, but a negative one would pass these tests, so
    // runGrid filters out the no-cell results first. Locked parts can be chosen too; only submit
    // refuses them.
    GuildEmblemRecord& r = E().record;
    switch (page) {
    case kEmblemPageBadge:
        // The badge code joins kind and frame: kind 2, cell 37 gives 2037, which
        // isEmblemBadgeUnlocked splits again by 1000.
        if (cell < kBadgeFrames) r.badge = static_cast<uint16_t>(E().badgeKind * 1000 + cell);
        break;
    case kEmblemPageBadgePalette:
        if (cell < kEmblemPartPalettes) r.badgePalette = static_cast<uint8_t>(cell);
        break;
    case kEmblemPageShape:
        if (cell < kShapes) r.baseShape = static_cast<uint8_t>(cell);
        break;
    case kEmblemPagePattern:
        if (cell < kPatterns) r.pattern = static_cast<uint8_t>(cell);
        break;
    case kEmblemPageColours:
        // Both colour grids share one run of cells, 0 to 255 for the first and 256 to 511 for the
        // second, so cell 300 sets colour2 to 44.
        if (cell < kColours) r.colour1 = static_cast<uint8_t>(cell);
        else if (cell < 2 * kColours) r.colour2 = static_cast<uint8_t>(cell - kColours);
        break;
    case kEmblemPageOutline:
        if (cell < kEmblemPartPalettes) r.outlinePalette = static_cast<uint8_t>(cell);
        break;
    default: break;
    }
}

// The cell the record has chosen on a page with a single choice, -1 when none is shown there.
int chosenCell(int page) {
    // The badge and colour pages give -1 because they highlight their own choice while drawing;
    // the moving marker is for the other pages.
    const GuildEmblemRecord& r = E().record;
    switch (page) {
    case kEmblemPageBadgePalette: return r.badgePalette;
    case kEmblemPageShape: return r.baseShape == kEmblemNoShape ? -1 : r.baseShape;
    case kEmblemPagePattern: return r.pattern;
    case kEmblemPageOutline: return r.outlinePalette;
    default: return -1;
    }
}

// Nothing is sent here. A refusal code is itself the text id to show, and a record that passes
// only raises the question; the bytes leave in sendGuildEmblemRecord.
void submit() {
    const int refusal = emblemSubmitRefusal(E().record, guildEmblemUnlockBits());
    if (refusal) {
        openNoticeBox("", panelText(refusal), -1);
        return;
    }
    openQuestionBox(panelText(kTextConfirmTitle), panelText(kTextConfirm), kEmblemSubmitAnswer);
}

// Rows are 39 pixels high and touch without a gap: row 0 covers y 219 to 257, row 1 covers 258 to
// 296. pageAt and drawPageRows both use this, so the highlight matches the clickable area.
void pageRow(int i, int& y0, int& y1) {
    y1 = 257 + 39 * i;
    y0 = y1 - 38;
}

int pageAt(int x, int y) {
    if (x < windowLeft() + 2 || x > windowLeft() + 227) return kEmblemNoCell;
    for (int i = 0; i < kEmblemPages; ++i) {
        int y0, y1;
        pageRow(i, y0, y1);
        if (y >= y0 && y <= y1) return i;
    }
    return kEmblemNoCell;
}

void drawBadge(int x, int y, int badge, int palette) {
    drawGuildEmblem(x, y, badge, palette, kEmblemNoShape, 0, 0, 0, 0, 0, 0, 100, 0);
}

// The swatch is the last frame of the outline sprite, so adding frames after it would change what
// is shown here.
void drawPaletteSwatch(int x, int y, int palette) {
    drawGuildMarkIcon(x, y, s_guildIconOutlineSprite.m_iCount - 1, palette, 100, 0);
}

void drawSelectedMarker(const CellBox& b) {
    const int w = s_interfaceSprite.getFrameWidth(kFrameMarker), h = s_interfaceSprite.getFrameHeight(kFrameMarker);
    // The marker moves right one pixel every 6 frames, through 0 to 4, then jumps back, a cycle of
    // 30 frames.
    const int shift = (s_frameCounter / 6) % 5;
    s_interfaceSprite.Put(b.x0 - w - 4 + shift, (b.y0 + b.y1) / 2 - h / 2, kFrameMarker);
}

// Null or empty text draws nothing, so callers can pass classText's empty result directly. The
// note goes through "%s" so that a percent sign in it is not read as a format.
void drawLockedNote(const char* note) {
    if (!note || !*note) return;
    panelMainText().PrintBox(gridLeft() + 252, 424, 274, 30, 0, kWhite, 0, "%s", note);
}

// The range test matters because the next run of texts follows at once: class 4 would give 729,
// the first badge-kind text.
const char* classText(int cls) { return cls >= 1 && cls <= 3 ? panelText(kTextClassFirst + cls - 1) : ""; }

void drawBadgePage() {
    const GuildEmblemPanel& p = E();
    const uint32_t bits = guildEmblemUnlockBits();
    for (int cell = 0; cell < kBadgeFrames; ++cell) {
        const int badge = p.badgeKind * 1000 + cell;
        const CellBox b = cellBox(kBadgeGrid, cell);
        // Compares the full code, so the highlight shows only while the chosen badge's own kind is
        // displayed. With badge 37 chosen, switching to kind 2 shows codes 2000 to 2099 and no
        // highlight.
        if (badge == p.record.badge) {
            fillRect(packRGB(198, 157, 33), b.x0, b.y0, b.x1, b.y1);
            drawRectOutline(packRGB(100, 80, 10), b.x0, b.y0, b.x1, b.y1, 1);
        }
        int x, y;
        cellDrawPoint(kBadgeGrid, cell, x, y);
        drawBadge(x, y, badge, p.record.badgePalette);
        if (!isEmblemBadgeUnlocked(bits, badge)) s_interfaceSprite.Put(b.x0, b.y0, kFrameLockBadge);
    }
    const int badge = p.record.badge, kind = badge / 1000;
    // The note is about the chosen badge, whatever kind is displayed. Kinds above 4 have no text
    // in this run: 729 + 5 would already be kTextFrameClass.
    if (badge == kEmblemNoBadge || kind > 4 || isEmblemBadgeUnlocked(bits, badge)) return;
    const int cls = emblemPartClass(kMarkTableBadge, badge % 1000);
    char note[512];
    if (cls >= 1 && cls <= 3)
        std::snprintf(note, sizeof note, " %s %s %s", panelText(kTextBadgeKindFirst + kind), panelText(kTextFrameClass),
                      classText(cls));
    else std::snprintf(note, sizeof note, "%s", panelText(kTextBadgeKindFirst + kind));
    drawLockedNote(note);
}

void drawPalettePage(bool outline) {
    const GuildEmblemRecord& r = E().record;
    for (int i = 0; i < kEmblemPartPalettes; ++i) {
        int x, y;
        // Each cell shows the swatch and, 30 pixels to its right, the chosen shape or badge in
        // that palette. Both points lie in the same 55-pixel hit box, so either one can be
        // clicked.
        cellDrawPoint(kPaletteGrid, i, x, y);
        drawPaletteSwatch(x, y, i);
        if (outline) drawGuildMarkIcon(x + 30, y, r.baseShape, i, 100, 0);
        else drawBadge(x + 30, y, r.badge, i);
    }
}

void drawShapePage() {
    const GuildEmblemRecord& r = E().record;
    const uint32_t bits = guildEmblemUnlockBits();
    for (int i = 0; i < kShapes; ++i) {
        int x, y;
        cellDrawPoint(kShapeGrid, i, x, y);
        // Each shape is drawn with the record's current pattern, colours and outline palette, so
        // the page previews the real combination.
        drawGuildEmblem(x, y, kNoShapeCode, 0, i, r.pattern, r.colour1, r.colour2, r.outlinePalette, 0, 0, 100, 0);
        if (!isEmblemShapeUnlocked(bits, i)) {
            const CellBox b = cellBox(kShapeGrid, i);
            s_interfaceSprite.Put(b.x0, b.y0, kFrameLockShape);
        }
    }
    // The record may hold no shape, and that value must not reach the class lookup as an index.
    if (r.baseShape != kEmblemNoShape && !isEmblemShapeUnlocked(bits, r.baseShape))
        drawLockedNote(classText(emblemPartClass(kMarkTableShape, r.baseShape)));
}

void drawPatternPage() {
    const GuildEmblemRecord& r = E().record;
    const uint32_t bits = guildEmblemUnlockBits();
    for (int i = 0; i < kPatterns; ++i) {
        int x, y;
        cellDrawPoint(kPatternGrid, i, x, y);
        s_guildColorPartitionImages.Put(i, x, y);
        if (!isEmblemPatternUnlocked(bits, i)) {
            const CellBox b = cellBox(kPatternGrid, i);
            s_interfaceSprite.Put(b.x0, b.y0, kFrameLockPattern);
        }
    }
    if (!isEmblemPatternUnlocked(bits, r.pattern))
        drawLockedNote(classText(emblemPartClass(kMarkTablePattern, r.pattern)));
}

// A grey that rises and falls with the frame counter.
uint32_t pulsingGrey() {
    // The step is 8 per frame, so the cycle lasts 32 frames and the level stays within 128 to 255:
    // frame 10 gives t = 80 and level 208, frame 20 gives t = 160 and level 223.
    const int t = (s_frameCounter * 8) % 256;
    const int level = t < 128 ? 128 + t : 383 - t;
    return packRGB(level, level, level);
}

void drawColourPage() {
    const GuildEmblemRecord& r = E().record;
    const int sx = gridLeft();
    for (int g = 0; g < 2; ++g) {
        const int top = g ? kColourTop2 : kColourTop1;
        const int chosen = g ? r.colour2 : r.colour1;
        for (int i = 0; i < kColours; ++i) {
            const int x = sx + kColourX + kColourPitchX * (i % 16), y = top + kColourPitchY * (i / 16);
            fillRect(s_guildMarkBaseColors[i], x, y, x + kColourCellW - 1, y + kColourCellH - 1);
        }
        const int x = sx + kColourX + kColourPitchX * (chosen % 16), y = top + kColourPitchY * (chosen / 16);
        // Drawn after all the cells of the grid and one pixel outside the chosen one, so that the
        // neighbouring fills cannot cover the outline.
        drawRectOutline(pulsingGrey(), x - 1, y - 1, x + kColourCellW, y + kColourCellH, 1);
    }
    panelMainText().PrintCenter(sx + 374, 48, kWhite, "%s", "<b>Color 1<b>");
    panelMainText().PrintCenter(sx + 374, 254, kWhite, "%s", "<b>Color 2<b>");
}

void drawPage() {
    const int page = E().page;
    switch (page) {
    case kEmblemPageBadge: drawBadgePage(); break;
    case kEmblemPageBadgePalette: drawPalettePage(false); break;
    case kEmblemPageShape: drawShapePage(); break;
    case kEmblemPagePattern: drawPatternPage(); break;
    case kEmblemPageColours: drawColourPage(); break;
    case kEmblemPageOutline: drawPalettePage(true); break;
    default: break;
    }
    const Grid* g = gridOf(page);
    const int chosen = chosenCell(page);
    // The marker comes after the page's cells so that it lies on top, and the bound on used keeps
    // it off positions where the grid has no cell.
    if (g && chosen >= 0 && chosen < g->used) drawSelectedMarker(cellBox(*g, chosen));
}

void drawPageRows() {
    const GuildEmblemPanel& p = E();
    const int X = windowLeft();
    cTEXT& text = panelMainText();
    for (int i = 0; i < kEmblemPages; ++i) {
        int y0, y1;
        pageRow(i, y0, y1);
        // The open page wins over the hovered one, so its tab keeps the brighter fill under the
        // mouse.
        if (i == p.page) fillRect(packRGB(198, 157, 33), X + 2, y0, X + 227, y1);
        else if (i == p.hoveredPage) fillRect(packRGB(100, 80, 10), X + 2, y0, X + 227, y1);
        fillHorzBand(packRGB(71, 35, 9), X, X + 230, 218 + 39 * i, 1);
        s_interfaceSprite.Put(X + 14, 248 + 39 * i, kFramePageFirst + i);
        text.Print(X + 25, 232 + 39 * i, kWhite, "%s", panelText(kTextPageFirst + i));
    }
    fillVertBand(packRGB(159, 92, 66), 39, 452, X + 231, 2);
}

void drawPreview() {
    const GuildEmblemRecord& r = E().record;
    const int X = windowLeft();
    drawGuildEmblem(X + 109, 155, r.badge, r.badgePalette, r.baseShape, r.pattern, r.colour1, r.colour2,
                    r.outlinePalette, 0, 0, 100, 0);
    // Holds the 40 x 40 pixels and two more 16-bit words. Being static it keeps about 3 KB off the
    // stack, but all calls share it.
    static uint16_t block[2 + kPreviewSize * kPreviewSize];
    std::memset(block, 0, sizeof block);
    // Copies the emblem back from the screen, so it must follow the draw above; whatever was drawn
    // behind the emblem is copied with it. The scaled and the plain copy below both come from this
    // block.
    cDRAW::GetImage(X + 89, 135, kPreviewSize, kPreviewSize, block);
    putImage16Scaled(X + 49, 85, block, kPreviewScale);
    cDRAW::PutImage(X - 1, 175, block);
}

void runGrid() {
    GuildEmblemPanel& p = E();
    const int cell = emblemCellAt(p.page, s_mousePos.x, s_mousePos.y);
    // The no-cell results are stored as well, so leaving the grid clears the hover. The page is
    // used as an index here, so it must be one of the editor's pages.
    p.hoveredCell[p.page] = cell;
    if (cell == kEmblemNoCell || cell == kEmblemOutsideGrid) return;
    // On the colour page holding the button is enough, so the player can drag across the cells and
    // watch the preview change; elsewhere only the press itself chooses.
    const bool take = p.page == kEmblemPageColours ? s_leftDown != 0 : s_leftPressed != 0;
    if (take) choose(p.page, cell);
}

}  // namespace

// Packs field by field into 16 bytes, so the result does not depend on the struct's padding or the
// machine's byte order. Badge 2037 (0x07F5) becomes F5 07. readGuildEmblemRecord must mirror every
// offset.
void writeGuildEmblemRecord(const GuildEmblemRecord& r, uint8_t out[kGuildEmblemRecordSize]) {
    writeU16LE(out, r.badge);
    out[2] = r.badgePalette;
    out[3] = r.baseShape;
    out[4] = r.pattern;
    out[5] = r.colour1;
    out[6] = r.colour2;
    out[7] = r.outlinePalette;
    writeU32LE(out + 8, r.unlockBits);
    writeU32LE(out + 12, r.tail);
}

GuildEmblemRecord readGuildEmblemRecord(const uint8_t in[kGuildEmblemRecordSize]) {
    GuildEmblemRecord r;
    r.badge = readU16LE(in);
    r.badgePalette = in[2];
    r.baseShape = in[3];
    r.pattern = in[4];
    r.colour1 = in[5];
    r.colour2 = in[6];
    r.outlinePalette = in[7];
    r.unlockBits = readU32LE(in + 8);
    r.tail = readU32LE(in + 12);
    return r;
}

int emblemPartClass(int table, int index) { return s_guildMarkTable.classOf(table, index); }

bool isEmblemShapeUnlocked(uint32_t bits, int shape) {
    return classUnlocked(bits, emblemPartClass(kMarkTableShape, shape));
}

bool isEmblemPatternUnlocked(uint32_t bits, int pattern) {
    return classUnlocked(bits, emblemPartClass(kMarkTablePattern, pattern));
}

// Kinds 5 and up open only through their own bit: 5012 tests kUnlockBadgeKind5. Lower kinds open
// through the bit for the whole kind or through the frame's class, so 2037 is open if
// kUnlockBadgeKind0 << 2 is set or the class of frame 37 is unlocked. Negative codes and kinds
// past the last are locked.
bool isEmblemBadgeUnlocked(uint32_t bits, int badge) {
    const int kind = badge / 1000, frame = badge % 1000;
    if (badge < 0 || kind >= kEmblemBadgeKinds) return false;
    if (kind >= 5) return (bits & (kUnlockBadgeKind5 << (kind - 5))) != 0;
    if (bits & (kUnlockBadgeKind0 << kind)) return true;
    return classUnlocked(bits, emblemPartClass(kMarkTableBadge, frame));
}

// Returns 0 when the record may be submitted, otherwise the text id of the first test that fails.
// One of badge and shape may be absent, but not both; the pattern is tested even without a shape.
int emblemSubmitRefusal(const GuildEmblemRecord& r, uint32_t bits) {
    if (r.badge == kEmblemNoBadge && r.baseShape == kEmblemNoShape) return kTextNothingChosen;
    if (r.badge != kEmblemNoBadge && !isEmblemBadgeUnlocked(bits, r.badge)) return kTextBadgeLocked;
    if (r.baseShape != kEmblemNoShape && !isEmblemShapeUnlocked(bits, r.baseShape)) return kTextShapeLocked;
    if (!isEmblemPatternUnlocked(bits, r.pattern)) return kTextPatternLocked;
    return 0;
}

// Reads the guild's stored emblem, not the record being edited: choose never writes unlockBits
// there, so the edited record says nothing about what the guild owns.
uint32_t guildEmblemUnlockBits() { return readGuildEmblemRecord(g_guild.m_emblem).unlockBits; }

int emblemCellAt(int page, int x, int y) {
    const int rx = x - gridLeft();
    if (page == kEmblemPageColours) {
        for (int g = 0; g < 2; ++g) {
            const int top = g ? kColourTop2 : kColourTop1;
            // For a point 300 right of gridLeft at y 290, the first grid gives row 226 / 11 = 20
            // and is passed over; the second gives column 41 / 16 = 2 and row 20 / 11 = 1, so the
            // cell is 256 + 16 + 2 = 274. The one-pixel gaps count towards the cell before them.
            const int c = (rx - kColourX) / kColourPitchX, r = (y - top) / kColourPitchY;
            // The tests against the left and top edges are needed because integer division rounds
            // towards zero: a point 5 pixels left of the grid would otherwise count as column 0.
            if (rx < kColourX || y < top || c >= 16 || r >= 16) continue;
            return g * kColours + r * 16 + c;
        }
        return kEmblemNoCell;
    }
    const Grid* g = gridOf(page);
    if (!g) return kEmblemNoCell;
    const bool bounded = page == kEmblemPageBadge || page == kEmblemPageShape || page == kEmblemPagePattern;
    // Separates a point outside the whole area from one that merely falls between cells, which
    // gives kEmblemNoCell below. runGrid ignores both.
    if (bounded && (rx < kAreaLeft || rx > kAreaRight || y < kAreaTop || y > kAreaBottom)) return kEmblemOutsideGrid;
    for (int cell = 0; cell < g->used; ++cell) {
        const CellBox b = cellBox(*g, cell);
        if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) return cell;
    }
    return kEmblemNoCell;
}

void openGuildEmblem() {
    if (isGuildEmblemOpen()) return;
    // The guild request this opening answers has its answer, whether the editor opens or not.
    s_hero.m_pendingFlags &= ~kPendingGuildRequest;
    if (!openPanel(kPanelGuildEmblem)) return;
    startPanelOpen();
    GuildEmblemPanel& p = E();
    p.record = GuildEmblemRecord{};
    s_pageClicks.forget();
    // Every opening starts from a default record on the badge page with kind 0; the guild's
    // present emblem is not loaded into it.
    p.page = kEmblemPageBadge;
    p.badgeKind = 0;
    s_panelRect[0] = s_screenWidth - s_screenWidth / 3 - 12;
    s_panelRect[2] = s_screenWidth;
    // The last panel's close button would stand over the editor and close nothing: the editor
    // closes through Escape (`closeGuildEmblem`) or the server's answer.
    s_panelCloseButton.Reset();
    // The button group is shared with other panels, so it is initialised only if nobody has done
    // so yet, and then emptied of the last panel's buttons.
    if (s_panelButtons.m_uCapacity == 0) s_panelButtons.Init(&s_interfaceSprite, kPanelButtonCapacity, 0, 0, 0);
    s_panelButtons.Reset();
    const int w3 = interfaceFrameWidth(kFrameOk);
    const int okX = (s_screenWidth / 3 + 7 + s_screenWidth - 6) / 2 - w3 / 2;
    s_panelButtons.AddButton(panelText(kTextOk), kOkButton, okX, s_playfieldHeight - 53, kFrameOk, kFrameOkHover,
                             kFrameOkPressed, kFrameOkChecked, kNoFrame, nullptr);
    s_panelButtons.SetTextStyle(0, 0);
    s_panelButtons.SetPressOffset(1, 1);
    p.pageButtons.Init(&s_interfaceSprite, kPageCapacity, 1, 0, 0);
    p.pageButtons.SetPressOffset(1, 1);
    // Comes last because it adds buttons to pageButtons, which must be initialised, and checks the
    // one for badgeKind, which must be set.
    setGuildEmblemPage(kEmblemPageBadge);
}

// The kind buttons exist only on the badge page, so every change of page empties the group first.
// Stale hover cells go too, since they belong to the page being left.
void setGuildEmblemPage(int page) {
    GuildEmblemPanel& p = E();
    p.pageButtons.Reset();
    for (int& c : p.hoveredCell) c = kEmblemNoCell;
    if (page != kEmblemPageBadge) {
        p.page = page;
        return;
    }
    const int sx = gridLeft();
    static const int kColumns[4] = {251, 320, 389, 458};
    // The kinds fill rows of four: kind 5 lands in column 1 at x 320, in the second row at y 58.
    for (int k = 0; k < kEmblemBadgeKinds; ++k)
        p.pageButtons.AddButton(panelText(kTextKindFirst + k), kFirstKindButton + k, sx + kColumns[k % 4],
                                k < 4 ? 40 : 58, kFrameKind, kFrameKindHover, kFrameKindPressed, kFrameKindPressed,
                                kNoFrame, nullptr);
    // badgeKind outlives a visit to another page, so coming back shows the same kind with its
    // button checked.
    p.pageButtons.SetCheck(kFirstKindButton + p.badgeKind, 1);
    p.page = kEmblemPageBadge;
}

void closeGuildEmblem() {
    // The hover owner, button group and panel rectangle are shared, so closing while another panel
    // is current would wipe that panel's state.
    if (!isGuildEmblemOpen()) return;
    s_hoverOwner = kHoverNone;
    s_panelButtons.Reset();
    endPanel(kPanelGuildEmblem);
    setPanelRect(0, 0, 0, 0);
}

int isGuildEmblemOpen() { return s_currentPanel == kPanelGuildEmblem ? 1 : 0; }

void updateGuildEmblem() {
    if (!isGuildEmblemOpen()) return;
    GuildEmblemPanel& p = E();
    const int clicked = s_panelButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1);
    // OK does nothing while a guild request is waiting, which prevents a second submission before
    // the first is answered.
    if (clicked == kOkButton && !pending()) submit();
    if (const ButtonEntry* e = s_panelButtons.GetHoverEntry(); e && e->m_bHover) {
        s_hoverOwner = kEmblemHoverOwner;
        // Passing -1 keeps the click tracker informed while the mouse is over OK, and the return
        // keeps the same input from reaching the tabs and the grid.
        s_pageClicks.update(-1, s_leftPressed, s_leftDown);
        return;
    }
    releaseHoverOwner(kEmblemHoverOwner);
    p.hoveredPage = pageAt(s_mousePos.x, s_mousePos.y);
    const int page =
        s_pageClicks.update(p.hoveredPage == kEmblemNoCell ? -1 : p.hoveredPage, s_leftPressed, s_leftDown);
    // The page changes before the kind buttons and the grid are handled, so both already work on
    // the new page in this frame.
    if (page >= 0 && page != p.page) setGuildEmblemPage(page);
    const int kind = p.pageButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1);
    // Other results of Process fall outside this range and leave the kind alone. A new kind
    // changes only what is displayed; the record keeps its badge until a cell is clicked.
    if (kind >= kFirstKindButton && kind < kFirstKindButton + kEmblemBadgeKinds) p.badgeKind = kind - kFirstKindButton;
    runGrid();
}

void drawGuildEmblemPanel() {
    if (!isGuildEmblemOpen()) return;
    const int X = windowLeft();
    TextRect frame{X, 6, s_screenWidth - 6, s_playfieldHeight - 30};
    s_messageBox.drawWindowFrame(frame, 0, panelText(kTextTitle));
    panelMainText().PrintCenter(X + 110, 72, kWhite, "%s", panelText(kTextIntro));
    drawPageRows();
    drawPage();
    s_panelButtons.Draw();
    E().pageButtons.Draw();
    // Must stay behind the window frame, which would paint over it, because it copies its picture
    // from the screen.
    drawPreview();
}

// Returns 0 if the editor is not open and 1 if the result was handled. With bit 0x10 set the
// editor stays open and a line is printed; without it the editor closes and a notice box reports
// the result. The flag below is cleared in both cases.
int onGuildEmblemResult(uint8_t flags) {
    if (!isGuildEmblemOpen()) return 0;
    s_hero.m_packedFlags &= ~kExtraBagEmblemBit;
    if (flags & kResultStaysOpen) {
        if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(panelText(kTextResultLine), kYellow);
        return 1;
    }
    closeGuildEmblem();
    openNoticeBox("", panelText(kTextResultBox), -1);
    return 1;
}

int sendGuildEmblemRecord() {
    uint8_t bytes[kGuildEmblemRecordSize];
    writeGuildEmblemRecord(E().record, bytes);
    // While this flag stands, updateGuildEmblem ignores OK; openGuildEmblem clears it.
    s_hero.m_pendingFlags |= kPendingGuildRequest;
    return s_agent.sendGuildMark(bytes);
}

void installGuildEmblemPanel() {
    registerPanel(kPanelGuildEmblem,
                  {nullptr, closeGuildEmblem, drawGuildEmblemPanel, updateGuildEmblem, isGuildEmblemOpen});
    s_panelHooks.openGuildEmblem = openGuildEmblem;
    s_panelHooks.guildEmblemResult = onGuildEmblemResult;
}

// Releases the page buttons rather than emptying them; the next openGuildEmblem initialises them
// again.
void resetGuildEmblemPanel() {
    s_pageClicks.forget();
    GuildEmblemPanel& p = E();
    p.pageButtons.Release();
    p.page = kEmblemPageBadge;
    p.hoveredPage = kEmblemNoCell;
    p.badgeKind = 0;
    p.record = GuildEmblemRecord{};
    for (int& c : p.hoveredCell) c = kEmblemNoCell;
}
