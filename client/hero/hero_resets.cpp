// The skill and stat resets from the job's default row, rebirth, stats and skills raised by
// an item, the questions asked against the default row, and the form switch.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/hero/quick_slots.h"
#include "client/hero/relay_senders.h"
#include "client/net/net_services.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero_tables.h"
#include "engine/core/file.h"
#include "engine/core/text_log.h"

namespace {

constexpr uint32_t kDefaultJobRowSize = 4084;
constexpr uint32_t kResetColour = 0xffb4b4;

// The default row of a job read into row; 0 when it cannot be read (logged).
int readDefaultJobRow(int job, CharacterRecord& row) {
    row.clearRecord();
    if (job < 0 || job >= kJobCount) {
        writeLog("default job: job %d has no row", job);
        return 0;
    }
    cFILE file;
    if (!file.Open(installFile("data/defaultJob.dat").c_str(), "rb")) {
        writeLog("default job: \"data/defaultJob.dat\" cannot be opened");
        return 0;
    }
    uint8_t bytes[kCharacterRecordSize];
    if (!file.Seek(static_cast<long>(job) * kDefaultJobRowSize, 0) || !file.Read(bytes, sizeof bytes, 1)) {
        writeLog("default job: the row of job %d cannot be read", job);
        return 0;
    }
    row.readRecord(bytes);
    return 1;
}

// The second forms of these pairs go back to their first form for a reset.
int isResetToFirstForm(int job) { return job == 3 || job == 5 || job == 13 || job == 15; }

void print(int text, uint32_t colour) {
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(netText(text), colour);
}

// The item that raised a skill or a stat loses one unit, from whichever inventory slot the
// server names: the bag and the extra bag alike.
void spendRaisingItem(CHero& hero, int itemSlot) {
    if (ItemInstance* item = hero.getItem(itemSlot, 1, 0)) item->reduceCount(1, 0);
}

}  // namespace

void CHero::resetSkills() {
    if (isResetToFirstForm(m_job)) --m_job;
    CharacterRecord row;
    if (!readDefaultJobRow(m_job, row)) return;
    m_skillPoints = static_cast<uint32_t>(computeSkillPointTotal());
    std::copy(std::begin(row.m_skills), std::end(row.m_skills), std::begin(m_skills));
    // Every selection the reset empties is told to the relay, as any other change is, so the
    // relay's copy laid back at the next login does not bring the old ones back.
    const auto clearSelection = [](uint16_t& value, uint16_t kind, int form) {
        if (value == 0xffff) return;
        value = 0xffff;
        sendRelaySlotChange(kind, static_cast<uint16_t>(form), 0xffff, 0xffff, 0xffff);
    };
    for (int f = 0; f < 2; ++f) {
        clearSelection(m_userData.m_wAbilitySub[f], kRelaySlotSub, f);
        clearSelection(m_userData.m_wAbilityRight[f], kRelaySlotRight, f);
        clearSelection(m_userData.m_wAbilitySupport[f], kRelaySlotSupport, f);
    }
    m_abilities[1] = m_abilities[2] = m_abilities[3] = 0xffff;
    for (int page = 0; page < kQuickSlotPages; ++page)
        for (int slot = 0; slot < kQuickSlotsPerPage; ++slot)
            for (int f = 0; f < 2; ++f) {
                if (m_userData.m_wQuickSlots[page][slot][f] == kNoQuickSlot) continue;
                storeQuickSlot(*this, quickSlotIndex(page, slot, f), kNoQuickSlot);
            }
    clearPinnedSkills();
    print(365, kResetColour);
    recomputeStats(1, 0, 1);
}

void CHero::resetStats() {
    if (isResetToFirstForm(m_job)) --m_job;
    CharacterRecord row;
    // An unreadable row would put zeros in place of the stats: the reset does nothing.
    if (!readDefaultJobRow(m_job, row)) return;
    m_freeStatPoints = static_cast<uint16_t>(rebirthBonus(rebirthCount()) + 5 * (m_upgradeLevels & 0xf));
    m_mp = row.m_mp;
    std::copy(std::begin(row.m_baseStats), std::end(row.m_baseStats), std::begin(m_baseStats));
    const int32_t* growth = growthRow(m_job);
    // Growth columns in growth order into the record-order stats.
    for (uint32_t level = 1; growth && level < m_level && level < static_cast<uint32_t>(kMaxLevel); ++level) {
        for (int c = 0; c < 7; ++c) m_baseStats[kStatGrowthToRecord[c]] = static_cast<int16_t>(m_baseStats[kStatGrowthToRecord[c]] + growth[c]);
        m_freeStatPoints = static_cast<uint16_t>(m_freeStatPoints + growth[7]);
    }
    recomputeStats(1, 0, 1);
    print(364, kResetColour);
}

void CHero::rebirth(int keepLevel) {
    const uint32_t count = ((m_statUpgrades >> 24) + 1) & 0xf;
    m_statUpgrades = (m_statUpgrades & ~(0xfu << 24)) | (count << 24);
    if (!keepLevel) {
        m_level = 1;
        m_exp = 0;
        resetSkills();
        resetStats();
        auto renew = [](ItemInstance& item) {
            const ItemTemplate* t = item.templateIndex() == 0xffff ? nullptr : getItemTemplate(item, 1);
            if (!t || t->kind() != 202) return;
            writeU32LE(item.b, 0);
            writeU16LE(item.b + 20, static_cast<uint16_t>((readU16LE(item.b + 20) & ~0x3feu) | 1u));
        };
        for (ItemInstance& item : m_bag) renew(item);
        for (int i = 0; i < usableExtraBagRowCount(); ++i) renew(m_extraBag[i]);
    }
    // The unit event that asks for the rebirth plays "rebirth.wav" and shows the rebirth
    // effect on the hero's actor.
}

