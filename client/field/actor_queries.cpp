// What the tick, the drawing, the skill effects and the HUD ask about an actor: body
// measures, names, whether it may be targeted by a skill, how it relates to the hero, and
// whether it is shown.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "client/data/job_table.h"
#include "client/data/language_table.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/net/net_services.h"
#include "client/state/hero.h"
#include "client/state/party_record.h"

namespace {

constexpr uint16_t kGroundHidden = 0x4000;
constexpr int kLevelLimitText = 1155;
constexpr int16_t kNoLimit = 0x7fff;

bool isOwnSide(const cACTOR& a) { return a.m_wSide == s_hero.m_side; }
bool isPlayer(const cACTOR& a) { return &a == s_pPlayerActor; }
bool keepsCorpse(const cACTOR& a) { return (a.m_dwFlags & 0x20) == 0; }
bool isNonFighter(const cACTOR& a) { return a.m_wKind == 1 || a.m_wKind > 2; }

bool isHeroCompanion(uint16_t id) { return s_hero.isCompanionActor(id) != 0; }
// kind -1: any kind.
bool isHeroSummon(uint16_t id, int kind) {
    return s_hero.isSummonActor(id, kind < 0 ? 0xffff : static_cast<uint16_t>(kind)) != 0;
}
bool isHeroOwnUnit(uint16_t id) { return s_hero.isOwnUnit(id) != 0; }
// The six level limits by the target's kind and job-table category, in the record's
// order: every target, category 1, category 3, category 4, category 2, category 0.
bool passesLevelLimits(const cACTOR& target, const SkillRecord& record, const SkillRef& skill) {
    // The limits are offsets from this sum. With bonus 0, hero level 20, skill level 3 and a limit
    // of 5, targets up to level 28 pass and level 29 fails.
    const int c = s_hero.getSkillLevelBonus(skill) + static_cast<int>(s_hero.m_level) + skill.level;
    const Job2Entry* job = target.m_wJobEntry < kJob2TableSize ? &g_job2Table.entries[target.m_wJobEntry] : nullptr;
    const bool creature = target.m_wKind == 2;
    // A creature whose job entry lies outside the table gets category -1 and matches no category
    // limit; the first limit still holds for it.
    const int category = job ? job->category : -1;
    const bool applies[6] = {
        true,
        target.m_wKind == 0 || (creature && category == 1),
        creature && category == 3,
        creature && category == 4,
        creature && category == 2,
        (creature && category == 0) || (target.m_dwStatus[4] & 0x2000000) != 0,
    };
    for (int i = 0; i < 6; ++i) {
        const int16_t limit = record.i16(266 + 2 * i);
        if (limit == kNoLimit || !applies[i]) continue;
        // The floor of 1 keeps level 1 targets open however low the sum falls: 23 with a limit of
        // -30 gives -7, which counts as 1.
        if (target.m_wLevel > std::max(1, c + limit)) return false;
    }
    return true;
}

}  // namespace

// Starts from the actor's place and adds the frame's offset, scaled by the width and height
// percentages; a negative action or direction means the current one. When there is no such frame,
// out keeps the plain position. An ox of 30 at 150 percent moves x by 45.
void cACTOR::getFramePoint(IntPoint* out, int action, int direction) {
    *out = {m_iX, m_iY};
    if (action < 0) action = m_iAction;
    if (direction < 0) direction = m_iDirection;
    const cANM_ACTION* a = getSetAction(getAnimationSet(), action);
    int ox = 0, oy = 0;
    if (!a || !a->offsetAt(direction, m_iFrame, &ox, &oy)) return;
    out->x += ox * m_wWidthPct / 100;
    out->y += oy * m_wHeightPct / 100;
}

int cACTOR::getRadius(int scaled) {
    const int r = getBodyRadius(getAnimationSet());
    return scaled ? r * m_wWidthPct / 100 : r;
}

const Job2Entry* cACTOR::getJobEntry() const {
    return m_wJobEntry < kJob2TableSize ? &g_job2Table.entries[m_wJobEntry] : nullptr;
}

