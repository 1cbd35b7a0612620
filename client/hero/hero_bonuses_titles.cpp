// The title step of the recompute and the owned-title questions: each owned title's
// bonuses at its active level, and the kind-14 (insight) figures.
#include <algorithm>

#include "client/data/job_table.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/title_manager.h"
#include "client/state/hero.h"

namespace {

void addWord(int16_t& word, int64_t n) { word = static_cast<int16_t>(std::clamp<int64_t>(word + n, INT16_MIN, INT16_MAX)); }
// Title values set 16-bit hero fields: held to the field rather than wrapped.
uint16_t toField(int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xffff)); }

constexpr int kTitleMapMode = 2;
constexpr int kInsightKind = 14;

// The first bonus entry of a kind in a record; -1 when none.
int entryOfKind(const TitleRecord& record, int kind) {
    for (int e = 0; e < kTitleBonusEntries; ++e)
        if (record.bonusKind(e) == kind) return e;
    return -1;
}

// The classes a kind-14 title of owned level k tells: more of them with every second level.
bool insightAllowsClass(int k, int cls) {
    switch (k) {
    case 1: case 2: return cls == 0;
    case 3: case 4: return cls == 0 || cls == 3;
    case 5: case 6: return cls == 0 || cls == 3 || cls == 4;
    case 7: case 8: return cls == 0 || cls == 2 || cls == 3 || cls == 4;
    case 9: case 10: return true;
    default: return false;
    }
}

}  // namespace

const TitleEntry* CHero::findTitle(int id) const {
    if (id < 0 || id >= kEmptyTitleEntry) return nullptr;
    for (const TitleEntry& t : m_titles)
        if (t.id == id) return &t;
    return nullptr;
}

int CHero::getTitleLevel(int id) const {
    const TitleEntry* t = findTitle(id);
    return t ? t->level : 0;
}

const TitleEntry* CHero::findTitleWithBonus(int kind) const {
    for (const TitleEntry& t : m_titles) {
        if (t.id == kEmptyTitleEntry) continue;
        const TitleRecord* r = s_titleManager.getTitle(t.id);
        if (r && r->hasBonus(kind)) return &t;
    }
    return nullptr;
}

int CHero::titleHeroValue(int titleId) {
    const int h = titleId == 2 ? static_cast<int>(std::min<uint32_t>(m_level, INT32_MAX)) : getLevel(0);
    return h < 601 && rebirthCount() ? 600 : h;
}

void CHero::applyTitles() {
    // The words only this step writes start again from nothing, so that a lost title, one
    // that stops applying or the previous character's leaves no shop row or cut behind.
    m_shopRows = m_titleValue8 = m_titleMoveValue = 0;
    m_titleHpRestore = m_titleHpRestoreValue = 0;
    m_shopPriceCut = m_titleValue22 = m_resistPenaltyCut = 0;
    m_regenPercent = 100;
    for (const TitleEntry& t : m_titles)
        if (t.id != kEmptyTitleEntry) applyTitle(t);
}

void CHero::applyTitle(const TitleEntry& entry) {
    const TitleRecord* r = s_titleManager.getTitle(entry.id);
    if (!r || !r->servesJob(m_job)) return;
    const int n = r->activeLevel(entry.level, titleHeroValue(entry.id));
    if (n == 0) return;
    for (int e = 0; e < kTitleBonusEntries; ++e) {
        const int kind = r->bonusKind(e);
        if (kind == kNoTitleBonus) continue;
        int32_t w[kTitleValues];
        r->levelValues(e, n, w);
        switch (kind) {
            case 0: addWord(m_modSkillLevel.permanent, std::min(w[0], getMasteredTierSum(m_job))); break;
            case 1: m_bagSize = toField(w[0]); break;
            case 4: m_shopRows = toField(w[0]); break;
            case 8: m_titleValue8 = toField(w[0]); break;
            case 9: m_titleMoveValue = toField(w[0]); break;
            case 11:
                m_titleHpRestore = toField(std::min<int64_t>(int64_t{getMaxHP()} / 100 * w[0] / 100, w[1]) * 100);
                m_titleHpRestoreValue = toField(w[2]);
                break;
            case 12:
                if ((s_field.mapFlags & 0xf) == kTitleMapMode) addWord(m_modBonus[1].permanent, w[0]);
                break;
            case 13: m_regenPercent = toField(int64_t{w[0]} + 100); break;
            case 15: m_shopPriceCut = toField(w[0]); break;
            case 17:
                for (StatModifier& b : m_modBonus3) addWord(b.permanent, w[0]);
                break;
            case 21: m_resistPenaltyCut = toField(w[0]); break;
            case 22: m_titleValue22 = toField(w[0]); break;
            case 23: {
                constexpr int kStatOfValue[7] = {kGrowStrength, kGrowAgility,  kGrowKnowledge, kGrowWisdom,
                                                 kGrowCharisma, kGrowLuck, kGrowHealth};
                for (int i = 0; i < 7; ++i) addWord(m_modStats[kStatOfValue[i]].permanent, w[i]);
                m_hpBase = static_cast<int32_t>(std::clamp<int64_t>(m_hpBase + int64_t{w[7]} * 100, INT32_MIN, INT32_MAX));
                m_mpBase = static_cast<int32_t>(std::clamp<int64_t>(m_mpBase + int64_t{w[8]} * 100, INT32_MIN, INT32_MAX));
                break;
            }
            case 24:
                for (int i = 0; i < 6; ++i) addWord(m_modResist[i].permanent, w[i]);
                break;
            default: break;
        }
    }
}

int CHero::getInsightInfo(int* amount, int* flags, int* value) {
    const TitleEntry* t = findTitleWithBonus(kInsightKind);
    if (!t) return 0;
    const TitleRecord* r = s_titleManager.getTitle(t->id);
    int32_t w[kTitleValues];
    r->levelValues(entryOfKind(*r, kInsightKind), t->level, w);
    constexpr int kFlagsByLevel[11] = {0, 1, 1, 9, 9, 25, 25, 29, 29, 31, 31};
    *amount = static_cast<int>(int64_t{w[0]} * getLevel(0) / 100);
    *value = w[1];
    *flags = t->level <= 10 ? kFlagsByLevel[t->level] : 0;
    return 1;
}

void CHero::getInsight(const cACTOR& actor, int* level, int* cls, int* value) {
    *level = *cls = *value = -1;
    if (actor.m_wKind != 2) return;
    const TitleEntry* t = findTitleWithBonus(kInsightKind);
    if (!t) return;
    const TitleRecord* r = s_titleManager.getTitle(t->id);
    int32_t w[kTitleValues];
    r->levelValues(entryOfKind(*r, kInsightKind), t->level, w);
    if (int64_t{w[0]} * getLevel(0) / 100 >= actor.m_wLevel) *level = actor.m_wLevel;
    // The creature's type record is its unit kind's entry: the discerner icon is its first
    // word, the category its second.
    const uint16_t kind = actor.m_wJobEntry;
    if (kind >= kJob2TableSize || g_job2Table.entries[kind].ownKind != kind) return;
    const Job2Entry& type = g_job2Table.entries[kind];
    if (w[1] >= type.discernerIcon) *value = type.discernerIcon;
    if (insightAllowsClass(t->level, type.category)) *cls = type.category;
}
