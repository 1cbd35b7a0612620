// Hostile skill records and call scripts through the effect slots: skills of any effect type
// (the casts without an object, types without behaviour, numbers beyond the table), stand-in
// behaviours that refuse, finish, stop their owner or end other slots from inside a start or
// an update, the homing missiles' own behaviour over record fields turned hostile (speeds,
// sprites that name nothing, curve and trail values at their edges), and every creating
// call, removal, leave, interrupt, update and draw in any order. After every step the slot invariant must hold: every slot below the hint is live,
// and the count is the number of live slots.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "client/data/skill_fields.h"
#include "client/data/skill_table.h"
#include "client/effects/homing_missiles.h"
#include "client/effects/skill_effect.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

namespace {

constexpr int kSkills = 8;
constexpr uint16_t kFirstSkill = 400;
constexpr uint16_t kActors[] = {3, 4, 5};

// Per type: bit 0 start refuses, bit 1 update finishes, bit 2 a start ends the slot named by
// the next byte, bit 3 an update stops its owner's action, bit 4 an update ends the target's
// effects as if it left.
uint8_t s_behaviour[kSkillEffectTypeCount];
uint8_t s_victim;

void checkInvariant() {
    int live = 0;
    for (int i = 0; i < kSkillEffectSlots; ++i) {
        const SkillEffect& e = s_skillManager.m_effects[i];
        if (e.isLive()) {
            ++live;
            if (e.m_slot != i) std::abort();
        } else if (i < s_skillManager.m_freeHint) {
            std::abort();
        }
    }
    if (live != s_skillManager.m_liveCount) std::abort();
}

// The aura's set-up runs under the record's own type, which may be any number.
uint8_t behaviourOf(const SkillEffect& e) { return e.m_type < kSkillEffectTypeCount ? s_behaviour[e.m_type] : 0; }

int start(SkillEffect& e) {
    const uint8_t b = behaviourOf(e);
    if (b & 4) s_skillManager.removeEffect(s_victim);
    return b & 1;
}
int update(SkillEffect& e) {
    const uint8_t b = behaviourOf(e);
    if ((b & 8) && e.m_owner) e.m_owner->stopAction(1);
    if ((b & 16) && e.m_target) s_skillManager.endEffectsForActor(e.m_target->m_wId);
    return (b >> 1) & 1;
}
void draw(SkillEffect& e) { e.m_frame = static_cast<uint16_t>(e.m_frame + 1); }
int seriesStart(SkillEffect& e, int, int64_t amount) {
    e.m_hitInfo.damage = amount;
    return start(e);
}

void install() {
    for (int t = 2; t < kSkillEffectTypeCount; ++t) {
        // Some numbers stay without behaviour, as a type no family registers does.
        if (t % 7 == 3) continue;
        SkillEffectType type;
        type.start = start;
        type.update = update;
        type.draw = draw;
        type.drawUnder = draw;
        type.startSeriesHit = seriesStart;
        registerSkillEffectType(t, type);
    }
    // The families that are built play themselves.
    installHomingMissileTypes();
}

constexpr SkillField kHostileFields[] = {
    SkillField::missileSpeed, SkillField::missileSprite, SkillField::sparkSprite, SkillField::impactSprite,
    SkillField::trailSprite,  SkillField::trailMode,     SkillField::trailArgs,   SkillField::effectFlags,
    SkillField::sizeBase,     SkillField::effectParams,  SkillField::castAction,  SkillField::spriteScale,
    SkillField::areaSprite,   SkillField::animSpeedPercent};

struct Reader {
    const uint8_t* p;
    size_t left;
    uint8_t byte() {
        if (!left) return 0;
        --left;
        return *p++;
    }
    uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
};

cACTOR* actorOf(uint8_t b) { return b % 4 == 3 ? nullptr : &s_actors[kActors[b % 4]]; }

void step(Reader& in) {
    const uint8_t op = in.byte();
    const uint8_t a = in.byte(), b = in.byte();
    s_victim = in.byte();
    cACTOR* owner = actorOf(a);
    cACTOR* target = actorOf(a >> 2);
    const SkillRef skill{static_cast<uint16_t>(kFirstSkill + b % (kSkills + 1)), static_cast<uint16_t>(b >> 4)};
    const int x = in.word() - 0x8000, y = in.word() - 0x8000;
    static const uint16_t ids[] = {3, 4, 5, 0xffff, 2047, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    static uint8_t data[kSkillEffectDataSize];
    const HitEntry hit{static_cast<int64_t>(x) << 40, static_cast<int64_t>(y) << 40, kHitLanded, 0};
    EffectTargetList list;
    list.ids = ids;
    list.count = b % 16;
    switch (op % 32) {
    case 0: s_skillManager.castSkill(owner, target, skill, x); break;
    case 1: s_skillManager.createEffect(owner, target, skill, x); break;
    case 2: s_skillManager.createEffectAtPoint(owner, x, y, skill, x); break;
    case 3: s_skillManager.createPulseEffect(owner, target, skill, x, list); break;
    case 4: s_skillManager.createEffectOnTargets(owner, target, skill, x, ids, list.count); break;
    case 5: s_skillManager.createEffectWithData(owner, skill, data, x); break;
    case 6: s_skillManager.createEffectWithDataAtFeet(owner, skill, data, x); break;
    case 7: s_skillManager.createEffectOnTargetsAtFeet(owner, target, skill, ids, list.count); break;
    case 8: s_skillManager.createEffectWithValues(owner, target, skill, x, y); break;
    case 9: s_skillManager.createPhantomStrike(owner, target, skill, x, list); break;
    case 10: s_skillManager.createFreeHitEffect(x, y, y, x, skill); break;
    case 11: s_skillManager.createMarkerEffect(owner, x, y, skill); break;
    case 12: s_skillManager.createEffect23(owner, target, x, y, skill); break;
    case 13: s_skillManager.createChainShot(owner, target, x, y, skill, ids, list.count); break;
    case 14: s_skillManager.createEffect46(owner, x, y, skill); break;
    case 15: s_skillManager.createSelfAreaEffect(owner, skill, x, y); break;
    case 16: s_skillManager.createEffect39(owner, target, hit, skill.id, x); break;
    case 17: s_skillManager.createSelfEffect(owner, skill); break;
    case 18: s_skillManager.launchHitEffect(owner, target, x, y, (b & 1) ? &hit : nullptr, skill); break;
    case 19: s_skillManager.launchArcShot(owner, target, x, y, (b & 1) ? &hit : nullptr, skill); break;
    case 20:
        s_skillManager.createHitSeries(owner, target, hit.damage, b % 40 - 4, a, skill.id, static_cast<int16_t>(x));
        break;
    case 21: s_skillManager.createFallingEffect(target, skill, x, y, b); break;
    case 22: s_skillManager.createKeyedSlot(skill.id); break;
    case 23: s_skillManager.removeEffect(s_victim); break;
    case 24: s_skillManager.interruptEffect(s_victim); break;
    case 25: s_skillManager.endEffectsForActor(kActors[a % 3]); break;
    case 26: s_skillManager.endEffectsForRemovedActor(kActors[a % 3]); break;
    case 27: s_skillManager.updateAll(); break;
    case 28:
        s_skillManager.drawAllUnder();
        s_skillManager.drawAll();
        break;
    case 29:
        if (SkillEffect* e = s_skillManager.slot(s_victim)) e->m_subFrame = static_cast<uint16_t>(x);
        break;
    case 30: s_actors[kActors[a % 3]].m_wDeadTimer = b & 1; break;
    default:
        if (op == 255) {
            s_skillManager.clearAll();
            break;
        }
        // A record field turned hostile, also under effects already flying.
        const SkillField f = kHostileFields[(a & 15) % std::size(kHostileFields)];
        skillRecords()[kFirstSkill + b % kSkills].setField(f, static_cast<uint16_t>(x), (a >> 4) % skillFieldPlace(f).words);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        install();
        return true;
    }();
    (void)ready;
    if (size < kSkills + 4) return 0;
    Reader in{data, size};
    resetTextLogs();
    resetSkillManager();
    resetActorTable();
    resetSkillTable();
    for (uint16_t id : kActors) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wWidthPct = a.m_wHeightPct = 100;
        a.m_iHP = a.m_iMaxHP = 10000;
        a.setPosition(100 * id, 100 * id);
    }
    for (int i = 0; i < kSkills; ++i) {
        SkillRecord& r = skillRecords()[kFirstSkill + i];
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(kFirstSkill + i));
        writeU16LE(r.b + 4, static_cast<uint16_t>(in.byte() % 110));
        writeU16LE(r.b + 1760, in.word());  // the HP cost
    }
    for (int t = 0; t < kSkillEffectTypeCount; t += 4) {
        const uint8_t b = in.byte();
        for (int k = t; k < t + 4 && k < kSkillEffectTypeCount; ++k) s_behaviour[k] = static_cast<uint8_t>(b >> (k - t));
    }
    for (int n = 0; n < 4000 && in.left; ++n) {
        step(in);
        checkInvariant();
    }
    return 0;
}