const AreaRecord* cACTOR::getMapNpcRecord() const {
    if (m_wMapNpcSlot >= kMapNpcSlots) return nullptr;
    const AreaRecord& r = s_field.areas[m_wMapNpcSlot];
    // A negative id marks a slot without a record, so callers get null for it just as for a slot
    // out of range.
    return r.id < 0 ? nullptr : &r;
}

// The actor's own name wins, then the localized slot name, then the map record's; failing all
// three, the empty m_szName is returned.
const char* cACTOR::getDisplayName() const {
    if (m_szName[0] || m_wMapNpcSlot >= kMapNpcSlots) return m_szName;
    if (const char* localized = s_languageTable.getMapSlotName(m_wMapNpcSlot)) return localized;
    if (const AreaRecord* r = getMapNpcRecord()) return r->name;
    return m_szName;
}

// Doubling dy makes the range an ellipse half as high as it is wide. Reach 90 with radius 10 gives
// r 100: dx 60 with dy 40 passes at exactly 10000, dy 41 fails.
int cACTOR::isWithinReach(int x, int y, int reach) {
    const int64_t r = reach + getRadius(1);
    const int64_t dx = x - m_iX, dy2 = 2 * (static_cast<int64_t>(y) - m_iY);
    // Offsets past these bounds are not squared; r alone decides, and passes from 11586 up.
    if (dx < -32766 || dx > 32766 || dy2 < -32766 || dy2 > 32766) return r * r >= 0x7fffffe;
    return r * r >= dx * dx + dy2 * dy2;
}

// Tests the record's target mask bit by bit, and one matching bit is enough. The level limits come
// before the mask and are the only refusal that prints a message.
int cACTOR::canBeSkillTarget(const SkillRef* skill, int quiet) {
    if (!skill || skill->id >= kSkillCapacity) return 0;
    const SkillRecord* record = skill->getRecord();
    if (!record || record->id() == -1) return 0;
    if (isNonFighter(*this)) return 0;
    if (!passesLevelLimits(*this, *record, *skill)) {
        if (!quiet && s_netServices.printSystemMessage)
            s_netServices.printSystemMessage(netText(kLevelLimitText), 0xffff);
        return 0;
    }
    const uint32_t flags = record->u32(64);
    const bool own = isOwnSide(*this);
    const bool dead = isDead();
    if ((flags & 0x4) && own && dead) return 1;
    if ((flags & 0x400) && own && keepsCorpse(*this) && dead) return 1;
    // A dead own summon needs a zero m_wDeathStyle here. A living one is not accepted by this bit
    // and must match another further down.
    if ((flags & 0x40) && own && isSummonedKind()) {
        if (dead) return m_wDeathStyle ? 0 : 1;
    } else if (dead) {
        return 0;
    }
    // From here on the target is alive; either of these bits takes it whatever its side.
    if (flags & (0x8 | 0x10)) return 1;
    if ((flags & 0x100) && own && isHeroCompanion(m_wId)) return 1;
    if ((flags & 0x20) && isPlayer(*this)) return 1;
    if ((flags & 0x800) && own && isHeroSummon(m_wId, -1)) return 1;
    if ((flags & 0x1000) && own && isHeroSummon(m_wId, 0)) return 1;
    if ((flags & 0x200) && !own && keepsCorpse(*this)) return 1;
    if ((flags & 0x80) && !isPlayer(*this) && isPartyMember(m_wId, nullptr)) return 1;
    if ((flags & 0x2) && own) return 1;
    if ((flags & 0x1) && (!own || isOpenToOwnSideAttack())) return 1;
    return 0;
}

int cACTOR::isOpenToOwnSideAttack() const {
    // Looks at the player's actor, whichever actor is asked: while the player is transformed,
    // living fighters of the own side can match bit 0x1 in canBeSkillTarget.
    const bool transformedPlayer = s_pPlayerActor && s_pPlayerActor->m_wTransformSkill != 0xffff;
    return transformedPlayer || (m_transformAnim[4] & 1) ? 1 : 0;
}

// Writes index even when the answer is 0, so callers must test the return value before using it.
int isPartyMember(uint16_t id, int* index) {
    const PartyMember* m = findPartyMemberByActorId(id);
    const uint16_t member = m ? partySlotOf(*m) : kPartyNone;
    if (index) *index = member;
    return member != 0xffff ? 1 : 0;
}

