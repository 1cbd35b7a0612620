// Panel 22, the guild level tracks: the two lists drawn beside the inventory, the hovered
// row's description, and the offer of a dragged bag item to a track.
#include "client/panels/guild_track_panel.h"

#include <algorithm>
#include <cstdio>

#include "client/data/item_sets.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/state/config_record.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

// Shows the guild's eight tracks in the column left of the inventory and turns a bag item dropped
// on a track into a question. Each update places the panel again and stores the row under the
// mouse in hoveredRow, which the drawing uses for its highlight and offerItemToTrack uses for its
// target. An accepted offer keeps its row and bag slot in s_guildTrackPanel until
// sendGuildTrackOffer sends them. Rows count 0 to 7 here, while the guild record numbers each list
// 1 to 4.
GuildTrackPanel s_guildTrackPanel;

namespace {

constexpr int kFrameBackground = 7, kFrameTitle = 25, kFrameCell = 71;
constexpr int kFrameIconA = 155, kFrameIconB = 151;  // + k, k = 1..4
constexpr int kRowPitch = 58, kListBTop = 254, kListATop = 22;
constexpr int kTextNameA = 1607, kTextNameB = 1613;
constexpr int kTextPoints = 66, kTextToNext = 89, kTextUsed = 1660, kTextDescriptionHead = 92;
constexpr int kTextOfferAsk = 1629, kTextOfferRefused = 1628;
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kFull = 0x00B4FF;
// Dated and set items (flag bits 7-25) and flag words from bit 26 on feed no track.
constexpr uint32_t kUntrackedFlagBits = 0x03FFFF80, kFlagWordLimit = 0x4000000;
constexpr int kTranslucentLevel = 24, kPlainEffect = 7, kPercent = 100;

int ey() { return s_layoutOffsetY / 2; }
int frameW(int f) { return s_interfaceSprite.getFrameWidth(f); }
int frameH(int f) { return s_interfaceSprite.getFrameHeight(f); }

// The panel takes the second background width from the right edge of the screen; the last width is
// the panel rectangle that openGuildTrackPanel sets. Hit boxes and drawing both start from x and
// top, so this must run before either.
void placePanel() {
    GuildTrackPanel& p = s_guildTrackPanel;
    const int w7 = frameW(kFrameBackground);
    p.x = s_screenWidth - 2 * w7;
    p.top = ey();
    p.right = p.x + w7;
    p.bottom = p.top + frameH(kFrameBackground);
}

// Clamping keeps the array access in range: kGuildTrackNoRow (-1) reads track 0 instead of memory
// before the array.
const GuildTrack& trackOf(int row) { return g_guild.m_tracks[std::clamp(row, 0, kGuildTrackRows - 1)]; }

// The hit box of a row; the tooltip's is the same box 58 pixels lower.
void rowBox(int row, int* x0, int* y0, int* x1, int* y1) {
    // Boxes repeat every 58 pixels but are only 40 high, so the space between two rows hits
    // nothing. Row 5 is index 1 of list B: 248 + 58 = 306 to 288 + 58 = 346 below top.
    const GuildTrackPanel& p = s_guildTrackPanel;
    const bool listA = row < 4;
    const int i = listA ? row : row - 4;
    *x0 = p.x + 16;
    *x1 = p.x + 16 + frameW(kFrameBackground);
    *y0 = p.top + (listA ? 16 : 248) + kRowPitch * i;
    *y1 = p.top + (listA ? 56 : 288) + kRowPitch * i;
}

// Both lists are numbered from 1 in the guild record: row 3 asks list A for 4, row 4 asks list B
// for 1.
const char* trackDescription(int row) {
    // List A's descriptions are the second set, list B's the first.
    return row < 4 ? g_guild.trackBonusTextA(row + 1) : g_guild.trackBonusTextB(row - 3);
}

// r is the top of the icon cell. The highlight is drawn first so that icon and text lie over it,
// and its span from r - 12 to r + 46 is exactly one row pitch.
void drawRow(int row, int r) {
    const GuildTrackPanel& p = s_guildTrackPanel;
    const bool listA = row < 4;
    const int k = (listA ? row : row - 4) + 1;
    if (row == p.hoveredRow) fillRect(packRGB(0, 100, 200), p.x + 11, r - 12, p.x + frameW(kFrameBackground) - 8, r + 46);
    // The icon stays inside its cell whatever size its frame has.
    s_interfaceSprite.PutClipRect(p.x + 16, r, (listA ? kFrameIconA : kFrameIconB) + k, frameW(kFrameCell),
                                  frameH(kFrameCell));
    s_interfaceSprite.Put(p.x + 16, r, kFrameCell, kPercent, kPercent, kPlainEffect);
    const GuildTrack& t = trackOf(row);
    const int level = levelFromPoints(t.points);
    const uint32_t toNext = listA ? g_guild.trackPointsToNextA(k) : g_guild.trackPointsToNextB(k);
    const int capacity = guildTrackCapacity(t.points, t.value);
    // The counter shows at most the capacity: a value of 150 with a capacity of 120 prints
    // [120/120] in the kFull colour. A capacity of 0 prints [0/0] in that colour too, because 0 <
    // 0 is false.
    const int used = std::min<int>(t.value, capacity);
    cTEXT& text = panelMainText();
    const int tx = p.x + 56;
    text.Print(tx, r - 10, kWhite, "%s <c:LTGREEN>LV %d<n>", guildTrackName(row), level);
    text.Print(tx, r + 4, kWhite, "%s %u", messageText(kTextPoints) ? messageText(kTextPoints) : "", t.points);
    text.Print(tx, r + 18, kWhite, "%s %u", messageText(kTextToNext) ? messageText(kTextToNext) : "", toNext);
    text.Print(tx, r + 32, used < capacity ? kYellow : kFull, "%s [%d/%d]",
               messageText(kTextUsed) ? messageText(kTextUsed) : "", used, capacity);
}

void showTooltip(int row) {
    int x0, y0, x1, y1;
    rowBox(row, &x0, &y0, &x1, &y1);
    static char tip[2048];
    const char* head = messageText(kTextDescriptionHead);
    std::snprintf(tip, sizeof tip, "%s\n\n<c:LTCYAN><%s><n>\n%s", guildTrackName(row), head ? head : "",
                  trackDescription(row));
    // The tip is anchored one row pitch below the hit box of the same row.
    const TextRect anchor{x0, y0 + kRowPitch, x1, y1 + kRowPitch};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), kWhite, tip, 0, -1);
}

}  // namespace

