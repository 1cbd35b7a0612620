// The inventory's state, opening and closing, layout, buttons and per-frame update.
#include "client/panels/inventory_panel.h"
#include "client/panels/trade_window.h"
#include "client/panels/warehouse.h"
// The personal shop (panel 11)
#include "client/panels/personal_shop.h"

#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/chat_input.h"
#include "client/hud/costume_bag.h"
#include "client/hud/count_popup.h"
#include "client/hud/drop_clean_window.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/hud/keyed_text.h"
#include "client/net/agent.h"
#include "client/net/messages/carrot_shop_messages.h"
#include "client/net/messages/item_messages.h"
#include "client/panels/inventory_items.h"
// the guild storage's gold (panel 25)
#include "client/panels/guild_storage_panel.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/npc_shop.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/target_mode.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "client/state/message_box.h"
#include "engine/core/checksum.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/tooltip.h"


// Runs the inventory window from its opening to its closing. openInventory lays the panel out,
// then fills four button groups whose positions come from that layout. Each frame updateInventory
// takes the count popup's result, refreshes the layout, and lets the buttons act before the item
// hover and drag. All of it shares s_inventory for the origin and s_hoverOwner for who holds the
// mouse: while another part owns it, buttons and items stay idle. Side panels reuse the same
// origin and cell measures, so layoutInventory also sets the rectangle for them.
InventoryPanel s_inventory;
cBUTTONGROUP s_inventoryButtons, s_dropCleanButtons, s_inventoryExtraButtons, s_inventoryTabItems;
uint16_t& s_draggedItemSlot = s_selectedInventorySlot;
uint16_t s_hoveredHudEquipSlot = kInventoryNoSlot;
// The hooks may be empty; toggleServiceMenu tests each one before calling it.
InventoryHooks s_inventoryHooks;

