// Arbitrary bytes and counts handed to the effects that carry data: the multi-hit totals of
// the pulse and phantom set-ups, the hit records copied whole into a slot, target id lists of
// any length, hostile pending entries on the casters (amounts at the 64-bit edges, packed
// counts that add up to more than the hits), falling totals, and the record words these
// types read (counts, radii, delays, action numbers). Every family that is built plays
// itself; the casters' launch, end-of-action and clone flags are switched by the input
// between updates. ASan and UBSan watch every read of a slot's data; after every step the
// slot invariant must hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "client/data/skill_fields.h"
#include "client/data/skill_table.h"
#include "client/effects/area_effects.h"
#include "client/effects/cast_actions.h"
#include "client/effects/skill_effect.h"
#include "client/effects/skill_manager.h"
#include "client/effects/strike_series.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The types whose set-ups carry data, and the children they fire.
constexpr uint16_t kTypes[] = {17, 19, 20, 27, 33, 34, 35, 45, 49, 53, 91, 93, 40, 31, 23, 54};
constexpr int kSkills = static_cast<int>(std::size(kTypes));
constexpr uint16_t kFirstSkill = 600;
constexpr uint16_t kActors[] = {3, 4, 5, 6};
constexpr int kHitResultsRecords = 63;

constexpr SkillField kHostileFields[] = {
    SkillField::castAction,      SkillField::releaseAction, SkillField::castActionCount,
    SkillField::effectParams,    SkillField::delayValue,    SkillField::missileSprite,
    SkillField::missileSpeed,    SkillField::timedEffectKind, SkillField::timedEffectDuration,
    SkillField::noMpGain,        SkillField::areaSprite,    SkillField::hitInterval};

struct Reader {
    const uint8_t* p;
    size_t left;
    uint8_t byte() {
        if (!left) return 0;
        --left;
        return *p++;
    }
    uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
    uint64_t quad() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(byte()) << (8 * i);
        return v;
    }
};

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

cACTOR* actorOf(uint8_t b) { return b % 5 == 4 ? nullptr : &s_actors[kActors[b % 4]]; }

// An amount at an edge, or any value.
int64_t amountOf(Reader& in) {
    const uint8_t k = in.byte();
    switch (k % 6) {
    case 0: return 0;
    case 1: return INT64_MAX;
    case 2: return INT64_MIN;
    case 3: return static_cast<int64_t>(in.word()) * 100;
    default: return static_cast<int64_t>(in.quad());
    }
}

void fillEntries(Reader& in, cACTOR& a) {
    a.m_hitInfo.target = in.word();
    for (HitEntry& e : a.m_hitInfo.entries) {
        e.damage = amountOf(in);
        e.second = amountOf(in);
        e.flags = in.byte() & 1 ? 0xffffffffu : in.word() | static_cast<uint32_t>(in.byte()) << 16;
        e.extra = static_cast<uint32_t>(in.word()) << 16 | in.word();
    }
}

