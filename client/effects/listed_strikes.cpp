// Strikes on targets the hit message listed: the release strike (17) on up to three records,
// the dash from target to target (19) and the pulled actor walked through its list (49). The
// lists come from the server, so every count is held to what m_data can hold, and every id
// goes through the actor table's live test; a vanished actor is asked for again.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/effects/effect_math.h"
#include "client/effects/effect_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/strike_series.h"
#include "client/field/actor.h"
#include "client/field/combat_amounts.h"
#include "client/field/actor_manager.h"
#include "client/field/iso_geometry.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"

namespace {

constexpr uint8_t kReleaseFrame = 0x2;
constexpr uint16_t kDashMotion = 4;
constexpr uint16_t kPullMotion = 5;
constexpr int kDashReachExtra = 100;

// The actor of a listed id, or null; a free or removed actor is asked for again.
cACTOR* listedActor(uint16_t id) {
    // An id beyond the table yields null without a request, since only ids below kActorCount are
    // looked up or asked for.
    if (id >= kActorCount) return nullptr;
    cACTOR* a = getLiveActor(id);
    if (!a) s_actorManager.queueActorRequest(id);
    return a;
}

// The amounts go through toHundredths before they enter the pending hit. The last argument decides
// whether this hit sounds, so a caller with several hits at once can let one of them speak for
// all.
void hitWith(SkillEffect& e, cACTOR& target, int64_t first, int64_t second, uint32_t flags, int sound) {
    const HitEntry hit{toHundredths(first), toHundredths(second), flags, 0};
    applyPendingHit(e.m_owner, target, e.m_skill, hit, 0, 0, sound);
}

// ---- 17: release strike ----

int startRelease(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    // m_angle picks between two forms. Non-zero plays the cast toward the aim point, and
    // updateRelease ends it on its next call without any hit; zero plays the release layer on the
    // caster and waits for its frame.
    if (e.m_angle != 0) {
        castToward(e, e.m_targetX, e.m_targetY);
        return 0;
    }
    if (!e.m_record) return 0;
    const uint16_t action = recordWord(*e.m_record, SkillField::releaseAction);
    // Bits 8 to 12 of the cast flags are passed on as a number from 0 to 31: flags of 0x1300 give
    // 0x13, which is 19.
    bindActorAnimation(owner.m_releaseLayer, owner, action, static_cast<int32_t>((castFlags(*e.m_record) >> 8) & 0x1f));
    return 0;
}

int updateRelease(SkillEffect& e) {
    if (e.m_angle != 0 || !e.m_owner) return 1;
    if (!(e.m_owner->m_bReleaseFlags & kReleaseFrame)) return 0;
    // The count is cut to kReleaseRecords because readDataHit does no bounds check of its own.
    const int count = std::min<int>(e.m_param, kReleaseRecords);
    int landed = 0;
    for (int i = 0; i < count; ++i) {
        const DataHit r = readDataHit(e, i);
        cACTOR* target = listedActor(r.id);
        if (!target) continue;
        // All records land in the same update, so only record 0 asks for the hit sound. If its
        // actor is gone, the remaining hits are silent.
        hitWith(e, *target, r.first, r.second, r.flags, i == 0);
        if (r.flags & kHitLanded) ++landed;
    }
    // MP is given once however many records landed, and not at all when none carries kHitLanded.
    if (landed) giveHeroMpAlways(e);
    playSkillSound(e, 1);
    return 1;
}

// ---- 19: dash through targets ----

int dashCount(const SkillEffect& e) {
    return std::min<int>(e.dataWord(hit_record_words::dashCount), kDashRecords);
}

// The next record with a live actor within reach becomes the target and the caster dashes
// to it; 0 when the dash is over.
int dashToNext(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    const int count = dashCount(e);
    int index = e.dataWord(hit_record_words::dashIndex);
    cACTOR* next = nullptr;
    for (; index < count; ++index) {
        next = listedActor(readDataHit(e, index).id);
        if (next) break;
        e.m_target = nullptr;
    }
    // The index is stored before the checks below because updateDash reads the same record again
    // on arrival. Skipped records are passed for good: if records 0 and 1 have no live actor, 2 is
    // stored and they are not tried again.
    e.setDataWord(hit_record_words::dashIndex, static_cast<uint16_t>(index));
    if (!next) return 0;
    const double d = std::sqrt(static_cast<double>(getIsoDistanceSq(e.m_posX, e.m_posY, next->m_iX, next->m_iY)));
    // The distance is truncated and the limit itself is out of reach: with an effect value of 500
    // the limit is 600, so 599.9 still counts as 599 and dashes, while 600 ends the series. It is
    // measured from the effect's position, not from the caster's.
    if (static_cast<int64_t>(d) >= int64_t{e.m_skill.getEffectValue(nullptr, 0)} + kDashReachExtra) return 0;
    e.m_target = next;
    e.m_subFrame = 0;
    // The record's speed is in m_iWalkSpeed only while walkTo runs; the caster's own speed is put
    // back at once, so nothing has to be restored when the dash ends.
    const int32_t own = owner.m_iWalkSpeed;
    if (e.m_record) owner.m_iWalkSpeed = missileSpeed(*e.m_record);
    owner.walkTo(next->m_iX, next->m_iY, 1, 0, 1);
    owner.m_iWalkSpeed = own;
    playSkillSound(e, 1);
    // The dash carries the hero's actor off its walk; another caster's dash leaves it walking.
    if (ownerIsHero(e)) s_hero.m_moveFlag = 0;
    return 1;
}

int startDash(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    owner.m_wMoveKind = kDashMotion;
    e.setDataWord(hit_record_words::dashIndex, 0);
    // This target only gives the cast its direction. Word dashIndex stays 0, and dashToNext makes
    // the real choice in the first update.
    e.m_target = dashCount(e) > 0 ? listedActor(readDataHit(e, 0).id) : nullptr;
    if (e.m_target) castToward(e, e.m_target->m_iX, e.m_target->m_iY);
    else castToward(e, e.m_targetX, e.m_targetY);
    e.m_subFrame = kEffectWaiting;
    e.m_action = 0;
    e.m_frame = 0;
    if (e.m_record) takeActionFrames(e, areaSprite(*e.m_record), 0, 0);
    return 0;
}

int updateDash(SkillEffect& e) {
    if (!e.m_owner) return 1;
    cACTOR& owner = *e.m_owner;
    // The first update starts the first dash directly, without waiting for a launch frame.
    // dashToNext sets m_subFrame to 0, which takes the effect out of the waiting state, so later
    // calls skip this line.
    if (e.inCastPhase() && !dashToNext(e)) return 1;
    if (!owner.m_bMoving) {
        const int index = e.dataWord(hit_record_words::dashIndex);
        const DataHit r = readDataHit(e, index);
        // The caster has stopped, so the record chosen by dashToNext is due. Its actor is looked
        // up again because it may have vanished during the dash; then there is no hit, but the
        // series still moves on to the next record.
        if (cACTOR* target = listedActor(r.id)) hitWith(e, *target, r.first, r.second, r.flags, 1);
        e.setDataWord(hit_record_words::dashIndex, static_cast<uint16_t>(index + 1));
        if (!dashToNext(e)) return 1;
    }
    stepFrameFully(e, FrameEnd::wrap);
    return 0;
}

void drawDash(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return;
    drawEffectSprite(e, areaSprite(*e.m_record), e.m_owner->m_iX, e.m_owner->m_iY, 0, 0, e.m_owner->m_iDirection,
                     e.m_frame, worldScale());
}

// ---- 49: pulled actor ----

struct PullEntry {
    uint16_t id;
    int64_t first, second;
};

// Entries are packed without gaps: the id at byte 0, the first amount at 2 and the second at 10,
// 18 bytes in all. setUpPulledActor writes this same layout, so the two must change together.
PullEntry readPullEntry(const SkillEffect& e, int index) {
    const uint8_t* at = e.m_data + 2 * pull_words::firstEntry + index * kPullEntrySize;
    return {readU16LE(at), static_cast<int64_t>(readU64LE(at + 2)), static_cast<int64_t>(readU64LE(at + 10))};
}

// The pulled actor is kept by id and looked up at each use, because m_target moves on to the
// listed actors and the pulled one may vanish in the meantime.
cACTOR* pulledActor(const SkillEffect& e) { return getLiveActor(e.dataWord(pull_words::pulledActor)); }

// The next listed actor becomes the target and the pulled actor walks to it; 0 when no entry
// is left.
int walkOn(SkillEffect& e, cACTOR& pulled) {
    const int count = std::min<int>(e.dataWord(pull_words::entryCount), kPullEntries);
    for (int index = e.dataWord(pull_words::entryIndex); index < count; ++index) {
        // Stored for each entry tried, so that updatePull hits the actor this walk leads to. When
        // the list runs out the index is set to the count, which makes updatePull skip the hit.
        e.setDataWord(pull_words::entryIndex, static_cast<uint16_t>(index));
        cACTOR* next = listedActor(readPullEntry(e, index).id);
        if (!next) {
            e.m_target = nullptr;
            continue;
        }
        e.m_target = next;
        e.m_subFrame = 0;
        if (e.m_record) pulled.m_iWalkSpeed = missileSpeed(*e.m_record);
        pulled.walkTo(next->m_iX, next->m_iY, 1, 0, 1);
        playSkillSound(e, 1);
        pulled.setAfterimage(2, 12, 20, 1, 2);
        return 1;
    }
    e.setDataWord(pull_words::entryIndex, static_cast<uint16_t>(count));
    return 0;
}

int startPull(SkillEffect& e) {
    if (!e.m_target) return 1;
    e.setDataWord(pull_words::active, 0);
    e.setDataWord(pull_words::pulledActor, e.m_target->m_wId);
    // The speed has to fit a 16-bit data word, so it is clamped instead of wrapping: 70000 would
    // be kept as 65535. updatePull writes it back when the last walk is over.
    e.setDataWord(pull_words::savedSpeed, static_cast<uint16_t>(std::clamp(e.m_target->m_iWalkSpeed, 0, 0xffff)));
    castToward(e, e.m_target->m_iX, e.m_target->m_iY);
    return 0;
}

int updatePull(SkillEffect& e) {
    // Until setUpPulledActor has filled in the list, the effect stays alive and does nothing.
    if (!e.dataWord(pull_words::active)) return 0;
    cACTOR* pulled = pulledActor(e);
    if (!pulled) return 1;
    // Set again in each update, so the actor keeps the record's speed for the whole pull even if
    // something else changed it. The dash, in contrast, changes the speed for one call only.
    if (e.m_record) pulled->m_iWalkSpeed = missileSpeed(*e.m_record);
    if (pulled->m_bMoving) return 0;
    const int index = e.dataWord(pull_words::entryIndex);
    if (index < std::min<int>(e.dataWord(pull_words::entryCount), kPullEntries)) {
        const PullEntry entry = readPullEntry(e, index);
        // Pull entries carry no flags, so the landed flag is derived: amounts of 0 and 0 count as
        // a miss, and anything else as a hit.
        if (cACTOR* target = listedActor(entry.id))
            hitWith(e, *target, entry.first, entry.second, (entry.first || entry.second) ? int{kHitLanded} : 0, 1);
        e.setDataWord(pull_words::entryIndex, static_cast<uint16_t>(index + 1));
    }
    if (walkOn(e, *pulled)) return 0;
    pulled->m_iWalkSpeed = e.dataWord(pull_words::savedSpeed);
    return 1;
}

}  // namespace

