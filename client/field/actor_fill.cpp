// Actors filled from the server's single records (characters, creatures, units that do not
// fight) and from placeholders, with the rules every fill shares.
// The fills that start sprites (mini-pets, the transformation sprite) live in
// actor_fill_sprites.cpp.
#include "client/field/actor_fill.h"

#include <cstring>
#include <limits>

#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "engine/core/random.h"
#include "engine/core/text_log.h"
#include "engine/core/text_bytes.h"

namespace {

constexpr uint32_t kStatusFrozen = 0x200000;       // word 0
constexpr uint32_t kStatusWobble = 0x2;            // word 0: m_wSpinKind
constexpr uint32_t kStatusWobble2 = 0x2000000;     // word 0: m_wSpinKind2
constexpr uint32_t kFlagNameHidden = 0x4;
constexpr uint16_t kDisplayMarkLimit = 4000;
constexpr uint16_t kLookCodeNone = 15;      // slots 0 and 1
constexpr uint16_t kWeaponLookNone = 3;     // slot 2
constexpr uint16_t kLookEffectNone = 0xFF;

uint16_t lookItem(uint16_t code, uint16_t none, int job, uint16_t slot) {
    return code == none ? 0xffff : findItemTemplateByLook(code, job, slot);
}

}  // namespace

// ---- The shared rules ----

