// What using an item means, decided from its template and options: a list, a question, a
// target mode for the cursor, the world map, the item message or the use request. The
// belt keys and the use on an actor end in the use requests, which the agent sends one at
// a time. Every refusal says why and sends nothing.
#include <cstring>

#include "client/data/item_model.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/hero/item_use.h"
#include "client/hero/item_use_rules.h"
#include "client/hero/mini_pet.h"
#include "client/net/agent.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"

namespace {

// Stands for the hero as target in the slot-based use request. The belt code writes the same value
// out for "no candidate yet" and names the hero by m_actorIndex instead.
constexpr uint16_t kSelf = 0xffff;
// Slots 0 to 99 are the bag; from 100 on an item counts as worn, which the worn-only check in
// useItem depends on.
constexpr int kFirstEquipSlot = 100;
constexpr int kFirstBeltIndex = 18;
constexpr int kBeltPositions = 5;
constexpr int kKeyLeftShift = 0x2a, kKeyLeftAlt = 0x38;
constexpr uint32_t kWhite = 0xffffff;
constexpr int kMapWithoutWorldMap = 27;
constexpr uint32_t kMapFlagNoWorldMap = 1u << 19;
constexpr int kTitleLevelsOfRank = 82;

// Template flag bits (the u32 at 316), second template flag bits (the u16 at 374) and the
// flag word at 348.
constexpr uint32_t kFlagNotUsable = 1u << 8;
constexpr uint32_t kFlagTargetAny = 1u << 2, kFlagTargetSelf = 1u << 3, kFlagTargetDead = 1u << 6;
constexpr uint16_t kSecondFlagWornOnly = 1u << 11, kSecondFlagTargetOthers = 1u << 10;
constexpr uint32_t kFlag348NotForCompanions = 1u << 31;

// The cursor's target-mode bits, in the order the template's bits are asked.
struct TargetRule {
    bool second;
    uint32_t bit;
    uint32_t mode;
};
// The first matching row wins, so a template with both the any and the self bit gets mode 0x8, not
// 0x10.
constexpr TargetRule kTargetRules[] = {
    {false, kFlagTargetAny, 0x8}, {false, kFlagTargetSelf, 0x10}, {false, kFlagTargetDead, 0x80},
    {true, kSecondFlagTargetOthers, 0x200},
};

enum : int {
    kTextWaitItem = 2020,
    kTextHitWait = 1329,
    kTextNotForCompanions = 2119,
    kTextMessagePreset = 2029,
    kTextMessageSummary = 2031,
    kTextMessageEnd = 2032,
    kTextMessageOption = 2033,
    kTextMessageOptionOn = 2034,
    kTextMessageOptionOff = 2035,
    kTextMessageLine = 2036,
};

constexpr uint32_t kPendingTypingMessage = 1u << 20;
constexpr uint32_t kPendingMessageOption = 1u << 21;
// A one-time permission: useItem clears it as it opens the message input, so the next use has to
// ask the server again.
constexpr uint32_t kPendingMessageAllowed = 1u << 22;
constexpr int kItemMessageChars = 64;

bool isBagSlot(int slot) { return slot >= 0 && slot < kFirstEquipSlot; }

void heroNotice(const char* text) {
    if (s_pPlayerActor) s_pPlayerActor->showNotice(text);
}

// The first target mode the template asks for; 0 for an item used at once.
uint32_t targetModeOf(const ItemTemplate& t) {
    // The row's second flag picks the word to test: the u16 at kTplLevelCapBits or the 32-bit
    // template flags.
    for (const TargetRule& r : kTargetRules)
        if (((r.second ? t.u16(kTplLevelCapBits) : t.flags()) & r.bit) != 0) return r.mode;
    return 0;
}

// Puts the question and keeps the item's slot in targetUseSlot. That field is shared with the
// cursor's target mode and the item message, so a later use overwrites it. The 1 returned means a
// question is open, not that anything was sent.
int answerQuestion(const char* text, int answerId, int slot) {
    fieldQuestion(text, answerId);
    s_sceneContext.targetUseSlot = static_cast<uint16_t>(slot);
    return 1;
}

// The kinds whose use is a plain question of one text: {kind, text, answer}.
struct KindQuestion {
    uint16_t kind;
    int text;
    int answer;
};
constexpr KindQuestion kKindQuestions[] = {
    {130, 895, kAnswerUseOnSelf}, {131, 894, kAnswerUseOnSelf},
    {247, 1792, kAnswerItemKind247}, {248, 1793, kAnswerItemKind248},
};

// Options 291..297 name a stat in growth order; the stat names stand in the server's order.
constexpr int kGrowthToStatName[7] = {0, 1, 2, 4, 3, 5, 6};

// A record of level 0 counts as no pet. Callers dereference the hovered pet without a null check
// once this has answered true.
bool cursorPetExists() {
    const MiniPetRecord* pet = s_hero.getMiniPet(s_miniPetSelection.hovered);
    return pet && pet->level() != 0;
}

int stepsOfKind(CHero& hero, int slot, const ItemInstance& item, const ItemTemplate& t);

}  // namespace

