// The questions an item use asks before anything is sent: the mini-pet items, the level and
// rate stones, and the use of one item on another (enchantment, option and upgrade stones).
// The answer handler of the in-game scene sends the request the answer id names, with the
// slots kept in the scene context and in m_itemOnItem.
#include <algorithm>
#include <cstdio>

#include "client/data/item_model.h"
#include "client/data/item_option_texts.h"
#include "client/data/text_table.h"
#include "client/field/field_messages.h"
#include "client/hero/hero.h"
#include "client/hero/item_use.h"
#include "client/hero/item_use_rules.h"
#include "client/hero/mini_pet.h"
#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/net_services.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"

namespace {

constexpr uint32_t kYellow = 0x00ffff;  // (255, 255, 0) as 0xBBGGRR
// Title id. refineItem works out its figure from this title's level, and openTitleList reads the
// same id for its point limit.
constexpr int kTitleLevelsOfRank = 82;
constexpr int32_t kPetStatOption = 0x100;  // the option flag the pet records switch on
// Goes into texts 2058 and 2059 only. The cap test in askPetStatUpgrade has its own number, so
// changing this alters the wording but not the limit.
constexpr int kPetStatStep = 10;
// item_use_lists.cpp holds its own copy of this offset, and both must match the record layout.
constexpr int kOptionNameAt = 16;  // the option record's name field

// Item flag bits; bit 28 of the template's flag word at 348.
constexpr uint32_t kItemFlagBound = 1u << 0;
constexpr uint32_t kFlag348NoOption = 1u << 28;
// The second template flags (the u16 at 374): the level's highest value in bits 4..8, bit 9
// for an item that carries a level (and takes no refining), bit 13 for one refining refuses.
constexpr uint16_t kLevelBitHasLevel = 0x200, kSecondFlagRefused = 1u << 13;

// The stat-name index of a pet element (kind % 6) and the nibble of m_statUpgrades it raises.
constexpr int kPetElementStatName[6] = {0, 4, 1, 2, 3, 5};

// The index is the item's current level. Level 12 gives {900, 1}, which askLevelStone turns into
// 900 x 10000 = 9,000,000. The second value is 0 up to level 6 and 1 from level 7 on.
constexpr LevelStoneCost kLevelStoneCosts[30] = {
    {0, 0},    {50, 0},   {100, 0},  {150, 0},  {200, 0},  {250, 0},  {300, 0},  {400, 1},  {500, 1},  {600, 1},
    {700, 1},  {800, 1},  {900, 1},  {1000, 1}, {1200, 1}, {1400, 1}, {1600, 1}, {1800, 1}, {2000, 1}, {2200, 1},
    {2400, 1}, {2600, 1}, {2800, 1}, {3000, 1}, {3500, 1}, {4000, 1}, {4500, 1}, {5000, 1}, {5500, 1}, {6000, 1},
};

CHero& hero() { return s_hero; }

// Returns nothing, so refusals below are written "return notice(n), 0": the comma shows the box
// first and then yields 0.
void notice(int number) { fieldBox(fieldText(number)); }

const char* nameOf(const ItemInstance& item) { return fieldItemName(item); }

// A question whose second button answers `second` (1019: ignored) instead of 2.
void ask(const char* text, int answer, int second = -1) {
    fieldQuestion(text, answer);
    // With -1 the buttons stay as fieldQuestion set them. The ids can only be replaced once the
    // question is open, so this follows the call above.
    if (second != -1) s_messageBox.setButtonIds(answer, second, -1);
}

// Keeps the bag slot of the item being used until the answer arrives. The result is 1 so that a
// caller can end with "return setPending(slot)".
int setPending(int slot) {
    s_sceneContext.targetUseSlot = static_cast<uint16_t>(slot);
    return 1;
}

// The pet under the cursor, not the chosen ones. A pet record of level 0 counts as no pet, so
// callers need to test for null only.
const MiniPetRecord* cursorPet() {
    const MiniPetRecord* pet = hero().getMiniPet(s_miniPetSelection.hovered);
    return pet && pet->level() != 0 ? pet : nullptr;
}

bool isActivePet(int index) { return index == hero().m_activePet || index == hero().m_activePet2; }

// The mask drops bit 9 after the shift: 0x2f0 >> 4 is 0x2f, and & 0x1f leaves 15. The highest
// value the field can hold is 31.
int levelMaximum(const ItemTemplate& t) { return (t.u16(kTplLevelCapBits) >> 4) & 0x1f; }
bool carriesLevel(const ItemInstance& item, const ItemTemplate& t) {
    // Both halves are needed: option 333 on the item itself and bit 9 on its template.
    return hasItemOption(item, 333) && (t.u16(kTplLevelCapBits) & kLevelBitHasLevel);
}

// Wearable equipment that may take a stone: a class with an equipment place, no extended
// data, not special, not bound.
bool isPlainEquipment(const ItemInstance& item, const ItemTemplate& t) {
    // 0xfffe and 0xffff are the two results that stand for a class with no equipment place.
    const uint16_t place = getSlotKindForClass(t.itemClass());
    return place != 0xfffe && place != 0xffff && t.noExtendedData() == 0 && !isSpecialItem(item, 0) &&
           !(item.flags() & kItemFlagBound);
}

// Runs the refusals in order, each with its own text, and sends nothing itself. A result of 1
// means the question is open, and the slots for its answer are those useItemOnItem stored.
int enchantItem(const ItemInstance& source, const ItemInstance& target, const ItemTemplate& tt) {
    const uint32_t u = hero().m_statUpgrades;
    // The top nibble counts enchantments done and the next one those allowed. 0x23000000 is 2 done
    // of 3, so one more passes, while 0x33000000 is refused.
    const uint32_t done = u >> 28, allowed = (u >> 24) & 0xf;
    // Must come before the comparison below: with 0 allowed, done >= allowed always holds and the
    // player would get text 2043 instead of the one naming the source item.
    if (allowed == 0) {
        fieldBox(fieldText(2050, "s", nameOf(source)));
        return 0;
    }
    if (done >= allowed) return notice(2043), 0;
    if (!isPlainEquipment(target, tt) || isTimedItem(target)) return notice(1863), 0;
    if (!canJobWearTemplate(tt, hero().m_job)) return notice(2071), 0;
    if (isTemplateFlag27Item(target)) return notice(2044), 0;
    // The source's first value counts in tens: a value of 3 is checked as 30.
    if (!meetsItemLevel(target, source.value(0) * 10, 0)) return notice(2049), 0;
    HeldTexts h;
    const char* sourceName = h.keep(nameOf(source));
    const char* targetName = h.keep(nameOf(target));
    char text[kFieldTextSize];
    std::snprintf(text, sizeof text, "%s\n\n%s\n\n%s", h.keep(fieldText(2072, "ss", sourceName, targetName)), h(2073),
                  h(2074));
    ask(text, kAnswerSpecialItem, kAnswerIgnored);
    return 1;
}

int refineItem(const ItemInstance& source, const ItemInstance& target, const ItemTemplate& tt) {
    if (tt.u16(kTplLevelCapBits) & kSecondFlagRefused) {
        fieldLog(fieldText(408), kYellow);
        return 0;
    }
    if (!isPlainEquipment(target, tt) || (tt.flags2() & kFlag348NoOption) || (tt.u16(kTplLevelCapBits) & kLevelBitHasLevel) ||
        getItemLevel(source) != 0) {
        fieldLog(fieldText(1863), kYellow);
        return 0;
    }
    // Ends without a message when the hero does not hold the title.
    if (!hero().findTitle(kTitleLevelsOfRank)) return 0;
    const int level = hero().getTitleLevel(kTitleLevelsOfRank);
    HeldTexts h;
    const char* targetName = h.keep(nameOf(target));
    // The cast drops the fraction: title level 5 gives 5 x 1.5 + 33 = 40.5, shown as 40.
    ask(fieldText(1869, "sds", targetName, static_cast<int>(level * 1.5 + 33), h(966)), kAnswerSpecialItem, kAnswerIgnored);
    return 1;
}

// An option stone: the source's first option entry previewed in the first free entry of
// a copy of the target.
int addOptionToItem(const ItemInstance& source, const ItemInstance& target, const ItemTemplate& tt) {
    // Equipment places above 9 take no option stone.
    if (getSlotKindForClass(tt.itemClass()) > 9) {
        fieldLog(fieldText(623), kYellow);
        return 0;
    }
    // Ends as the index of the first free entry, 0xffff marking a free one. One option in place
    // gives 1, and 3 means there is no room.
    int used = 0;
    while (used < 3 && target.prefix(used) != 0xffff) ++used;
    if (used >= 3) {
        fieldLog(fieldText(602), kYellow);
        return 0;
    }
    // The option goes into a copy so that the required level with it can be worked out for the
    // question. The hero's own item stays unchanged here.
    ItemInstance copy = target;
    copy.setPrefix(used, source.prefix(0), source.prefixValueA(0), source.prefixValueB(0));
    const ItemOptionRecord* option = getItemOptionRecord(source.prefix(0));
    // One byte longer than the name field, for the terminator, and zeroed, so an option without a
    // record shows an empty name.
    char optionName[kItemOptionRecordSize - kOptionNameAt + 1] = {};
    if (option) copyFieldText(optionName, sizeof optionName, option->b + kOptionNameAt, kItemOptionRecordSize - kOptionNameAt);
    const char* optionText = buildItemOptionText(source.prefix(0), source.prefixValueA(0), source.prefixValueB(0), 0);
    ask(fieldText(2147, "ssd", optionName, optionText ? optionText : "", getItemRequiredLevel(copy)), kAnswerSpecialItem,
        kAnswerIgnored);
    return 1;
}

// The upgrade value of kinds 158 and 160: max (a, min (b, a + 6 x Luck - 600)), a and b the
// template's amounts in hundredths; -1 for another kind.
int upgradeValue(const ItemInstance& source, uint16_t kind) {
    const ItemTemplate* t = getItemTemplate(source, 0);
    if (!t || t->kind() != kind) return -1;
    // With amounts 5 and 20, a is 500 and b is 2000. Luck 150 gives 500 + 900 - 600 = 800, luck 50
    // gives 200 and is raised to 500, and luck 400 gives 2300 and is cut to 2000. As a is never
    // negative, -1 cannot be a real result.
    const int a = t->u16(328) * 100, b = t->u16(330) * 100;
    const int v = a + 6 * hero().getLuck(0, 0) - 600;
    return std::max(a, std::min(b, v));
}

}  // namespace

