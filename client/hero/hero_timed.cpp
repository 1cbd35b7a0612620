// Timed states of the hero: the per-frame update, the per-second tick of every countdown,
// recovery, MP, heals and cleanses.
#include <algorithm>
#include <cstring>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/state/game_mode_state.h"
#include "client/state/in_game_seconds.h"
#include "engine/display/input_device.h"

namespace {

// The centre notice of a belt refill that is under way while the hero walks.
constexpr int kTextRefillWhileMoving = 200;

// The test for 0 keeps an idle counter from wrapping to 65535.
void countDown(uint16_t& t) {
    if (t) --t;
}
// 1 when the countdown reached 0 now.
int expires(uint16_t& t) {
    // An idle counter reports 0, so the clean-up tied to an expiry runs once, on the step from 1
    // to 0.
    if (!t) return 0;
    return --t == 0;
}
void countDownAll(uint16_t* t, int n) {
    for (int i = 0; i < n; ++i) countDown(t[i]);
}

// The sum arrives in 64 bits, so adding to a high HP or MP value cannot overflow before the limit
// is applied. There is no lower limit here.
int32_t capAt(int64_t v, int64_t maximum) { return static_cast<int32_t>(std::min(v, maximum)); }

// The pending heal grows by every heal the server sends; the sum is taken wide and held
// inside its field, so heals that pile up cannot wrap it to a negative value.
int32_t addPending(int32_t pending, int64_t amount) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{pending} + amount, INT32_MIN, INT32_MAX));
}

// The player actor's movement mode (its run bit): the carried items that spare the run's
// MP drain or let the hero recover as at rest do so while it is on.
int playerModeWord() { return s_pPlayerActor ? s_pPlayerActor->m_bRunMode : 0; }

}  // namespace

// Sets times and values to 0 directly instead of letting them run out, so the expiry steps in
// tickModifiers do not fire for them.
void CHero::clearStatusEffects() {
    m_attackGroup.clearAll();
    m_defenseGroup.clearAll();
    m_hpGroup.clearAll();
    m_mpGroup.clearAll();
    m_trapLevel.clear();
    m_lockLevel.clear();
    m_drainCutTimed.clear();
    for (TimedValue& v : m_skillCategoryBonus) v.clear();
    m_effectTimes[0] = m_effectTimes[1] = m_effectTime3 = 0;
    m_noMpCost = m_effectTime4 = 0;
    std::memset(m_statusTimes, 0, sizeof(m_statusTimes));
    std::memset(m_statusTimes2, 0, sizeof(m_statusTimes2));
    std::memset(m_statusTimes3, 0, sizeof(m_statusTimes3));
    m_statusTime4 = 0;
    setJoinU16(kItemEffectTimeAt, 0);
    m_timedValueTime = 0;
    m_defenseTime = 0;
    // Cleared by hand because tickModifiers drops it when m_defenseTime expires, and a time
    // already at 0 no longer expires.
    m_defensePercentTimed = 0;
    m_permitTime = m_statusTime5 = m_freeMp = m_tierBlockOn = m_skillBlockA = m_statusTime5Last = 0;
    for (StatModifier* e : {&m_modRecovery, &m_modLevel, &m_modSkillLevel}) e->clearTimed();
    for (StatModifier& e : m_modStats) e.clearTimed();
    for (StatModifier& e : m_modBonus) e.clearTimed();
    for (StatModifier& e : m_modBonus3) e.clearTimed();
    for (StatModifier& e : m_modResist) e.clearTimed();
    m_modResistAll.clearTimed();
    m_statusTimes6[0] = m_statusTimes6[1] = 0;
    endTransformation();
}

