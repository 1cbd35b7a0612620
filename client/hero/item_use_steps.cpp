// The results of item uses and item services applied to the hero, with their lines,
// notices and boxes; the record block and the waypoint words. A slot the server names is
// looked up through the hero's own slot rules, so a bad slot skips that item's step while
// the texts are still shown.
#include "client/hero/item_use_steps.h"

#include <algorithm>
#include <climits>

#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/field_messages.h"
#include "client/field/open_panel.h"
#include "client/field/panel_ids.h"
#include "client/field/screen_shake.h"
#include "client/hero/hero.h"
#include "client/hero/mini_pet_update.h"
#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/messages/item_messages.h"
#include "client/net/messages/item_use_messages.h"
#include "client/state/message_box.h"

namespace {

constexpr uint32_t kYellow = 0x00ffff;
constexpr uint32_t kGreen = 0x00ff00;
constexpr uint32_t kRed = 0x0000ff;
constexpr uint32_t kWhite = 0xffffff;
constexpr uint16_t kOutOfStep = 28;
constexpr uint32_t kPendingWayPoint = 0x20;
constexpr uint16_t kRecordBlockCommand = 53;
constexpr uint16_t kOptionRemoverKind = 213;
constexpr uint16_t kOptionRemoverOption = 264;
constexpr int kOptionNameAt = 16;

CHero& hero() { return s_hero; }

void resync() { s_agent.requestInventorySync(); }

void playerNotice(int number) {
    if (s_pPlayerActor) s_pPlayerActor->showNotice(fieldText(number));
}

// An item by its slot, the empty record left out (null then).
ItemInstance* heldItem(int slot) {
    ItemInstance* item = hero().getItem(slot, 1, 1);
    return item && item->templateIndex() != kNoItem ? item : nullptr;
}

// The kind-20 shake at the player's actor that a failed or broken service shows.
void serviceShake() {
    if (s_pPlayerActor) s_screenShakePool.add(s_pPlayerActor->m_iX, s_pPlayerActor->m_iY, 20, 1000, 0);
}

// White #429 with one unit and the item's name, then the unit taken.
void loseOneUnit(int slot) {
    ItemInstance* item = heldItem(slot);
    if (!item) return;
    fieldLog(fieldText(429, "ds", 1, fieldItemName(*item)), kWhite);
    hero().spendFromSlot(static_cast<uint16_t>(slot), 1);
}

// The bag shown afresh after a service result. Only the panels the result is about are dropped
// without their close: the option editor (whose choice 137 reads) and an open inventory, which
// then opens again. Any other panel is left to the opening, which closes it through its own
// step, or refuses and stays (the chapter scene, the forms), the inventory then not shown.
void openInventoryAgain() {
    endPanel(kPanelOptionEditor);
    endPanel(kPanelInventory);
    if (s_itemServices.openInventory) s_itemServices.openInventory();
}

void removeOptionEntry(ItemInstance& item, int index);

// The option editor's choice is the entry the server took out of slot B's item; a choice the
// item no longer holds (or no editor) leaves the item as it is.
void takeChosenOptionOut(int slot) {
    const int chosen = s_panelHooks.optionEditorSelectedOption ? s_panelHooks.optionEditorSelectedOption() : -1;
    ItemInstance* item = heldItem(slot);
    if (item && chosen >= 0 && chosen < item->countOptions()) removeOptionEntry(*item, chosen);
}

void boxAndLine(int number) {
    fieldBox(fieldText(number));
    fieldLog(fieldText(number), kYellow);
}

void onItemUseResult(const ItemUseMessage& m) {
    if (m.code == 0) return hero().onItemUseResult(m.slot, m.target, m.opcode == 0x113c);
    if (m.code == kOutOfStep) return resync();
    if (m.opcode == 0x113b) {
        switch (m.code) {
        case 2:
            if (ItemInstance* item = hero().getItem(m.slot, 1, 1)) item->clear();
            return playerNotice(289);
        case 142: return playerNotice(2159);
        case 143: return playerNotice(690);
        default: break;
        }
    }
    showItemUseResult(m.code);
}

// Yellow lines of 0x11c4 that change nothing else.
struct ServiceLine {
    uint16_t code;
    uint16_t text;
};
constexpr ServiceLine kServiceLines[] = {
    {36, 601}, {37, 602}, {38, 603}, {39, 604}, {40, 624}, {41, 605}, {42, 606}, {43, 607}, {44, 631},
    {48, 611}, {49, 612}, {50, 613}, {51, 614}, {52, 623}, {53, 615}, {54, 616}, {55, 632}, {58, 619},
    {59, 633}, {60, 620}, {61, 621}, {62, 622}, {77, 974}, {78, 975}, {79, 976}, {81, 1339}, {82, 1340},
    {87, 1341}, {89, 1023}, {90, 1024}, {91, 1025}, {95, 1220}, {96, 1221}, {97, 1222}, {131, 2143},
    {138, 1288}, {132, 603}, {133, 623}, {134, 602}, {135, 612}, {136, 121}, {141, 121},
};
// Codes that print one line and then spend: {code, colour, text}.
struct SpentLine {
    uint16_t code;
    uint32_t colour;
    uint16_t text;
};
constexpr SpentLine kSpentLines[] = {
    {6, kYellow, 1861}, {33, kGreen, 598}, {45, kGreen, 608}, {34, kRed, 599}, {46, kRed, 609},
    {35, kRed, 600},    {47, kRed, 610},   {56, kYellow, 617}, {57, kYellow, 618}, {75, kYellow, 973},
    {88, kYellow, 1022}, {129, kYellow, 598},
};
constexpr uint16_t kPlayerNotices[][2] = {{11, 286}, {18, 408}, {19, 335}, {27, 288}, {30, 410}};

void onServiceResult(const ItemUseMessage& m) {
    const int a = m.slot, b = m.target;
    if (m.code >= 150) return;
    for (const ServiceLine& l : kServiceLines)
        if (l.code == m.code) return fieldLog(fieldText(l.text), kYellow);
    for (const auto& n : kPlayerNotices)
        if (n[0] == m.code) return playerNotice(n[1]);
    for (const SpentLine& l : kSpentLines) {
        if (l.code != m.code) continue;
        fieldLog(fieldText(l.text), l.colour);
        if (m.code == 6)
            if (ItemInstance* item = heldItem(b)) item->setFlags(item->flags() | 1);
        hero().onItemSpent(a, b);
        if (m.code == 35 || m.code == 47) serviceShake();
        return;
    }
    switch (m.code) {
    case 0: case 5: case 7: return hero().onItemSpent(a, b);
    case 8:
        hero().m_packedCounters += 1u << 28;  // wraps within the top four bits
        return fieldLog(fieldText(2048), kGreen);
    case kOutOfStep: return resync();
    case 130: case 140:
        loseOneUnit(a);
        loseOneUnit(b);
        serviceShake();
        if (m.code == 140) openInventoryAgain();
        return fieldBox(fieldText(600));
    case 137:
        hero().onItemSpent(a, b);
        takeChosenOptionOut(b);
        hero().validateItems(0);
        return openInventoryAgain();
    case 139:
        fieldLog(fieldText(598), kYellow);
        if (ItemInstance* item = heldItem(a)) fieldLog(fieldText(429, "ds", 1, fieldItemName(*item)), kWhite);
        hero().onItemSpent(a, b);
        openInventoryAgain();
        return fieldBox(fieldText(598));
    case 144: return fieldBox(fieldText(408));
    case 145: return fieldBox(fieldText(2090));
    case 147: case 149:
        hero().onItemSpent(a, b);
        loseOneUnit(b);
        hero().m_itemServiceState = 2;
        return boxAndLine(2164);
    case 148: {
        ItemInstance* from = heldItem(a);
        ItemInstance* to = heldItem(b);
        if (from && to) setItemLevel(*to, getItemOption335Value(*from));
        hero().onItemSpent(a, b);
        return boxAndLine(2163);
    }
    default: return;
    }
}

void onItemsTaken(const ItemUseMessage& m) {
    const ItemInstance* item = nullptr;
    const char* name = "";
    ItemInstance named;
    if (m.slotFlag) {
        item = heldItem(m.slot);
        if (!item) return;
        name = fieldItemName(*item);
    } else {
        named.clear();
        named.setTemplateIndex(m.slot);
        if (getItemTemplate(named, 0)) name = fieldItemName(named);
    }
    switch (m.kind) {
    case 0: fieldLog(fieldText(429, "ds", m.count, name), kWhite); break;
    case 1: fieldLog(fieldText(1574, "s", name), kWhite); break;
    case 2: fieldLog(fieldText(2011), kWhite); break;
    default: break;
    }
    if (m.slotFlag) return hero().spendFromSlot(m.slot, m.count);
    hero().consumeTemplateItems(m.slot, m.count, m.flag);
    hero().recomputeStats(1, 0, 1);
}

void onEquipmentQuality(const ItemUseMessage& m) {
    const int index = m.slot == 0 ? hero().equipIndexOfPosition(0) : m.slot;
    if (index >= kEquipSlots) return;
    ItemInstance& item = hero().m_equip[index];
    const ItemTemplate* t = getItemTemplate(item, 0);
    if (item.templateIndex() == kNoItem || !t) return;
    if (m.value == t->u16(kTplQualityBase)) fieldLog(fieldText(879, "s", fieldItemName(item)), kGreen);
    else if (m.value < item.quality()) fieldLog(fieldText(878, "s", fieldItemName(item)), kRed);
    item.setQuality(static_cast<uint8_t>(m.value));
    if (m.value == 0) hero().recomputeStats(1, 0, 1);
}

void onActorHpChange(const ItemUseMessage& m) {
    cACTOR* actor = getLiveActor(m.target);
    if (!actor) return;
    actor->setHP(static_cast<int32_t>(std::clamp<int64_t>(int64_t{actor->m_iHP} + m.amount, INT32_MIN, INT32_MAX)));
}

void onRecordBlock(const ItemUseMessage& m) {
    CHero& h = hero();
    for (int i = 0; i < 16; ++i) h.m_recordBlock[i] = readU32LE(m.block + 4 * i);
    copyFieldText(h.m_recordBlockText, sizeof h.m_recordBlockText, m.block + 64, 16);
    h.m_recordTextIndex = static_cast<uint32_t>(m.amount);
    for (int i = 0; i < 3; ++i) h.m_recordPlaces[i] = m.places[i];
    h.m_objectActionFlags = (h.m_objectActionFlags & ~kRecordBlockAsked) | kRecordBlockArrived;
}

void onPriceListResult(const ItemUseMessage& m) {
    if (m.value == 122) {
        fieldLog(fieldText(121), kRed);
        resync();
    }
    if ((m.value == 122 || m.value == 123) && s_panelHooks.closePricedItemList) s_panelHooks.closePricedItemList();
}

void onWayPointResult(const ItemUseMessage& m) {
    hero().m_pendingFlags &= ~kPendingWayPoint;
    switch (m.code) {
    case 1: return hero().setWayPoint(m.index, m.map, m.x, m.y);
    case 2: return fieldLog(fieldText(583), kYellow);
    case 3: return fieldLog(fieldText(554), kYellow);
    case 4: return fieldLog(fieldText(704), kYellow);
    case 5: return fieldLog(fieldText(705), kYellow);
    default: return;
    }
}

void applyItemUseMessage(const ItemUseMessage& m) {
    switch (m.opcode) {
    case 0x113c: case 0x113b: return onItemUseResult(m);
    case 0x11c4: return onServiceResult(m);
    case 0x11cb: return onItemsTaken(m);
    case 0x1262:
        hero().onOptionRemoved(m.slot, m.target, m.index);
        if (s_panelHooks.closeOptionRemover) s_panelHooks.closeOptionRemover();
        return;
    case 0x1212: return onEquipmentQuality(m);
    case 0x11e2: return onActorHpChange(m);
    case 0x1289: return onRecordBlock(m);
    case 0x1286: return applyMiniPetUpdate(m);
    case 0x1218: return onPriceListResult(m);
    case 0x11e3: return hero().setWayPoint(m.index, m.map, m.x, m.y);
    case 0x11e7: return onWayPointResult(m);
    default: return;  // the companions' and the panels' messages, counted by the network
    }
}

// Entry `index` of the item's options taken off; the later ones move down and the last is
// left as an empty record holds it (code 0xffff, both values 0xff), which the checksum counts.
void removeOptionEntry(ItemInstance& item, int index) {
    for (int i = index; i < 2; ++i) item.setPrefix(i, item.prefix(i + 1), item.prefixValueA(i + 1), item.prefixValueB(i + 1));
    item.setPrefix(2, 0xffff, 0xff, 0xff);
}

}  // namespace

