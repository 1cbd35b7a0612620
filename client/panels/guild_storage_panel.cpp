// Panel 25, the guild storage: the page grid, the gold cell, the tabs with the limits box, the
// drags between the bag and the storage, and the master's tab menu.
#include "client/panels/guild_storage_panel.h"

#include <algorithm>
#include <cstdio>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/guild_links.h"
#include "client/hud/chat_commands.h"
#include "client/hud/click_tracker.h"
#include "client/hud/count_popup.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "client/panels/guild_window.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/item_icon.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/heros_guild_record.h"
#include "client/state/scene_context.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

// Shows the guild's shared storage beside the inventory and turns mouse drags into requests to the
// server, without moving any stored item itself. Opening fills the storage record and places the
// panel; each update then finds the slot and tab under the mouse, and drawing reads that state
// back from this one struct. Visible cells become storage slots through the current page and the
// scroll row, so drawing, dragging and tooltips agree on what a cell holds. The parts share the
// mouse through s_hoverOwner: a part asks hoverOwnerAllows before it reacts and releases the mouse
// afterwards.
GuildStoragePanel s_guildStoragePanel;

namespace {

// The tab a left or right press went down on, that a release over the same tab clicks.
ClickTracker s_tabClicks, s_tabRightClicks;

constexpr int kFrameBackground = 7, kFrameTitle = 20, kFrameTop = 22, kFrameHeader = 25, kFrameCell = 71;
// The hover highlight runs through five frames from 72, each kept for 8 ticks of the frame
// counter, so one cycle takes 40 ticks.
constexpr int kFrameLockedCell = 77, kFrameHoverFirst = 72, kHoverFrames = 5, kHoverStepFrames = 8, kFrameGold = 227;
constexpr int kFrameTab = 72, kFrameTabCurrent = 75, kFrameTabHovered = 78;  // of the second interface set
constexpr int kCellPitchX = 40, kCellPitchY = 38;
constexpr int kHoverGrid = 16, kHoverScroll = 20, kHoverButtons = 29, kHoverMenu = 7;
constexpr int kTextTab = 1555, kTextRankHead = 1556, kTextGoldHead = 1558, kTextItemsHead = 1559, kTextItemLimit = 1560;
constexpr int kTextMenuSizes = 1561, kTextMenuGold = 1553, kTextMenuItems = 1554, kTextSlotTaken = 1571;
constexpr int kRanks = 5;
constexpr uint32_t kWhite = 0xFFFFFF, kGray = 0xC8C8C8, kBlack = 0;
constexpr int kPlainEffect = 7, kPercent = 100;

GuildStoragePanel& panel() { return s_guildStoragePanel; }
int ey() { return s_layoutOffsetY / 2; }
int frameW(int f) { return s_interfaceSprite.getFrameWidth(f); }
int frameH(int f) { return s_interfaceSprite.getFrameHeight(f); }
// The 46 pixels are the left margin of 13, three gaps of 8 between the four tabs, and 9 left over
// at the right. A change to the margins in tabX has to be matched here.
int tabWidth() { return (frameW(kFrameBackground) - 46) / 4; }
int tabX(int p) { return panel().x + 13 + p * (tabWidth() + 8); }
int tabY() { return panel().bottom - 27; }

// Cells, tabs and the gold cell are all measured from these three values, so this has to run
// before any hit test or drawing. The panel starts two background widths from the right edge of
// the screen.
void placePanel() {
    GuildStoragePanel& p = panel();
    const int w7 = frameW(kFrameBackground);
    p.x = s_screenWidth - 2 * w7;
    p.top = ey();
    p.bottom = p.top + frameH(kFrameTitle) + frameH(kFrameBackground);
}

const char* msg(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

// Both edges count as inside, so callers pass the far edge less 1; otherwise neighbouring cells
// would share a pixel line.
bool inside(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

// Cells run left to right, then down. Cell 8 is column 2 of row 1, so it lies 12 + 80 = 92 pixels
// from the panel's left edge.
int cellX(int i) { return panel().x + 12 + kCellPitchX * (i % kGuildStorageColumns); }
// Drawing places the cells below frame 25, hit testing below frame 20.
int cellY(int i, int headerFrame) { return panel().top + 9 + frameH(headerFrame) + kCellPitchY * (i / kGuildStorageColumns); }
int scrollRow() { return s_panelScrollB.m_iPosition; }

// The storage's items and gold are the hero's guild's only: a leave keeps the former guild's
// in the record, and a hero without a guild sees, drags and withdraws none of them.
bool slotHolds(uint16_t slot) {
    // The bound is tested before the array is read, because callers also pass the "nothing" and
    // gold values, which are not indexes.
    return guildRecordIsHeros() && slot < kGuildStorageSlots && g_guild.m_storage[slot].templateIndex() != kNoItem;
}
uint64_t shownGold() { return guildRecordIsHeros() ? g_guild.m_qMoney : 0; }

const char* amountText(uint64_t amount) { return largeAmountText(static_cast<int64_t>(amount)); }

// Draws the 66 visible cells from the page and scroll row. A cell past the page's size gets the
// locked frame on top of the plain one and no item.
void drawCells() {
    const GuildStoragePanel& p = panel();
    for (int i = 0; i < kGuildStorageVisibleCells; ++i) {
        const int x = cellX(i), y = cellY(i, kFrameHeader);
        s_interfaceSprite.Put(x, y, kFrameCell, kPercent, kPercent, kPlainEffect);
        const uint16_t slot = guildStorageSlotOfCell(i);
        if (slot == kGuildStorageNothing) {
            s_interfaceSprite.Put(x, y, kFrameLockedCell, kPercent, kPercent, kPlainEffect);
            continue;
        }
        // The dragged item's cell is drawn empty while the drag lasts, although the item is still
        // in the storage record.
        if (slotHolds(slot) && slot != p.dragged)
            drawItemIcon(&g_guild.m_storage[slot], x, y, kItemCountAboveOne, 0, 0, 0);
    }
    // Gold in hand, from either the storage or the bag, has no item cell as its target, so no cell
    // is highlighted for it.
    const bool goldDragged = p.dragged == kGuildStorageGold || s_draggedItemSlot == kInventoryGoldSlot;
    if (p.hoveredSlot < kGuildStorageSlots && !goldDragged) {
        int page = 0;
        // Turns the slot back into a visible cell by taking off the scrolled rows. Page cell 20 at
        // scroll row 2 becomes 20 - 12 = visible cell 8; a negative result lies above the visible
        // part.
        const int cell = g_guild.getPageCell(p.hoveredSlot, &page) - kGuildStorageColumns * scrollRow();
        if (page == p.page && cell >= 0 && cell < kGuildStorageVisibleCells) {
            // The unsigned cast keeps the remainder from going negative if the counter does. A
            // counter of 100 gives 100 / 8 = 12, and 12 % 5 = 2, so frame 74.
            const int frame = kFrameHoverFirst + static_cast<int>(static_cast<uint32_t>(s_frameCounter) / kHoverStepFrames %
                                                                  kHoverFrames);
            s_interfaceSprite.Put(cellX(cell), cellY(cell, kFrameHeader), frame, kPercent, kPercent, kPlainEffect);
        }
    }
}

void drawGoldAndTabs() {
    const GuildStoragePanel& p = panel();
    const int h7 = frameH(kFrameBackground);
    s_interfaceSprite.Put(p.x + 14, p.top + h7 - 39, kFrameGold, kPercent, kPercent, kPlainEffect);
    panelMainText().Print(p.x + 44, p.top + h7 - 29, kWhite, "%s Gold", amountText(shownGold()));
    const int T = tabWidth();
    const int cap = s_interface2Sprite.getFrameWidth(kFrameTab + 2);
    cTEXT& text = panelMainText();
    for (int tab = 0; tab < kGuildStoragePages; ++tab) {
        // The current tab keeps its own frame even under the mouse, because that test comes first.
        const int frame = tab == p.page ? kFrameTabCurrent : tab == p.hoveredTab ? kFrameTabHovered : kFrameTab;
        // The width of frame + 2 is taken off the tab width, and the clamp keeps a very narrow tab
        // from giving a negative length.
        s_interface2Sprite.PutBar3(tabX(tab), tabY(), frame, std::max(T - cap, 0), kPercent, kPercent, kPlainEffect, 32);
        text.PrintCenter(tabX(tab) + T / 2, tabY() + 4, kBlack, "<b>%s %d<b>", msg(kTextTab), tab + 1);
    }
}

void drawLimitsBox() {
    const GuildStoragePanel& p = panel();
    // The "no tab" value 0xffff is above the page count, so this one test covers it too and keeps
    // the page index below in range.
    if (s_popupMenu.m_bOpen || p.hoveredTab >= kGuildStoragePages) return;
    const int page = p.hoveredTab;
    const int tx = p.x + page * (tabWidth() + 8);
    cTEXT& text = panelMainText();
    // The master gets the table of all five ranks with the limits as set. Any other member gets
    // one line with what is left today for their own rank.
    if (s_hero.isGuildMaster()) {
        const int y0 = p.bottom - 134;
        s_frameBox.DrawFrameOutset(TextRect{tx - 180, y0, tx + 220, p.bottom - 34}, 0, 32);
        text.PrintRight(tx - 80, y0 + 6, kGray, "%s", msg(kTextRankHead));
        text.PrintCenter(tx, y0 + 6, kGray, "%s", msg(kTextGoldHead));
        text.PrintCenter(tx + 150, y0 + 6, kGray, "%s", msg(kTextItemsHead));
        for (int rank = 1; rank <= kRanks; ++rank) {
            const int y = y0 + 8 + 16 * rank;
            char limit[128];
            // Item limits are stored page by page with five ranks each, so page 2 and rank 3 read
            // index 2 * 5 + 3 - 1 = 12. Gold limits have no page and are indexed by rank alone.
            formatMessage(limit, sizeof limit, kTextItemLimit, "d",
                          static_cast<int>(g_guild.m_storageItemLimits[page * kRanks + rank - 1]));
            text.PrintRight(tx - 80, y, kWhite, "%s", guildRankName(rank));
            text.PrintCenter(tx, y, kWhite, "%s %s", amountText(g_guild.m_storageGoldLimits[rank - 1]), "Gold");
            text.PrintCenter(tx + 150, y, kWhite, "%s", limit);
        }
        return;
    }
    const int y0 = ey() + 426;
    s_frameBox.DrawFrameOutset(TextRect{tx - 80, y0, tx + 220, ey() + 460}, 0, 32);
    text.PrintCenter(tx, y0 + 3, kGray, "%s", msg(kTextGoldHead));
    text.PrintCenter(tx + 150, y0 + 3, kGray, "%s", msg(kTextItemsHead));
    char items[128];
    formatMessage(items, sizeof items, kTextItemLimit, "d", guildItemAllowance(s_hero.m_guildRank, page));
    text.PrintCenter(tx, y0 + 18, kWhite, "%s %s", amountText(guildGoldAllowance(s_hero.m_guildRank)), "Gold");
    text.PrintCenter(tx + 150, y0 + 18, kWhite, "%s", items);
}

void updateScroll() {
    if (!hoverOwnerAllows(kHoverScroll)) return;
    if (s_panelScrollB.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown)) s_hoverOwner = kHoverScroll;
    else releaseHoverOwner(kHoverScroll);
}

void send(uint16_t code, uint16_t a, uint16_t b) { s_agent.sendCommand(code, a, b); }

// Ends a drag when the button comes up. It only sends a request or opens the amount popup; the
// dragged value is cleared last because both drop tests still read it.
void release() {
    GuildStoragePanel& p = panel();
    if (classifyDropArea() == kDropBagBesideGuildStorage) {
        if (p.dragged == kGuildStorageGold) {
            // The popup's maximum is an int, so the 64-bit gold is first cut to the withdrawal cap
            // of 2000000000, which fits. With 5000000000 in the storage the popup offers
            // 2000000000.
            s_countPopup.m_iMaximum = static_cast<int>(std::min<uint64_t>(shownGold(), kGuildGoldWithdrawalCap));
            s_countPopup.open(s_mousePos.x, s_mousePos.y, 0, nullptr, kCountGuildGoldWithdraw, 0, 0, nullptr);
        } else {
            // The request names the bag slot under the mouse first and the storage slot second. A
            // drop on the bag area that hits no slot sends nothing.
            const uint16_t bagSlot = hitTestBagSlot();
            if (bagSlot != kNoItemSlot) send(kGuildStorageTakeCommand, bagSlot, p.dragged);
        }
    }
    // Only a drop on another cell or the gold cell is a move; off the grid nothing goes out.
    if (p.hoveredSlot != kGuildStorageNothing && p.hoveredSlot != p.dragged) send(kGuildStorageMoveCommand, p.dragged, p.hoveredSlot);
    s_hoverOwner = kHoverNone;
    p.dragged = kGuildStorageNothing;
}

void updateDrag() {
    GuildStoragePanel& p = panel();
    // The hovered slot is refreshed before the ownership test, so the tooltip and highlight do not
    // keep an old slot while another part has the mouse.
    p.hoveredSlot = guildStorageSlotAt(s_mousePos.x, s_mousePos.y);
    // A running drag goes on even with the mouse off the grid; otherwise a release over the bag
    // would go unnoticed.
    if (p.dragged == kGuildStorageNothing && p.hoveredSlot == kGuildStorageNothing) return;
    if (!hoverOwnerAllows(kHoverGrid)) return;
    if (p.dragged == kGuildStorageNothing) {
        // An empty cell starts no drag, while the gold cell can be picked up whatever the amount.
        // Taking the hover ownership here keeps the tabs from reacting during the drag.
        if (s_leftPressed && (p.hoveredSlot == kGuildStorageGold || slotHolds(p.hoveredSlot))) {
            p.dragged = p.hoveredSlot;
            s_hoverOwner = kHoverGrid;
        }
    } else if (!s_leftDown) {
        release();
    }
}

// Builds the master's menu at the mouse. The rank is part of the entry id, counted from 0: rank 3
// gives 6002 for its gold limit and 6202 for its item limit.
void openTabMenu() {
    GuildStoragePanel& p = panel();
    s_popupMenu.Close();
    s_popupMenu.Open(s_mousePos.x, s_mousePos.y - 160);
    s_frameBox.Clear();
    char caption[256];
    s_popupMenu.AddItem(kGuildStorageMenuSizes, msg(kTextMenuSizes));
    for (int rank = 1; rank <= kRanks; ++rank) {
        std::snprintf(caption, sizeof caption, "%s %s", msg(kTextMenuGold), guildRankName(rank));
        s_popupMenu.AddItem(kGuildStorageMenuGoldFirst + rank - 1, caption);
    }
    for (int rank = 1; rank <= kRanks; ++rank) {
        std::snprintf(caption, sizeof caption, "%s %s", msg(kTextMenuItems), guildRankName(rank));
        s_popupMenu.AddItem(kGuildStorageMenuItemsFirst + rank - 1, caption);
    }
    if (s_popupMenu.m_iCount <= 0) return;
    // The page is saved before hoveredTab is cleared below, so the menu keeps the tab it was
    // opened on while the mouse moves over the entries.
    p.menuPage = p.hoveredTab;
    // The chat commands the entries start read the page and the four page sizes from here.
    s_panel25Choice = p.menuPage;
    uint32_t sizes = 0;
    // Packs one size per byte with page 0 lowest. Sizes 1, 2, 3 and 4 become 0x04030201.
    for (int i = 0; i < kGuildStoragePages; ++i) sizes |= static_cast<uint32_t>(g_guild.m_bSectionCount[i]) << (8 * i);
    s_sceneContext.menuPlace = sizes;
    p.hoveredTab = kGuildStorageNothing;
    s_hoverOwner = kHoverMenu;
}

void showTooltip() {
    const GuildStoragePanel& p = panel();
    if (p.dragged != kGuildStorageNothing || !slotHolds(p.hoveredSlot)) return;
    int page = 0;
    // Uses the same conversion as the highlight. The anchor is then built from frame 20, as in hit
    // testing, so the tip belongs to the rectangle that the mouse is tested against.
    const int cell = g_guild.getPageCell(p.hoveredSlot, &page) - kGuildStorageColumns * scrollRow();
    if (cell < 0) return;
    const ItemInstance& item = g_guild.m_storage[p.hoveredSlot];
    const char* text = s_hero.buildEquipCompare(itemDescriptionFor(item), item);
    const int x = cellX(cell), y = cellY(cell, kFrameTitle);
    const TextRect anchor{x, y, x + kCellPitchX - 1, y + kCellPitchY - 1};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), kWhite, text, 1, -1);
}