// What is left of the cooldown this item shares with others of the same counter index. A template
// without a counter, or with an index past the table, gives 0 and so never blocks a use.
int CHero::getHeroCounterForItem(const ItemInstance& item) const {
    const ItemTemplate* t = getItemTemplate(item, 0);
    if (!t || t->u16(kTplHeroCounterEnabled) == 0) return 0;
    const int index = t->b[kTplHeroCounterIndex];
    return index < kUseCooldowns ? m_useCooldowns[index] : 0;
}

// The checks run from general refusals to options, then the target mode, the stat options and the
// template kinds; the first match decides, so moving a step changes what an item with several
// marks does. A 0 is not always a refusal: lists, the world map and the target mode return it too.
int CHero::useItem(int slot) {
    ItemInstance* item = getItem(slot, 0, 0);
    const ItemTemplate* t = item ? getItemTemplate(*item, 0) : nullptr;
    if (!item || !t) return 0;
    // An item of kind 209 with a nonzero primary value passes even when its template is flagged as
    // not usable.
    if (!(item->isKind(209) && getItemPrimaryValue209(*item) != 0) && (t->flags() & kFlagNotUsable)) return 0;
    if (isBagSlot(slot) && (t->u16(kTplLevelCapBits) & kSecondFlagWornOnly)) return 0;
    // Stands before every option step, so a running cooldown also holds back items that would only
    // open a list or a question.
    if (getHeroCounterForItem(*item) != 0) {
        heroNotice(fieldText(kTextWaitItem));
        return 0;
    }
    if (hasItemOption(*item, 310)) return askPetStatUpgrade(slot);
    if (hasItemOption(*item, 309)) return askSelectedPetsUse(slot);
    if (hasItemOption(*item, 307)) {
        // The message item takes two uses of this branch. Without the permission bit, the pending
        // text is emptied and a request with mode 1 and no text goes out; with the bit set, the
        // input opens and nothing is sent yet.
        if (m_pendingFlags & kPendingMessageAllowed) {
            m_pendingFlags &= ~kPendingMessageAllowed;
            return openItemMessageInput(slot);
        }
        m_pendingChatText[0] = '\0';
        s_sceneContext.targetUseSlot = static_cast<uint16_t>(slot);
        return s_agent.sendItemMessage(static_cast<uint16_t>(slot), (m_pendingFlags & kPendingMessageOption) ? 1 : 0, 1,
                                       "") != 0;
    }
    if (hasItemOption(*item, 298)) {
        if (m_hitCounter2 != 0) {
            showCenterNotice(fieldText(kTextHitWait, "d", static_cast<int>(m_hitCounter2)));
            return 0;
        }
        // Map 27 and maps flagged with bit 19 open nothing. The result is 0 either way, since
        // opening the map sends no request.
        if (m_mapNumber != kMapWithoutWorldMap && !(s_field.mapFlags & kMapFlagNoWorldMap)) {
            if (s_panelHooks.openWorldMap) s_panelHooks.openWorldMap(1, slot);
        }
        return 0;
    }
    // A list is neither a question nor a request: the use answers 0 whether it opened.
    if (hasItemOption(*item, 271)) return openTitleRangeList(slot, getTitleLevel(kTitleLevelsOfRank)), 0;
    if (hasItemOption(*item, 267) || hasItemOption(*item, 269)) return openOptionList(slot), 0;
    if (hasItemOption(*item, 266) || hasItemOption(*item, 268)) return openOptionChangeList(slot), 0;
    if (hasItemOption(*item, 256)) return openTitleList(slot), 0;
    if (hasItemOption(*item, 257)) return openSealedItemList(slot), 0;
    if (hasItemOption(*item, 263)) return openStatRefundList(slot), 0;
    if (hasItemOption(*item, 262)) return openSkillRefundList(slot), 0;
    // Here the use only arms the cursor: the old target bits are replaced, the other bits of
    // s_itemTargetMode stay, and no request leaves until a target is chosen.
    if (const uint32_t mode = targetModeOf(*t)) {
        // One item waits at a time: the use slot below is the new item's.
        s_itemTargetMode = (s_itemTargetMode & ~kItemUseTargetBits) | mode;
        s_hoverOwner = kHoverItemTarget;
        s_sceneContext.targetUseSlot = static_cast<uint16_t>(slot);
        return 0;
    }
    for (int k = 0; k < 7; ++k)
        if (hasItemOption(*item, static_cast<uint16_t>(291 + k))) {
            // The two orders differ in the middle: option 294 gives k = 3 and name 4, option 295
            // gives k = 4 and name 3.
            const char* name = g_statNameLabels[kGrowthToStatName[k]];
            return answerQuestion(fieldText(2018, "s", name ? name : ""), kAnswerUseOnSelf, slot);
        }
    return stepsOfKind(*this, slot, *item, *t);
}

