// Panel 10: opening in its three modes, layout, prices, buying and selling.
#include "client/panels/npc_shop.h"
#include "client/panels/npc_dialog.h"

#include <algorithm>
#include <cstring>

#include "client/data/job_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/count_popup.h"
#include "client/hud/hud_bar.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"

// Turns a server message or the post shop's file into the rows of s_npcShopList and the terms in
// s_npcShop, then carries purchases and sales from them to the agent. Each way of opening closes
// the dialogue, wins the panel, resets the terms and sets the mode before layoutNpcShop runs,
// because the layout depends on the mode. A rowCount of 0 stops drawing, updating and a pending
// sale, so closing only has to clear that count. A post shop purchase takes two steps:
// buyFromNpcShop asks, confirmPostShopPurchase sends.
NpcShop s_npcShop;
NpcShopList s_npcShopList;

namespace {

constexpr int kBackgroundFrame = 7, kTitleFrame = 18;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kButtonBuy = 1, kButtonMore = 10, kButtonLess = 11;
constexpr int kPostShopBuyCommand = 1;
enum : int {
    kTextBuy = 151,
    kTextNotEnoughGold = 156,
    kTextNoFreeSlot = 830,
    kTextEquipmentNotSold = 265,
    kTextCannotSell = 430,
    kTextPostShopNoSale = 1295,
    kTextPostShopQuestion = 1358,
    kTextNotEnoughSecond = 1955,
    kTextNotEnoughCurrency = 2009,
    kTextLockedSale = 3084,
};
// Tested by sellToNpcShop in the template's flags byte; when the bit is set the item is refused.
constexpr uint32_t kTemplateNoSaleFlag = 0x10;

// The frame code has its own copy of this formula. The two must agree, or the buttons placed here
// drift away from the panel drawn there.
int titleY() { return s_layoutOffsetY / 2; }
int panelWidth() { return s_interfaceSprite.getFrameWidth(kBackgroundFrame); }

// Clamps where a plain cast would wrap: 4294967296 becomes 4294967295 here, while a cast would
// make the price 0.
uint32_t holdU32(int64_t v) {
    if (v < 0) return 0;
    return v > 0xffffffffLL ? 0xffffffffu : static_cast<uint32_t>(v);
}

// a x b held at the int64 range (both are at least 0 here).
int64_t saturatingMul(int64_t a, int64_t b) {
    if (a == 0 || b == 0) return 0;
    // Dividing the limit finds an overflow before the product is made, as signed overflow is
    // undefined. The zero test above also keeps b from being a zero divisor.
    if (a > INT64_MAX / b) return INT64_MAX;
    return a * b;
}

// The shop takes the place of the open panel, empty; false when that panel refuses to close.
bool openPattern() {
    // Asked first, so a refusal leaves the present rows and terms untouched.
    if (!openPanel(kPanelNpcShop)) return false;
    startPanelOpen();
    s_npcShopList.rowCount = 0;
    // The defaults matter: the post shop and the template list set no currency, formula or
    // view-only term, so values left by an NPC's shop would change their prices and checks.
    s_npcShop = NpcShop{};
    return true;
}

void closeDialogue() {
    closeNpcDialog();
}

}  // namespace

// ---- Opening ----

void openNpcShop(const NpcShopRecord& m) {
    // Comes before the tests, so the talk ends even when the message announces no rows.
    closeDialogue();
    if (m.announced() == 0) return;
    if (!openPattern()) return;
    if (m.secondCurrency()) s_hero.requestRecordBlock();
    NpcShop& s = s_npcShop;
    NpcShopList& l = s_npcShopList;
    s.mode = kNpcShopModeNpc;
    s.secondCurrency = m.secondCurrency() ? 1 : 0;
    // One word carries two terms: bit 0 turns the formula on and the bits above it are the factor.
    // A word of 7 gives formula 1 and factor 3.
    s.formulaPrice = m.priceWord & 1;
    s.priceFactor = m.priceWord >> 1;
    s.currencyTemplate = m.currencyTemplate;
    s.viewOnly = m.flagsWord & 1;
    s.requestFlag = (m.flagsWord >> 1) & 1;
    l.firstId = m.valueA;
    l.secondId = m.valueB;
    l.sellValue = m.sellValue;
    l.fourth = m.kept;
    std::memcpy(l.kept, m.keptBytes, sizeof l.kept);
    pointInventoryViewsAtHero();
    l.rowCount = m.rowCount;
    // Only the received rows are overwritten. Entries past rowCount keep what an earlier shop
    // left, so every reader has to stop at rowCount.
    std::memcpy(l.rows, m.rows, sizeof(ItemInstance) * m.rowCount);
    layoutNpcShop();
}