LevelStoneCost levelStoneCost(int level) { return level >= 0 && level < 30 ? kLevelStoneCosts[level] : LevelStoneCost{}; }

// Picks the step by the source item, and the first match wins, so the order of the tests matters.
// A step either opens a question, sends the request at once or refuses; 0 means neither a question
// nor a request came of it.
int CHero::useItemOnItem(int sourceSlot, int targetSlot) {
    // Only the target is held to the ordinary bag. The source slot is left to getUsableItem, which
    // also serves the extra bag.
    if (targetSlot < 0 || targetSlot >= usableBagSlotCount()) {
        fieldLog(fieldText(868), kYellow);
        return 0;
    }
    ItemInstance* source = getUsableItem(sourceSlot);
    ItemInstance* target = getUsableItem(targetSlot);
    const ItemTemplate* st = source ? getItemTemplate(*source, 0) : nullptr;
    const ItemTemplate* tt = target ? getItemTemplate(*target, 0) : nullptr;
    if (!st || !tt) return 0;
    // Stored before any step runs, because the question steps return long before their answer is
    // given and do not store the slots themselves.
    m_itemOnItem[0] = static_cast<uint16_t>(sourceSlot);
    m_itemOnItem[1] = static_cast<uint16_t>(targetSlot);
    if (hasItemOption(*source, 311)) return enchantItem(*source, *target, *tt);
    if (hasItemOption(*source, 265)) return refineItem(*source, *target, *tt);
    const uint16_t tpl = source->templateIndex();
    // Sends the use straight away, with no question. The result is 1 only if the agent accepted
    // the send.
    const auto special = [&] {
        return s_agent.sendSpecialItemUse(tpl, static_cast<uint16_t>(sourceSlot), static_cast<uint16_t>(targetSlot)) ? 1
                                                                                                                      : 0;
    };
    if (st->kind() == 213 || st->kind() == 264) return special();
    if (hasItemOption(*source, 319) || hasItemOption(*source, 323)) return addOptionToItem(*source, *target, *tt);
    // Each call answers -1 unless the source's kind matches, so at most one of the two holds a
    // value.
    const int s = upgradeValue(*source, 158), t = upgradeValue(*source, 160);
    const int v = t != -1 ? t : s;
    // Asks first when the target already has options. Without any, v is -1 for this kind, so
    // control falls through to the tests further down.
    if (st->kind() == 159 && target->countOptions() > 0) {
        s_messageBox.open(fieldText(634), fieldText(635), boxCaption(kCaptionYes), boxCaption(kCaptionNo));
        s_messageBox.setButtonIds(kAnswerItemOnItem, kAnswerIgnored, -1);
        return 1;
    }
    if (v != -1) {
        // The value is in hundredths and is split for the text: 850 goes in as 8 and 50. Text 627
        // is for kind 160 on equipment place 9.
        const int text = getSlotKindForClass(tt->itemClass()) == 9 && t != -1 ? 627 : 626;
        s_messageBox.open(fieldText(625), fieldText(text, "dd", v / 100, v % 100), boxCaption(kCaptionYes),
                          boxCaption(kCaptionNo));
        s_messageBox.setButtonIds(kAnswerItemOnItem, kAnswerIgnored, -1);
        return 1;
    }
    if (hasItemOption(*source, 334)) return askLevelStone(sourceSlot, targetSlot);
    if (hasItemOption(*source, 335)) return askRateStone(sourceSlot, targetSlot);
    return special();
}