namespace {

// The steps of useItem from the template kinds on: the pet items, the command item and,
// for everything else, the use request on the hero.
int stepsOfKind(CHero& hero, int slot, const ItemInstance& item, const ItemTemplate& t) {
    const uint16_t kind = t.kind();
    for (const KindQuestion& q : kKindQuestions)
        if (q.kind == kind) return answerQuestion(fieldText(q.text), q.answer, slot);
    if (kind == 244) return s_agent.sendCommand(33, static_cast<uint16_t>(slot)) ? 1 : 0;
    if (kind == 283 || kind == 284) {
        // Checked before the pet's name is read below, as getMiniPet may give null.
        if (!cursorPetExists()) return 0;
        const MiniPetRecord* pet = hero.getMiniPet(s_miniPetSelection.hovered);
        HeldTexts h;
        char text[kFieldTextSize];
        formatText(text, sizeof text, "%s\n%s <c:LTYELLOW>[%s]<n>", "sss", h(kind == 283 ? 1979 : 1980), h(1981),
                   pet->getName());
        // The question needs two values: questionSlot carries the pet's index, while
        // targetUseSlot, set by answerQuestion, carries the item's slot.
        s_sceneContext.questionSlot = static_cast<uint16_t>(s_miniPetSelection.hovered);
        return answerQuestion(text, kind == 283 ? kAnswerPetKind283 : kAnswerPetKind284, slot);
    }
    if (kind == 250) {
        // With more than one pet selected it is unclear whose card is meant, so a box is shown and
        // no question asked.
        if (s_miniPetSelection.count > 1) {
            fieldBox(fieldText(2051));
            return 0;
        }
        s_sceneContext.questionSlot = static_cast<uint16_t>(s_miniPetSelection.hovered);
        return answerQuestion(fieldText(1796), kAnswerPetCard, slot);
    }
    if (hasItemOption(item, 346)) return askPetExperience(slot, item);
    if (hasItemOption(item, 347)) {
        if (!cursorPetExists()) return 0;
        s_sceneContext.questionSlot = static_cast<uint16_t>(s_miniPetSelection.hovered);
        return answerQuestion(fieldText(2173, "s", hero.getMiniPet(s_miniPetSelection.hovered)->getName()),
                              kAnswerPetReset, slot);
    }
    if (hasItemOption(item, 348)) return askPetStatsReset(slot, item);
    // Whatever no earlier step claimed is used on the hero at once.
    return s_agent.sendUseItemOnTarget(static_cast<uint16_t>(slot), kSelf) ? 1 : 0;
}

}  // namespace

int CHero::useItemOnActor(int slot, int actorIndex) {
    if (!getUsableItem(slot) || !getLiveActor(actorIndex)) return 0;
    return s_agent.sendUseItemOnTarget(static_cast<uint16_t>(slot), static_cast<uint16_t>(actorIndex)) ? 1 : 0;
}