void CHero::onItemSpent(int a, int b) {
    ItemInstance* spent = getItem(a, 0, 0);
    if (!spent) return;
    spent->reduceCount(1, 0);
    if (getItem(b, 0, 0)) markNewItem(b);
}

int CHero::onOptionRemoved(int toolSlot, int itemSlot, int index) {
    ItemInstance* tool = heldItem(toolSlot);
    ItemInstance* item = heldItem(itemSlot);
    if (!tool || !item) return 0;
    const ItemTemplate* t = getItemTemplate(*tool, 0);
    if (!t || (t->kind() != kOptionRemoverKind && !hasItemOption(*tool, kOptionRemoverOption))) return 0;
    if (index < 0 || index >= item->countOptions()) return 0;
    const ItemOptionRecord* option = getItemOptionRecord(item->prefix(index));
    char optionName[kItemOptionRecordSize - kOptionNameAt + 1] = {};
    if (option) copyFieldText(optionName, sizeof optionName, option->b + kOptionNameAt, kItemOptionRecordSize - kOptionNameAt);
    const char* text = fieldText(1227, "ss", fieldItemName(*item), optionName);
    removeOptionEntry(*item, index);
    tool->reduceCount(1, 0);
    openNoticeBox(fieldText(1226), text, -1);
    return 1;
}

void CHero::setWayPoint(int index, uint16_t map, uint16_t x, uint16_t y) {
    // The words are ten; an index beyond them names nothing the hero keeps.
    if (index < 0 || index >= kWayPoints) return;
    m_wayPoints[index] = (map & 0xfffu) | (uint32_t{x} & 0x3ffu) << 12 | (uint32_t{y} & 0x3ffu) << 22;
}

int CHero::requestRecordBlock() {
    if (m_objectActionFlags & (kRecordBlockAsked | kRecordBlockArrived)) return 0;
    if (!s_agent.sendCommand(kRecordBlockCommand)) return 0;
    m_objectActionFlags |= kRecordBlockAsked;
    return 1;
}

void installItemUseServices() { s_itemUseServices.apply = applyItemUseMessage; }