// Moves the status countdowns by one second. Expiries that affect derived stats set a flag, so
// several ending together cost one recomputeStats call at the end.
void CHero::tickModifiers() {
    countDown(m_effectTimes[1]);
    countDown(m_effectTimes[0]);
    countDown(m_effectTime3);
    countDown(m_noMpCost);
    countDown(m_effectTime4);
    countDownAll(m_statusTimes, 10);
    countDownAll(m_statusTimes2, 2);
    countDownAll(m_statusTimes3, 9);
    countDown(m_statusTime4);
    for (uint16_t* t : {&m_permitTime, &m_statusTime5, &m_freeMp, &m_tierBlockOn, &m_skillBlockA, &m_statusTime5Last}) countDown(*t);
    countDown(m_statSwap);
    countDown(m_healCutActive);
    countDown(m_noStatPenalty);

    int recompute = 0;
    // The value lives as long as its time; code 272 sets both together.
    if (expires(m_defenseTime)) m_defensePercentTimed = 0;
    const int actorDead = s_pPlayerActor && s_pPlayerActor->isDead();
    // This time stands still while the player's actor is dead. The order of the tests matters, as
    // the decrement must not be reached when the time is already 0.
    if (!actorDead && m_bonusTime && --m_bonusTime == 0) {
        if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(netText(886), 0x00ff00);
        recompute = 1;
    }
    // The time lives inside the join data, so a copy is counted down and written back, also when
    // it has just reached 0.
    uint16_t itemTime = joinU16(kItemEffectTimeAt);
    if (expires(itemTime)) recompute = 1;
    setJoinU16(kItemEffectTimeAt, itemTime);
    // Dropping the sum lets the next status code 128 start again from 0.
    if (expires(m_timedValueTime)) m_timedValue = 0;
    if (expires(m_recomputeTimer)) recompute = 1;
    if (expires(m_recomputeTimer2)) recompute = 1;

    m_attackGroup.tick(1);
    m_defenseGroup.tick(1);
    m_hpGroup.tick(0);
    m_mpGroup.tick(0);

    m_modRecovery.tick();
    for (StatModifier& e : m_modBonus3) e.tick();
    m_lockLevel.tick();
    m_trapLevel.tick();

    // The level and six stats stop at the first that expires; the rest wait a second.
    StatModifier* const chain[] = {&m_modLevel, &m_modStats[kGrowStrength], &m_modStats[kGrowAgility], &m_modStats[kGrowHealth],
                                   &m_modStats[kGrowKnowledge], &m_modStats[kGrowWisdom], &m_modStats[kGrowCharisma]};
    // The order of the chain decides who goes first: if level and strength both have one second
    // left, the level ends now and strength on the next tick.
    for (StatModifier* e : chain) {
        if (e->tick()) {
            recompute = 1;
            break;
        }
    }

    // Luck stands outside the chain and its result is ignored, so its end neither holds back
    // another stat nor asks for a recompute.
    m_modStats[kGrowLuck].tick();
    m_modBonus[0].tick();
    m_modBonus[1].tick();
    m_modTimedBonusA.tick();
    m_modTimedBonusB.tick();
    for (int i = 2; i < 5; ++i) m_modBonus[i].tick();
    m_drainCutTimed.tick();
    for (StatModifier& e : m_modResist) e.tick();
    m_modResistAll.tick();
    m_modSkillLevel.tick();
    for (TimedValue& v : m_skillCategoryBonus) v.tick();
    for (StatModifier& e : m_modBoost) e.tick();
    m_modBoostPerLevel.tick();

    // Kind and value go with the time, so that no leftover bonus is found once it has ended.
    if (expires(m_mpBonusTime)) {
        m_mpBonusKind = 0;
        m_mpBonusValue = 0;
    }
    countDown(m_blockTime);
    countDownAll(m_statusTimes6, 2);
    if (expires(m_instantHealTime)) m_instantHealShare = 0;

    uint16_t transform = transformTime();
    // On expiry endTransformation takes over and the copy is not written back here; in the other
    // case the lowered time is stored.
    if (expires(transform))
        endTransformation();
    else
        setJoinU16(kTransformTimeAt, transform);

    if (recompute) recomputeStats(1, 0, 1);
}