namespace {

constexpr int kInventoryButtonCapacity = 20, kDropCleanCapacity = 4, kTabItemCapacity = 10;
constexpr int kBackgroundFrame = 7, kTitleFrame = 13;
constexpr int kCostumeTabItemWidth = 44, kCostumeTabItemHeight = 19;
// Offsets from the panel origin, negative because the tab item stands left of the panel. The extra
// bag pushes it 102 pixels further out.
constexpr int kCostumeTabItemX = -54, kCostumeTabItemXWithExtraBag = -156;
constexpr int kTooltipLift = 40;
constexpr int kServiceMenuEntry = 76, kServiceMenuText = 1253, kWorldMapNumber = 27;
constexpr int kServerKindRestricted = 4;
constexpr uint16_t kOptionPersonalShopRefused = 0x4000;
constexpr int kAnswerPersonalShopClose = 1047;
constexpr int kKeyY = 0x15;
constexpr int kCountSplitCommand = 68;
constexpr const char* kDropCleanTooltipKey = "DROP_CLEAN_TOOLTIP";
// The costume tab's text item and its tooltip (Shift-JIS).
constexpr const char* kCostumeTabCaption = "\x88\xdf\x91\x95" /* 衣装 */;
constexpr const char* kCostumeTabTooltip =
    "\x83\x52\x83\x58\x83\x60\x83\x85\x81\x5b\x83\x80\x91\x95\x92\x85\x83\x70\x83\x6c\x83\x8b" /* コスチューム装着パネル */;

enum : int {
    kTextTradeTip = 550,
    kTextDropCleanTip = 551,
    kTextPersonalShopTip = 829,
    kTextMenuCommandTip = 850,
    kTextCarrotCheckTip = 1247,
    kTextMiniPetTabTip = 1802,
    kTextServiceMenuTip = 1968,
    kTextPersonalShopAsk = 847,
    kTextPersonalShopRefused = 952,
};

// One button of the row: its group, id, x offset from the panel origin and four frames.
struct ButtonSpec {
    // addButton passes frames[0] to frames[2] in order, then kNoFrame, then frames[3]; keep that
    // order when adding a row entry.
    cBUTTONGROUP* group;
    int id;
    int dx;
    int frames[4];
    int tooltip;
};

// The top of the title frame. The button row is measured from here, not from s_inventory.y, which
// lies lower by the title frame's height.
int titleY() { return s_layoutOffsetY / 2; }
int backgroundWidth() { return s_interfaceSprite.getFrameWidth(kBackgroundFrame); }
int dropCleanSpriteLoaded() { return s_dropCleanSprite.m_iCount > 0 ? 1 : 0; }
// The kind is masked first, so other bits in s_serverKind do not disturb the comparison.
int restrictedServer() { return (s_serverKind & kServerKindMask) == kServerKindRestricted; }

// Reads the text file on the first call only. The flag is set before the load, so a failed load is
// not tried again until resetInventoryWords clears the panel state.
const char* dropCleanTooltip() {
    InventoryPanel& p = s_inventory;
    if (!p.dropCleanTooltipLoaded) {
        p.dropCleanTooltipLoaded = 1;
        // A missing file or key leaves the tooltip empty.
        if (loadDropCleanTexts(kDropCleanTextPath)) {
            // strncpy writes no terminator when the text fills the space, so the last byte is set
            // by hand and longer texts are cut.
            std::strncpy(p.dropCleanTooltip, findDropCleanText(kDropCleanTooltipKey), sizeof p.dropCleanTooltip - 1);
            p.dropCleanTooltip[sizeof p.dropCleanTooltip - 1] = 0;
        }
    }
    return p.dropCleanTooltip;
}

void addButton(const ButtonSpec& b, const char* tooltip) {
    const int x = s_inventory.x + b.dx, y = titleY() + kInventoryButtonRowY;
    b.group->AddButton("", b.id, x, y, b.frames[0], b.frames[1], b.frames[2], kNoFrame, b.frames[3], tooltip);
}

// With the panel origin at 580 the item stands at 526, or at 424 beside an extra bag; a shown mini
// pet tab moves it left by one more background width. Needs s_inventory.x from layoutInventory.
int costumeTabItemX() {
    int x = s_inventory.x + (s_hero.usableExtraBagRowCount() > 0 ? kCostumeTabItemXWithExtraBag : kCostumeTabItemX);
    if (isMiniPetTabShown()) x -= backgroundWidth();
    return x;
}

// Hands the costume tab a snapshot of the panel's position and neighbouring columns. It goes stale
// when the layout or a column changes, so updateInventory refills it each frame before
// updateCostumeTab. The caption rectangle is inclusive: a left edge of 526 and a width of 44 give
// a right edge of 569.
void fillCostumeTabHost() {
    CostumeTabHost& host = s_costumeTabHost;
    host.inventoryOpen = isInventoryOpen();
    host.x = s_inventory.x;
    host.y = s_inventory.y;
    host.extraBagColumn = inventoryExtraBagCount() > 0 ? 1 : 0;
    host.miniPetColumn = isMiniPetTabShown();
    host.miniPetColumnWidth = backgroundWidth();
    host.captionX0 = costumeTabItemX();
    host.captionY0 = titleY() + kInventoryButtonRowY;
    host.captionX1 = host.captionX0 + kCostumeTabItemWidth - 1;
    host.captionY1 = host.captionY0 + kCostumeTabItemHeight - 1;
}

// Adds the whole button row and the costume tab item, then disables what the server, the service
// flags or the hero do not allow. openInventory runs the layout and resets the groups beforehand,
// because positions are computed here from s_inventory.x.
void buildButtons() {
    initInventoryWidgets();
    InventoryPanel& p = s_inventory;
    // The drop-clean button keeps one id but lives in either of two groups, depending on whether
    // its own sprite has frames. runButton sees only the id, so it works the same for both.
    const bool ownDropClean = dropCleanSpriteLoaded();
    const ButtonSpec dropClean = ownDropClean
                                     ? ButtonSpec{&s_dropCleanButtons, kInventoryButtonDropClean, 45, {0, 1, 2, 3}, 0}
                                     : ButtonSpec{&s_inventoryButtons, kInventoryButtonDropClean, 45,
                                                  {175, 176, 177, 178}, kTextDropCleanTip};
    // Buttons stand 35 pixels apart, from offset 10 to 220.
    const ButtonSpec row[] = {
        {&s_inventoryButtons, kInventoryButtonTrade, 10, {171, 172, 173, 174}, kTextTradeTip},
        dropClean,
        {&s_inventoryButtons, kInventoryButtonPersonalShop, 80, {179, 180, 181, 182}, kTextPersonalShopTip},
        {&s_inventoryButtons, kInventoryButtonMenuCommand, 115, {183, 184, 185, 186}, kTextMenuCommandTip},
        {&s_inventoryExtraButtons, kInventoryButtonCarrotCheck, 150, {2, 3, 4, 5}, kTextCarrotCheckTip},
        {&s_inventoryButtons, kInventoryButtonMiniPetTab, 185, {160, 161, 162, 163}, kTextMiniPetTabTip},
        {&s_inventoryButtons, kInventoryButtonServiceMenu, 220, {167, 168, 169, 170}, kTextServiceMenuTip},
    };
    for (const ButtonSpec& b : row) {
        if (b.group == &s_inventoryExtraButtons && !p.extraButtons) continue;
        // Only the drop-clean button with its own sprite takes its tooltip from the keyed text
        // file; its tooltip number 0 is never looked up.
        const bool keyedTip = b.group == &s_dropCleanButtons;
        addButton(b, keyedTip ? dropCleanTooltip() : boxCaption(b.tooltip));
    }
    s_inventoryTabItems.AddTextItem(kCostumeTabCaption, kInventoryButtonCostumeTab, costumeTabItemX(),
                                    titleY() + kInventoryButtonRowY, kCostumeTabItemWidth, kCostumeTabItemHeight,
                                    kCostumeTabTooltip);

    // Drop-clean is disabled in both groups because it may have been added to either one.
    if (restrictedServer()) {
        s_inventoryButtons.DisableButton(kInventoryButtonTrade);
        s_inventoryButtons.DisableButton(kInventoryButtonDropClean);
        s_dropCleanButtons.DisableButton(kInventoryButtonDropClean);
        s_inventoryButtons.DisableButton(kInventoryButtonPersonalShop);
        s_inventoryExtraButtons.DisableButton(kInventoryButtonCarrotCheck);
    }
    // The service menu button is judged only here, when the row is built; the menu command and
    // mini pet buttons are judged again each frame in updateInventory.
    if (!(CHero::kServiceFlags & kServiceMenuButton)) s_inventoryButtons.DisableButton(kInventoryButtonServiceMenu);
    if (!(CHero::kServiceFlags & kServiceMenuCommand)) s_inventoryButtons.DisableButton(kInventoryButtonMenuCommand);
    if (s_hero.countMiniPets() == 0) s_inventoryButtons.DisableButton(kInventoryButtonMiniPetTab);
}

// The option bit ends in a plain notice. Otherwise a question box opens, carrying
// kAnswerPersonalShopClose as its answer number; nothing is opened or sent from here.
void askPersonalShop() {
    // A map of negative type would refuse the shop (system line 2203); no field of the map
    // gives its type, so the type is taken as 0 and only the hero's own refusal counts.
    if (s_hero.m_optionBits & kOptionPersonalShopRefused) {
        openNoticeBox("", boxCaption(kTextPersonalShopRefused), -1);
        return;
    }
    openQuestionBox("", boxCaption(kTextPersonalShopAsk), kAnswerPersonalShopClose);
}

// An open popup menu is closed on any map, while a new one is not opened on map kWorldMapNumber.
// With no isPopupMenuOpen hook the menu counts as closed.
void toggleServiceMenu() {
    if (!(CHero::kServiceFlags & kServiceMenuButton)) return;
    const InventoryHooks& h = s_inventoryHooks;
    if (h.isPopupMenuOpen && h.isPopupMenuOpen()) {
        if (h.closePopupMenu) h.closePopupMenu();
    } else if (s_hero.m_mapNumber != kWorldMapNumber && h.openSingleEntryMenu) {
        h.openSingleEntryMenu(s_mousePos.x, s_mousePos.y, kServiceMenuEntry, kServiceMenuText);
    }
}

void toggleCostumeTab() {
    if (isCostumeTabOpen()) {
        resetCostumeTab();
        return;
    }
    // The host is filled before opening so that the tab starts from the current position, not from
    // the last frame's.
    fillCostumeTabHost();
    openCostumeTab();
}

// Maps a button id from any of the groups to its action; an unknown id does nothing.
void runButton(int id) {
    switch (id) {
        case kInventoryButtonTrade:
            // The scene asks the character clicked next to trade; the panel stays, holding
            // its hands off the mouse until then.
            setPendingTargetAction(pendingTargetAction() | kTargetTrade);
            // Taking the mouse here makes updateInventory return early on the following frames, so
            // a click meant for a character does not also work the panel.
            s_hoverOwner = kHoverPanelPick;
            break;
        case kInventoryButtonDropClean:
            closePanel(kInventoryPanel);
            openDropCleanWindow();
            break;
        case kInventoryButtonPersonalShop: askPersonalShop(); break;
        case kInventoryButtonMenuCommand: s_agent.sendMenuCommand(); break;
        case kInventoryButtonCarrotCheck: sendCarrotShopCheck(); break;
        // Flips only the player's choice; isMiniPetTabShown also asks for at least one mini pet.
        case kInventoryButtonMiniPetTab: s_clientConfig.flags ^= kConfigMiniPetTab; break;
        case kInventoryButtonServiceMenu: toggleServiceMenu(); break;
        case kInventoryButtonCostumeTab: toggleCostumeTab(); break;
        default: break;
    }
}

// Routes the popup's answer by its kind. Kind 0 means there is no answer yet, so the popup is
// asked again next frame. updateInventory calls this before its open-panel test, so trade, shop
// and storage answers arrive even when the inventory is not the current panel.
void takeCountPopupResult() {
    if (!s_countPopup.isOpen()) return;
    const int kind = s_countPopup.update();
    if (kind == 0) return;
    // The mouse is freed before the action runs, so an action that claims it is not overwritten.
    s_hoverOwner = kHoverNone;
    const int amount = s_countPopup.m_iAmount;
    switch (kind) {
        case 1: s_hero.clearPendingDrop(); break;
        case 2:
        case 7: s_hero.confirmDrop(static_cast<uint32_t>(amount)); break;
        case 3: onNpcShopSellAmount(amount); break;
        case 4:
        case 5:
        case 6: tradePopupResult(kind, static_cast<uint32_t>(amount)); break;
        // The storage's gold, only during the visit.
        case 8: if (isStorageOpen()) depositStorageGold(static_cast<uint32_t>(amount)); break;
        // Kinds 8 and 10 are the storage's deposit and withdrawal, 9 and 11 the guild storage's.
        // Each checks its panel again, since it may have closed while the popup was up.
        case 10: if (isStorageOpen()) withdrawStorageGold(static_cast<uint32_t>(amount)); break;
        // The guild storage's gold, while its panel is open.
        case 9: if (isGuildStorageOpen()) depositGuildGold(static_cast<uint32_t>(amount)); break;
        case 11: if (isGuildStorageOpen()) withdrawGuildGold(static_cast<uint32_t>(amount)); break;
        case 12:
            // The personal shop's price is the popup's typed second value; its option is the
            // currency flag.
            if (s_currentPanel == kPanelPersonalShop)
                listPersonalShopItem(s_countPopup.m_iCallerA, s_countPopup.m_iSecondValue, s_countPopup.m_option);
            break;
        case 13:
            // The two caller words and the amount are each sent as 16 bits.
            s_agent.sendCommand(kCountSplitCommand, static_cast<uint16_t>(s_countPopup.m_iCallerA),
                                static_cast<uint16_t>(s_countPopup.m_iCallerB), static_cast<uint16_t>(amount));
            break;
        default: break;
    }
}

// Shows the tooltip of the first button under the mouse, over three groups; the costume tab's text
// item is not searched. A button with no text ends the search without a tooltip.
void scheduleButtonTooltip() {
    cBUTTONGROUP* groups[3] = {&s_inventoryButtons, s_inventory.extraButtons ? &s_inventoryExtraButtons : nullptr,
                               &s_dropCleanButtons};
    for (cBUTTONGROUP* g : groups) {
        if (!g) continue;
        const int index = g->HitTest(s_mousePos.x, s_mousePos.y);
        if (index < 0) continue;
        const ButtonEntry& e = g->m_pEntries[index];
        if (!e.m_pTooltip || !*e.m_pTooltip) return;
        // The anchor is the button's rectangle raised by 40 pixels: a button spanning 60 to 80
        // gives 20 to 40.
        const TextRect anchor{e.m_iLeft, e.m_iTop - kTooltipLift, e.m_iRight, e.m_iBottom - kTooltipLift};
        s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), 0xFFFFFF, e.m_pTooltip, 0, -1);
        return;
    }
}