void updateButtons() {
    if (!hoverOwnerAllows(kHoverButtons)) return;
    // No press is passed on, so the buttons follow the mouse here but take no click.
    s_itemPanelButtons.Process(s_mousePos.x, s_mousePos.y, nullptr, 0, 0, 0);
    if (s_itemPanelButtons.HitTest(s_mousePos.x, s_mousePos.y) >= 0) s_hoverOwner = kHoverButtons;
    else releaseHoverOwner(kHoverButtons);
}

}  // namespace

uint16_t guildStorageSlotOfCell(int visibleCell) {
    if (visibleCell < 0 || visibleCell >= kGuildStorageVisibleCells) return kGuildStorageNothing;
    // Adds six cells per scrolled row: visible cell 8 at scroll row 3 is cell 8 + 18 = 26 of the
    // page.
    return g_guild.getStorageSlot(panel().page, visibleCell + kGuildStorageColumns * scrollRow());
}

uint16_t guildStorageSlotAt(int x, int y) {
    const GuildStoragePanel& p = panel();
    // The first matching cell decides. Over a locked cell the answer is "nothing" at once, which
    // stops both drags and drops there.
    for (int i = 0; i < kGuildStorageVisibleCells; ++i) {
        const int cx = cellX(i), cy = cellY(i, kFrameTitle);
        if (inside(x, y, cx, cy, cx + kCellPitchX - 1, cy + kCellPitchY - 1)) return guildStorageSlotOfCell(i);
    }
    // This equals the panel's bottom less 56. The gold cell takes 28 by 27 pixels, both edges
    // included.
    const int goldY = p.top + frameH(kFrameTitle) + frameH(kFrameBackground) - 56;
    if (inside(x, y, p.x + 14, goldY, p.x + 41, goldY + 26)) return kGuildStorageGold;
    return kGuildStorageNothing;
}