// Called by update on frames where s_secondTick is set. The modifiers move first, then the
// counters that have no effect on stats.
void CHero::tickSecond() {
    tickModifiers();
    if (expires(m_hpMpPercentTime)) m_hpMpPercent = 0;
    for (uint16_t& t : m_timers) {
        if (t == 0xffff) continue;
        // These timers rest at 0xffff, not at 0. One set to 2 goes 1, 0, 0xffff, so it shows 0 for
        // one second before it is idle.
        t = t == 0 ? 0xffff : static_cast<uint16_t>(t - 1);
    }
    countDown(m_hitCounter);
    countDown(m_hitCounter2);
    countDown(m_joinWord);
    // Both 0 and 0xffff are resting values and are left as they are.
    if (m_leaveState != 0 && m_leaveState != 0xffff) --m_leaveState;
    // The boost pauses: join flags bits 27 (200 %) and 28 (400 %).
    if (!(s_joinResult.flags & (1u << 27))) countDown(m_boost200Seconds);
    if (!(s_joinResult.flags & (1u << 28))) countDown(m_boost400Seconds);
    uint16_t joinCountdown = joinU16(kJoinCountdownAt);
    countDown(joinCountdown);
    setJoinU16(kJoinCountdownAt, joinCountdown);
    countDownAll(m_groupCooldowns, kGroupCooldowns);
    countDownAll(m_useCooldowns, kUseCooldowns);
    ++s_inGameSeconds;
    // The scene's field markers take their once-a-second step here too, so on this frame they
    // move and age twice.
    if (s_netServices.stepFieldMarkers) s_netServices.stepFieldMarkers();
}

void CHero::clearDependentState() {
    // The status effects end with the actor; no other counter of the hero is known to.
    clearStatusEffects();
}

// The frame step. It refreshes the nearby box and the actor's level and HP, runs the second tick,
// and on one frame in four does recovery and then the MP drain of running. The early returns near
// the end each skip that drain for a different reason.
void CHero::update() {
    ageNewItemMarks();
    if (m_actionLock) --m_actionLock;
    // The approach is armed while no button is held; the press on a map object finds it armed.
    if (!s_leftDown && !s_rightDown) m_stateBits = static_cast<uint16_t>(m_stateBits | kHeroApproachArmed);
    cACTOR* actor = s_pPlayerActor;
    // Without an actor the second tick below is not reached either, so the countdowns stand still.
    if (!actor) return;
    // At half scale the same screen shows twice the map, and the box grows with it.
    const int scale = s_imageScale > 0 ? s_imageScale : 100;
    // Half sizes in map pixels: 600 by 400 at scale 100, 1200 by 800 at scale 50.
    const int halfW = 60000 / scale, halfH = 40000 / scale;
    const int bounds[2] = {s_field.pixelWidth, s_field.pixelHeight};
    const int centre[2] = {actor->m_iX, actor->m_iY};
    const int half[2] = {halfW, halfH};
    for (int axis = 0; axis < 2; ++axis) {
        int lo = centre[axis] - half[axis], hi = centre[axis] + half[axis];
        // At a map edge the box is shifted, not cut, so it keeps its size: centre 200 with half
        // 600 gives -400 to 800, which becomes 0 to 1200. The far edge works the same way in the
        // other direction.
        if (lo < 0) {
            hi -= lo;
            lo = 0;
        } else if (hi > bounds[axis]) {
            lo -= hi - bounds[axis];
            hi = bounds[axis];
        }
        // The box is stored as left, top, right, bottom, so the upper bound of an axis sits two
        // places after its lower one.
        m_nearbyBox[axis] = lo;
        m_nearbyBox[axis + 2] = hi;
    }
    actor->m_wLevel = static_cast<uint16_t>(getLevel(0));
    actor->m_iMaxHP = getMaxHP();
    // The test of the maximum guards the division, and the product is taken in 64 bits because HP
    // times 100 may not fit an int.
    if (s_panelHooks.setPartyMemberHp && getMaxHP() > 0)
        s_panelHooks.setPartyMemberHp(actor->m_wId, static_cast<int>(int64_t{m_hp} * 100 / getMaxHP()));
    if (m_controlledUnit != 0xffff) {
        const cACTOR* unit = getLiveActor(m_controlledUnit);
        // 0xffff stands for no unit; a unit that is gone or dead is let go here.
        if (!unit || unit->isDead()) m_controlledUnit = 0xffff;
    }
    // Has to stay above the one-in-four frame test below, or seconds that fall on the other frames
    // would be lost.
    if (s_secondTick) tickSecond();
    // The flag waits until the hero moves and is cleared before the notice, so one refill gives
    // one notice.
    if (m_moveFlag && (m_pendingFlags & 0x10)) {
        m_pendingFlags &= ~0x10u;
        actor->showNotice(netText(kTextRefillWhileMoving));
    }
    if ((s_frameCounter & 3) != 0) return;
    recover();
    // Free MP stops the drain but leaves MP as it is, while m_noMpCost also fills it up. spendMP
    // keeps the same order.
    if (m_freeMp) return;
    if (m_noMpCost) {
        m_mp = getMaxMP();
        return;
    }
    // The delay set by addMP is counted in these four-frame steps, so 160 lasts 640 frames.
    if (m_mpDrainDelay) {
        --m_mpDrainDelay;
        return;
    }
    if (playerModeWord() && (m_stateBits & 1)) return;
    // The floor is held in hundreds of MP. Below it, in walking mode or standing still, running
    // costs nothing.
    if (m_mp < int32_t{m_mpDrainFloor} * 100 || !m_userData.runMode() || !m_moveFlag) return;
    const int cut = modMpDrainCut().value() + m_drainCutTimed.value + getPassiveSkillValue(0, 1) / 100;
    // The percentage of the drain that remains, at least 10: a cut of 30 leaves 70, a cut of 95
    // leaves 10. A negative cut raises it above 100.
    const int k = cut > 89 ? 10 : std::max(10, 100 - cut);
    // With k 100 and charisma 100 the bracket is 45 + 500 = 545, and 54500 / 1600 takes 34 MP. A
    // cut of 30 lowers that to 23.
    const int64_t drained = int64_t{m_mp} - int64_t{k} * (int64_t{getCharisma(0, 0)} * 45 / 100 + 500) / 1600;
    m_mp = static_cast<int32_t>(std::max<int64_t>(int64_t{m_mpDrainFloor} * 100, drained));
}