int CHero::askLevelStone(int stone, int target) {
    const ItemInstance* s = getUsableItem(stone);
    const ItemInstance* item = getUsableItem(target);
    const ItemTemplate* t = item ? getItemTemplate(*item, 0) : nullptr;
    const int level = item ? getItemLevel(*item) : 0;
    // The level must lie between 1 and one below the maximum: with a maximum of 15, level 14
    // passes and 15 is refused.
    if (!s || !t || !carriesLevel(*item, *t) || level >= levelMaximum(*t) || level <= 0) return notice(408), 0;
    const LevelStoneCost cost = levelStoneCost(level);
    // The formatter is a service that may not be filled in; the amount is then left empty.
    const char* amount = s_netServices.formatLargeAmount ? s_netServices.formatLargeAmount(int64_t{10000} * cost.cost) : "";
    // Luck adds 0.0005 a point to the stone's own rate, so 200 luck adds 0.1.
    const double rate = getItemOption334Value(*s) + getLuck(0, 0) * 0.0005;
    HeldTexts h;
    const char* name = h.keep(nameOf(*item));
    const char* cost1 = h.keep(amount);
    char text[kFieldTextSize];
    if (cost.second)
        std::snprintf(text, sizeof text,
                      "%s\n\n%s\n\n%s <c:LTYELLOW>%s<n>\n%s <c:LTYELLOW>%d%s<n>\n%s <c:LTYELLOW>%.2f%s<n>\n\n%s", name,
                      h(2160), h(2109), cost1, h(2093), cost.second, h(2095), h(2161), rate, h(2123), h(2162));
    else
        std::snprintf(text, sizeof text, "%s\n\n%s\n\n%s <c:LTYELLOW>%s<n>\n%s <c:LTYELLOW>%.2f%s<n>\n\n%s", name,
                      h(2160), h(2109), cost1, h(2161), rate, h(2123), h(2162));
    fieldQuestion(text, kAnswerSpecialItem);
    s_messageBox.resize(320, 150);
    return 1;
}

