// What the NPC, shop and quest messages do to the hero, the shop panel and the HUD: the
// steps of s_npcQuestShopServices, and panel 10 in the panel manager.
#include <cstdint>

#include "client/data/quest_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_effects.h"
#include "client/field/field_messages.h"
#include "client/field/open_panel.h"
#include "client/field/unit_event_effects.h"
#include "client/hero/hero_notice_steps.h"
#include "client/hero/quest_slots.h"
#include "client/net/agent.h"
#include "client/net/messages/npc_quest_shop_messages.h"
#include "client/net/net_services.h"
#include "client/panels/npc_shop.h"
#include "client/panels/panel_manager.h"
#include "client/panels/quest_journal.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/text_bytes.h"
#include "engine/sound/sound_fx.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
enum : int {
    kTextDialogNotice = 150,
    kTextBought = 155,
    kTextBoughtSecond = 1956,
    kTextNotEnoughGold = 156,
    kTextBagResent = 157,
    kTextBuyRefused = 162,
    kTextShopRefused = 163,
    kTextDeliveryRefused = 164,
    kTextSold = 161,
    kTextSaleGone = 165,
    kTextCannotSell = 430,
    kTextShopLimit = 758,
    kTextShopClosed = 761,
    kTextBoxLimit = 656,
    kTextBoxLimitCount = 657,
    kTextNotEnoughSecond = 1955,
    kTextQuestStarted = 484,
    kTextQuestChanged = 871,
};

const char* amountText(int64_t v) {
    const char* a = s_netServices.formatLargeAmount ? s_netServices.formatLargeAmount(v) : nullptr;
    return a ? a : "";
}

const char* templateName(const ItemInstance& item) {
    const ItemTemplate* tpl = getItemTemplate(item, 0);
    return tpl ? tpl->name() : "";
}

void onDelivered(const NpcDeliveryRecord& r) {
    for (int i = 0; i < r.count; ++i) {
        ItemInstance item = r.items[i];
        if (!s_hero.receiveItem(item)) {
            s_agent.requestInventorySync();
            fieldLog(fieldText(kTextDeliveryRefused), kWhite);
            return;
        }
    }
    if (r.count > 0) {
        const char* name = templateName(r.items[0]);
        const int64_t count = static_cast<int64_t>(r.count) * (r.items[0].count() ? r.items[0].count() : 1);
        const char* total = amountText(static_cast<int64_t>(r.count) * r.unitPrice);
        if (r.flags & 2) {
            s_hero.m_recordBlock[1] = r.balance;
            fieldLog(fieldText(kTextBoughtSecond, "sds", name, static_cast<int>(count), total), kWhite);
        } else if (r.currency == 0xffff) {
            s_hero.m_gold = r.balance;
            fieldLog(fieldText(kTextBought, "sds", name, static_cast<int>(count), total), kWhite);
        }
    }
    if (r.flags & 1) {
        if (s_pPlayerActor)
            s_pPlayerActor->spawnEffect(1, static_cast<uint16_t>(combatHeaderEffect(kDeliverySlot)), 0xffff, 100, 100);
        s_soundFx.Play("pigeon.wav");
    }
}

void onBuyResult(const NpcBuyResultRecord& r) {
    switch (r.code) {
        case 0: case 1: case 2: case 3: case 8: fieldLog(fieldText(kTextBuyRefused), kWhite); break;
        case 4:
            s_hero.m_gold = r.gold;
            fieldLog(fieldText(kTextNotEnoughGold), kWhite);
            break;
        case 5:
            s_agent.requestInventorySync();
            fieldLog(fieldText(kTextBagResent), kWhite);
            break;
        case 6: fieldBox(fieldText(kTextBoxLimit)); break;
        case 7: fieldBox(fieldText(kTextBoxLimitCount, "d", 3)); break;
        case 9: fieldLog(fieldText(kTextNotEnoughSecond), kWhite); break;
        default: break;
    }
}

void onSold(const NpcSaleRecord& r) {
    ItemInstance* item = s_hero.getItem(r.bagSlot, 0, 0);
    if (!item) {
        s_agent.requestInventorySync();
        fieldLog(fieldText(kTextSaleGone), kWhite);
        return;
    }
    s_hero.m_gold = r.gold;
    // The sale line takes the price as a whole number (the text table guards it so).
    fieldLog(fieldText(kTextSold, "sdd", templateName(*item), static_cast<int>(r.count), heldInt(r.price)), kWhite);
    // A whole item (special, template flag 27, a template without extended data) goes whole;
    // a stack smaller than the count sold means the bag is out of step: ask for it whole.
    if (!item->reduceCount(r.count, 0)) {
        s_agent.requestInventorySync();
        return;
    }
    s_hero.validateItems(0);
}