int32_t shareOf(int32_t whole, uint32_t part, uint32_t scale) {
    if (scale == 0) return 0;
    const int64_t v = static_cast<int64_t>(whole) * part / scale;
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

bool isLocalPlayer(const cACTOR& a) { return &a == s_pPlayerActor; }

void takeRecordJob(cACTOR& a, uint16_t job) {
    a.m_wJobEntry = job;
    a.m_wJob = job;
    if (job < kJob2IndexBase) return;
    if (job >= kJob2TableSize) {
        writeLog("actor %d: job %d lies past the job table", a.m_wId, job);
        return;
    }
    a.m_wJob = static_cast<uint16_t>(g_job2Table.entries[job].bodySprite);
}

void takeSize(cACTOR& a, uint32_t percent) {
    if (s_halfScaleView) percent /= 2;
    a.m_wWidthPct = a.m_wHeightPct = static_cast<uint16_t>(percent);
}

void takeRecordFlags(cACTOR& a, uint32_t flags, uint32_t mask) { a.m_dwFlags = (a.m_dwFlags & ~mask) | (flags & mask); }

void takeName(cACTOR& a, const char* name) {
    std::memset(a.m_szName, 0, sizeof a.m_szName);
    copyTextDbcs(a.m_szName, name, sizeof a.m_szName);
}

void enterActiveState(cACTOR& a) {
    a.computeMotion();
    a.m_wPrevState = a.m_wState;
    a.m_wState = kActorActive;
    a.m_wRecordValid = 1;
}

void placeFromRecord(cACTOR& a, int x, int y) {
    const bool walking = a.m_iAction != kActionStand && a.m_iFrameSpeed != 0;
    if (walking) {
        if (getIsoDistanceSq(a.m_iX, a.m_iY, x, y) >= kRecordSnapDistanceSq) a.setPosition(x, y);
        return;
    }
    a.setAction(kActionStand);
    a.setPosition(x, y);
}

void placeFromRecordFacing(cACTOR& a, int x, int y, int direction) {
    const bool walking = a.m_iAction != kActionStand && a.m_iFrameSpeed != 0;
    placeFromRecord(a, x, y);
    if (!walking) a.setDirection(direction, 0);
}

void placeAt(cACTOR& a, int x, int y, int direction) {
    a.setPosition(x, y);
    a.setAction(kActionStand);
    a.setDirection(direction, 0);
}

void placeFromUpdate(cACTOR& a, int x, int y, int direction, int smooth, bool facingWhenSmooth) {
    if (!smooth)
        placeAt(a, x, y, direction);
    else if (facingWhenSmooth)
        placeFromRecordFacing(a, x, y, direction);
    else
        placeFromRecord(a, x, y);
}

void applyFrozenState(cACTOR& a, int x, int y, int direction) {
    if (!(a.m_dwStatus[0] & kStatusFrozen)) return;
    a.setPosition(x, y);
    a.stopAction(1);
    a.startAction(x, y, kActionFrozen, 0xffff);
    a.setDirection(direction, 0);
}

void takeRidePose(cACTOR& a, uint16_t poseValue) {
    a.m_wRidePose = poseValue == 0 ? 0xffff : static_cast<uint16_t>(poseValue - 1);
    if (a.m_wRidePose != 0xffff) a.setAction(kActionStand);
}

void takeCharacterLook(cACTOR& a, uint16_t code0, uint16_t effect, uint16_t code1, uint16_t code2, uint16_t grade) {
    a.m_wLookItem0 = lookItem(code0, kLookCodeNone, a.m_wJob, 0);
    a.m_wLookEffect = effect == kLookEffectNone ? 0xffff : effect;
    a.m_wLookItem1 = lookItem(code1, kLookCodeNone, a.m_wJob, 1);
    a.m_wLookItem2 = lookItem(code2, kWeaponLookNone, a.m_wJob, 2);
    a.m_wLookGrade = grade;
}

void takeWobble(cACTOR& a, uint16_t kind) {
    const uint32_t s0 = a.m_dwStatus[0];
    if (s0 & kStatusWobble) a.m_wSpinKind = kind;
    if (s0 & kStatusWobble2) a.m_wSpinKind2 = kind;
    if (s0 & (kStatusWobble | kStatusWobble2)) {
        a.m_wSpinAngle = static_cast<uint16_t>(randomInt(360));
        a.m_wSpinDelay = 0;
    }
}

// The player's own name stays shown unless the server is of kind 3 or the player is an
// operator.
void keepNameFlagRule(cACTOR& a) {
    if (!isLocalPlayer(a) || !(a.m_dwFlags & kFlagNameHidden)) return;
    if (s_serverKind3 || s_hero.m_privilege >= 2) return;
    a.m_dwFlags &= ~kFlagNameHidden;
}

// ---- The first family ----

void cACTOR::fillFromCharacterRecord(const CharacterActorRecord& r) {
    takeCharacterFields(*this, r);
    m_wLevel = r.level;
    m_wDisplayMark = r.guildId > kDisplayMarkLimit ? 0xffff : r.guildId;
    m_iMaxHP = static_cast<int32_t>(r.maxHp) * 100;
    setHP(shareOf(m_iMaxHP, r.hpRatio, 255));
    m_iShield = static_cast<int32_t>(r.absorb) * 100;
    enterActiveState(*this);
    if (m_iHP <= 0) {
        die(1, 0);
        setPosition(r.x, r.y);
        // A corpse takes no ride pose, but a record that names none lets go of an old one.
        if (r.pose == 0) takeRidePose(*this, r.pose);
    } else {
        placeFromRecord(*this, r.x, r.y);
        applyFrozenState(*this, r.x, r.y, r.restDirection);
        takeRidePose(*this, r.pose);
    }
    takeName(*this, r.name);
    validateAppearance();
    m_wMapNpcSlot = 0xffff;
}

void cACTOR::fillFromCreatureRecord(const CreatureActorRecord& r) {
    // A dead unit the client never saw is not worth a slot.
    if (m_wId == kNoActor && r.hpRatio == 0) return;
    m_wLevel = r.level;
    m_wBodyVariant = r.ownerId;
    takeCreatureFields(*this, r);
    m_iMaxHP = static_cast<int32_t>(r.maxHp * 100);  // 24 bits x 100 stays inside i32
    setHP(shareOf(m_iMaxHP, r.hpRatio, 255));
    m_iShield = shareOf(m_iMaxHP, r.absorbShare, 1000);
    enterActiveState(*this);
    if (m_iHP <= 0) {
        // Only the kill message ends a living unit; a record just says it is down.
        if (!isDead()) return;
        setDirection(r.direction, 0);
        setPosition(r.x, r.y);
    } else {
        placeFromRecord(*this, r.x, r.y);
    }
    if (isSummonedKind()) {
        takeName(*this, m_wJobEntry < kJob2TableSize ? g_job2Table.entries[m_wJobEntry].name : "");
        if (r.appearFlag) {
            m_wBlink = 1;
            showSummonArrival();
        }
    } else {
        takeName(*this, r.name);
    }
    validateAppearance();
    m_wMapNpcSlot = r.mapNpcSlot;
}

void cACTOR::fillFromShortRecord(const ShortActorRecord& r) {
    takeShortFields(*this, r);
    placeFromRecordFacing(*this, r.x, r.y, r.restDirection);
    takeName(*this, r.name);
    validateAppearance();
}

void cACTOR::fillFromPlaceholder(const PlaceholderEntry& r) {
    if (m_wId != kNoActor) resetActor();
    std::memset(m_szName, 0, sizeof m_szName);
    m_wId = r.id;
    m_wSide = r.side;
    m_wMapNpcSlot = r.mapNpcSlot;
    m_iX = r.x;
    m_iY = r.y;
    m_iCellX = m_iX >> 6;
    m_iCellY = m_iY >> 5;
    m_wPrevState = m_wState;
    m_wState = kActorPlaceholder;
    // A unit that is there, with no removal countdown: its record, filled in place later,
    // lets it die at HP 0 rather than fade out.
    m_wVanishTimer = 0xffff;
}
