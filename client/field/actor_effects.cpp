// Every visible reaction of an actor to combat and progress: the sprites attached to it,
// damage numbers and status words, hit sounds, the dodge's sidestep, the barrier's flash,
// delayed hits and the level-up effects. The sprites and numbers are effects of the effect
// manager; the actor keeps their ids in m_wEffectIds.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/chest_list.h"
#include "client/field/actor_set.h"
#include "client/field/center_notice.h"
#include "client/field/combat_effects.h"
#include "client/field/effect_manager.h"
#include "client/field/field_geometry.h"
#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/field/iso_geometry.h"
#include "client/field/map_object_effects.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/skill_hit_sound.h"
#include "client/field/unit_event_effects.h"
#include "client/field/view_globals.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/random.h"
#include "engine/core/text_log.h"
#include "engine/sound/sound_fx.h"

// Turns combat and progress events into sprites, numbers, words and sounds on an actor. The spawn
// and show helpers pass the id they get from the effect manager to keepEffect, and from then on
// the actor must remove it, through updateEffects when it ends or releaseEffects for all at once;
// one timed skill effect lives apart in m_wExtraEffectId. Direct, split, delayed and own hits on
// actors all go through applyHit, which reads the entry's flags, shows the outcome and hands the
// total to takeDamage. Flash requests left in m_dwFlags are answered by showHitReactions, which
// the pending, plain and own hits call after applyHit.
int combatHeaderEffect(int slot) { return effectIndexSlot(s_effectSpriteTable.m_header, slot); }

namespace {

constexpr int kHighMapNumber = 900;
constexpr uint16_t kDodgeSkillType = 78;
constexpr int kBigNumber = 10;
constexpr int kObjectHitText = 618;
constexpr uint32_t kItemDropSpriteFlag = 0x2000;  // template flags

const SkillRecord* definedRecord(const SkillRef& skill) { return skill.getRecord(); }

bool ownSide(const cACTOR& a) { return a.m_wSide == s_hero.m_side; }

constexpr uint16_t kCombatSeconds = 10;
constexpr uint16_t kAnyKind = 0xffff;
constexpr int kSkillHitSpriteAt = 1584;
constexpr uint16_t kBarrierStun = 32;

// A live effect on the actor takes a plain attack as a barrier: the effect's skill shows its
// hit sprite two thirds up the effect's lift.
void showBarrierFlash(cACTOR& a) {
    // Every link can be missing: the slot may hold no live effect and the skill no record, and
    // then nothing is shown. Negative y is up, so a lift of 60 puts the sprite at y -40.
    const SkillEffect* effect = s_skillEffectHooks.liveEffect(a.m_wSkillSlot);
    const SkillRecord* r = effect ? definedRecord(SkillRef{s_skillEffectHooks.skillOf(*effect), 1}) : nullptr;
    if (!r) return;
    const int lift = s_skillEffectHooks.liftOf(a.m_wSkillSlot);
    a.spawnEffectAt(0, -lift * 2 / 3, r->u16(kSkillHitSpriteAt), a.m_iDirection, 0xffff, 0, 0);
}

// The hero's side of a fight: its actor, a companion or a summon of its own.
bool heroSideAttacker(const cACTOR& a) {
    return &a == s_pPlayerActor || s_hero.isCompanionActor(a.m_wId) || s_hero.isSummonActor(a.m_wId, kAnyKind);
}

void playSound(const char* name, int on) {
    if (on) s_soundFx.Play(name);
}

// Within one screen width of the player's actor; coordinates farther apart than the
// isometric range count as far.
bool nearPlayer(const cACTOR& a) {
    if (!s_pPlayerActor) return false;
    const int64_t dx = a.m_iX - s_pPlayerActor->m_iX, dy = a.m_iY - s_pPlayerActor->m_iY;
    // The range test comes before the squares, which are compared without a root: on a screen 800
    // wide, an offset of 480 by 640 gives 640000, exactly 800 squared, and still counts as near.
    if (dx < -32766 || dx > 32766 || dy < -32766 || dy > 32766) return false;
    return dx * dx + dy * dy <= static_cast<int64_t>(s_screenWidth) * s_screenWidth;
}

}  // namespace

// Amounts are kept in hundredths of what the player reads: 250 shows as 2. Zero stays 0, but any
// other amount below 200, negative ones included, shows as 1, so a small hit is never displayed as
// nothing.
int64_t shownHitAmount(int64_t amount) {
    if (amount != 0 && amount < 200) return 1;
    return amount / 100;
}

// ---- Effect slots and spawners ----