void openNpcShopTemplates(const NpcShopTemplatesRecord& m) {
    closeDialogue();
    if (m.count == 0) return;
    if (!openPattern()) return;
    NpcShop& s = s_npcShop;
    s.mode = kNpcShopModeTemplates;
    // Kept beside the rows because this mode buys by template number: templates[i] and rows[i]
    // must describe the same item.
    std::memcpy(s.templates, m.templates, sizeof(uint16_t) * m.count);
    pointInventoryViewsAtHero();
    for (int i = 0; i < m.count; ++i) {
        ItemInstance& row = s_npcShopList.rows[i];
        // Made on an empty record: the making sets no prefix, flag or lock of its own, and an
        // earlier shop's row must not lend the listed item its own.
        row.clear();
        makeItemInstance(row, m.templates[i], 1, 0);
        // The value is read from the finished item, so this has to follow the making. In a shop
        // row the serial field holds the price.
        row.setSerial(holdU32(getItemValue(row, 1)));
    }
    s_npcShopList.rowCount = m.count;
    layoutNpcShop();
}

void openPostShop(int percentage, int count) {
    closeDialogue();
    if (count <= 0) return;
    // Opening the post shop over itself changes nothing, so the selected row stays valid for a
    // question already on screen.
    if (s_currentPanel == kPanelNpcShop && s_npcShop.mode == kNpcShopModePost) return;
    if (!openPattern()) return;
    s_npcShop.mode = kNpcShopModePost;
    s_npcShopList.sellValue = static_cast<uint16_t>(percentage);
    // A file count beyond its 100 entries is held to them.
    const int rows = std::min({count, static_cast<int>(std::min<uint32_t>(g_pigeonPostShop.count, 100)), 100});
    for (int i = 0; i < rows; ++i) {
        // An entry is read by fixed byte offsets: the template number at 0 and the base price at
        // 4. Changing them breaks the reading of the data file.
        const uint8_t* e = g_pigeonPostShop.entries[i];
        ItemInstance& row = s_npcShopList.rows[i];
        row.clear();
        makeItemInstance(row, readU16LE(e), e[2], 0);
        row.setValue(0, e[8]);
        row.setValue(1, e[10]);
        row.setQuality(1);  // the second count byte
        // The percentage is applied once, here; the purchase check and the question both read the
        // result. A base of 2000 at 10 percent is stored as 2200.
        row.setSerial(postShopPrice(readU32LE(e + 4), percentage));
    }
    s_npcShopList.rowCount = static_cast<uint16_t>(rows);
    layoutNpcShop();
}

// Drops the selection, the scroll position and the quantity, so calling it on an open shop loses
// the player's choice.
void layoutNpcShop() {
    NpcShop& s = s_npcShop;
    s.selectedRow = -1;
    s.scroll = 0;
    s.quantity = 1;
    const int w = panelWidth(), h7 = s_interfaceSprite.getFrameHeight(kBackgroundFrame);
    const int ey = titleY();
    // The post shop stands alone at the right edge; the other modes leave one panel width free
    // there for the inventory. On a screen 1024 wide with a 270 wide panel, x0 is 754 or 484.
    s.x0 = s.mode == kNpcShopModePost ? s_screenWidth - w : s_screenWidth - 2 * w;
    s.x1 = s.x0 + w;
    s.y0 = ey + s_interfaceSprite.getFrameHeight(kTitleFrame);
    s.y1 = s.y0 + h7;
    cBUTTONGROUP& g = s_itemPanelButtons;
    // The group outlives a single opening, so without the reset a second layout would add its
    // buttons to the old ones.
    g.Reset();
    g.AddButton(messageText(kTextBuy), kButtonBuy, s.x0 + 197, ey + 471, 0, 1, 1, kNoFrame, kNoFrame, nullptr);
    // The post shop gets no quantity buttons, since its purchase sends a row number and no
    // quantity.
    if (s.mode != kNpcShopModePost) {
        g.AddButton("", kButtonMore, s.x0 + 10, ey + 474, 135, 136, 137, 138, kNoFrame, nullptr);
        g.AddButton("", kButtonLess, s.x0 + 22, ey + 474, 139, 140, 141, 142, kNoFrame, nullptr);
    }
    g.SetPressOffset(1, 1);
    g.SetGroupOffset(0, 0);
    // The bar starts 16 pixels inside the right edge, the same strip in which updateRows lets a
    // press keep the selection.
    s_panelScrollB.SetPosition(s.x1 - 16, s.y0 + 6, h7 - 38);
    s_panelScrollB.SetScroll(0);
    layoutInventory();
    setPanelRect(s.x0, ey, s_screenWidth, s.y1);
    buildPanelCloseButton();
}