// Returns the first id reported, or -1. Groups after that one are not processed in the same frame,
// so at most one button acts per frame.
int processGroups() {
    const int mx = s_mousePos.x, my = s_mousePos.y;
    cBUTTONGROUP* order[4] = {&s_inventoryButtons, &s_dropCleanButtons, &s_inventoryTabItems,
                              s_inventory.extraButtons ? &s_inventoryExtraButtons : nullptr};
    for (cBUTTONGROUP* g : order) {
        if (!g) continue;
        const int id = g->Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1);
        if (id >= 0) return id;
    }
    return -1;
}

// True while a button is pressed but not finished. updateInventory then keeps the mouse, so that
// the press does not also start an item drag.
bool anyGroupHoldsPress() {
    return s_inventoryButtons.m_iPressedId >= 0 || s_dropCleanButtons.m_iPressedId >= 0 ||
           s_inventoryTabItems.m_iPressedId >= 0 ||
           (s_inventory.extraButtons && s_inventoryExtraButtons.m_iPressedId >= 0);
}

}  // namespace

// ---- Shared measures ----

int inventoryBagSize() { return s_hero.usableBagSlotCount(); }
// Counts rows, not cells; the callers here only test it for being above zero.
int inventoryExtraBagCount() { return s_hero.usableExtraBagRowCount(); }