void cACTOR::getEffectAnchor(int anchor, IntPoint* out) {
    *out = {0, 0};
    // The result is an offset from the actor's own point, with negative y upwards. Anchor 1 and
    // any value without a case leave it at {0, 0}; for a height of 100, anchor 2 gives y -80 and
    // anchor 3 gives -100.
    switch (anchor) {
    case 0: {
        // A random point inside the body box after scaling: a box from -20 to 30 at 200 percent
        // starts at -40 and is 100 wide. An empty box skips randomInt and uses its corner.
        const IntRect box = getBodyBox(getAnimationSet());
        const int w = (box.right - box.left) * m_wWidthPct / 100, h = (box.bottom - box.top) * m_wHeightPct / 100;
        out->x = box.left * m_wWidthPct / 100 + (w > 0 ? randomInt(w) : 0);
        out->y = box.top * m_wHeightPct / 100 + (h > 0 ? randomInt(h) : 0);
        break;
    }
    case 2: out->y = -getHeight(1) * 4 / 5; break;
    case 3: out->y = -getHeight(1); break;
    default: break;
    }
}

int cACTOR::allocEffectSlot() { return chooseEffectSlot(m_wEffectIds, kActorEffectCount); }

// Takes over an effect just spawned. A failed spawn passes straight through, so callers can chain
// the two calls. Use the returned id and not the one passed in, because an effect that found no
// slot has already been removed from the manager.
uint16_t cACTOR::keepEffect(uint16_t id) {
    if (id == kNoEffect) return kNoEffect;
    const int slot = allocEffectSlot();
    if (slot < 0) {
        // Every slot holds a long-lived effect: the new one is dropped.
        s_effectManager.remove(id);
        return kNoEffect;
    }
    m_wEffectIds[slot] = id;
    return id;
}

void cACTOR::releaseEffects() {
    for (uint16_t& id : m_wEffectIds) {
        if (id != kNoEffect) s_effectManager.remove(id);
        id = kNoEffect;
    }
    // This is an index into m_wEffectIds, not an effect id, so it must be reset whenever the slots
    // are emptied; otherwise it would point at whatever effect takes that slot next.
    m_wAuraEffect = 0xffff;
    if (m_wExtraEffectId != kNoEffect) s_effectManager.remove(m_wExtraEffectId);
    m_wExtraEffectId = kNoEffect;
}

void cACTOR::updateEffects() {
    for (int i = 0; i < kActorEffectCount; ++i) {
        uint16_t& id = m_wEffectIds[i];
        // A false result from update means the effect has ended. It is then removed and its slot
        // cleared in the same pass, so later ticks and draws do not use the old id and the slot
        // can be given out again.
        if (id == kNoEffect || s_effectManager.update(id)) continue;
        s_effectManager.remove(id);
        id = kNoEffect;
        if (m_wAuraEffect == i) m_wAuraEffect = 0xffff;
    }
    if (m_wExtraEffectId != kNoEffect && !s_effectManager.update(m_wExtraEffectId)) {
        s_effectManager.remove(m_wExtraEffectId);
        m_wExtraEffectId = kNoEffect;
    }
}

void cACTOR::drawEffects(int x, int y) const {
    // Most actors carry none: the slots are read all at once, without a branch per slot.
    uint16_t all = kNoEffect;
    // This relies on kNoEffect having all bits set: the AND keeps that value only if every slot
    // holds it, as any live id clears at least one bit. The timed effect in m_wExtraEffectId is
    // not part of this test or of the drawing below.
    for (uint16_t id : m_wEffectIds) all &= id;
    if (all == kNoEffect) return;
    for (uint16_t id : m_wEffectIds)
        if (id != kNoEffect) s_effectManager.draw(id, x, y);
}

uint16_t cACTOR::spawnEffect(int anchor, uint16_t effect, int variant, int scaleX, int scaleY) {
    IntPoint p;
    getEffectAnchor(anchor, &p);
    return keepEffect(s_effectManager.spawn(p.x, p.y, effect, m_iDirection, variant, 0, scaleX, scaleY, 0));
}

uint16_t cACTOR::spawnEffectAt(int x, int y, uint16_t effect, int direction, int variant, int halfSpeed, int jitter) {
    return keepEffect(s_effectManager.spawn(x, y, effect, direction, variant, jitter, 100, 100, halfSpeed));
}

uint16_t cACTOR::showDamageNumber(uint16_t effect, int64_t amount, int anchor) {
    // A zero amount shows the bare sprite without going through the number spawner, so no digit 0
    // is requested.
    if (amount == 0) return spawnEffect(anchor, effect, 0xffff, 100, 100);
    IntPoint p;
    getEffectAnchor(anchor, &p);
    return keepEffect(s_effectManager.spawnNumber(p.x, p.y, effect, kNumberDamage, amount, 0, m_iDirection,
                                                  ownSide(*this), 0xffff));
}