int CHero::askRateStone(int stone, int target) {
    const ItemInstance* s = getUsableItem(stone);
    const ItemInstance* item = getUsableItem(target);
    const ItemTemplate* t = item ? getItemTemplate(*item, 0) : nullptr;
    const int level = item ? getItemLevel(*item) : 0;
    // Unlike the level stone, this one accepts level 0 and the maximum itself. The stone's own
    // value is the other limit: a value of 5 serves items up to level 5.
    if (!s || !t || !carriesLevel(*item, *t) || level > levelMaximum(*t) || getItemOption335Value(*s) < level)
        return notice(408), 0;
    HeldTexts h;
    char text[kFieldTextSize];
    std::snprintf(text, sizeof text, "%s\n\n%s <c:LTYELLOW>%.2f%s<n>\n\n%s", h.keep(nameOf(*item)), h(2161),
                  static_cast<double>(getItemOption335First(*s)), h(2123), h(2162));
    fieldQuestion(text, kAnswerSpecialItem);
    return 1;
}

int CHero::askPetStatUpgrade(int slot) {
    const MiniPetRecord* pet = cursorPet();
    if (!pet || !(s_clientConfig.flags & kPetStatOption)) return notice(2056), 0;
    // None or one chosen pet passes, since the upgrade works on the pet under the cursor.
    if (s_miniPetSelection.count > 1) return notice(2051), 0;
    if (isActivePet(s_miniPetSelection.hovered)) return notice(2057), 0;
    // Kind 8 gives element 2, whose nibble is bits 8..11 and whose stat name index is 1. The six
    // element nibbles fill bits 0..23, below the two that enchantItem reads.
    const int element = pet->kind() % 6;
    // Counts 0 to 9 pass, so the last upgrade offered is the tenth.
    if (((m_statUpgrades >> (4 * element)) & 0xf) > 9) {
        fieldBox(fieldText(2059, "d", kPetStatStep));
        return 0;
    }
    const char* stat = g_statNameLabels[kPetElementStatName[element]];
    fieldQuestion(fieldText(2058, "dssd", pet->level(), pet->getName(), stat ? stat : "", kPetStatStep), kAnswerPetStat);
    // Two slots wait for the answer: the pet's index here and the item's bag slot in
    // targetUseSlot.
    s_sceneContext.questionSlot = static_cast<uint16_t>(s_miniPetSelection.hovered);
    return setPending(slot);
}