// Cells run row by row: with six columns, cell 8 lies in column 2 of row 1, both counted from 0.
// The result is the cell's top-left corner on the screen.
void inventoryBagCell(int cell, int* x, int* y) {
    *x = s_inventory.x + kInventoryBagX + kInventoryCellPitchX * (cell % kInventoryBagColumns);
    *y = s_inventory.y + kInventoryBagY + kInventoryCellPitchY * (cell / kInventoryBagColumns);
}

// Two columns whose x offsets come from a table instead of a pitch: cell 5 is column 1, row 2.
void inventoryExtraBagCell(int cell, int* x, int* y) {
    *x = s_inventory.x + kInventoryExtraBagColumnX[cell % 2];
    *y = s_inventory.y + kInventoryExtraBagY + kInventoryCellPitchY * (cell / 2);
}

// The index is not checked; it must lie inside kInventoryEquipOffsets.
void inventoryEquipCell(int index, int* x, int* y) {
    *x = s_inventory.x + kInventoryEquipOffsets[index][0];
    *y = s_inventory.y + kInventoryEquipOffsets[index][1];
}

// The flag survives losing the last mini pet, so the tab returns by itself once there is one
// again.
int isMiniPetTabShown() { return (s_clientConfig.flags & kConfigMiniPetTab) && s_hero.countMiniPets() > 0 ? 1 : 0; }