// The 8 pixel gaps between tabs belong to no tab, so a release there clicks nothing.
uint16_t guildStorageTabAt(int x, int y) {
    const int h = s_interface2Sprite.getFrameHeight(kFrameTab);
    for (int tab = 0; tab < kGuildStoragePages; ++tab)
        if (inside(x, y, tabX(tab), tabY(), tabX(tab) + tabWidth() - 1, tabY() + h - 1)) return static_cast<uint16_t>(tab);
    return kGuildStorageNothing;
}

uint32_t guildGoldAllowance(int rank) {
    if (rank < 1 || rank > kRanks) return 0;
    const uint32_t limit = g_guild.m_storageGoldLimits[rank - 1];
    // The values are unsigned, so they are compared before subtracting; a plain difference would
    // wrap to a huge amount once the limit is passed. Limit 1000 with 300 taken leaves 700, with
    // 1200 taken 0.
    return limit > CHero::kGuildGoldWithdrawnToday ? limit - CHero::kGuildGoldWithdrawnToday : 0;
}

int guildItemAllowance(int rank, int page) {
    if (rank < 1 || rank > kRanks || page < 0 || page >= kGuildStoragePages) return 0;
    const int limit = g_guild.m_storageItemLimits[page * kRanks + rank - 1];
    // The subtraction is done in signed ints so that it can go below zero and be raised to 0: a
    // limit of 5 with 7 items taken gives 0.
    return std::max(limit - static_cast<int>(CHero::kGuildItemsWithdrawnToday[page]), 0);
}