uint16_t cACTOR::showNumberPopup(uint16_t effect, int64_t amountA, int64_t amountB, int anchor, int action) {
    IntPoint p;
    getEffectAnchor(anchor, &p);
    return keepEffect(
        s_effectManager.spawnNumber(p.x, p.y, effect, kNumberPlain, amountA, amountB, 0, ownSide(*this), action));
}

uint16_t cACTOR::showBonusNumber(int mode, int64_t amount) {
    IntPoint p;
    getEffectAnchor(0, &p);
    // Mode 0 puts the amount in the first number and mode 1 in the second; any other mode leaves
    // both at 0.
    const int64_t a = mode == 0 ? amount : 0, b = mode == 1 ? amount : 0;
    return keepEffect(s_effectManager.spawnNumber(p.x, p.y, combatHeaderEffect(kShieldBlockSlot), kNumberPlain, a, b,
                                                  m_iDirection, ownSide(*this), 0xffff));
}

uint16_t cACTOR::showPopupSprite(int kind, int anchor) {
    IntPoint p;
    getEffectAnchor(anchor, &p);
    return keepEffect(s_effectManager.spawnPopup(p.x, p.y, kind, 0, 0, ownSide(*this)));
}

uint16_t cACTOR::showLinkSprite() {
    // Five sevenths of the way up the body: a height of 70 gives y -50. The multiplication comes
    // before the division to keep the precision.
    return spawnEffectAt(0, -5 * getHeight(1) / 7, static_cast<uint16_t>(combatHeaderEffect(kLinkSlot)), 0, 0xffff, 0,
                         0);
}

// Type 1 reads the sprite at offset 1584 and its anchor at 1586, the same pair applyHit uses for a
// hit with a number.
uint16_t cACTOR::spawnSkillEffect(uint16_t skillId) { return spawnStatusEffectByType(skillId, 1); }

uint16_t cACTOR::spawnStatusEffectByType(uint16_t skillId, int type) {
    // The seven status sprites of a skill record with the anchor stored beside each.
    static const int kOffsets[8] = {0, 1584, 1614, 1590, 1602, 1608, 1620, 1574};
    // Types run from 1 to 7 and entry 0 of the table is only a filler, so the range must be
    // checked before indexing.
    if (type < 1 || type > 7) return kNoEffect;
    const SkillRecord* r = definedRecord(SkillRef{skillId, 1});
    if (!r) return kNoEffect;
    const uint16_t effect = r->u16(kOffsets[type]);
    // The anchor is the word right after the sprite: type 5 reads its sprite at 1608 and its
    // anchor at 1610. Type 7 does not read one and stands at the actor's own point.
    const int anchor = type == 7 ? 1 : r->u16(kOffsets[type] + 2);
    return spawnEffect(anchor, effect, 0xffff, 100, 100);
}

uint16_t cACTOR::spawnTimedSkillEffect(uint16_t skillId) {
    const SkillRecord* r = definedRecord(SkillRef{skillId, 1});
    // All refusals come before the old effect is removed, so a skill without a timed sprite leaves
    // the running one alone. Past this point the new effect replaces the old, since there is room
    // for one only. A stored scale of 0 means 100 percent.
    if (!r || r->u16(1602) == kNoEffect || r->effectType() == 10) return kNoEffect;
    const int scale = r->u16(1564) ? r->u16(1564) : 100;
    if (m_wExtraEffectId != kNoEffect) s_effectManager.remove(m_wExtraEffectId);
    m_wExtraEffectId = s_effectManager.spawnTimed(r->u16(1602), r->u16(1606), r->u16(1640), scale, scale);
    return m_wExtraEffectId;
}

// The status word over the head: one sprite whose actions are the words.
uint16_t cACTOR::showStatusWord(int variant, int yOffset) {
    return keepEffect(s_effectManager.spawn(0, yOffset, combatHeaderEffect(kStatusWordSlot), m_iDirection, variant, 0,
                                            100, 100, 0));
}

void cACTOR::showLevelUp() {
    spawnEffect(1, combatHeaderEffect(kLevelUpSlot), 0xffff, 100, 100);
    // The sprite is attached wherever the actor stands, but the sound is heard only if the actor
    // is inside the world view.
    if (isPointInRect(s_worldViewRect, m_iX, m_iY)) s_soundFx.Play("level_up.wav");
}

void cACTOR::showSkillLevelUp() {
    spawnEffect(1, combatHeaderEffect(kSkillLevelUpSlot), 0xffff, 100, 100);
    if (isPointInRect(s_worldViewRect, m_iX, m_iY)) s_soundFx.Play("skill_level_up.wav");
}

