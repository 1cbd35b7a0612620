// Unit events that write the hero's values: gold, counters, the words the HUD, events and
// shops read, stat modifier pairs, mini-pet records, and the guild's. Indexes the server
// sends are checked against the arrays they name; an index outside is ignored.
#include <algorithm>
#include <cstdint>

#include "client/data/item_model.h"
#include "client/data/quest_table.h"
#include "client/data/skill_table.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/combat_effects.h"
#include "client/field/form_panel_hooks.h"
#include "client/field/hero_hooks.h"
#include "client/field/open_panel.h"
#include "client/field/unit_event.h"
#include "client/field/unit_event_effects.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/net/net_services.h"
#include "client/state/boost_seconds.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/scene_context.h"
#include "client/state/unit_event_words.h"
#include "engine/core/text_log.h"
#include "engine/sound/sound_fx.h"

namespace {

constexpr uint32_t kPendingNoticeBit = 0x20;     // cleared by 80
constexpr uint32_t kPendingTextItemBit = 0x400000;
constexpr int kStatNameTable = 2;
constexpr int kStatEntries = 7;                  // 61..67 write the seven stat entries in block order
// What the hero receives with unit event 227.
constexpr uint16_t kRewardTemplates[3] = {3956, 3954, 3828};

UnitEventWords& w() { return s_unitEventWords; }

void recompute() {
    if (s_netServices.recomputeHeroStats) s_netServices.recomputeHeroStats();
}

void log(int message, uint32_t colour, const char* conversions = "", int value = 0) {
    char text[1024];
    formatMessage(text, sizeof text, message, conversions, value);
    unitEventLog(text, colour);
}

void notice(int message, const char* conversions = "", int value = 0) {
    char text[1024];
    formatMessage(text, sizeof text, message, conversions, value);
    unitEventNotice(text);
}

void box(int message) {
    char text[1024];
    formatMessage(text, sizeof text, message, "");
    unitEventBox(text);
}

void spendGold(uint32_t amount) { s_hero.m_gold = amount < s_hero.m_gold ? s_hero.m_gold - amount : 0; }

template <typename T, size_t N>
void storeAt(T (&array)[N], uint32_t index, uint32_t value) {
    if (index < N) array[index] = static_cast<T>(value);
}

// 61..67 (the seven stat entries) and 165, 166 (the two timed bonuses the boost line shows):
// an entry's timed part, value p0 for p1 seconds, as the server counted it; the recompute that
// follows reads it through the getters.
void setEntryTimed(StatModifier& entry, const UnitEventRecord& e) {
    entry.timed = static_cast<int16_t>(e.p[0]);
    entry.timeLeft = static_cast<int16_t>(e.p[1]);
    recompute();
}
static_assert(67 - 61 + 1 == kStatEntries);

// A sub-code whose values the client has no place for: taken, and what it carried logged.
void dropValues(const UnitEventRecord& e, const char* what) {
    writeLog("unit event %d: %s; values %u %u %u %u %u %u dropped", e.subCode, what, e.p[0], e.p[1], e.p[2], e.p[3],
             e.p[4], e.p[5]);
}

// 183: a stat set by the item in p0; the server's stat order puts 3 and 5 the other way
// round from the record's, which the hero's own step knows.
void statFromItem(const UnitEventRecord& e) {
    if (e.p[1] >= kBaseStatCount) return;
    s_heroHooks.onBaseStatSet(static_cast<int>(e.p[0]), static_cast<int>(e.p[1]), static_cast<int>(e.p[2]),
                              static_cast<uint16_t>(e.p[3]));
    // The stat's name is entry p1 + 1 of the stat-name table.
    const char* name = tableText(kStatNameTable, static_cast<int>(e.p[1]) + 1);
    char text[1024];
    formatMessage(text, sizeof text, 1858, "s", name ? name : "");
    unitEventLog(text, kUnitLogWhite);
}

// 184: the skill in row p1 set to level p2 by the item in p0, and the skill points to p3.
void skillFromItem(const UnitEventRecord& e) {
    if (e.p[1] >= kHeroSkillSlots) return;
    const uint32_t before = s_hero.m_skillPoints;
    s_heroHooks.onSkillLevelSet(static_cast<int>(e.p[0]), static_cast<int>(e.p[1]), static_cast<int>(e.p[2]), e.p[3]);
    const SkillRecord* record = s_hero.m_skills[e.p[1]].getRecord();
    char text[1024];
    formatMessage(text, sizeof text, 1857, "sd", record ? record->name() : "", static_cast<int>(e.p[2]));
    unitEventLog(text, kUnitLogWhite);
    formatMessage(text, sizeof text, 167, "l", static_cast<long long>(int64_t{e.p[3]} - before));
    unitEventLog(text, kUnitLogWhite);
}

void rebirth(const UnitEventRecord& e) {
    s_heroHooks.rebirth(e.p[0] != 0);
    s_soundFx.Play("rebirth.wav");
    if (s_pPlayerActor)
        s_pPlayerActor->spawnEffectAt(0, 0, static_cast<uint16_t>(combatHeaderEffect(kRebirthSlot)), 0, 0xffff, 0, 0);
}

// 36: the quest p1 of table p0 is done: its bit is set (the journal, the NPCs' offers and
// the record sum read it) and its title named unless p2 asks for silence.
void questDone(const UnitEventRecord& e) {
    if (e.p[0] > 1) return;
    const QuestRecord* q = getQuestTableRecord(static_cast<int>(e.p[0]), e.p[1]);
    if (!q) return;
    s_hero.setQuestDone(static_cast<int>(e.p[0]), static_cast<int>(e.p[1]));
    if (e.p[2]) return;
    char text[1024];
    formatMessage(text, sizeof text, 1219, "s", q->name());
    unitEventLog(text, kUnitLogWhite);
}

// 144: the guild master paid from the guild's gold. The amount is the event's first value,
// as with the hero's own gold (29); a guild holding less keeps what it has.
void guildGoldSpent(const UnitEventRecord& e) {
    if (!s_hero.isGuildMaster()) return;
    g_guild.takeMoney(e.p[0]);
    // Both lines name the amount spent, written as a large amount.
    const char* amount = unitEventAmount(e.p[0]);
    char text[1024];
    for (int message : {1582, 1583}) {
        formatMessage(text, sizeof text, message, "s", amount);
        unitEventLog(text, kUnitLogWhite);
    }
}

// 227: the reward items, one of each, taken into the bag as the server gave them. It also
// logs an item's name, but which item's is not said, so no line is shown.
void receiveRewards() {
    for (uint16_t t : kRewardTemplates) {
        ItemInstance made;
        made.clear();
        makeItemInstance(made, t, 1, 0);
        s_heroHooks.receiveItem(made);
    }
}

bool runHeroWords(const UnitEventRecord& e) {
    const uint32_t p0 = e.p[0], p1 = e.p[1];
    switch (e.subCode) {
    case 28:
    case 168: w().headCounters[kHeadCounterMarked] = static_cast<uint16_t>(p0); return true;
    case 101: w().headCounters[kHeadCounterBit2] = static_cast<uint16_t>(p0); return true;
    case 115: w().headCounters[kHeadCounter115] = static_cast<uint16_t>(p0); return true;
    case 100: w().headCounters[kHeadCounter100] = static_cast<uint16_t>(p0); return true;
    case 114: w().headCounters[kHeadCounter114] = static_cast<uint16_t>(p0); return true;
    case 30: w().word30 = 0; return true;
    case 31:
        w().word31 = static_cast<uint16_t>(p0);
        log(1249, kUnitLogWhite, "d", static_cast<int>(p0));
        return true;
    case 58:
        w().word58 = p0;
        log(1283, kUnitLogYellow, "d", static_cast<int>(p0));
        return true;
    case 60:
        w().word60 = 100;
        recompute();
        return true;
    case 61: case 62: case 63: case 64: case 65: case 66: case 67:
        setEntryTimed(s_hero.m_modStats[e.subCode - 61], e);
        return true;
    case 165: setEntryTimed(s_hero.m_modTimedBonusA, e); return true;
    case 166: setEntryTimed(s_hero.m_modTimedBonusB, e); return true;
    // The hero's chapter progress; at step 0 the chapter's opening scene.
    case 78:
        if (s_panelHooks.chapterEvent) s_panelHooks.chapterEvent(p0, p1);
        return true;
    case 88: storeAt(w().array88, p0, p1); return true;
    case 209: storeAt(w().array209, p0, p1); return true;
    case 141: storeAt(w().bytes141, p0, p1); return true;
    case 94: w().words94[0] = p0; w().words94[1] = p1; return true;
    case 97:
        w().word97 = p0;
        recompute();
        return true;
    case 99: w().amount99 += int64_t{p0} * 100; return true;
    // Six stat entries of the block, but which entries is not named anywhere: the block has
    // several groups of six (resistances, boosts, elements).
    case 103: case 104: case 105: case 106: case 107: case 108:
        dropValues(e, "which stat entries it writes is not known");
        return true;
    case 109: w().words109[0] = p0; w().words109[1] = p1; return true;
    // The hero's timed recompute: p1 the seconds, p0 the value, then the stats counted.
    case 110: s_heroHooks.setRecomputeTimer(static_cast<int>(p0), static_cast<int>(p1)); return true;
    case 113: std::copy(e.p, e.p + 4, w().words113); return true;
    case 142: w().dword142 = p0 * 65536u + p1; return true;
    case 169: storeAt(w().words169, p1, p0); return true;
    case 207: storeAt(w().words207, p0, p1); return true;
    case 229: w().word229 = p0; return true;
    case 233: w().word233 = p0; return true;
    case 228: s_unitEventWord228 = static_cast<uint16_t>(p0); return true;
    case 246:
        w().bits246 = static_cast<uint8_t>(p0 & 0x3f);
        log(1027, kUnitLogGreen);
        return true;
    default: return false;
    }
}

bool runHeroActions(const UnitEventRecord& e) {
    const uint32_t p0 = e.p[0], p1 = e.p[1];
    switch (e.subCode) {
    case 29:
        spendGold(p0);
        log(1212, kUnitLogYellow, "d", static_cast<int>(p0));
        return true;
    case 43:
        log(1268, kUnitLogYellow);
        // The spend refreshes the inventory view itself.
        s_hero.spendFromSlot(static_cast<uint16_t>(p0), 1);
        // The server took the text form's text: the form closes.
        if (s_formPanelHooks.closeTextForm) s_formPanelHooks.closeTextForm();
        return true;
    case 49:
    case 50:
        s_boostSeconds[e.subCode - 49] = static_cast<uint16_t>(p0);
        notice(1276);
        return true;
    case 80:
        notice(1328, "d", static_cast<int>(p0));
        s_hero.m_pendingFlags &= ~kPendingNoticeBit;
        return true;
    case 96:
        if (p0) {
            notice(1374, "d", static_cast<int>(p0));
            w().counter96 += p0;
        } else {
            notice(1373);
        }
        return true;
    case 171: s_heroHooks.swapMiniPets(static_cast<int>(p0), static_cast<int>(p1)); return true;
    case 183: statFromItem(e); return true;
    case 184: skillFromItem(e); return true;
    case 211: rebirth(e); return true;
    case 172:
        std::copy(e.p, e.p + 5, w().miniPetWords172);
        log(1814, kUnitLogGreen);
        return true;
    case 173:
        w().word173 = p1;
        log(p1 ? 1824 : 1825, kUnitLogWhite);
        return true;
    case 174:
        w().word174 = p1;
        log(1826, kUnitLogWhite);
        return true;
    case 175:
        w().word175 = p1;
        s_hero.spendFromSlot(static_cast<uint16_t>(p0), 1);
        log(1827, kUnitLogWhite);
        return true;
    case 187:
        std::copy(e.p, e.p + 3, w().eventValues187);
        log(e.p[4] ? 1875 : 1874, kUnitLogWhite);
        return true;
    case 212: s_heroHooks.raiseStatByPet(static_cast<int>(p0)); return true;
    case 215:
        // The item waits in the slot its use request named.
        s_hero.m_pendingFlags |= kPendingTextItemBit;
        s_heroHooks.openItemMessageInput(s_sceneContext.targetUseSlot);
        return true;
    case 230:
        w().word230 = p0;
        s_heroHooks.moveTo(static_cast<int>(p1), static_cast<int>(e.p[2]));
        return true;
    case 235:
    case 236:
        // Which values these reset is not known, so none is touched; the stats are counted
        // again as the server asks.
        recompute();
        return true;
    case 140:
        // The guild value this writes is not known; only the line is shown.
        log(s_hero.isGuildMaster() ? 1570 : 1569, kUnitLogWhite);
        return true;
    case 53:
        log(1278, kUnitLogYellow);
        s_heroHooks.validateItems();
        return true;
    case 36: questDone(e); return true;
    case 227: receiveRewards(); return true;
    default: return false;
    }
}

}  // namespace