int isPartyLeader(uint16_t id) {
    // Refusing 0xffff first keeps a hook that answers 0xffff from matching an actor with that id.
    return id != 0xffff && s_panelHooks.partyLeaderActor && s_panelHooks.partyLeaderActor() == id ? 1 : 0;
}

int cACTOR::isPartyLeaderWithFlag() const {
    constexpr uint32_t kLeaderFlag = 0x100000;
    return isPartyLeader(m_wId) && s_panelHooks.partyRules && (s_panelHooks.partyRules() & kLeaderFlag) ? 1 : 0;
}

int cACTOR::isOwnUnit() const { return isHeroOwnUnit(m_wId); }

int cACTOR::isHeroRelated() const {
    return isPlayer(*this) || isHeroCompanion(m_wId) || isHeroSummon(m_wId, -1) || isHeroOwnUnit(m_wId);
}

int cACTOR::isHovered() const { return s_hoveredActor == m_wId; }

int cACTOR::isHeroWithTarget() const { return isPlayer(*this) && s_hero.m_pendingTargetActor != 0xffff; }

int cACTOR::isHiddenFromPlayer() {
    // The hero with a pending target or status bit 0x400 gets 0 before any other test, hidden
    // ground included.
    if (isPlayer(*this) && (s_hero.m_pendingTargetActor != 0xffff || (m_dwStatus[0] & 0x400))) return 0;
    // Cells are 64 by 32 pixels, so (130, 70) lies in cell (2, 2). The shift takes -1 to -1, where
    // a division would give 0, so places left of or above the map fail the range test.
    const int cx = m_iX >> 6, cy = m_iY >> 5;
    if (cx >= 0 && cy >= 0 && cx < s_field.width && cy < s_field.height) {
        // Widened before multiplying, so the index cannot overflow an int ahead of the capacity
        // test.
        const long long cell = static_cast<long long>(cy) * s_field.width + cx;
        if (cell < kMapCellCapacity && (s_field.groundLayer[cell] & kGroundHidden)) return 1;
    }
    if (!s_battle.active) {
        if (isPlayer(*this) || isPartyMember(m_wId, nullptr)) return 1;
        if (isNonFighter(*this) || m_wDisplayGrade > 3 || s_hero.m_privilege > 1) return 1;
        if (isHeroCompanion(m_wId) || isHeroSummon(m_wId, -1)) return 1;
        if (isHovered() || isOwnUnit()) return 1;
    } else {
        if (isOwnSide(*this) || isHovered()) return 1;
        if (isOwnUnit()) return 1;
        if (isDead()) return 1;
        if (!isCloaked() && !isTranslucent()) return 1;
    }
    // Reached by an unrelated fighter outside battle, or in battle by a living, unhovered actor of
    // the other side that is cloaked or translucent; the speech timer alone decides for them.
    return m_wSpeechTimer != 0;
}

// Applies the same relation, hover and cloak tests as isHiddenFromPlayer, without its
// pending-target, ground and speech checks. The two lists are separate, so a relation added to one
// does not reach the other.
int cACTOR::isNameShown() {
    if (s_battle.active) {
        if (!isOwnSide(*this) && !isHovered() && !isOwnUnit() && !isDead() && (isCloaked() || isTranslucent()))
            return 0;
        return 1;
    }
    if (isPlayer(*this)) return 1;
    if (isPartyMember(m_wId, nullptr) || isNonFighter(*this) || m_wDisplayGrade > 3 || s_hero.m_privilege > 1)
        return 1;
    if (isHeroCompanion(m_wId) || isHeroSummon(m_wId, -1) || isHovered() || isOwnUnit()) return 1;
    return 0;
}

void cACTOR::setScriptedPose(uint16_t value) { m_wScriptedPose = value; }

int carriesPlayerIntoCombat(const cACTOR& actor) {
    // Matching the carried id is not enough; the carrier must also have flag 0x40 set.
    return s_pPlayerActor && actor.m_wCarried == s_pPlayerActor->m_wId && (actor.m_dwFlags & 0x40);
}