// Four sources heal in turn: the pending restore, regeneration, rest and the pending heal. Each
// starts from m_hp as the one before left it and is held at the maximum.
void CHero::recover() {
    const int64_t maximum = getMaxHP();
    cACTOR* actor = s_pPlayerActor;
    if (m_pendingHpRestore) {
        // Takes no more than the missing HP. The rest stays pending for a later step instead of
        // being lost.
        const int64_t r = std::min<int64_t>(m_pendingHpRestore, maximum - m_hp);
        if (r > 0) {
            m_pendingHpRestore -= static_cast<int32_t>(r);
            setPlayerHp(m_hp + static_cast<int32_t>(r));
        }
    }
    const int regen = m_modRecovery.value();
    // The added 1 lets a small value heal too: 1 to 63 give 1 HP a step, 640 gives 11.
    if (regen && m_hp < maximum) setPlayerHp(capAt(int64_t{m_hp} + regen / 64 + 1, maximum));
    const int rests = actor && (actor->m_iAction == 7 || (playerModeWord() && (m_stateBits & 2)));
    if (rests) {
        // The division by 16 comes first and truncates. Health 60 gives 160 / 16 = 10, and a
        // combined percentage of 150 makes that 15.
        setPlayerHp(capAt(int64_t{m_hp} + (int64_t{getHealth(0, 0)} + 100) / 16 * (kRestRecovery + m_regenPercent) / 100,
                          maximum));
    }
    if (m_pendingHeal >= 1) {
        // Pays the pending heal out in portions that grow with health: health 110 and an option
        // byte of 0 give 160 * 100 * 20 / 1600 = 200 a step.
        int64_t g = std::min<int64_t>(m_pendingHeal, (int64_t{getHealth(0, 0)} + 50) * (m_optionBytes2[7] + 100) * 20 / 1600);
        m_pendingHeal -= static_cast<int32_t>(g);
        // The cut comes after the full portion has left the pending heal, so the difference is
        // lost: of 200 with a cut of 30 percent, 140 reach the hero.
        if (m_healCutActive) g -= g * m_healCutPercent / 100;
        setPlayerHp(capAt(int64_t{m_hp} + g, maximum));
    }
}