// Adds up the columns standing left of the panel. With origin 580 and width 220, both tabs open
// and no extra bag, the left edge is 580 - 440 = 140.
int inventoryPanelLeft() {
    const int w = backgroundWidth();
    int x0 = s_inventory.x;
    if (inventoryExtraBagCount() > 0) x0 -= kInventoryExtraBagWidth;
    if (isMiniPetTabShown()) x0 -= w;
    if (isCostumeTabOpen()) x0 -= w;
    return x0;
}

// ---- Entry points ----

void initInventoryWidgets() {
    // buildButtons comes through here on every opening, so a group already set up must be skipped.
    // The drop-clean group is tracked by its own flag instead of its capacity.
    if (s_inventoryButtons.m_uCapacity == 0) s_inventoryButtons.Init(&s_interface2Sprite, kInventoryButtonCapacity, 0, 0, 0);
    if (s_inventoryExtraButtons.m_uCapacity == 0)
        s_inventoryExtraButtons.Init(&s_interfaceJapanSprite, kInventoryButtonCapacity, 0, 0, 0);
    if (s_inventoryTabItems.m_uCapacity == 0) s_inventoryTabItems.Init(&s_interfaceSprite, kTabItemCapacity, 0, 0, 0);
    if (!s_inventory.dropCleanGroupMade) {
        s_dropCleanButtons.Init(&s_dropCleanSprite, kDropCleanCapacity, 0, 0, 0);
        s_inventory.dropCleanGroupMade = 1;
    }
}