void CHero::onSkillLevelSet(int itemSlot, int skillSlot, int level, uint32_t skillPoints) {
    spendRaisingItem(*this, itemSlot);
    if (skillSlot < 0 || skillSlot >= kHeroSkillSlots) return;
    // The unit event that sets the level prints texts 1857 and 167 with the skill's name.
    m_skills[skillSlot].level = static_cast<uint16_t>(level);
    m_skillPoints = skillPoints;
}

void CHero::onBaseStatSet(int itemSlot, int statIndex, int value, uint16_t freePoints) {
    spendRaisingItem(*this, itemSlot);
    if (statIndex >= 0 && statIndex < kBaseStatCount) m_baseStats[kStatEventToRecord[statIndex]] = static_cast<int16_t>(value);
    m_freeStatPoints = freePoints;
    // The unit event that sets the stat prints text 1858 with its name.
    recomputeStats(1, 0, 1);
}

int CHero::getStatExcess(int statIndex, int* current) {
    if (statIndex < 0 || statIndex > 6) return -1;
    const int job = isResetToFirstForm(m_job) ? m_job - 1 : m_job;
    CharacterRecord row;
    if (!readDefaultJobRow(job, row)) return 0;
    const int stat = kStatEventToRecord[statIndex];
    const int32_t* growth = growthRow(job);
    int64_t standard = row.m_baseStats[stat];
    if (m_level >= 2 && growth) standard += int64_t{m_level - 1} * growth[kStatRecordToGrowth[stat]];
    *current = m_baseStats[stat];
    return static_cast<int>(*current - standard);
}

int CHero::getSkillRefund(int skillSlot, int* minimumLevel) {
    if (skillSlot < 0 || skillSlot >= kHeroSkillSlots) return 0;
    const SkillRef skill = m_skills[skillSlot];
    if (!skill.getRecord()) return 0;
    const int job = isResetToFirstForm(m_job) ? m_job - 1 : m_job;
    CharacterRecord row;
    if (!readDefaultJobRow(job, row)) return 0;
    int minimum = row.m_skills[skillSlot].level;
    for (const SkillRef& learned : m_skills) {
        const SkillRecord* r = learned.getRecord();
        if (!r || learned.level == 0) continue;
        for (int k = 0; k < 5; ++k) {
            const int16_t id = r->i16(1308 + 4 * k);
            if (id == -1) break;
            if (static_cast<uint16_t>(id) == skill.id) minimum = std::max<int>(minimum, r->u16(1310 + 4 * k));
        }
    }
    *minimumLevel = minimum;
    int refund = 0;
    for (int level = minimum + 1; level <= skill.level; ++level) refund += SkillRef{skill.id, static_cast<uint16_t>(level - 1)}.getLevelUpCost();
    return refund;
}

void CHero::completeFormSwitch() {
    m_formSwitchTick = static_cast<uint32_t>(s_frameCounter);
    m_job = m_otherFormJob;
    m_controlledUnit = 0xffff;
    spendMP(m_switchMpCost);
    setLeftSkill();
    const int f = form();
    m_abilities[0] = m_userData.m_wAbilityLeft[f];
    m_abilities[1] = m_userData.m_wAbilitySub[f];
    m_abilities[2] = m_userData.m_wAbilityRight[f];
    m_abilities[3] = m_userData.m_wAbilitySupport[f];
    if (s_pPlayerActor) s_pPlayerActor->setHP(std::min(s_pPlayerActor->m_iHP, getMaxHP()));
    correctQuickSlotData();
    refreshLeftSkillRange();
    sendPinnedSkills();
    recomputeStats(1, 0, 1);
}

void CHero::refreshJobState(uint16_t job) {
    // The look change has already named the job the actor shows; it is the one the switch
    // completes to, whatever an older request left in m_otherFormJob. A pending switch's MP
    // cost is charged once.
    m_otherFormJob = job;
    completeFormSwitch();
    m_switchMpCost = 0;
}

void CHero::resetOneStat(int k) {
    if (k < 0 || k >= kBaseStatCount) return;
    if (isResetToFirstForm(m_job)) --m_job;
    CharacterRecord row;
    if (!readDefaultJobRow(m_job, row)) return;
    const int stat = kStatGrowthToRecord[k];
    int64_t value = row.m_baseStats[stat];
    const int32_t* growth = growthRow(m_job);
    for (uint32_t level = 2; growth && level <= m_level && level <= static_cast<uint32_t>(kMaxLevel); ++level) value += growth[k];
    const int16_t fresh = static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
    // The points the stat held beyond its default come back to be spent again.
    const int64_t freed = int64_t{m_freeStatPoints} + m_baseStats[stat] - fresh;
    m_freeStatPoints = static_cast<uint16_t>(std::clamp<int64_t>(freed, 0, UINT16_MAX));
    m_baseStats[stat] = fresh;
    recomputeStats(1, 0, 1);
    print(364, kResetColour);
}