void onShopResult(uint16_t code) {
    switch (code) {
        case 3: case 4:
            s_agent.requestInventorySync();
            fieldLog(fieldText(kTextShopRefused), kWhite);
            break;
        case 0: case 1: case 2: case 8: fieldLog(fieldText(kTextShopRefused), kWhite); break;
        case 5: fieldLog(fieldText(kTextCannotSell), kWhite); break;
        case 6: fieldLog(fieldText(kTextShopLimit), kWhite); break;
        case 7:
            if (s_npcShopList.rowCount == 0) break;
            fieldLog(fieldText(kTextShopClosed), kWhite);
            closeNpcShop();
            break;
        default: break;
    }
}

void questsRefreshed() {
    if (s_netServices.questsChanged) s_netServices.questsChanged();
}

void onQuestWords(const QuestWordsRecord& r) {
    for (int i = 0; i < kHeroQuestSlots; ++i) s_hero.m_quests[i] = r.words[i];
    questsRefreshed();
}

void onQuestSlot(const QuestSlotRecord& r) {
    // The hero keeps six slots; the low four bits may name ten more that do not exist.
    if (r.slot >= kHeroQuestSlots) return;
    const QuestSlot before = s_hero.getQuestSlot(r.slot), after{r.word};
    const bool wasActive = before.isActive(), isActive = after.isActive();
    if (wasActive && !isActive) {
        const QuestRecord* quest = s_hero.getQuestRecord(r.slot);
        if (quest && (quest->b[kQuestFlagByteAt] & kQuestTakesItems))
            s_hero.removeQuestItems(before.table(), before.index());
    }
    const bool started = !wasActive && isActive;
    const bool changed = !started && before.step() != after.step();
    s_hero.m_quests[r.slot] = r.word;
    s_hero.m_timers[r.slot] = r.value;
    // An open journal is built again on the changed slot.
    reopenQuestJournalOnSlot(r.slot);
    if (started || changed) {
        const QuestRecord* quest = s_hero.getQuestRecord(r.slot);
        if (quest) {
            char name[65];
            copyTextDbcs(name, quest->name(), sizeof name);
            fieldLog(fieldText(started ? kTextQuestStarted : kTextQuestChanged, "s", name), kWhite);
        }
    }
    questsRefreshed();
}

void onFlyingEffects(const FlyingEffectRecord& r) {
    for (int i = 0; i < r.count; ++i) {
        const FlyingEffectEntry& e = r.entries[i];
        // A free slot or a placeholder has no actor to carry the effect.
        cACTOR* a = getLiveActor(e.actor);
        if (!a || !s_actorManager.checkActorAlive(a)) continue;
        // No rule gives the flight (its path, its speed, when it ends), and the effect pool has
        // no moving sprite: the effect of the mode shows standing at the point, kept in one of
        // the actor's effect slots.
        a->spawnEffectAt(e.x - a->m_iX, e.y - a->m_iY, r.mode, a->m_iDirection, 0xffff, 0, 0);
    }
}

}  // namespace

void installNpcShop() {
    registerPanel(kPanelNpcShop, {nullptr, closeNpcShop, drawNpcShop, updateNpcShop, isNpcShopOpen});
    NpcQuestShopServices& sv = s_npcQuestShopServices;
    // The dialogue box fills its own text, choices and close (installNpcDialog).
    sv.dialogNotice = [](uint16_t code) {
        if (code == 1) showPlayerNotice(kTextDialogNotice);
    };
    sv.openShop = openNpcShop;
    sv.openShopTemplates = openNpcShopTemplates;
    sv.delivered = onDelivered;
    sv.buyResult = onBuyResult;
    sv.sold = onSold;
    sv.shopResult = onShopResult;
    sv.questWords = onQuestWords;
    sv.questSlot = onQuestSlot;
    sv.flyingEffects = onFlyingEffects;
    // The unit event's post shop.
    s_panelHooks.openPostShop = openPostShop;
}
