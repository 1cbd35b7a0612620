/*
 * Takes the server's costume messages into s_costumeBag and carries the costume that shows over to
 * the hero and its live actor. Both handlers decode the frame first and change nothing when that
 * fails. A whole bag goes through fill and a single change through setWorn, and each handler then
 * calls refreshHeroCostume, since the bag does not touch the actor itself. The shown costume is
 * the one in worn[1] if there is one, else the one in worn[0].
 */
#include "client/hud/costume_bag.h"

#include <cstring>

#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/field/open_panel.h"
#include "client/hud/costume_texts.h"
#include "client/hud/system_log.h"
#include "client/net/agent.h"
#include "client/state/hero.h"

CCostumeBag s_costumeBag;

void CCostumeBag::clear() {
    for (int i = 0; i < kCostumeBagSlots; ++i) {
        items[i] = kNoCostumeItem;
        firstBytes[i] = secondBytes[i] = 0;
    }
    worn[0] = worn[1] = kNoCostumeItem;
    wornSlot[0] = wornSlot[1] = 0;
    count = 0;
}

void CCostumeBag::fill(const CostumeBagMessage& m) {
    // Emptied first, so the slots past a short message's count hold kNoCostumeItem and not the
    // last bag's items.
    clear();
    for (int i = 0; i < m.count && i < kCostumeBagSlots; ++i) {
        items[i] = m.items[i];
        firstBytes[i] = m.firstBytes[i];
        secondBytes[i] = m.secondBytes[i];
    }
    for (int w = 0; w < 2; ++w) {
        worn[w] = m.worn[w];
        wornSlot[w] = m.wornSlot[w];
    }
    count = m.count;
}

void CCostumeBag::setWorn(int index, uint16_t item, uint8_t slotByte) {
    if (index < 0 || index > 1) return;
    worn[index] = item;
    wornSlot[index] = slotByte;
}

uint16_t CCostumeBag::getWornItem(int index) const { return index == 0 || index == 1 ? worn[index] : kNoCostumeItem; }

uint16_t CCostumeBag::getItem(int slot) const {
    return slot >= 0 && slot < kCostumeBagSlots ? items[slot] : kNoCostumeItem;
}

// A slot outside the bag counts as empty, since getItem answers kNoCostumeItem for it.
bool CCostumeBag::isEmpty(int slot) const { return getItem(slot) == kNoCostumeItem; }

uint16_t costumeIdOfItem(uint16_t item) {
    if (item >= kItemTemplateCapacity) return kNoCostumeItem;
    const ItemTemplate& t = itemTemplateTable()[item];
    return t.itemClass() == kCostumeItemClass ? t.u16(kTplCostumeId) : kNoCostumeItem;
}

uint16_t CCostumeBag::getShownCostumeId() const {
    const uint16_t item = worn[1] != kNoCostumeItem ? worn[1] : worn[0];
    // Templates from 0x4000 lie outside the template table.
    if (item == kNoCostumeItem || item >= 0x4000) return kNoCostumeItem;
    return costumeIdOfItem(item);
}

uint16_t CCostumeBag::getShownSlot() const {
    // The slot byte is the low half under a high half of ones: 3 gives 0xff03, which
    // refreshHeroCostume masks back to 3.
    return static_cast<uint16_t>((worn[1] != kNoCostumeItem ? wornSlot[1] : wornSlot[0]) | 0xff00);
}

void refreshHeroCostume() {
    const uint16_t id = s_costumeBag.getShownCostumeId();
    // Shifted up by one so that 0 can mean no costume: id 4 becomes look 5.
    s_hero.m_costumeLook = id == kNoCostumeItem ? 0 : static_cast<uint16_t>(id + 1);
    s_hero.m_costumeSlot = static_cast<uint8_t>(s_costumeBag.getShownSlot() & 0xff);
    cACTOR* a = getLiveActor(s_hero.m_actorIndex);
    if (!a) return;
    a->m_wCostume = s_hero.m_costumeLook;
    a->m_bCostumeArg = s_hero.m_costumeSlot;
    // The body's set follows the look; what the body is doing (a walk, an attack) goes on.
    a->computeMotion();
}

void onCostumeBag(const uint8_t* frame) {
    CostumeBagMessage m;
    if (!decodeCostumeBag(frame, m)) return;
    s_costumeBag.fill(m);
    refreshHeroCostume();
}

void onCostumeWear(const uint8_t* frame) {
    CostumeWearMessage m;
    if (!decodeCostumeWear(frame, m)) return;
    // A refused change leaves both the bag and the look as they were.
    if (m.result == 0) {
        printSystemMessage(0xffff, "%s", costume_text::kWearFailed);
        return;
    }
    if (m.index > 1) return;
    s_costumeBag.setWorn(m.index, m.item, m.slotByte);
    refreshHeroCostume();
}