// Picks the target in order: a hovered companion or summon, a companion chosen by a held key, the
// pending target, and last the hero. A key overrides the hovered unit.
int CHero::useBeltItem(int beltPosition) {
    if (beltPosition < 0 || beltPosition >= kBeltPositions) return 0;
    // Belt positions 0 to 4 are equipment entries 18 to 22, so position 2 reads m_equip[20].
    const ItemInstance& item = m_equip[kFirstBeltIndex + beltPosition];
    const ItemTemplate* t = item.templateIndex() == kNoItem ? nullptr : getItemTemplate(item, 0);
    if (!t || item.count() == 0) return 0;
    const bool notForCompanions = (t->flags2() & kFlag348NotForCompanions) != 0;
    auto refuse = [] {
        fieldLog(fieldText(kTextNotForCompanions), kWhite);
        return 0;
    };
    auto ownUnit = [this](uint16_t actor) { return isCompanionActor(actor) || isSummonActor(actor, 0xffff); };
    // The gauge under the pointer (a companion, a summon or a party member) is the first candidate.
    uint16_t s = s_panelHooks.partyHoveredActor ? s_panelHooks.partyHoveredActor() : 0xffff;
    // Once set, s is a confirmed target and the fallback to the hero further down is skipped.
    bool direct = false;
    if (s != 0xffff && ownUnit(s)) {
        if (notForCompanions) return refuse();
        direct = true;
    } else {
        // A hovered party member who is neither companion nor summon is dropped, and the search
        // goes on as if nothing were hovered.
        s = 0xffff;
    }
    if (getHeroCounterForItem(item) != 0) {
        heroNotice(fieldText(kTextWaitItem));
        return 0;
    }
    // Left Shift means companion 0 and left Alt companion 1. With both held, Alt wins if companion
    // 1 exists, since it is looked at last.
    for (int companion = 0; companion < 2; ++companion) {
        if (!s_keyDown[companion == 0 ? kKeyLeftShift : kKeyLeftAlt]) continue;
        // Refuses as soon as the key is down, even when that companion is not there.
        if (notForCompanions) return refuse();
        if (cACTOR* a = getCompanionActor(companion)) {
            s = a->m_wId;
            direct = true;
        }
    }
    if (s == 0xffff) {
        // The pending target is taken over even when it is not the hero's own unit, because the
        // dead-target test below still needs it. An own unit that is dead is not direct and has to
        // pass that test too.
        const uint16_t w = m_pendingTargetActor;
        if (w != 0xffff && ownUnit(w)) {
            if (notForCompanions) return refuse();
            const cACTOR* a = getLiveActor(w);
            direct = a && !a->isDead();
        }
        s = w;
    }
    if (!direct) {
        const cACTOR* a = getLiveActor(s);
        // An unconfirmed target stays only if it is dead and the item works on the dead. With a
        // living monster as pending target, a potion without that flag therefore goes to the hero.
        if (!(a && a->isDead() && (t->flags() & kFlagTargetDead))) s = m_actorIndex;
    }
    // The request carries the belt position, 0 to 4, not the equipment index.
    return s_agent.sendUseBagItemOnTarget(static_cast<uint16_t>(beltPosition), s) ? 1 : 0;
}

// ---- The item message ----

int CHero::openItemMessageInput(int slot) {
    // Cleared before the slot check, so the permission is spent even if the item can no longer be
    // used.
    m_pendingFlags &= ~kPendingMessageAllowed;
    if (!getUsableItem(slot)) return 0;
    s_sceneContext.targetUseSlot = static_cast<uint16_t>(slot);
    m_pendingFlags |= kPendingTypingMessage;
    if (s_itemUseHooks.openItemMessageInput) s_itemUseHooks.openItemMessageInput(fieldText(kTextMessagePreset));
    return 1;
}

void CHero::confirmItemMessage() {
    // Room for 64 bytes and the terminator. This copy is only for the question; sendItemMessage
    // sends m_pendingChatText itself.
    char typed[kItemMessageChars + 1];
    copyTextDbcs(typed, m_pendingChatText, sizeof typed);
    HeldTexts t;
    char text[kFieldTextSize];
    formatText(text, sizeof text, "%s\n\n- %s <c:LTGREEN>%s<n>\n- %s\n\n%s", "sssss", t(kTextMessageSummary),
               t(kTextMessageOption), t((m_pendingFlags & kPendingMessageOption) ? kTextMessageOptionOn : kTextMessageOptionOff),
               t.keep(fieldText(kTextMessageLine, "s", typed)), t(kTextMessageEnd));
    fieldQuestion(text, kAnswerItemMessage);
}

// Relies on targetUseSlot still holding the slot openItemMessageInput stored. It sends the typed
// text, unlike the first request from useItem, which sends an empty one.
int CHero::sendItemMessage(int mode) {
    return s_agent.sendItemMessage(s_sceneContext.targetUseSlot, (m_pendingFlags & kPendingMessageOption) ? 1 : 0,
                                   static_cast<uint16_t>(mode), m_pendingChatText)
               ? 1
               : 0;
}