// goldView holds the address of the hero's gold, not a copy, so later changes show without another
// call.
void pointInventoryViewsAtHero() {
    s_inventory.equipView = s_hero.m_equip;
    s_inventory.bagView = s_hero.m_bag;
    s_inventory.goldView = &s_hero.m_gold;
}

// Puts the panel at the right edge: a screen 800 wide and a background of 220 give x = 580. The
// panel rectangle then depends on the current panel: a side panel doubles the width and starts at
// 360, the post shop starts at 580. For other panels the rectangle is left alone, though the
// origin is still updated.
void layoutInventory() {
    const int w = backgroundWidth();
    const int ey = titleY();
    // Must be set before inventoryPanelLeft is called below, which starts from this value.
    s_inventory.x = s_screenWidth - w;
    s_inventory.y = ey + s_interfaceSprite.getFrameHeight(kTitleFrame);
    const int y1 = s_inventory.y + s_interfaceSprite.getFrameHeight(kBackgroundFrame);
    if (s_currentPanel == kInventoryPanel) setPanelRect(inventoryPanelLeft(), ey, s_screenWidth, y1);
    // The post shop (mode 1) stands alone at the right edge.
    else if (s_currentPanel == 10)
        setPanelRect(s_screenWidth - (npcShopMode() == kNpcShopModePost ? 1 : 2) * w, ey, s_screenWidth, y1);
    else if (standsBesideInventory(s_currentPanel)) setPanelRect(s_screenWidth - 2 * w, ey, s_screenWidth, y1);
}

// Panel 10 is not in the list, because its width depends on the shop mode; layoutInventory handles
// it before asking here.
int standsBesideInventory(int panel) {
    switch (panel) {
        case 11:
        case 14:
        case 15:
        case 17:
        case 22:
        case 25:
        case 30:
        // The server's item choice (31) stands beside the bag as the side panels do; without
        // the rectangle the bag and the list were the world's, and an item moved between two
        // bag cells was dropped on the world and offered for discarding.
        case 31:
        case 36:
        case 42: return 1;
        default: return 0;
    }
}

int isInventoryOpen() { return s_currentPanel == kInventoryPanel ? 1 : 0; }

// Works as a toggle: called while the inventory is the current panel, it closes it. Code that only
// wants the bag shown must test s_currentPanel first.
void openInventory() {
    if (s_currentPanel == kInventoryPanel) {
        closeCurrentPanel();
        return;
    }
    // When the panel cannot be opened, nothing below runs and the HUD button keeps its state.
    if (!openPanel(kInventoryPanel)) return;
    pointInventoryViewsAtHero();
    // Must precede buildButtons, which leaves out the carrot check button when this is 0.
    s_inventory.extraButtons = s_serverKind3 ? 0 : 1;
    startPanelOpen();
    buildMiniPetTab();
    s_agent.sendInventoryOpened();
    s_hudButtons.UncheckAll();
    s_hudButtons.SetCheck(kInventoryHudButton, 1);
    // The layout has to come before the buttons, as they are placed from s_inventory.x.
    layoutInventory();
    buildPanelCloseButton();
    s_inventoryButtons.Reset();
    s_dropCleanButtons.Reset();
    s_inventoryExtraButtons.Reset();
    s_inventoryTabItems.Reset();
    buildButtons();
    // A trade pick still waiting from before is cancelled by opening the panel again.
    clearTargetAction(kTargetTrade);
}

// Undoes the opening and drops whatever was in progress: the mouse owner whoever held it, the
// costume tab, a waiting trade pick, the drag and the hovered slots. The slot ids must go back to
// none, or a later panel would find a drag still running.
void closeInventory() {
    s_hudButtons.SetCheck(kInventoryHudButton, 0);
    s_hoverOwner = kHoverNone;
    s_inventoryButtons.Reset();
    s_inventoryExtraButtons.Reset();
    s_inventoryTabItems.Reset();
    s_dropCleanButtons.Reset();
    resetCostumeTab();
    clearTargetAction(kTargetTrade);
    setPanelRect(0, 0, 0, 0);
    s_draggedItemSlot = kInventoryNoSlot;
    s_hoveredInventorySlot = kInventoryNoSlot;
    s_hoveredEquipSlot = kInventoryNoSlot;
    s_hoveredHudEquipSlot = kInventoryNoSlot;
}