void closeNpcShop() {
    s_hoverOwner = kHoverNone;
    // Only the count is cleared; the mode and terms stay until the next opening or resetNpcShop.
    s_npcShopList.rowCount = 0;
    closeInventory();
    endPanel(kPanelNpcShop);
}

int isNpcShopOpen() { return s_currentPanel == kPanelNpcShop ? 1 : 0; }
// Still reports the last mode after the shop has closed, so a caller who needs an open shop must
// ask isNpcShopOpen too.
int npcShopMode() { return s_npcShop.mode; }

// ---- Prices and quantities ----

uint32_t npcShopRowPrice(int row) {
    if (row < 0 || row >= s_npcShopList.rowCount) return 0;
    const ItemInstance& item = s_npcShopList.rows[row];
    if (!s_npcShop.formulaPrice) return item.serial();
    const ItemTemplate* tpl = getItemTemplate(item, 0);
    const int64_t value = tpl ? tpl->u32(kTplBaseValue) : 0;
    int64_t price = saturatingMul(s_npcShop.priceFactor, value);
    price = saturatingMul(price, s_hero.m_level);
    return holdU32(saturatingMul(price, 100));
}

// A price of 4000000000 would turn negative in a plain cast; here it reads 2147483647.
int heldInt(int64_t amount) { return static_cast<int>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX)); }

uint32_t postShopPrice(uint32_t base, int percentage) {
    // A u32 times an int stays inside the i64 range, a discount's negative product too.
    const int64_t b = base;
    // Multiplying before dividing keeps the fraction until the end, and the division truncates
    // towards zero: 99 at 10 percent gives 108, at -10 percent 90.
    return holdU32(b + b * percentage / 100);
}

// Shift wins when both keys are down. From 1, a Shift step up asks for 11 and is cut to 5 with
// five free slots; a Shift step down from 5 reaches -5 and is raised to 1.
int stepNpcShopQuantity(int quantity, int up, int shift, int ctrl, int freeSlots) {
    const int64_t step = shift ? 10 : ctrl ? 50 : 1;
    int64_t q = static_cast<int64_t>(quantity) + (up ? step : -step);
    // Only a step up is capped. With no free slot the cap is 1, so the quantity never falls to 0.
    if (up) q = std::min<int64_t>(q, std::max(freeSlots, 1));
    return static_cast<int>(std::max<int64_t>(q, 1));
}