void cACTOR::showItemEffect(int actorId, const ItemInstance& item) {
    const ItemTemplate* t = getItemTemplate(item, 0);
    if (!t) return;
    const uint16_t cls = t->itemClass();
    if (cls != 35 && cls != 36 && cls != 44 && !(t->flags() & kItemDropSpriteFlag)) return;
    // The id is checked before the look-up. An actor that is not live is only requested from the
    // actor manager; the sprite is not shown later when it arrives.
    if (actorId < 0 || actorId >= kActorCount) return;
    if (cACTOR* giver = getLiveActor(actorId))
        giver->spawnEffect(0, static_cast<uint16_t>(combatHeaderEffect(kItemDropSlot)), 0xffff, 100, 100);
    else
        s_actorManager.queueActorRequest(actorId);
}

void cACTOR::showNotice(const char* text) { showCenterNotice(text); }

void cACTOR::showHitReactions(int flashes) {
    struct Flash {
        uint32_t bit;
        int base;
    };
    static const Flash kFlashes[3] = {{0x2000, 550}, {0x1000, 544}, {0x800, 544}};
    for (int i = 0; i < flashes && i < 3; ++i) {
        const Flash& f = kFlashes[i];
        if (!(m_dwFlags & f.bit)) continue;
        // The request is cleared before the grade is checked, so a grade outside 1 to 4 uses it up
        // without a sprite. The grade sits in bits 8 to 10, which stay set for the other requests:
        // grade 3 gives effect 552 for the first entry and 546 for the other two.
        m_dwFlags &= ~f.bit;
        const int grade = (m_dwFlags >> 8) & 7;
        if (grade >= 1 && grade <= 4) spawnEffect(1, static_cast<uint16_t>(f.base + grade - 1), 0xffff, 100, 100);
    }
}

// ---- Hits ----

void cACTOR::dodgeStep(cACTOR* attacker, uint16_t skillId) {
    const SkillRecord* r = definedRecord(SkillRef{skillId, 1});
    if (!attacker || !r) return;
    // A quarter turn from the line between attacker and actor, so the step goes sideways; the
    // modulo keeps the angle in range, 300 becoming 30.
    const int angle = (calcDirection360(attacker->m_iX, attacker->m_iY, m_iX, m_iY, 2) + 90) % 360;
    IntPoint p{m_iX, m_iY};
    moveByDirectionIso(&p, angle, r->u16(1638));
    // Cells are 64 by 32 units, so the point 200, 100 lies in cell 3, 3. If the first side is
    // blocked, the other side is tried with a fixed distance of 20 instead of the skill's own; if
    // that is blocked too, the actor stays and leaves no ghost.
    if (s_field.isCellBlocked(p.x >> 6, p.y >> 5)) {
        p = {m_iX, m_iY};
        moveByDirectionIso(&p, (angle + 180) % 360, 20);
        if (s_field.isCellBlocked(p.x >> 6, p.y >> 5)) return;
    }
    // A trail already running is left as it is. The ghost must be recorded before the position
    // changes below, or it would appear where the actor lands instead of where it stood.
    if (m_bAfterimageMode == 0) {
        m_bAfterimageMode = 1;
        m_bAfterimageCount = 1;
        m_bAfterimageFade = 1;
        addAfterimage(0, {m_iX, m_iY}, m_iAction, m_iDirection, m_iFrame, 32);
    }
    m_iX = p.x;
    m_iY = p.y;
}