int guildTrackCapacity(uint32_t points, uint16_t used) {
    if (used > points) return 0;
    const int level = levelFromPoints(points - used);
    // Level 12 gives 120, level 9 gives 0. The level comes from the points left after the used
    // ones, so using a track can lower its own capacity.
    return level >= 10 ? 10 * level : 0;
}

// Both edges of a box count as inside. The boxes do not overlap (row 3 ends at 230, row 4 starts
// at 248), so the first hit is the only one.
int guildTrackRowAt(int x, int y) {
    for (int row = 0; row < kGuildTrackRows; ++row) {
        int x0, y0, x1, y1;
        rowBox(row, &x0, &y0, &x1, &y1);
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1) return row;
    }
    return kGuildTrackNoRow;
}

const char* guildTrackName(int row) {
    const char* name = messageText(row < 4 ? kTextNameA + row : kTextNameB + row - 4);
    return name ? name : "";
}

int isGuildTrackPanelOpen() { return s_currentPanel == kPanelGuildTrackPanel ? 1 : 0; }

// Works as a toggle: a second call closes the panel. When openPanel refuses, nothing of this panel
// has been changed yet. The rectangle is set before layoutInventory, and hoveredRow is cleared so
// that a row from an earlier opening cannot take a drop.
void openGuildTrackPanel() {
    if (s_currentPanel == kPanelGuildTrackPanel) {
        closeCurrentPanel();
        return;
    }
    if (!openPanel(kPanelGuildTrackPanel)) return;
    startPanelOpen();
    pointInventoryViewsAtHero();
    const int w7 = frameW(kFrameBackground);
    setPanelRect(s_screenWidth - w7, s_panelRect[1], s_screenWidth, s_panelRect[3]);
    placePanel();
    s_guildTrackPanel.hoveredRow = kGuildTrackNoRow;
    layoutInventory();
    buildPanelCloseButton();
}