void CHero::addMP(int amount) {
    if (s_pPlayerActor && (s_pPlayerActor->m_dwStatus[0] & (1u << 28))) return;
    int64_t n = amount;
    // The flat bonus joins before the percentage, so it is raised as well: 100 with a bonus of 20
    // and an option byte of 10 gives 120 + 12 = 132.
    if (m_mpBonusTime && m_mpBonusKind == 3) n += m_mpBonusValue;
    m_mp = capAt(int64_t{m_mp} + n + n * m_optionBytes[7] / 100, getMaxMP());
    // Gaining MP holds off the running drain: charisma 50 gives 32 + 96 = 128 steps of update.
    m_mpDrainDelay = static_cast<uint16_t>(getCharisma(0, 0) * 64 / 100 + 96);
}

void CHero::spendMP(int cost) {
    if (m_freeMp) return;
    const int maximum = getMaxMP();
    if (m_noMpCost) {
        m_mp = maximum;
        return;
    }
    // The limit matters for a negative cost, which adds MP but not past the maximum.
    m_mp = capAt(int64_t{m_mp} - cost, maximum);
}

// Adds to the pending heal, which recover pays out step by step. The result says whether a
// positive heal met a hero below full HP; the amount is queued either way.
int CHero::queueHeal(int amount) {
    const int below = amount >= 1 && m_hp < getMaxHP();
    m_pendingHeal = addPending(m_pendingHeal, amount);
    return below;
}

// Cleanses first as the skill's record says, then heals in one of three ways: all at once, split
// between now and pending, or all pending. Without a record the cleanse bits count as 0.
int CHero::applyHeal(uint16_t skillId, int amount) {
    const SkillRef ref{skillId, 0};
    const SkillRecord* r = ref.getRecord();
    const uint16_t heal = r ? r->u16(258) : 0;
    // Bit 0x8 is in all three masks and so runs all three cleanses, while 0x1, 0x2 and 0x4 pick
    // one each.
    if (heal & 0x9) cleansePercent(100);
    if (heal & 0xa) clearNegativeStats();
    if (heal & 0xc) clearNegativeStates();
    // Comes before the heal, so that a dead hero is set to 1 HP first and the amount is added
    // afterwards.
    if (heal & 0x10) setHpToOneIfDead();
    const int64_t maximum = getMaxHP();
    const int below = amount > 0 && m_hp < maximum;
    if (r && (r->u32(1680) & (1u << 24))) {
        setPlayerHp(capAt(int64_t{m_hp} + amount, maximum));
    } else if (m_instantHealTime) {
        // The share is in ten-thousandths: 500 with a share of 3000 heals 150 now and leaves 350
        // pending. The minimum keeps a share above 10000 from healing more than the amount.
        const int64_t share = std::min<int64_t>(int64_t{amount} * m_instantHealShare / 10000, amount);
        setPlayerHp(capAt(int64_t{m_hp} + share, maximum));
        m_pendingHeal = addPending(m_pendingHeal, std::max<int64_t>(amount - share, 0));
    } else {
        m_pendingHeal = addPending(m_pendingHeal, amount);
    }
    return below;
}

void CHero::cleansePercent(int percent) {
    // Takes the percentage off each time left: 25 percent turns 40 into 30, and 100 percent ends
    // it. The part removed is rounded down, so 50 percent leaves a time of 1 unchanged.
    for (uint16_t& t : m_statusTimes) t = static_cast<uint16_t>(t - percent * t / 100);
}

// Drops penalties and leaves positive bonuses running, so a cleanse costs the hero no benefit.
void CHero::clearNegativeStats() {
    m_attackGroup.clearNegative();
    m_defenseGroup.clearNegative();
    for (StatModifier& e : m_modBonus)
        if (e.timed < 0) e.timed = 0;
    for (StatModifier& e : m_modResist)
        if (e.timed < 0) e.timed = 0;
    if (m_modResistAll.timed < 0) m_modResistAll.timed = 0;
    for (StatModifier& e : m_modStats)
        if (e.timed < 0) e.timed = 0;
}

void CHero::clearNegativeStates() {
    std::memset(m_statusTimes3, 0, sizeof(m_statusTimes3));
    m_statSwap = 0;
    // For the HP group the time goes together with the value; the level modifier below loses its
    // value alone.
    if (m_hpGroup.flatTimed < 0) m_hpGroup.flatTimed = m_hpGroup.flatTime = 0;
    if (m_hpGroup.percentTimed < 0) m_hpGroup.percentTimed = m_hpGroup.percentTime = 0;
    if (m_modLevel.timed < 0) m_modLevel.timed = 0;
}