bool runHeroUnitEvent(const UnitEventRecord& e) {
    if (runHeroWords(e) || runHeroActions(e)) return true;
    const uint32_t p0 = e.p[0];
    switch (e.subCode) {
    // The item conversions: pieces unmarked (32) and joined (33), an option value chosen
    // (75), an exchange (77), an unsealing (182).
    case 32: case 33: case 75: case 77: case 182:
        s_heroHooks.itemUnitEvent(e.subCode, e.p);
        return true;
    case 69:
        if (!s_heroHooks.wrapKind228Item()) writeLog("unit event 69: no kind-228 item in the bag to wrap");
        return true;
    // Item changes whose item is not named: the boxes are shown, the items stay as they are
    // (185, 186: what changes; 237: which item's level rises).
    case 185: box(1867); dropValues(e, "which item changes is not known"); return true;
    case 186: box(1870); dropValues(e, "which item changes is not known"); return true;
    case 237:
        box(2163);
        log(2163, kUnitLogWhite);
        dropValues(e, "which item's level rises is not known");
        return true;
    // 226 moves an item to slot p1 with count p2; which item, or from which slot, is not
    // named, and it shows no line.
    case 226: dropValues(e, "which item moves is not known"); return true;
    // Three bits and two words, then the recompute; which bits and words is not known.
    case 59:
        dropValues(e, "which bits and words it sets is not known");
        recompute();
        return true;
    // Packed hero bits with the lines 1829-1836 among them, but which line goes with which
    // sub-code is not given; hero words and event flags nobody reads.
    case 177: case 178: case 180: case 188: case 216: case 217:
        dropValues(e, "which bit and which of the lines 1829-1836 is not known");
        return true;
    case 201: case 205: case 241: case 51: case 52:
        dropValues(e, "which words or flags it writes is not known");
        return true;
    // Guild values: the lines are shown; the fields the values go to are not named (the
    // guild record's track, map and money operations are named without their sub-codes).
    case 144: guildGoldSpent(e); return true;
    case 162:
        log(p0 ? 1656 : 1657, kUnitLogWhite);
        dropValues(e, "which guild value it writes is not known");
        return true;
    case 176:
    case 179:
        log(e.subCode == 176 ? 1828 : 1832, kUnitLogWhite);
        dropValues(e, "which guild value it writes is not known");
        return true;
    case 137: case 138: case 139: case 143: case 157:
        dropValues(e, "which guild value it writes is not known");
        return true;
    default: return false;
    }
}