// Works in stages: the early exits, then one exclusive outcome (no-damage skill, dodge, miss),
// then for the rest the blocks, the barrier or the normal hit display, and at the end takeDamage.
// The attacker may be null; the actor's own point then serves as the source. The return value is
// the full 64-bit total, also where the hit was not taken here.
int64_t cACTOR::applyHit(cACTOR* attacker, const SkillRef& skill, const HitEntry& entry, int direction, int sound,
                         int showNumber) {
    // A fight keeps the hero's pets quiet for another 960 updates.
    if (this == s_pPlayerActor || attacker == s_pPlayerActor) s_hero.m_petVoiceCounter = 0;
    // The hero's two combat counters (seconds): the first holds back the gates, the second the
    // map items.
    if (attacker && !showNumber && heroSideAttacker(*attacker))
        s_hero.m_hitCounter = s_hero.m_hitCounter2 = kCombatSeconds;
    // This blanks only the displayed amounts; the damage taken is unchanged. The player's own hits
    // keep their numbers.
    const bool hideNumbers = (m_dwFlags & 0x80) && attacker != s_pPlayerActor;
    const SkillRecord* record = definedRecord(skill);
    const IntPoint source = attacker ? IntPoint{attacker->m_iX, attacker->m_iY} : IntPoint{m_iX, m_iY};
    const int anchor = record ? record->u16(1586) : 1;
    const uint32_t flags = entry.flags;
    int64_t a = entry.damage, b = entry.second;
    int64_t total = static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
    int own = ownSide(*this);
    if ((attacker == this && m_wTransformSkill != 0xffff) || (m_transformAnim[4] & 1)) {
        if (total != 0) own = 0;
        m_transformAnim[0] = 16;
    }

    // Leaves with nothing shown and without calling takeDamage, yet the caller still receives the
    // sum. The combat counters above have already been updated by then.
    if (flags & 0x40000) return total;
    if ((flags & 0x400) && !(flags & 0x20)) showStatusWord(7, 10 - getHeight(1));

    bool show = true;
    // The first matching case wins, and the landed bit is tested last so that the special outcomes
    // are not shown as a miss. The no-damage case hides the number but keeps the total, which
    // still reaches takeDamage; a dodge or a miss sets it to 0.
    if (flags & 0x10000) {
        if (record) {
            spawnSkillEffect(skill.id);
            if (sound && nearPlayer(*this)) s_soundFx.Play("nondmgatt.wav");
        }
        show = false;
    } else if (flags & 0x20000) {
        return total;
    } else if (flags & 0x8000) {
        // For a dodge the entry's two amounts are a skill id and its level, not damage. If they do
        // not name a dodge skill, they are tried again as hundredfold values: 1200 and 300 become
        // skill 12 at level 3. The total is cleared below in either case, so these values never
        // count as damage.
        SkillRef dodge{static_cast<uint16_t>(a & 0xffff), static_cast<uint16_t>(b & 0xffff)};
        const SkillRecord* d = dodge.getRecord();
        if (!d || d->effectType() != kDodgeSkillType) {
            dodge = {static_cast<uint16_t>(dodge.id / 100), static_cast<uint16_t>(dodge.level / 100)};
            d = dodge.getRecord();
        }
        if (d && d->effectType() == kDodgeSkillType) {
            dodgeStep(attacker, dodge.id);
            showStatusWord(2, -getHeight(1));
            playSound("dodge.wav", sound);
        }
        total = 0;
        show = false;
    } else if (!(flags & kHitLanded)) {
        showPopupSprite(kWordMiss, anchor);
        total = 0;
        show = false;
    }

    if (show) {
        // The three block tests are independent and more than one can fire. Any of them suppresses
        // the number, the words and the hit sound below, but none changes the total, so whatever
        // damage the entry carries is still taken.
        bool blocked = false;
        if ((flags & 0x8) && !(flags & 0x80000)) {
            blocked = true;
            showPopupSprite(kWordBlock, anchor);
            playHitReaction(attacker ? attacker->m_wId : m_wId, 4);
            playSound("Dancing Blocker.wav", sound);
        }
        if ((flags & 0x2000) && !(flags & 0x20)) {
            blocked = true;
            showPopupSprite(kWordBlock, anchor);
            // 0xffff means nothing orbits the actor. Otherwise the orbiting object is turned to
            // face the source of the hit, and the block sprite is placed on that same side, raised
            // by the height of the body box.
            if (m_wSpinAngle != 0xffff) {
                const int angle = calcDirection360(m_iX, m_iY, source.x, source.y, 2);
                m_wSpinAngle = static_cast<uint16_t>(angle);
                m_wSpinDelay = 32;
                IntPoint p{0, 0};
                moveByDirectionIso(&p, angle, getRadius(1) + 45);
                const IntRect box = getBodyBox(getAnimationSet());
                p.y -= (box.bottom - box.top) + 1;
                keepEffect(s_effectManager.spawn(p.x, p.y, combatHeaderEffect(kShieldBlockSlot), direction, 0xffff, 0,
                                                 100, 100, 0));
                playSound("Blocking.wav", sound);
            }
        }
        if ((flags & 0x4000) && !(flags & 0x40000)) {
            blocked = true;
            const int angle = calcDirection360(m_iX, m_iY, source.x, source.y, 2);
            IntPoint p{0, 0};
            moveByDirectionIso(&p, angle, getRadius(1) + 10);
            p.y -= getHeight(0) * 3 / 4;
            const uint16_t effect = combatHeaderEffect(kParrySlot);
            const cANM_BASE* sprite = s_effectSpriteTable.getSprite(effect);
            // The angle is converted with the parry sprite's own number of directions, which need
            // not match that of the body or the hit.
            const int dir = angleToDirection(angle, getActionDirections(sprite, 0));
            keepEffect(s_effectManager.spawnNumber(p.x, p.y, effect, kWordBlock, 0, 0, dir, own, 0xffff));
            playSound("Dancing Blocker 2.wav", sound);
        }
        if (!blocked) {
            if (flags & 0x4) {
                // The bonus depends on the target's current HP: with 2400 HP it is 800, or 100 on
                // maps numbered 900 and up. It goes into both the first amount and the total, so
                // the number shown and the damage taken agree.
                const int64_t bonus = s_joinResult.mapNumber >= kHighMapNumber ? m_iHP / 24 : m_iHP / 3;
                // Held at the 64-bit limit: a server amount near it must not wrap.
                auto add = [](int64_t x, int64_t y) {
                    int64_t sum;
                    return __builtin_add_overflow(x, y, &sum) ? (y > 0 ? INT64_MAX : INT64_MIN) : sum;
                };
                a = add(a, bonus);
                total = add(total, bonus);
            }
            // The slot is range-checked before its type is read. Only basic attacks are stopped; a
            // skill hit goes on to the branch below. A longer stun already running is kept, and
            // the total becomes 0.
            if (m_wSkillSlot < kEffectSlotLimit && s_skillEffectHooks.liveType(m_wSkillSlot) != 0xffff &&
                skill.isBasicAttackType()) {
                showBarrierFlash(*this);
                m_wStunTicks = std::max(m_wStunTicks, kBarrierStun);
                total = 0;
            } else if (record) {
                const int kind = (flags & (0x2 | 0x4 | 0x100 | 0x400000)) ? kBigNumber : kNumberPlain;
                const uint16_t hitSprite = (flags & 0x200000) ? 521 : record->u16(1584);
                if (record->u16(60) != 0 || showNumber) {
                    IntPoint p;
                    getEffectAnchor(anchor, &p);
                    // Hidden amounts are passed as 0 rather than skipping the spawn, so the hit
                    // sprite is still requested. The shown values are scaled here only; the total
                    // keeps its full size.
                    const int64_t sa = hideNumbers ? 0 : shownHitAmount(a), sb = hideNumbers ? 0 : shownHitAmount(b);
                    keepEffect(s_effectManager.spawnNumber(p.x, p.y, hitSprite, kind, sa, sb, direction, own, 0xffff));
                } else {
                    spawnSkillEffect(skill.id);
                }
                const int top = -getHeight(1);
                if (flags & 0x4) showStatusWord(1, top);
                // Word 6 appears over the attacker, not the target, so it is skipped when there is
                // no attacker.
                if (attacker && (flags & (0x80 | 0x800))) attacker->showStatusWord(6, -attacker->getHeight(1));
                if (flags & 0x2) showStatusWord(0, top);
                if (flags & 0x100) showStatusWord(5, top);
                // Bit 0x20 suppresses this word unless a bit of 0x1F0000 is set too. The three
                // lowest of those have already left this path, so only 0x80000 and 0x100000 can
                // matter here: 0x220 shows nothing, 0x100220 shows the word.
                if ((flags & 0x200) && !((flags & 0x20) && !(flags & 0x1F0000))) showStatusWord(3, top);
                if (flags & 0x1000) showStatusWord(4, top);
                if (flags & 0x400000) spawnEffect(3, combatHeaderEffect(kTripleHitSlot), 0xffff, 100, 100);
                if (flags & 0x800000) spawnEffect(1, combatHeaderEffect(kReactionSlot), 0xffff, 100, 100);
                if (record->u16(1608) != kNoEffect) spawnStatusEffectByType(skill.id, 5);
                if (attacker && (record->u32(208) & 0x1000000) && (attacker->m_dwStatus[4] & 0x4000))
                    attacker->spawnEffect(1, combatHeaderEffect(kBoostSlot), 0xffff, 100, 100);
                if (sound) playSkillHitSound(record);
            }
        }
    }
    // A total beyond 32 bits is held at the limit, so a huge hit never turns into a heal.
    const int32_t applied = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    // A marked multi-hit only displays here, and its damage is left to the caller through the
    // return value. Other hits call takeDamage even with a total of 0, as after a dodge, a miss or
    // a barrier. A total of 3000000000 is taken as 2147483647 but returned whole.
    if (!(flags & kHitMarkedMultiHit)) takeDamage(applied, 1, &skill);
    return total;
}

