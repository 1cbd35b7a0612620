// The HUD's per-frame questions to the hero (can the skill of each quick slot be used, can
// each quick-slot item be worn) and one equipment step over 17 worn items of which two are
// pieces of one set; next to a memcpy of the 800 x 600 back buffer measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/frame_copy.h"
#include "client/data/item_model.h"
#include "client/data/item_sets.h"
#include "client/data/skill_table.h"
#include "client/hero/hero.h"
#include "engine/core/byte_order.h"

namespace {

constexpr int kQuickSlots = 10;

ItemTemplate& makeTemplate(uint16_t index, uint16_t type) {
    ItemTemplate& t = itemTemplateTable()[index];
    std::memset(t.b, 0, sizeof(t.b));
    t.setU32(kTplId, index);
    t.setU16(kTplClass, type);
    for (int i = 0; i < 4; ++i) t.setU16(kTplOptions + kItemOptionEntrySize * i, 0xffff);
    for (int i = 0; i < 6; ++i) t.setU16(kTplFixedOptions + kItemFixedOptionSize * i, 0xffff);
    t.setU16(124, 0xffff);
    t.setU16(kTplGenderRule, 0x30);
    t.setU32(kTplJobMask, 0x3ffffff);
    t.setU16(kTplRangeMin, 20);
    t.setU16(kTplRangeMax, 30);
    t.setU16(130, 30);  // needs Strength 30, which the hero has
    if (index >= g_itemTemplateCount) g_itemTemplateCount = index + 1;
    return t;
}

// Two template options, two template effects and two option-table entries on each item, so
// each worn item takes every path of the bonus step.
ItemInstance makeWorn(uint16_t tpl, uint16_t type) {
    ItemTemplate& t = makeTemplate(tpl, type);
    t.setU16(kTplOptions, 63);
    t.setU16(kTplOptions + 2, 0);
    t.setU16(kTplOptions + kItemOptionEntrySize, 0);
    t.setU16(kTplOptions + kItemOptionEntrySize + 2, 1);
    for (int e = 0; e < 2; ++e) {
        uint8_t* effect = t.b + kTplFixedOptions + kItemFixedOptionSize * e;
        writeU16LE(effect, e ? 27 : 68);
        writeU16LE(effect + 2, 5);
    }
    ItemInstance item;
    item.clear();
    item.setTemplateIndex(tpl);
    item.setCount(1);
    item.setValue(0, 2);
    item.setValue(1, 3);
    item.setPrefix(0, 1, 4, 0);
    item.setPrefix(1, 2, 6, 0);
    return item;
}

void setUpHero() {
    resetHero();
    resetItemTables();
    resetSkillTable();
    CHero& h = s_hero;
    h.resetSession(1);
    h.m_job = 0;
    h.m_level = 60;
    h.m_mp = 100000;
    h.m_hp = 100000;
    for (int i = 0; i < kBaseStatCount; ++i) h.m_baseStats[i] = 40;
    h.m_baseAttackLow = 10;
    h.m_baseAttackHigh = 20;
    writeU16LE(itemOptionTable()[1].b + 4, 69);
    writeU16LE(itemOptionTable()[2].b + 4, 41);
    // Worn: weapon, shield and the rest of the 17 positions.
    const uint16_t types[17] = {0, 19, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 9, 9, 9, 9};
    for (int p = 0; p < 17; ++p) h.m_equip[p] = makeWorn(static_cast<uint16_t>(10 + p), types[p]);
    // Positions 2 and 3 are the two pieces of set 0.
    allocateItemSetRecords(1);
    g_itemSetCount = 1;
    uint8_t* set = g_itemSetRecords.data();
    for (int n = 0; n < 10; ++n)
        for (int k = 0; k < 6; ++k) writeU16LE(set + kItemSetBonusesAt + n * 108 + k * 18, 0xffff);
    for (int k = 0; k < kItemSetMembers; ++k) writeU16LE(set + kItemSetMembersAt + kItemSetMemberSize * k + 4, 0xffff);
    for (int m = 0; m < 2; ++m) {
        writeU16LE(set + kItemSetMembersAt + kItemSetMemberSize * m + 4, static_cast<uint16_t>(12 + m));
        h.m_equip[2 + m].setFlags(0x12);
    }
    for (int n = 1; n <= 2; ++n)
        for (int k = 0; k < 2; ++k) {
            uint8_t* bonus = set + kItemSetBonusesAt + (n - 1) * 108 + k * 18;
            writeU16LE(bonus, static_cast<uint16_t>(k ? 21 : 1));
            writeU16LE(bonus + 2, static_cast<uint16_t>(3 * n));
        }
    // The quick slots' items: ten pieces of equipment in the bag.
    for (int i = 0; i < kQuickSlots; ++i) h.m_bag[i] = makeWorn(static_cast<uint16_t>(40 + i), types[i]);
    // Ten learned skills of defined records on the ten quick slots of the page.
    for (int i = 0; i < kQuickSlots; ++i) {
        SkillRecord& r = skillRecords()[100 + i];
        writeU16LE(r.b, static_cast<uint16_t>(100 + i));
        writeU16LE(r.b + 4, 20);
        h.m_skills[i] = {static_cast<uint16_t>(100 + i), 5};
        h.m_userData.m_wQuickSlots[0][i][h.form()] = static_cast<uint16_t>(i);
    }
    h.recomputeStats(1, 0, 1);
}

void tearDown() {
    resetHero();
    resetItemTables();
    resetSkillTable();
}

void BM_HudQuickSlotQuestions(benchmark::State& state) {
    setUpHero();
    CHero& h = s_hero;
    for (auto _ : state) {
        int answers = 0;
        for (int i = 0; i < kQuickSlots; ++i) {
            answers += h.canUseSkill(h.m_userData.m_wQuickSlots[0][i][h.form()]);
            answers += h.canEquip(&h.m_bag[i], 0, 0);
        }
        benchmark::DoNotOptimize(answers);
    }
    tearDown();
}
BENCHMARK(BM_HudQuickSlotQuestions);

void BM_EquipmentStep(benchmark::State& state) {
    setUpHero();
    for (auto _ : state) {
        s_hero.resetModifiers();
        s_hero.copyBaseValues();
        s_hero.applyEquipmentBonuses(0);
        benchmark::ClobberMemory();
    }
    tearDown();
}
BENCHMARK(BM_EquipmentStep);

// The reference: one copy of the 800 x 600 back buffer.
void BM_BackBufferCopy800x600(benchmark::State& state) {
    std::vector<uint16_t> screen(800 * 600, 0x1234), copy(800 * 600);
    runBackBufferCopy(state, screen, copy);
}
BENCHMARK(BM_BackBufferCopy800x600);

}  // namespace