void step(Reader& in) {
    const uint8_t op = in.byte();
    const uint8_t a = in.byte(), b = in.byte();
    cACTOR* owner = actorOf(a);
    cACTOR* target = actorOf(a >> 3);
    const SkillRef skill{static_cast<uint16_t>(kFirstSkill + b % kSkills), static_cast<uint16_t>(1 + (b >> 5))};
    // Sixteen ids from the input, repeated, so every count below reads ids that are there: the
    // callers hand over as many ids as they name.
    uint16_t ids[256];
    for (int i = 0; i < 16; ++i) {
        const uint8_t k = in.byte();
        ids[i] = k < 200 ? kActors[k % 4] : static_cast<uint16_t>(k << 4 | k);
    }
    for (int i = 16; i < 256; ++i) ids[i] = ids[i % 16];
    // Counts from the outside, well past what a slot holds.
    const int count = static_cast<int>(in.byte()) - 8;
    EffectTargetList list;
    list.ids = ids;
    list.count = count;
    list.pulses = static_cast<int8_t>(in.byte());
    for (int& t : list.totals) t = static_cast<int8_t>(in.byte());
    // Room for a full list of 32-byte records; the data-carrying calls copy the first 100.
    uint8_t data[kHitResultsRecords * 32] = {};
    for (int i = 0; i < kSkillEffectDataSize; ++i) data[i] = in.byte();
    for (int i = kSkillEffectDataSize; i < static_cast<int>(sizeof data); ++i) data[i] = data[i % kSkillEffectDataSize];
    const int x = in.word() - 0x8000, y = in.word() - 0x8000;
    switch (op % 25) {
    case 0: s_skillManager.castSkill(owner, target, skill, static_cast<uint16_t>(x)); break;
    case 1: s_skillManager.createPulseEffect(owner, target, skill, static_cast<uint16_t>(x), list); break;
    case 2: s_skillManager.createPhantomStrike(owner, target, skill, static_cast<uint16_t>(x), list); break;
    case 3: s_skillManager.createEffectWithData(owner, skill, data, static_cast<uint16_t>(count)); break;
    case 4: s_skillManager.createEffectWithDataAtFeet(owner, skill, data, static_cast<uint16_t>(count)); break;
    case 5: s_skillManager.createEffectOnTargets(owner, target, skill, static_cast<uint16_t>(x), ids, count); break;
    case 6: s_skillManager.createEffectOnTargetsAtFeet(owner, target, skill, ids, count); break;
    case 7: s_skillManager.createEffectWithValues(owner, target, skill, static_cast<uint16_t>(x), b); break;
    case 8: s_skillManager.createFallingEffect(target, skill, static_cast<uint32_t>(x), static_cast<uint32_t>(y * 7919), static_cast<uint16_t>(count)); break;
    case 9: s_skillManager.createEffectAtPoint(owner, x, y, skill, static_cast<uint16_t>(count)); break;
    case 10:
        if (owner) fillEntries(in, *owner);
        break;
    case 11:
        // The caster's frame flags, as its animation would raise them.
        if (owner) {
            owner->m_bCueFrame = a & 1;
            owner->m_bHitFrame = (a >> 1) & 1;
            owner->m_bActionDone = (a >> 2) & 1;
            owner->m_trailAnim.flags = static_cast<uint16_t>(b);
            owner->m_trailGroupAnims[0].flags = static_cast<uint16_t>(b);
            owner->m_trailGroupAnims[0].frame = static_cast<uint16_t>(y);
            owner->m_bMoving = (a >> 3) & 1;
        }
        break;
    case 12:
    case 13:
    case 14: s_skillManager.updateAll(); break;
    case 15:
        fuzzinput::prepareDrawing();
        s_skillManager.drawAllUnder();
        s_skillManager.drawAll();
        break;
    case 16: s_skillManager.endEffectsForActor(kActors[a % 4]); break;
    case 17: s_skillManager.endEffectsForRemovedActor(kActors[a % 4]); break;
    case 18:
        // An actor dies, leaves its slot or comes back.
        if (cACTOR* who = actorOf(a)) {
            if (b & 1) who->m_wDeadTimer = static_cast<uint16_t>(b >> 1);
            if (b & 2) who->m_wState = b & 4 ? kActorPlaceholder : kActorActive;
        }
        break;
    case 19:
        // A channel's shot from the server, on whatever runs in the slot.
        if (SkillEffect* e = s_skillManager.liveEffect(b))
            fireChannelShot(*e, target, static_cast<int64_t>(x) << (a & 31), y, static_cast<uint32_t>(count));
        break;
    case 20:
        // A hit result's records for the pending list, of any count.
        if (SkillEffect* e = s_skillManager.liveEffect(b); e && e->m_type == 49) setUpPulledActor(*e, data, count / 4);
        break;
    case 21:
        // A chain's reached actors from the splash result, of any count.
        if (SkillEffect* e = s_skillManager.liveEffect(b); e && e->m_type == 53) activateSpriteChain(*e, ids, count);
        break;
    case 22:
    case 23: {
        // Keyed walls from the server: any skill, any line, on or off the small map.
        const int x0 = x >> 4, y0 = y >> 4, x1 = x0 + static_cast<int8_t>(a), y1 = y0 + static_cast<int8_t>(b);
        if (op % 25 == 22)
            s_skillManager.setKeyedEffect(skill.id, x0, y0, x1, y1);
        else
            s_skillManager.removeKeyedEffect(skill.id, x0, y0, x1, y1);
        break;
    }
    default: {
        const SkillField f = kHostileFields[(a & 15) % std::size(kHostileFields)];
        skillRecords()[kFirstSkill + b % kSkills].setField(f, static_cast<uint16_t>(x),
                                                           (a >> 4) % skillFieldPlace(f).words);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        installSkillEffectTypes();
        return true;
    }();
    (void)ready;
    if (size < 8) return 0;
    Reader in{data, size};
    resetTextLogs();
    resetSkillManager();
    resetActorTable();
    resetSkillTable();
    resetHero();
    resetField();
    setFieldSize(24, 24);
    for (uint16_t id : kActors) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wKind = 2;
        a.m_wWidthPct = a.m_wHeightPct = 100;
        a.m_iHP = a.m_iMaxHP = 1000000;
        a.setPosition(200 + 60 * id, 300 + 20 * id);
    }
    s_hero.m_actorIndex = kActors[in.byte() % 4];
    for (int i = 0; i < kSkills; ++i) {
        SkillRecord& r = skillRecords()[kFirstSkill + i];
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(kFirstSkill + i));
        writeU16LE(r.b + 4, kTypes[i]);
        r.setField(SkillField::castAction, 8);
        r.setField(SkillField::releaseAction, in.byte() & 1 ? 8 : 9);
        r.setField(SkillField::effectParams, in.word(), 1);
        r.setField(SkillField::castActionCount, static_cast<uint16_t>(static_cast<int8_t>(in.byte())));
    }
    for (int n = 0; n < 1000 && in.left; ++n) {
        step(in);
        checkInvariant();
    }
    resetSkillManager();
    return 0;
}