void applyPendingHit(cACTOR* attacker, cACTOR& target, const SkillRef& skill, const HitEntry& entry, int direction,
                     int mpFlag, int sound) {
    target.applyHit(attacker, skill, entry, direction, sound, 0);
    // The attacker is tested for null first, because the player's pointer can be null as well and
    // the two would then compare equal.
    if (mpFlag && (entry.flags & kHitLanded) && attacker && attacker == s_pPlayerActor)
        s_heroHooks.addMp(skill.getBaseValue());
    target.showHitReactions();
}

void cACTOR::applyPlainHit(cACTOR& target, const SkillRef& skill, int64_t amount) {
    const HitEntry entry{amount, 0, 0x41, 0};
    target.applyHit(this, skill, entry, m_iDirection, 1, 0);
    // A plain hit answers only the first flash request; the other two wait for a full hit.
    target.showHitReactions(1);
}

// The count comes from the server's message and can be anything: a fight's series is played
// hit for hit, but no more than kSplitHitLimit, the last of them carrying the amounts of the
// hits cut, so the target still takes the total the message gave.
void cACTOR::applySplitHit(const HitEntry& entry, int count, uint16_t skillId, int skip) {
    HitEntry e = entry;
    // For this skill the second amount covers the whole series and is shared out: 900 over 3 hits
    // gives 300 each, with any remainder dropped. The count is checked first to avoid dividing by
    // zero.
    if (skillId == 357 && count > 0) e.second /= count;
    if (skip || count <= 0) return;
    const int played = std::min(count, kSplitHitLimit);
    if (played < count)
        writeLog("split hit on actor %d: %d hits given, %d played, the last carrying the other %d", m_wId, count, played,
                 count - played);
    const SkillRef skill{skillId, 1};
    for (int i = 0; i < played - 1; ++i) applyHit(nullptr, skill, e, m_iDirection, 1, 0);
    // Held at the 64-bit limit: a count near 2^31 of a large amount must not wrap.
    const auto times = [](int64_t amount, int64_t n) {
        int64_t product;
        return __builtin_mul_overflow(amount, n, &product) ? (amount > 0 ? INT64_MAX : INT64_MIN) : product;
    };
    // The last hit stands for itself and for all those cut: with 50 hits given and 20 played it
    // carries 31. When nothing is cut this is 1 and the last hit equals the others.
    const int64_t carried = count - played + 1;
    applyHit(nullptr, skill, {times(e.damage, carried), times(e.second, carried), e.flags, e.extra}, m_iDirection, 1, 0);
}