// A record holds the id at byte 0, the two amounts at 8 and 16 and the flags at 24, all
// little-endian. The caller must keep the index within the records m_data can hold.
DataHit readDataHit(const SkillEffect& e, int index) {
    const uint8_t* at = e.m_data + index * kHitRecordSize;
    return {readU16LE(at), static_cast<int64_t>(readU64LE(at + 8)), static_cast<int64_t>(readU64LE(at + 16)),
            readU32LE(at + 24)};
}

// Needs startPull to have run first, since that stores the pulled actor's id. Without a live actor
// or without records nothing is changed and the pull stays inactive.
void setUpPulledActor(SkillEffect& e, const uint8_t* records, int n) {
    cACTOR* pulled = pulledActor(e);
    if (!pulled || !records) return;
    // A negative count becomes 0. The pull is then active with an empty list, and updatePull
    // restores the speed and ends it once the actor stands still.
    const int count = std::clamp(n, 0, kPullEntries);
    e.setDataWord(pull_words::entryIndex, 0);
    e.setDataWord(pull_words::entryCount, static_cast<uint16_t>(count));
    pulled->m_wMoveKind = kPullMotion;
    for (int i = 0; i < count; ++i) {
        const uint8_t* from = records + i * kHitRecordSize;
        uint8_t* to = e.m_data + 2 * pull_words::firstEntry + i * kPullEntrySize;
        // Repacks each hit record into the shorter pull entry: the id, then the amounts from bytes
        // 8 and 16. The record's flags are dropped.
        std::memcpy(to, from, 2);
        std::memcpy(to + 2, from + 8, 8);
        std::memcpy(to + 10, from + 16, 8);
    }
    e.setDataWord(pull_words::active, 1);
    walkOn(e, *pulled);
}

void installListedStrikeTypes() {
    // The release strike draws nothing of its own: the caster's layer plays it.
    SkillEffectType release;
    release.start = startRelease;
    release.update = updateRelease;
    registerSkillEffectType(17, release);

    SkillEffectType dash;
    dash.start = startDash;
    dash.update = updateDash;
    dash.draw = drawDash;
    registerSkillEffectType(19, dash);

    SkillEffectType pull;
    pull.start = startPull;
    pull.update = updatePull;
    registerSkillEffectType(49, pull);
}