int buyFromNpcShop() {
    NpcShop& s = s_npcShop;
    const int row = s.selectedRow;
    if (row < 0 || row >= s_npcShopList.rowCount || s.viewOnly) return 0;
    const uint32_t price = s_npcShopList.rows[row].serial();
    // 0xffff means the shop has no currency item, and the price is then in gold or the second
    // balance. Otherwise the price is a number of pieces of that item the hero must carry.
    if (s.currencyTemplate == 0xffff) {
        const uint32_t money = s.secondCurrency ? s_hero.secondBalance() : s_hero.m_gold;
        if (price > money) {
            fieldLog(fieldText(s.secondCurrency ? kTextNotEnoughSecond : kTextNotEnoughGold), kWhite);
            return 0;
        }
    } else if (s_hero.countItem(s.currencyTemplate) < static_cast<int64_t>(price)) {
        fieldLog(fieldText(kTextNotEnoughCurrency), kWhite);
        return 0;
    }
    if (!s_hero.findFreeSlot()) {
        fieldLog(fieldText(kTextNoFreeSlot), kWhite);
        return 0;
    }
    const ItemInstance& item = s_npcShopList.rows[row];
    // Nothing is sent on this path. The answer arrives later in confirmPostShopPurchase, which
    // reads the selected row again.
    if (s.mode == kNpcShopModePost) {
        const ItemTemplate* tpl = getItemTemplate(item, 0);
        // The question takes the price as a whole number (the text table guards it so).
        s_messageBox.open("", fieldText(kTextPostShopQuestion, "dsd", heldInt(price), tpl ? tpl->name() : "",
                                        static_cast<int>(item.count())),
                          boxCaption(kCaptionYes), boxCaption(kCaptionNo));
        s_messageBox.setButtonIds(kAnswerPostShopBuy, -1, -1);
        return 1;
    }
    const bool npc = s.mode == kNpcShopModeNpc;
    // An NPC's shop names the goods by their place in the list, the template list by template
    // number: row 4 goes out as 4 or as templates[4].
    const uint16_t entry = npc ? static_cast<uint16_t>(row) : s.templates[row];
    return s_agent.sendNpcShopBuy(npc ? s_npcShopList.firstId : 0, npc ? s_npcShopList.secondId : 0, entry,
                                  npc ? 0 : 1, static_cast<uint16_t>(std::min(s.quantity, 0xffff)),
                                  npc && s.currencyTemplate != 0xffff ? 1 : 0, s.requestFlag);
}

void confirmPostShopPurchase() {
    // The question can outlive the shop: a panel opened over it is not this shop to close,
    // and its selected row no longer names a post-shop entry.
    if (!isNpcShopOpen() || s_npcShop.mode != kNpcShopModePost) return;
    // Only the row number goes out, so the rows must keep the order of the file's entries, as
    // openPostShop does.
    s_agent.sendCommand(kPostShopBuyCommand, static_cast<uint16_t>(s_npcShop.selectedRow));
    closeNpcShop();
}

// ---- Selling ----

void sellToNpcShop(int slot) {
    // A shop that only shows its goods takes nothing either.
    if (s_npcShop.viewOnly) return;
    // This turns away the template list as well as the post shop.
    if (s_npcShop.mode != kNpcShopModeNpc) {
        showCenterNotice(fieldText(kTextPostShopNoSale));
        return;
    }
    if (slot == kInventoryGoldSlot) return;
    if (slot >= kInventoryFirstEquipSlot) {
        fieldLog(fieldText(kTextEquipmentNotSold), 0xFF00);
        return;
    }
    const ItemInstance* item = s_hero.getItem(slot, 0, 0);
    if (!item) return;
    const ItemTemplate* tpl = getItemTemplate(*item, 0);
    // An item without a template passes the flag test, but a count of 0 is refused before the
    // popup would ask how many to sell.
    if ((tpl && (tpl->b[kTplFlags] & kTemplateNoSaleFlag)) || item->count() == 0) {
        fieldLog(fieldText(kTextCannotSell), 0xFF);
        return;
    }
    s_countPopup.open(s_mousePos.x, s_mousePos.y, slot, item, kNpcShopCountPopupKind, s_npcShopList.sellValue,
                      item->count(), nullptr);
    // The popup hands back only an amount, so the slot is remembered here. The hover owner set
    // next keeps updateNpcShop from working the buttons and rows meanwhile.
    s_npcShop.sellSlot = slot;
    s_hoverOwner = kNpcShopSellHoverOwner;
}

void onNpcShopSellAmount(int amount) {
    if (s_npcShopList.rowCount == 0 || amount <= 0) return;
    const int slot = s_npcShop.sellSlot;
    // Fetched again by slot, because the bag may have changed while the popup was open; an emptied
    // slot ends the sale.
    const ItemInstance* item = s_hero.getItem(slot, 0, 0);
    if (!item) return;
    if (item->lock()) {
        openNoticeBox("", fieldText(kTextLockedSale), -1);
        return;
    }
    s_agent.sendNpcShopSell(s_npcShopList.firstId, s_npcShopList.secondId, static_cast<uint16_t>(slot),
                            s_hero.getInventoryChecksum(), item->templateIndex(),
                            static_cast<uint16_t>(std::min(amount, 0xffff)), s_npcShop.requestFlag);
}

// Unlike closeNpcShop, this also wipes the row contents and the terms.
void resetNpcShop() {
    s_npcShop = NpcShop{};
    s_npcShopList = NpcShopList{};
}