// Stores the entries only once openPanel has agreed, so a refused opening leaves the storage
// record as it was. The scroll bar is set after placePanel because its position comes from the
// panel's.
void openGuildStorage(const uint8_t* entries, int count) {
    if (!openPanel(kPanelGuildStorage)) return;
    GuildStoragePanel& p = panel();
    p.hoveredTab = kGuildStorageNothing;
    p.page = 0;
    g_guild.fillStorage(entries, count);
    startPanelOpen();
    dropItemHandling();
    pointInventoryViewsAtHero();
    // A press made before the panel opened must not count as the first half of a tab click.
    s_tabClicks.forget();
    s_tabRightClicks.forget();
    placePanel();
    p.dragged = kGuildStorageNothing;
    p.hoveredSlot = kGuildStorageNothing;
    // The panel hit-tests the item panels' buttons and has none of its own: what another panel
    // (the mini-pet tab, the talk's close) left there would hold the mouse over the cells.
    s_itemPanelButtons.Reset();
    const int w7 = frameW(kFrameBackground);
    s_panelScrollB.SetPosition(p.x + w7 - 16, p.top + 24, frameH(kFrameBackground) - 62);
    s_panelScrollB.SetRange(kGuildStorageRows, kGuildStorageVisibleRows);
    // Each opening starts at the top row of page 0; the row matters beyond looks, since slot
    // lookup adds it.
    s_panelScrollB.SetScroll(0);
    layoutInventory();
    buildPanelCloseButton();
}

