#pragma once
// Panel 10, the shop list: rows of items with a price, a selected row, a quantity and a buy
// button. Mode 0 is an NPC's shop (the server's rows and terms; the hero sells by dropping
// bag items on the list), mode 1 the post shop (rows from "data/pigeionPostShop.dat" raised by
// a percentage, bought through a question and a command), mode 2 a list of item templates
// priced at their value. Buys and sells wait for the shop's answer (the agent's shop lock).
// Prices and quantities are worked in 64 bits and held at their limits. Main thread only.
#include <cstdint>

#include "client/data/item_model.h"
#include "client/net/messages/npc_quest_shop_messages.h"

constexpr int kNpcShopModeNpc = 0, kNpcShopModePost = 1, kNpcShopModeTemplates = 2;
constexpr int kNpcShopHoverOwner = 20;       // the scroll bar holds the mouse
constexpr int kNpcShopSellHoverOwner = 17;   // the count popup of a sale
constexpr int kNpcShopCountPopupKind = 3;
constexpr int kAnswerPostShopBuy = 1106;
constexpr int kNpcShopRowPitch = 40;

struct NpcShop {
    int selectedRow = -1;
    int sellSlot = -1;
    int scroll = 0;
    int secondCurrency = 0;
    int formulaPrice = 0;
    int priceFactor = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int mode = kNpcShopModeNpc;
    int quantity = 1;
    uint16_t templates[kNpcShopTemplateMax] = {};
    uint16_t currencyTemplate = 0xffff;
    int viewOnly = 0;
    int requestFlag = 0;
};
extern NpcShop s_npcShop;

// The shop's list: nothing is drawn while rowCount is 0. A row's price is the u32 at offset 0
// of its item.
struct NpcShopList {
    uint16_t rowCount = 0;
    uint16_t firstId = 0, secondId = 0;
    uint16_t sellValue = 0;
    uint16_t fourth = 0;
    uint8_t kept[32] = {};
    ItemInstance rows[kNpcShopRowMax];
};
extern NpcShopList s_npcShopList;

// ---- Opening and closing ----
void openNpcShop(const NpcShopRecord& message);                    // 0x115F, mode 0
void openNpcShopTemplates(const NpcShopTemplatesRecord& message);  // 0x1282, mode 2
void openPostShop(int percentage, int count);                      // unit event 68, mode 1
void layoutNpcShop();
void closeNpcShop();
int isNpcShopOpen();
void drawNpcShop();
void updateNpcShop();

// ---- Prices and quantities ----
// The price a row shows: the formula price when the shop has one (factor x the template's
// base value x the hero's level x 100), else the row's own price; held at the u32 range. The
// buy compares the row's own price (its first u32), whatever the shop shows.
uint32_t npcShopRowPrice(int row);
// The post shop's price of a base price at a signed percentage: base + base x percentage /
// 100, so a negative percentage is a discount; held at the u32 range (0 at -100 % and below).
uint32_t postShopPrice(uint32_t base, int percentage);
// An amount as the whole number the shop's texts take, held at the int range.
int heldInt(int64_t amount);
// The quantity after button 10 (+) or 11 (-): 10 with Shift, 50 with Ctrl, else 1; held to
// 1 .. the hero's free slot count.
int stepNpcShopQuantity(int quantity, int up, int shift, int ctrl, int freeSlots);
// Button 1: the purchase checks and the request or the post shop's question. 1 when a request
// went out or the question was opened.
int buyFromNpcShop();
// The post shop's answer (1106): the command with the selected row, then the shop closes.
void confirmPostShopPurchase();

// ---- Selling (drop area 3 of the inventory) ----
void sellToNpcShop(int slot);
// The count popup's kind-3 result: the remembered slot is sold in that amount, unless its
// item is locked (a box with message 3084) or the shop has closed.
void onNpcShopSellAmount(int amount);

// ---- What the inventory's drop areas need ----
int npcShopMode();

// Start-up: panel 10 in the panel manager, the message handlers' shop and quest steps.
void installNpcShop();
// The map reset: the shop's rows and state back to program start.
void resetNpcShop();