int CHero::askSelectedPetsUse(int slot) {
    const ItemInstance* item = getUsableItem(slot);
    if (!item) return 0;
    const MiniPetSelection& sel = s_miniPetSelection;
    // The number of chosen pets must equal the item's first value exactly; fewer is refused as
    // well as more.
    if (item->value(0) != sel.count) return notice(2052), 0;
    if (containsActiveMiniPet()) return notice(2053), 0;
    char text[kFieldTextSize] = "";
    int used = 0;
    for (int i = 0; i < sel.count && i < 16; ++i) {
        const MiniPetRecord* pet = getMiniPet(sel.indexes[i]);
        // A pet without a record gets no line, yet its index still goes into the question's values
        // below.
        if (!pet) continue;
        const int n = std::snprintf(text + used, sizeof text - used, "[Lv %d] %s\n", pet->level(),
                                    miniPetKindName(pet->kind()));
        // snprintf returns the length it wanted, so a line that does not fit shows up here. used
        // then stays put, and the closing text overwrites the cut line.
        if (n < 0 || used + n >= static_cast<int>(sizeof text)) break;
        used += n;
    }
    std::snprintf(text + used, sizeof text - used, "\n %s", fieldText(2054));
    // The question's values: the chosen pets in the order chosen, none after them.
    for (int i = 0; i < kItemQuestionValues; ++i)
        s_sceneContext.questionValues[i] = i < sel.count && i < 16 ? sel.indexes[i] : 0xffff;
    fieldQuestion(text, kAnswerSelectedPets);
    return setPending(slot);
}

// ---- The pet steps of useItem (options 346 and 348) ----

int askPetExperience(int slot, const ItemInstance& item) {
    if (s_miniPetSelection.count > 1) return notice(2051), 0;
    const MiniPetRecord* pet = cursorPet();
    // Gives 1 although nothing was asked or stored; the same holds for an unknown class value
    // below.
    if (!pet) return 1;
    const int c = getItemOption346First(item), v = getItemOption346Second(item);
    const int level = pet->level();
    if (level < 1 || level > 99 || level > hero().getLevel(0)) return notice(286), 0;
    // The pet's levels from its own up to the hero's (the table's last is 99) are taken off.
    int64_t taken = 0;
    // A pet of level 10 with a hero of level 12 takes off the needs of levels 10, 11 and 12.
    for (int n = level; n <= hero().getLevel(0) && n < kMiniPetExperienceLevels; ++n) taken += miniPetExperienceNeeded(n);
    // What would be left over once those levels are paid for. With 500 held, v = 2 and 15000 taken
    // off it is 5500 and passes; with v = 10 it is 85500 and is refused. A negative result passes.
    const int64_t e = int64_t{pet->petValue()} + int64_t{10000} * v - taken;
    if (e > 65535) return notice(286), 0;
    HeldTexts h;
    // Values 1 to 3 pick texts 1727 to 1729.
    const char* classText = c >= 1 && c <= 3 ? h(1726 + c) : nullptr;
    if (!classText) return 1;
    fieldQuestion(fieldText(2172, "sds", classText, v, pet->getName()), kAnswerPetExperience);
    s_sceneContext.questionSlot = static_cast<uint16_t>(s_miniPetSelection.hovered);
    return setPending(slot);
}

int askPetStatsReset(int slot, const ItemInstance& item) {
    const MiniPetRecord* pet = cursorPet();
    if (!pet) return 1;
    HeldTexts h;
    const int c = getItemOption348Value(item);
    const char* classText = c >= 1 && c <= 3 ? h(1726 + c) : "";
    const char* text = h.keep(fieldText(2175, "ss", pet->getName(), classText));
    // Written before the tallies are tested, so it changes even when only the notice below is
    // shown.
    s_sceneContext.questionSlot = static_cast<uint16_t>(s_miniPetSelection.hovered);
    // With all three tallies at 0 there is nothing to reset: a box with one button appears, no
    // item slot is stored and the result is 0.
    if (pet->tallyA() == 0 && pet->tallyB() == 0 && pet->tallyC() == 0) {
        s_messageBox.open("", fieldText(2176), boxCaption(kCaptionYes));
        s_messageBox.setButtonIds(-1, -1, -1);
        return 0;
    }
    fieldQuestion(text, kAnswerPetStats);
    return setPending(slot);
}