void CHero::cleanseAll() {
    cleansePercent(100);
    clearNegativeStats();
    clearNegativeStates();
}

// The heal cut and the stat swap are set by unit events and status codes, but no sub-code or
// code is named for either, so nothing calls these; the stat swap comes with the join only.
void CHero::setHealCut(int active, int percent) {
    // A countdown as well as a switch: tickModifiers lowers it every second, and recover applies
    // the percentage while it is not 0.
    m_healCutActive = static_cast<uint16_t>(active);
    m_healCutPercent = static_cast<uint16_t>(percent);
}

void CHero::setRecomputeTimer(int value, int seconds) {
    // Timer and value are stored before the recompute, so it runs with both in place. When the
    // timer expires, tickModifiers recomputes again.
    m_recomputeTimer = static_cast<uint16_t>(seconds);
    m_recomputeValue = static_cast<uint16_t>(value);
    recomputeStats(1, 0, 1);
}

void CHero::setRecomputeTimer2(int seconds) {
    m_recomputeTimer2 = static_cast<uint16_t>(seconds);
    recomputeStats(1, 0, 1);
}

void CHero::setStatSwap(int seconds) { m_statSwap = static_cast<uint16_t>(seconds); }

void CHero::setHpToOneIfDead() {
    if (s_pPlayerActor && s_pPlayerActor->isDead()) setPlayerHp(1);
}

// ---- Option adders ----

void CHero::addOptionSum(int index, int n) {
    if (index < 0 || index >= 4) return;
    m_optionCounters.sums[index] = static_cast<uint8_t>(m_optionCounters.sums[index] + n);
}

void CHero::addOptionPair(int index, int n, int m) {
    if (index < 0 || index >= 5) return;
    uint16_t* p = m_optionCounters.pairs[index];
    // Each half is held at 255 on its own; the range pairs below work the same way with a limit of
    // 20000.
    p[0] = static_cast<uint16_t>(std::min(p[0] + n, 255));
    p[1] = static_cast<uint16_t>(std::min(p[1] + m, 255));
}

void CHero::addOptionRangePair(int index, int n, int m) {
    if (index < 0 || index >= 5) return;
    uint16_t* p = m_optionCounters.rangePairs[index];
    p[0] = static_cast<uint16_t>(std::min(p[0] + n, 20000));
    p[1] = static_cast<uint16_t>(std::min(p[1] + m, 20000));
}

void CHero::addOptionPairBytes(int n, int m, int k) {
    m_optionCounters.pairBytes[0] = static_cast<uint8_t>(m_optionCounters.pairBytes[0] + n);
    m_optionCounters.pairBytes[1] = static_cast<uint8_t>(m_optionCounters.pairBytes[1] + m);
    // Keeps the smallest k given, with 0 meaning that none is set yet: 5, then 3, then 8 leaves 3.
    if (m_optionCounters.pairMinimum == 0 || k < m_optionCounters.pairMinimum)
        m_optionCounters.pairMinimum = static_cast<uint16_t>(k);
}

void CHero::addOptionChance(int index, int n, int m) {
    if (index < 0 || index >= 13) return;
    uint8_t& chance = m_optionCounters.chances[index];
    // The first four chances share one level word, so setting one of them replaces the level for
    // all four.
    uint16_t& level = m_optionCounters.chanceLevels[index < 4 ? 0 : index];
    // Chances do not add up: the higher one wins, and on a tie the higher level. With 30 at level
    // 2 stored, 30 at level 5 replaces it, while 20 at level 9 is ignored.
    if (n > chance || (n == chance && level < m)) {
        chance = static_cast<uint8_t>(std::min(n, 255));
        level = static_cast<uint16_t>(m);
    }
    if (chance > 200) chance = 200;
}

int CHero::splitPerHit(int value, const SkillRecord& record) const {
    // No message gives the client the server's per-hit option, so it is off and a value is
    // never split.
    return value;
}