void closeGuildStorage() {
    // The close chain does the closing and drops the item drag; a drag of the storage's own
    // that the close cut short gives the mouse back.
    releaseHoverOwner(kHoverGrid);
    panel().dragged = kGuildStorageNothing;
}

int isGuildStorageOpen() { return s_currentPanel == kPanelGuildStorage ? 1 : 0; }

// Draws back to front: the inventory, the backdrop, the frames, then cells and tabs. The limits
// box comes after them because it overlaps the grid.
void drawGuildStorage() {
    if (s_currentPanel != kPanelGuildStorage) return;
    drawInventory();
    const GuildStoragePanel& p = panel();
    const int h25 = frameH(kFrameHeader);
    if (s_clientConfig.translucentPanels) halfFillRect(0, p.x + 8, p.top + 6, p.x + 262, p.top + h25 + 474);
    else fillRect(0, p.x + 8, p.top + 6, p.x + 262, p.top + h25 + 474);
    s_interfaceSprite.Put(p.x, p.top, kFrameTop, kPercent, kPercent, kPlainEffect);
    s_interfaceSprite.Put(p.x, p.top + h25, kFrameBackground, kPercent, kPercent, kPlainEffect);
    drawCells();
    drawGoldAndTabs();
    drawLimitsBox();
    s_panelScrollB.Draw();
}