void cACTOR::showDrain(cACTOR& drainer, int64_t amount, int scale, int big) {
    drainer.spawnEffect(1, combatHeaderEffect(kDrainSlot), 0xffff, 100, 100);
    // The bars keep 32 bits: a larger drain is held at the limit rather than wrapped.
    takeDamage(static_cast<int32_t>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX)), 0, nullptr);
    // The scale affects only the number shown; the target has already lost the full amount. A
    // drain of 250 at scale 100 shows 2, anything below 1 shows as 1, and a scale of 0 means no
    // scaling.
    int64_t shown = scale ? amount / scale : amount;
    if (shown < 1) shown = 1;
    IntPoint p;
    getEffectAnchor(0, &p);
    keepEffect(s_effectManager.spawnNumber(p.x, p.y, kNoEffect, big ? kNumberSecond : kNumberPlain, shown, 0, 0,
                                           ownSide(*this), 0));
}

// ---- Delayed hits ----

void cACTOR::addDelayedHits(uint16_t skill, int count, uint16_t attacker, int interval, const HitEntry* entries) {
    if (count <= 0) return;
    // Takes the highest free slot, a count of 0 marking it free. If none is free, the whole series
    // is dropped.
    for (int i = kDelayedHitCount - 1; i >= 0; --i) {
        DelayedHit& d = m_delayedHits[i];
        if (d.count != 0) continue;
        // The slot holds kHitTargets entries; a longer series keeps its first ones.
        const int n = std::min(count, kHitTargets);
        d.count = static_cast<uint16_t>(n);
        m_delayedHitSlots |= 1u << i;
        d.done = 0;
        d.interval = static_cast<uint16_t>(interval * 4);
        d.skill = skill;
        d.attacker = attacker;
        // A last frame of 0 makes the first hit due as soon as the frame counter has reached the
        // interval, so the call below normally plays it at once. The slot must be completely
        // filled in before that call.
        d.lastFrame = 0;
        // Without entries each hit is all zeros; lacking the landed flag, it shows as a miss.
        for (int k = 0; k < n; ++k) d.entries[k] = entries ? entries[k] : HitEntry{0, 0, 0, 0};
        applyDueDelayedHit(d);
        return;
    }
}

