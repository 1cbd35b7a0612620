// What the field shows when an item use, an upgrade or a relay check ends.
#include <cstdio>

#include "client/field/center_notice.h"
#include "client/field/field_messages.h"
#include "client/field/hero_hooks.h"
#include "client/field/open_panel.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/text_bytes.h"

namespace {

constexpr uint32_t kYellow = 0xffff;
constexpr uint32_t kWhite = 0xffffff;
constexpr uint32_t kMaterialLogFlag = 0x20000000;
constexpr int kTextUpgradeJoin = 2113;
constexpr int kItemNameBuffer = 80;  // a template's name field and its terminator

struct ItemUseNotice {
    int type;
    int notice;
};
constexpr ItemUseNotice kItemUseNotices[] = {
    {11, 286}, {17, 286}, {19, 335}, {21, 557}, {22, 558}, {23, 2065},
    {24, 690}, {25, 561}, {27, 288}, {29, 287}, {31, 882},
};

// A material slot (0xffff: none) loses a unit; a marked material adds its line first.
void spendMaterial(uint16_t slot, int markedText) {
    if (slot == 0xffff) return;
    const ItemInstance* item = heroItemAt(slot);
    if (!item) return;
    const ItemTemplate* t = getItemTemplate(*item, 1);
    if (t && (t->flags() & kMaterialLogFlag)) fieldLog(fieldText(markedText), kWhite);
    s_hero.spendFromSlot(slot, 1);
}

struct UpgradeTexts {
    int line;     // the first line and the box's last line
    int outcome;  // the joined line's last word
    int banner;
};

void applyUpgradeResult(uint16_t slotA, uint16_t templateB, uint16_t slotC, uint16_t slotD, bool keepWhenNone,
                        const UpgradeTexts& texts) {
    fieldLog(fieldText(texts.line), kWhite);
    const ItemInstance* old = heroItemAt(slotA);
    char oldName[kItemNameBuffer] = {};
    char newName[kItemNameBuffer] = {};
    if (old) {
        copyTextDbcs(oldName, fieldItemName(*old), sizeof oldName);
        if (keepWhenNone && templateB == 0xffff) {
            copyTextDbcs(newName, oldName, sizeof newName);
        } else {
            // The new item keeps the old one's values; only its template and count change.
            ItemInstance made = *old;
            made.setTemplateIndex(templateB);
            made.setCount(1);
            copyTextDbcs(newName, fieldItemName(made), sizeof newName);
            s_hero.spendFromSlot(slotA, 1);
            s_heroHooks.receiveItem(made);
        }
    }
    spendMaterial(slotC, 2114);
    spendMaterial(slotD, 2115);
    char box[kFieldTextSize];
    std::snprintf(box, sizeof box, "%s %s %s\n%s", oldName, fieldText(kTextUpgradeJoin), newName,
                  fieldText(texts.line));
    fieldBox(box);
    char line[kFieldTextSize];
    std::snprintf(line, sizeof line, "%s %s %s %s", oldName, fieldText(kTextUpgradeJoin), newName,
                  fieldText(texts.outcome));
    fieldLog(line, kWhite);
    if (s_panelHooks.closeUpgradeShop) s_panelHooks.closeUpgradeShop();
    if (s_netServices.startTitleBanner)
        s_netServices.startTitleBanner(fieldText(texts.banner), static_cast<int>(s_playfieldHeight / 4.3));
}

}  // namespace

void showItemUseResult(int type) {
    for (const ItemUseNotice& n : kItemUseNotices)
        if (n.type == type) return showCenterNotice(fieldText(n.notice));
    switch (type) {
    case 28: s_agent.requestInventorySync(); break;
    case 32: fieldLog(fieldText(1288), kYellow); break;
    case 92: fieldLog(fieldText(977), kYellow); break;
    default: break;
    }
}

void applyUpgradeResultA(uint16_t slotA, uint16_t templateB, uint16_t slotC, uint16_t slotD) {
    applyUpgradeResult(slotA, templateB, slotC, slotD, false, {2088, 2111, 2117});
}

void applyUpgradeResultB(uint16_t slotA, uint16_t templateB, uint16_t slotC, uint16_t slotD) {
    applyUpgradeResult(slotA, templateB, slotC, slotD, true, {2089, 2112, 2118});
    s_fieldMessageState.upgradeWord = 2;
}

int checkRelayReady(int explain) {
    // The hero keeps no flag that switches relay use off, so the answer follows the
    // connection alone.
    if (s_agent.m_relaySocket.m_connected && s_agent.m_relayUp) return 1;
    fieldLog(fieldText(1390), kYellow);
    if (explain) fieldLog(fieldText(1391), kYellow);
    return 0;
}
