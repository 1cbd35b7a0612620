// The server's hero rows applied to s_hero: level-up and experience, MP notices, the revival
// in place, the reset results, the timed server bonus and its offer, the weapon blocks, the
// packed parts and the event counters.
#include "client/hero/hero_rows.h"

#include <algorithm>
#include <cstdint>

#include "client/data/experience_table.h"
#include "client/data/skill_table.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/combat_effects.h"
#include "client/hero/hero.h"
#include "client/net/messages/hero_messages.h"
#include "client/net/net_services.h"
#include "client/state/message_box.h"
#include "engine/sound/sound_fx.h"

namespace {

constexpr uint32_t kWhite = 0xffffff;
constexpr uint32_t kGreen = 0x00ff00;
constexpr int kTextGain = 126;          // experience gained
constexpr int kTextSkillPoints = 167;   // skill points gained
constexpr int kTextKindGain = 336;      // experience of the second kind
constexpr int kTextRevived = 120;
constexpr int kTextWeaponBlock = 373;
constexpr int kTextBonusTime = 854;     // minutes, seconds, value
constexpr int kTextBonusExtended = 887;
constexpr int kTextBonusQuestion = 888; // minutes, seconds, price, gold
constexpr int kTextNoBonus = 889;
constexpr int kTextBonusTooDear = 890;  // minutes, seconds, price, gold
constexpr int kAnswerBuyBonus = 1050;
constexpr int kMpNoticeTexts[5] = {146, 441, 147, 148, 149};
// An HP ratio of 255 means full HP, so 51 stands for a fifth.
constexpr int kRatioScale = 255;

// The system message hook may be unset; the line is then dropped and the caller carries on.
void printLine(const char* line, uint32_t colour) {
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(line, colour);
}

// Text n formatted with up to three int arguments (conversions lists them).
void printText(uint32_t colour, int text, const char* conversions, int a, int b = 0, int c = 0) {
    char line[512];
    formatMessage(line, sizeof line, text, conversions, a, b, c);
    printLine(line, colour);
}

void print(int text, uint32_t colour) { printLine(netText(text), colour); }

// Differences and amounts are worked out in 64 bits and pinned to the int range here, so a huge
// value shows as the limit instead of wrapping to the wrong sign.
int clampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// Stores the server's new totals and prints what was gained as the difference from the old ones,
// so the old level, experience and points must be saved before the first assignment. The stats and
// points are taken over even when the level in the row equals the current one.
void CHero::applyLevelUp(const HeroLevelUp& m) {
    const uint32_t previousLevel = m_level;
    const uint32_t previousExp = m_exp;
    const uint32_t previousPoints = m_skillPoints;
    m_exp = m.exp;
    m_skillPoints = m.skillPoints;
    for (int i = 0; i < kBaseStatCount; ++i) {
        m_baseStats[i] = m.stats[i];
        // m_baseStats is kept in record order and m_modStats in growth order, so the index has to
        // be translated for the second copy. Both must receive the same value.
        m_modStats[kStatRecordToGrowth[i]].permanent = m.stats[i];
    }
    m_freeStatPoints = m.freePoints;
    if (m.skillPoints > previousPoints)
        printText(kGreen, kTextSkillPoints, "d", clampToInt(int64_t{m.skillPoints} - previousPoints));
    // Works for a step of exactly one level: the rest of the old level plus what already counts
    // toward the new one. With a table entry of 1000, 900 held before and 50 now, the line shows
    // 1000 - 900 + 50 = 150. A jump of several levels prints no experience line, because the
    // entries in between are not summed.
    if (m.exp > 0 && m.level == previousLevel + 1) {
        const int64_t gained = int64_t{experienceTableEntry(static_cast<int>(previousLevel))} - previousExp + m.exp;
        printText(kWhite, kTextGain, "d", clampToInt(gained));
    }
    // A row that repeats the current level stops here, so it does not refill HP and MP.
    if (m.level == previousLevel) return;
    setLevel(m.level);
    // The recompute stands between the new level and the refill, so that getMaxHP and getMaxMP are
    // asked only after the new level and stats are in.
    recomputeStats(1, 0, 1);
    setPlayerHp(getMaxHP());
    m_mp = getMaxMP();
    // Reads m_hp after the refill, so this has to stay below setPlayerHp.
    if (cACTOR* actor = s_pPlayerActor) actor->m_iMaxHP = m_hp;
}

// Takes the new totals and reports the change. The level in the row is only compared with m_level,
// never stored; applyLevelUp is what sets it.
void CHero::applyExperience(const HeroExperience& m) {
    const int64_t gained = int64_t{m.exp} - m_exp;
    const uint32_t previousPoints = m_skillPoints;
    m_exp = m.exp;
    m_skillPoints = m.skillPoints;
    // With a nonzero kind the line is printed even for a zero or negative change; ordinary
    // experience that stays equal or falls is stored silently.
    if (m.kind) printText(kWhite, kTextKindGain, "d", clampToInt(gained));
    else if (gained > 0) printText(kWhite, kTextGain, "d", clampToInt(gained));
    if (m.skillPoints > previousPoints) {
        if (s_pPlayerActor) s_pPlayerActor->showSkillLevelUp();
        printText(kGreen, kTextSkillPoints, "d", static_cast<int>(m.skillPoints - previousPoints));
    }
    // A level gained: an active pet cheers.
    if (m_level < m.level) playMiniPetSound(13, chooseSpeakingMiniPet(), 0);
}

// Kind 0 restores HP and MP from the row, kind 1 only reports the revival and leaves both alone,
// and other kinds do nothing. In both cases the actor is warped to the position it already has.
void CHero::applyRevival(const HeroRevival& m) {
    cACTOR* actor = s_pPlayerActor;
    if (m.kind == 0) {
        const int64_t ratio = std::min<int>(m.hpRatio, kRatioScale);
        // The ratio is capped at 255, so HP cannot pass the maximum, and the product is taken in
        // 64 bits before the division. A maximum of 1000 with ratio 51 gives 1000 * 51 / 255 =
        // 200.
        setPlayerHp(static_cast<int32_t>(int64_t{getMaxHP()} * ratio / kRatioScale));
        m_mp = int32_t{m.mp} * 100;
        if (actor) actor->warpTo(actor->m_iX, actor->m_iY, m.action);
    } else if (m.kind == 1) {
        print(kTextRevived, kWhite);
        if (actor) actor->warpTo(actor->m_iX, actor->m_iY, 0);
    }
}

void CHero::applyMpNotice(const HeroMpNotice& m) {
    // The row carries whole points while m_mp counts hundredths: 25 becomes 2500. MP is stored
    // before the code is checked, so a row with an unknown code still updates it.
    m_mp = int32_t{m.mp} * 100;
    if (m.code < 1 || m.code > 5 || !s_pPlayerActor) return;
    // Codes start at 1 and the table at 0: code 2 reads entry 1, text 441.
    s_pPlayerActor->showNotice(netText(kMpNoticeTexts[m.code - 1]));
}

void CHero::applySkillMp(const HeroSkillMp& m) {
    m_mp = int32_t{m.mp} * 100;
    addMP(0);
    if (s_pPlayerActor) s_pPlayerActor->stopAction(0);
    // A skill id without a record just plays no sound; the MP and the stopped action stand.
    if (const SkillRecord* record = SkillRef{m.skill, 0}.getRecord()) s_soundFx.PlayKind1(record->b + kSkillSoundBlock);
}

// Zero seconds ends the bonus, and its value is forced to 0 with it so that the recompute no
// longer finds one. The time line needs both announce and time left: 125 seconds print as 2 and 5.
// The extension line depends on its own flag alone.
void CHero::applyTimedBonus(const HeroTimedBonus& m) {
    m_bonusTime = m.seconds;
    m_bonusValue = m.seconds ? m.value : 0;
    recomputeStats(1, 0, 1);
    if (m.announce && m.seconds) printText(kWhite, kTextBonusTime, "ddd", m.seconds / 60, m.seconds % 60, int{m.value});
    if (m.extended) print(kTextBonusExtended, kGreen);
}

// Even codes reset skills and odd ones stats; 2 and 3 also mark the bought levels as spent. Any
// other code changes nothing.
void CHero::applyResetResult(int subCode) {
    switch (subCode) {
    case 0:
    case 2: resetSkills(); break;
    case 1:
    case 3: resetStats(); break;
    default: return;
    }
    if (subCode < 2) return;
    // The bought HP and MP levels count as spent; the maxima they raised fall, so HP is
    // held to the new maximum at once.
    m_upgradesSpent = (m_upgradesSpent & ~0xffu) | ((m_upgradeLevels >> 8) & 0xffu);
    // The reset recomputed before m_upgradesSpent changed, so a second pass is needed for the new
    // value to count.
    recomputeStats(1, 0, 1);
}

// Only a running bonus can be offered more time. This shows a box and charges nothing; gold and
// bonus stay as they are.
void CHero::offerBonus(const HeroBonusOffer& m) {
    if (m_bonusTime == 0) {
        print(kTextNoBonus, kGreen);
        return;
    }
    char text[512];
    const int minutes = m.seconds / 60, seconds = m.seconds % 60;
    const int price = clampToInt(m.price), gold = clampToInt(m_gold);
    // Compares the raw amounts. The clamped ints are for display, and two amounts above the int
    // limit would look equal.
    if (m_gold < m.price) {
        formatMessage(text, sizeof text, kTextBonusTooDear, "dddd", minutes, seconds, price, gold);
        openNoticeBox("", text, -1);
        return;
    }
    formatMessage(text, sizeof text, kTextBonusQuestion, "dddd", minutes, seconds, price, gold);
    // The first button buys, the second only closes.
    openQuestionBox("", text, kAnswerBuyBonus);
}

// Splits the value into fields of 3, 5 and 5 bits and puts each at bit 10 of its own word, leaving
// the other bits of the word alone. 0x0B4D gives 5, 9 and 11; bits 13 to 15 of the value are
// ignored.
void CHero::applyPackedParts(uint16_t value) {
    auto put = [](uint16_t& word, uint32_t bits, uint16_t mask) {
        word = static_cast<uint16_t>((word & ~(mask << 10)) | ((bits & mask) << 10));
    };
    put(m_packedParts[0], value, 0x7);
    put(m_packedParts[1], value >> 3, 0x1f);
    put(m_packedParts[2], value >> 8, 0x1f);
}

// The array parameter is really a pointer, so the caller must supply three readable values.
void CHero::setEventCounters(const uint16_t counters[3]) { std::copy(counters, counters + 3, m_eventCounters); }

void CHero::clearEventCounters() {
    std::fill(std::begin(m_eventCounters), std::end(m_eventCounters), uint16_t{0});
    recomputeStats(1, 0, 1);
}

// The kind sits in bits 17 to 19 of m_packedFlags and is cut to three bits, so 9 would be stored
// as 1. The neighbouring flags are kept.
void CHero::setEventKind(int kind) {
    m_packedFlags = (m_packedFlags & ~(7u << 17)) | ((static_cast<uint32_t>(kind) & 7u) << 17);
    // Kinds 1-6 would print text 1971 with values from a table the data does not have, so
    // the kind is only stored.
}

void CHero::endEvent() {
    const int kind = eventKind();
    // Without a running event of kind 1 to 6 the counters and the event word stay untouched, so a
    // repeated end does nothing.
    if (kind < 1 || kind > 6) return;
    // No line 1971 here either: its values come from the same missing table.
    setEventKind(0);
    std::fill(std::begin(m_eventCounters), std::end(m_eventCounters), uint16_t{0});
    m_eventWord = 0;
}

// The bits are inverted against the row: value 0 sets the bit and any other value clears it. Sub
// codes other than 0 and 17 change no bit, yet still refresh the weapon look.
void CHero::applyWeaponBlock(const HeroWeaponBlock& m) {
    auto setBit = [this](uint32_t bit, int on) { m_pendingFlags = on ? (m_pendingFlags | bit) : (m_pendingFlags & ~bit); };
    if (m.subCode == 0) setBit(0x2, m.value == 0);
    else if (m.subCode == 17) setBit(0x4, m.value == 0);
    if (m.value) print(kTextWeaponBlock, kGreen);
    updateWeaponLook();
}

// The lambdas capture nothing and reach s_hero only when a message arrives, so installing them
// reads no hero state.
void installHeroMessageLinks() {
    HeroMessageLinks& l = s_netServices.hero;
    l.levelUp = [](const HeroLevelUp& m) { s_hero.applyLevelUp(m); };
    l.experience = [](const HeroExperience& m) { s_hero.applyExperience(m); };
    l.revival = [](const HeroRevival& m) { s_hero.applyRevival(m); };
    l.mpNotice = [](const HeroMpNotice& m) { s_hero.applyMpNotice(m); };
    l.skillMp = [](const HeroSkillMp& m) { s_hero.applySkillMp(m); };
    l.skillLevel = [](const HeroSkillLevel& m) { s_hero.setSkillLevel(m.slot, m.level, m.skillPoints); };
    l.timedBonus = [](const HeroTimedBonus& m) { s_hero.applyTimedBonus(m); };
    l.reset = [](uint16_t subCode) { s_hero.applyResetResult(subCode); };
    l.bonusOffer = [](const HeroBonusOffer& m) { s_hero.offerBonus(m); };
    l.packedParts = [](uint16_t value) { s_hero.applyPackedParts(value); };
    l.setEventCounters = [](const uint16_t counters[3]) { s_hero.setEventCounters(counters); };
    l.clearEventCounters = [] { s_hero.clearEventCounters(); };
    l.eventKind = [](uint16_t kind) { s_hero.setEventKind(kind); };
    l.eventEnd = [] { s_hero.endEvent(); };
    l.weaponBlock = [](const HeroWeaponBlock& m) { s_hero.applyWeaponBlock(m); };
    l.speedMode = [](uint16_t word) { s_hero.applySpeedWord(word); };
    l.positionFix = [](const HeroPositionFix& m) { s_hero.applyPositionFix(m); };
}