void cACTOR::applyDueDelayedHit(DelayedHit& d) {
    if (d.count == 0) return;
    const uint32_t now = static_cast<uint32_t>(s_frameCounter);
    // One call plays at most one hit. With the last at frame 1000 and an interval of 20, the next
    // is due at frame 1020, and a late call does not catch up on several.
    if (now < d.lastFrame + d.interval) return;
    cACTOR* attacker = nullptr;
    if (d.attacker < kActorCount) {
        attacker = getLiveActor(d.attacker);
        // A missing attacker is requested, but the hit does not wait for it and is applied with a
        // null attacker.
        if (!attacker && s_netServices.queueActorRequest) s_netServices.queueActorRequest(d.attacker);
    }
    applyHit(attacker, SkillRef{d.skill, 1}, d.entries[d.done], m_iDirection, 1, 0);
    ++d.done;
    if (d.done >= d.count) {
        d.count = 0;
        // The count and the mask bit must change together, since the tick finds slots by the mask
        // and addDelayedHits by the count. The bit comes from the entry's position, so d must be
        // an element of m_delayedHits.
        m_delayedHitSlots &= ~(1u << (&d - m_delayedHits));
    }
    d.lastFrame = now;
}

void cACTOR::applyDueDelayedHits() {
    // In slot order; the mask is read again after each hit, which may fill or empty slots.
    for (int i = 0; i < kDelayedHitCount; ++i) {
        // Jumps straight to the next occupied slot: with slots 3 and 5 set, the first pass skips 3
        // places, the second starts at 4 and skips 1, and the third finds nothing left and stops.
        const uint32_t from = m_delayedHitSlots >> i;
        if (from == 0) break;
        i += std::countr_zero(from);
        applyDueDelayedHit(m_delayedHits[i]);
    }
}

void cACTOR::clearDelayedHits() {
    for (DelayedHit& d : m_delayedHits) d.count = 0;
    m_delayedHitSlots = 0;
}

// ---- The actor's own attack, applied by its tick ----

void cACTOR::applyOwnHitInfo() {
    cACTOR* target = getLiveActor(m_hitInfo.target);
    if (!target) {
        clearHitInfo(m_hitInfo);
        return;
    }
    const SkillRef skill = m_hitInfo.skill;
    const SkillRecord* r = skill.getRecord();
    int n = r ? r->u16(14) : 1;
    // With this status bit the number of hits comes from the entries, counted up to the first
    // without a result, instead of from the skill record. Either way at least one entry is applied
    // and never more than the array holds.
    if (m_dwStatus[4] & 0x200) {
        n = 0;
        while (n < kHitTargets && m_hitInfo.entries[n].flags != kHitNoResult) ++n;
    }
    n = std::max(1, std::min(n, kHitTargets));
    bool landed = false;
    for (int i = 0; i < n; ++i) {
        target->applyHit(this, skill, m_hitInfo.entries[i], m_iDirection, 1, 0);
        // The no-result marker is ruled out before the landed bit is tested, so its own bits
        // cannot pass for a hit. However many entries land, MP is paid once after the loop.
        if (m_hitInfo.entries[i].flags != kHitNoResult && (m_hitInfo.entries[i].flags & kHitLanded)) landed = true;
    }
    if (landed && this == s_pPlayerActor) s_heroHooks.addMp(skill.getBaseValue());
    target->showHitReactions();
    clearHitInfo(m_hitInfo);
}

void cACTOR::applyObjectHitInfo() {
    const HitEntry& e = m_hitInfo.entries[0];
    // The pending-hit code tells a chest from a map object; any other value shows nothing, but the
    // stored hit is still cleared at the end.
    if (m_wPendingHit == 0xfffa) {
        // The entry's extra word is the durability the server reports for the chest.
        s_arcaList.showChestHit(m_hitInfo.target, m_hitInfo.skill.id, e.damage, e.second,
                                static_cast<uint16_t>(e.extra & 0xffff));
    } else if (m_wPendingHit == 0xfffb) {
        // The entry's extra word is the durability the server reports for the object.
        showMapObjectHit(m_hitInfo.target, m_hitInfo.skill, e, static_cast<int>(e.extra & 0xffff));
    }
    if (m_wPendingHit == 0xfffb && this == s_pPlayerActor && s_netServices.printSystemMessage) {
        char line[256];
        // The sum is divided directly and not through shownHitAmount, so 1500 and 500 print 20,
        // while a total of 50 prints 0 rather than 1.
        formatMessage(line, sizeof line, kObjectHitText, "dd", static_cast<int>((e.damage + e.second) / 100),
                      static_cast<int>(e.flags));
        s_netServices.printSystemMessage(line, 0xffffff);
    }
    // The hero's landed hit on a chest or an object pays MP back as a hit on an actor does.
    if (this == s_pPlayerActor && e.flags != kHitNoResult && (e.flags & kHitLanded))
        s_heroHooks.addMp(m_hitInfo.skill.getBaseValue());
    // This must come last, because e refers into m_hitInfo and is read up to the MP step above.
    clearHitInfo(m_hitInfo);
}