void updateGuildStorage() {
    if (s_currentPanel != kPanelGuildStorage) return;
    placePanel();
    // Scrolling comes before the drag step, so the slot under the mouse is worked out with the row
    // that this frame will show.
    updateScroll();
    GuildStoragePanel& p = panel();
    p.hoveredTab = guildStorageTabAt(s_mousePos.x, s_mousePos.y);
    updateInventoryHover();
    updateInventoryItems(1);
    updateDrag();
    // A tab takes a click (the release over the tab the press went down on), the master's menu
    // a right click.
    const int tab = p.hoveredTab != kGuildStorageNothing && s_hoverOwner == kHoverNone ? p.hoveredTab : -1;
    // Both trackers are updated even with no tab under the mouse (-1), so that they also see a
    // release elsewhere and drop the press.
    const int clicked = s_tabClicks.update(tab, s_leftPressed, s_leftDown);
    const int rightClicked = s_tabRightClicks.update(tab, s_rightPressed, s_rightDown);
    if (clicked >= 0) p.page = static_cast<uint16_t>(clicked);
    else if (rightClicked >= 0 && s_hero.isGuildMaster()) openTabMenu();
    showTooltip();
    updateButtons();
}

// Handles a drop from the inventory. Gold opens an amount popup first; an item is sent at once,
// and only to an empty storage slot, so a drop does not swap two items.
void putItemIntoGuildStorage(uint16_t slot) {
    if (slot == kInventoryGoldSlot) {
        // The popup's maximum is a signed int, so larger gold is held at 0x7fffffff.
        s_countPopup.m_iMaximum = static_cast<int>(std::min<uint32_t>(s_hero.m_gold, 0x7fffffff));
        s_countPopup.open(s_mousePos.x, s_mousePos.y, 0, nullptr, kCountGuildGoldDeposit, 0, 0, nullptr);
        return;
    }
    // Only bag and extra-bag items go in; a drag from the equipment has no bag slot to name.
    if (slot >= kBagSlots + kExtraBagSlots) return;
    const uint16_t target = guildStorageSlotAt(s_mousePos.x, s_mousePos.y);
    if (target < kGuildStorageSlots && g_guild.isStorageSlotEmpty(target)) {
        send(kGuildStoragePutCommand, slot, target);
        return;
    }
    // Reached for a taken slot and also when the drop hit the gold cell, a locked cell or no cell,
    // as those values fail the range test. The print function is a hook that may be unset.
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(msg(kTextSlotTaken), kWhite);
}

void depositGuildGold(uint32_t amount) {
    // A command carries two 16-bit values, so the amount is split with the high half first: 100000
    // goes out as 1 and 34464.
    send(kGuildGoldDepositCommand, static_cast<uint16_t>(amount >> 16), static_cast<uint16_t>(amount & 0xffff));
}

void withdrawGuildGold(uint32_t amount) {
    // Split in the same order as a deposit. The cap of 2000000000 goes out as 30517 and 37888.
    send(kGuildGoldWithdrawCommand, static_cast<uint16_t>(amount >> 16), static_cast<uint16_t>(amount & 0xffff));
}

void installGuildStoragePanel() {
    registerPanel(kPanelGuildStorage, {nullptr, closeGuildStorage, drawGuildStorage, updateGuildStorage, isGuildStorageOpen});
    s_panelHooks.openGuildStorage = openGuildStorage;
}

// Forgets the half-finished clicks as well, as the trackers live outside the panel struct.
void resetGuildStoragePanel() {
    s_guildStoragePanel = GuildStoragePanel{};
    s_tabClicks.forget();
    s_tabRightClicks.forget();
}