void closeGuildTrackPanel() {
    if (s_currentPanel != kPanelGuildTrackPanel) return;
    s_hoverOwner = kHoverNone;
    s_panelButtons.Reset();
    endPanel(kPanelGuildTrackPanel);
    setPanelRect(0, 0, 0, 0);
    s_guildTrackPanel.hoveredRow = kGuildTrackNoRow;
}

void drawGuildTrackPanel() {
    if (s_currentPanel != kPanelGuildTrackPanel) return;
    drawInventory();
    const GuildTrackPanel& p = s_guildTrackPanel;
    const int h25 = frameH(kFrameTitle);
    // The backdrop goes down before the two frames, since a later fill would cover them.
    if (s_clientConfig.translucentPanels) blendFillRect(0, p.x + 8, p.top + 6, p.x + 262, p.top + h25 + 474, kTranslucentLevel);
    else fillRect(0, p.x + 8, p.top + 6, p.x + 262, p.top + h25 + 474);
    s_interfaceSprite.Put(p.x, p.top, kFrameTitle, kPercent, kPercent, kPlainEffect);
    s_interfaceSprite.Put(p.x, p.top + h25, kFrameBackground, kPercent, kPercent, kPlainEffect);
    for (int k = 0; k < 4; ++k) {
        drawRow(k, p.top + h25 + kListATop + kRowPitch * k);
        drawRow(4 + k, p.top + h25 + kListBTop + kRowPitch * k);
    }
}

// While a message box is up nothing moves here, so hoveredRow keeps its last value. The order
// matters: the placement feeds the hit test, and the row must be known before the inventory
// update, so that a drop handled there meets this frame's row.
void updateGuildTrackPanel() {
    if (s_currentPanel != kPanelGuildTrackPanel || s_messageBox.m_bActive) return;
    placePanel();
    GuildTrackPanel& p = s_guildTrackPanel;
    p.hoveredRow = guildTrackRowAt(s_mousePos.x, s_mousePos.y);
    if (p.hoveredRow != kGuildTrackNoRow) showTooltip(p.hoveredRow);
    updateInventoryHover();
    updateInventoryItems(1);
}

void offerItemToTrack(uint16_t bagSlot) {
    GuildTrackPanel& p = s_guildTrackPanel;
    p.offeredSlot = bagSlot;
    if (bagSlot >= s_hero.usableBagSlotCount() || p.hoveredRow == kGuildTrackNoRow) return;
    // The row is copied because hoveredRow follows the mouse again once the box is gone, while the
    // answer must concern the track named in the question.
    p.chosenRow = p.hoveredRow;
    const ItemInstance* item = s_hero.getItem(bagSlot);
    // The points the item's stack is worth: none for equipment, set members and special items.
    const int value = item ? getItemStackPoints(*item) : 0;
    const uint32_t flags = item ? item->flags() : 0;
    // An empty slot has value 0, so the first test fails and the null item is not dereferenced by
    // the second. It ends in the refusal notice like an unsuitable item.
    if (value > 0 && !item->testTemplateBit9() && (flags & kUntrackedFlagBits) == 0 && flags < kFlagWordLimit) {
        openQuestionBox("", fieldText(kTextOfferAsk, "sd", guildTrackName(p.chosenRow), value), kAnswerGuildTrackOffer);
    } else {
        openNoticeBox("", fieldText(kTextOfferRefused), -1);
    }
}

void sendGuildTrackOffer() {
    const GuildTrackPanel& p = s_guildTrackPanel;
    s_agent.sendCommand(kGuildTrackCommand, static_cast<uint16_t>(p.chosenRow), p.offeredSlot);
}

void installGuildTrackPanel() {
    // The opener slot stays null; opening goes through the hook set below.
    registerPanel(kPanelGuildTrackPanel,
                  {nullptr, closeGuildTrackPanel, drawGuildTrackPanel, updateGuildTrackPanel, isGuildTrackPanelOpen});
    s_panelHooks.openGuildTrackPanel = openGuildTrackPanel;
}

void resetGuildTrackPanel() { s_guildTrackPanel = GuildTrackPanel{}; }
