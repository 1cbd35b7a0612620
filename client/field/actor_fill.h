#pragma once
// The rules every fill of an actor from a server record shares: how hit points, looks,
// sizes, jobs and flags are taken, and how a record's position is applied without
// snapping back a unit that is walking.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "client/field/actor.h"
#include "client/net/messages/actor_records.h"

// 200 pixels, isometric: a walking unit closer than this to its record's position keeps
// walking.
constexpr int32_t kRecordSnapDistanceSq = 40000;
// Hit points of the second family's records when the record leaves them open: 255.00.
constexpr int32_t kUnknownHitPoints = 25500;
constexpr uint32_t kNoCorpseFlag = 0x20;  // cACTOR::m_dwFlags: keeps no corpse

// whole x part / scale in 64 bits; a part above the scale may exceed the whole, and a result
// beyond the i32 range stops at its edge instead of wrapping.
int32_t shareOf(int32_t whole, uint32_t part, uint32_t scale);

bool isLocalPlayer(const cACTOR& a);

// Creature and short records: the job as sent; 100 and above name a job-table entry whose
// body number becomes the job. A number past the table keeps itself (no body), and the
// appearance check then refuses it.
void takeRecordJob(cACTOR& a, uint16_t job);
// Both percentages, halved while the field is drawn at half size.
void takeSize(cACTOR& a, uint32_t percent);
// The flag bits a record carries replace those of its mask.
void takeRecordFlags(cACTOR& a, uint32_t flags, uint32_t mask);
// Copied bounded and cut on a character boundary, always terminated.
void takeName(cACTOR& a, const char* name);
// The end of every full fill: motion, state 0, record valid.
void enterActiveState(cACTOR& a);

// The place rule (the record gives hit points above 0): a walking unit keeps walking unless
// it is 200 pixels or more away; a standing one stands on the record's position.
void placeFromRecord(cACTOR& a, int x, int y);
// A standing unit that also takes the record's direction (short records).
void placeFromRecordFacing(cACTOR& a, int x, int y, int direction);
// Placement asked for by the handler: on the position, standing, facing the direction.
void placeAt(cACTOR& a, int x, int y, int direction);
// The second family: smooth (the place rule) or placement.
void placeFromUpdate(cACTOR& a, int x, int y, int direction, int smooth, bool facingWhenSmooth);
// A frozen unit (status bit 0x200000 of word 0) stands frozen on its position.
void applyFrozenState(cACTOR& a, int x, int y, int direction);
// The pose value is pose + 1, 0 for none; with a pose the stand action is set again.
void takeRidePose(cACTOR& a, uint16_t poseValue);

// The fields the two character records share, position and hit points apart.
template <class Record>
void takeCharacterFields(cACTOR& a, const Record& r);

// The fields the two creature records share, position, level and hit points apart.
template <class Record>
void takeCreatureFields(cACTOR& a, const Record& r);

// The fields the two short records share, position and name apart: a unit that does not
// fight stands at full health with no status.
template <class Record>
void takeShortFields(cACTOR& a, const Record& r);

// Both character records name the same fields; the compact one leaves out hit points,
// level, guild and name.
void takeCharacterLook(cACTOR& a, uint16_t code0, uint16_t effect, uint16_t code1, uint16_t code2, uint16_t grade);
void takeWobble(cACTOR& a, uint16_t kind);
void keepNameFlagRule(cACTOR& a);

template <class Record>
void takeCharacterFields(cACTOR& a, const Record& r) {
    a.m_wId = r.id;
    a.m_wSide = r.side;
    a.m_wDisguised = r.creatureGuise;
    a.m_wKind = 0;
    if (a.m_wDisguised && !isLocalPlayer(a)) {
        a.m_wSide = 1;
        a.m_wKind = 2;
    }
    a.m_wJob = a.m_wJobEntry = r.job;
    std::copy(std::begin(r.statusWords), std::end(r.statusWords), a.m_dwStatus);
    takeCharacterLook(a, r.weaponLook, r.wornValue, r.secondLook, r.thirdLook, r.wornSmallValue);
    takeSize(a, uint32_t{r.scale} * 10);
    a.m_wDisplayGrade = r.privilege;
    a.m_wMount = r.mount;
    a.m_wAuraKind = r.auraKind;
    a.m_wTitleIcon = r.titleIcon;
    takeRecordFlags(a, r.flags, kCharacterRecordFlagMask);
    keepNameFlagRule(a);
    takeWobble(a, r.wobbleKind);
    a.setMiniPets(r.badgeLeft, r.badgeRight);
}

template <class Record>
void takeCreatureFields(cACTOR& a, const Record& r) {
    a.m_wId = r.id;
    a.m_wKind = 2;
    a.m_wAuraKind = 0;
    a.m_wDisplayGrade = 0;
    a.m_wSide = r.side;
    a.m_wSummonLike = r.isSummon;
    a.m_wRidden = r.ridden;
    takeRecordJob(a, r.jobAsSent);
    takeSize(a, r.scale);
    takeRecordFlags(a, r.flags, kCreatureRecordFlagMask);
    std::copy(std::begin(r.statusWords), std::end(r.statusWords), a.m_dwStatus);
}

template <class Record>
void takeShortFields(cACTOR& a, const Record& r) {
    a.m_wId = r.id;
    a.m_wKind = r.kind;
    a.m_wSide = r.side;
    takeSize(a, r.scale);
    takeRecordJob(a, r.jobAsSent);
    // The "keeps no corpse" flag (0x20) a creature record left goes with the record's own two.
    a.m_dwFlags &= ~kNoCorpseFlag;
    takeRecordFlags(a, r.flags, kShortRecordFlagMask);
    a.m_iMaxHP = 100;
    a.setHP(100);
    for (uint32_t& word : a.m_dwStatus) word = 0;
    a.m_wAuraKind = 0;
    a.m_wDisplayGrade = 0;
    enterActiveState(a);
}