// Sends a checksum over the whole carrot shop table, starting from 0. sizeof measures the full
// table only while s_carrotShopData is declared as an array, not a pointer.
void sendCarrotShopCheck() {
    uint32_t crc = 0;
    calcCrc32Reverse(s_carrotShopData, sizeof s_carrotShopData, &crc);
    s_agent.sendInventoryValue(crc);
}

// The first part runs whether or not the inventory is open: the key, the popup's answer and the
// button states. The rest needs the open panel, and works from layout to buttons to items.
void updateInventory() {
    const bool chatOpen = isChatInputOpen() != 0;
    // The key's edge, not its state: a held key would send the request every frame.
    // The actor keeps no talk state, so only the chat line and the service bit hold it back.
    if (s_keyPressed[kKeyY] && !chatOpen && (CHero::kServiceFlags & kServiceMenuCommand)) {
        s_agent.sendMenuCommand();
        return;
    }
    takeCountPopupResult();
    // Checked every frame because the service flags and the number of mini pets can change while
    // the panel is open.
    if (CHero::kServiceFlags & kServiceMenuCommand) s_inventoryButtons.EnableButton(kInventoryButtonMenuCommand);
    else s_inventoryButtons.DisableButton(kInventoryButtonMenuCommand);
    if (s_hero.countMiniPets() > 0) s_inventoryButtons.EnableButton(kInventoryButtonMiniPetTab);
    else s_inventoryButtons.DisableButton(kInventoryButtonMiniPetTab);
    if (!isInventoryOpen()) return;

    // The layout comes first, since the costume tab item and its host data are both derived from
    // the origin it sets.
    layoutInventory();
    s_inventoryTabItems.SetButtonPos(kInventoryButtonCostumeTab, costumeTabItemX(), titleY() + kInventoryButtonRowY);
    updateMiniPetTab();
    fillCostumeTabHost();
    updateCostumeTab();

    // Another part holds the mouse, so buttons, hover and drag are skipped. Picking a target item
    // is the exception: it still needs the slot under the mouse.
    if (s_hoverOwner != kHoverNone && s_hoverOwner != kInventoryHoverOwner) {
        if (s_itemTargetMode & kItemTargetItemPick) hoverTargetItem();
        return;
    }
    scheduleButtonTooltip();
    if (const int id = processGroups(); id >= 0) runButton(id);
    if (anyGroupHoldsPress()) {
        // Owning the mouse during the press passes the test above on the next frame, so the button
        // still sees its release.
        s_hoverOwner = kInventoryHoverOwner;
        return;
    }
    releaseHoverOwner(kInventoryHoverOwner);
    updateInventoryHover();
    // The 1 makes the drag do nothing while another part owns the mouse, for instance right after
    // the trade button has claimed it.
    updateInventoryItems(1);
}

void installInventoryPanel() {
    registerPanel(kInventoryPanel, {openInventory, closeInventory, drawInventory, updateInventory, isInventoryOpen});
    s_panelSteps.itemViewsToHero = pointInventoryViewsAtHero;
    s_itemServices.toggleInventoryWindow = openInventory;
    // After an exchange or a service result the bag is shown again; one already open stays open.
    s_itemServices.openInventory = [] {
        // The test is needed because openInventory would close a bag that is already open.
        if (s_currentPanel != kInventoryPanel) openInventory();
    };
}

// Also clears dropCleanTooltipLoaded and dropCleanGroupMade, so the next opening reads the tooltip
// file and sets up the drop-clean group again.
void resetInventoryWords() {
    s_inventory = InventoryPanel{};
    s_hoveredHudEquipSlot = kInventoryNoSlot;
}

// Releases the button groups as well as the state, and drops the hooks, which must be installed
// again before the service menu can open.
void resetInventoryPanel() {
    for (cBUTTONGROUP* g : {&s_inventoryButtons, &s_dropCleanButtons, &s_inventoryExtraButtons, &s_inventoryTabItems})
        g->Release();
    resetInventoryWords();
    s_inventoryHooks = InventoryHooks{};
}
