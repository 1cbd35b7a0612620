/*
 * Answers which quests the hero's slots hold, which quest an NPC can offer and whether a name or
 * number matters to an active quest. A slot word leads to a table and an index, getQuestRecord
 * turns these into the quest record, and the slot's step picks the script that the matching tests
 * read. npcQuestMarkAction runs those tests in a fixed order to choose the mark over an NPC.
 * endQuestSlot is the one that frees a slot, after taking the quest's items where the record asks
 * for it.
 */
#include "client/hero/quest_slots.h"

#include "engine/core/strings.h"

namespace {

constexpr int kQuestTables = 2;

// The stage a quest script keeps for a slot's current step; the steps past the scripts
// have none.
int scriptStage(const QuestSlot& s) { return s.step() < kQuestStages ? s.step() : -1; }

// A step on the hero's map names the target: an entry with an id names it by that id, an
// entry without one (-1) by its name.
bool stepNamesTarget(const QuestScript& step, uint16_t map, const char* name, uint16_t id) {
    bool onMap = false;
    for (uint16_t f : step.fields) onMap = onMap || f == map;
    // With the hero on none of the step's maps, its targets are not looked at.
    if (!onMap) return false;
    for (const QuestNameEntry& e : step.monsters) {
        if (e.numericName != -1) {
            // An entry with an id is never tried by name. The cast lets an id held as a negative
            // signed number match: -25536 becomes 40000.
            if (static_cast<uint16_t>(e.numericName) == id) return true;
        } else if (name && compareTextNoCase(name, e.name.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

QuestRecord* CHero::getQuestRecord(int slot) {
    const QuestSlot s = getQuestSlot(slot);
    // Null stands for an inactive slot or a table number past the two tables, so callers must test
    // the result.
    if (!s.isActive() || s.table() >= kQuestTables) return nullptr;
    return getQuestTableRecord(s.table(), static_cast<uint32_t>(s.index()));
}

void CHero::endQuestSlot(int slot) {
    // Bit 0 of the slot word marks it active. The range is tested first so that m_quests is not
    // read outside its slots.
    if (slot < 0 || slot >= kQuestSlots || !(m_quests[slot] & 1)) return;
    if (const QuestRecord* q = getQuestRecord(slot); q && (q->b[kQuestFlagByteAt] & kQuestTakesItems)) {
        const QuestSlot s = getQuestSlot(slot);
        removeQuestItems(s.table(), s.index());
    }
    // Clears the active bit alone; the other bits of the word stay, as 0x35 becomes 0x34. This
    // comes after the item removal because getQuestRecord finds nothing for an inactive slot.
    m_quests[slot] &= ~1u;
    m_timers[slot] = 0xffff;
}

QuestRecord* CHero::findAvailableQuest(const char* npcName, uint16_t numericNpc, uint16_t key, int* table, int* index) {
    const int level = getLevel(0);
    for (int t = 0; t < kQuestTables; ++t) {
        uint32_t position = 0;
        // Position carries the search on: a find at 4 leaves it at 5, so if quest 4 is done the
        // next call goes on from 5. It starts again at 0 for the second table.
        while (QuestRecord* q = g_questTables[t].findNext(level, key, m_job, position, npcName, numericNpc)) {
            const int at = static_cast<int>(position) - 1;  // findNext leaves the position past its find
            if (isQuestDone(t, at)) continue;
            if (table) *table = t;
            if (index) *index = at;
            return q;
        }
    }
    return nullptr;
}

int CHero::questMatches(const char* name, uint16_t number, int16_t numericName, int* slot) {
    for (int i = 0; i < kQuestSlots; ++i) {
        const QuestRecord* q = getQuestRecord(i);
        const int stage = scriptStage(getQuestSlot(i));
        // The stage is tested before the scripts are searched, since a step past them gives -1.
        // The lowest matching slot wins, and slot is left unwritten when nothing matches.
        if (q && stage >= 0 && QuestScriptTable::hasNpc(*q, name, stage, number, numericName)) {
            if (slot) *slot = i;
            return 1;
        }
    }
    return 0;
}

int CHero::questMatchesTarget(const char* name, uint16_t number, int16_t numericName) {
    for (int i = 0; i < kQuestSlots; ++i) {
        const QuestRecord* q = getQuestRecord(i);
        const int stage = scriptStage(getQuestSlot(i));
        if (q && stage >= 0 && QuestScriptTable::hasMonster(*q, name, stage, number, numericName)) return 1;
    }
    return 0;
}

int CHero::questNamesTarget(const char* name, uint16_t id) {
    for (int i = 0; i < kQuestSlots; ++i) {
        const QuestRecord* q = getQuestRecord(i);
        if (!q) continue;
        // 0xffff is a record without a numeric giver, which no id names.
        if (id != kNoNumericNpc && id == q->u16(kQuestTargetIdAt)) return 1;
        if (name && compareTextNoCase(name, q->npcName()) == 0) return 1;
        const int stage = scriptStage(getQuestSlot(i));
        // Just this test needs a valid stage, as it indexes the scripts with it.
        if (stage >= 0 && stepNamesTarget(q->scripts[stage], m_mapNumber, name, id)) return 1;
    }
    return 0;
}

void CHero::setChapterProgress(uint16_t chapter, uint16_t step) {
    m_chapterProgress[0] = chapter;
    m_chapterProgress[1] = step;
    // The chapter table names no default step, so a step of 0 stays 0.
}

uint16_t numericNpcName(const char* name) {
    // An empty name would otherwise pass the loop and come out as number 0.
    if (!name[0]) return kNoNumericNpc;
    uint32_t value = 0;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9') return kNoNumericNpc;
        value = value * 10 + static_cast<uint32_t>(*c - '0');
        // "1203" gives 1203, while "65535" and larger numbers give kNoNumericNpc. Testing after
        // each digit also keeps value below 65535 before the next multiplication, so a long name
        // cannot overflow it.
        if (value >= kNoNumericNpc) return kNoNumericNpc;
    }
    return static_cast<uint16_t>(value);
}

int npcQuestMarkAction(const cACTOR& npc) {
    if (!npc.m_szName[0] || npc.m_wKind == kNpcKindNoQuestMark) return -1;
    const char* name = npc.m_szName;
    const uint16_t numeric = numericNpcName(name);
    // The matching tests take a signed number with -1 for none, so 40000 is passed as -25536 with
    // its 16 bits unchanged.
    const int16_t numericName = numeric == kNoNumericNpc ? int16_t{-1} : static_cast<int16_t>(numeric);
    // The first test that holds decides: an NPC that offers a new quest shows that mark even if an
    // active quest also concerns it. The null outputs say that the table and index are not wanted.
    if (s_hero.findAvailableQuest(name, numeric, npc.m_wMapNpcSlot, nullptr, nullptr)) return kQuestMarkOffered;
    if (s_hero.questMatches(name, s_hero.m_mapNumber, numericName)) return kQuestMarkStep;
    if (s_hero.questMatchesTarget(name, s_hero.m_mapNumber, numericName)) return kQuestMarkTarget;
    if (s_hero.questNamesTarget(name, numeric)) return kQuestMarkNamed;
    return -1;
}
