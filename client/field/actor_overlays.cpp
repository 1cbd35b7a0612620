// The layers around an actor's body: the overlay passes before and after it, the cast
// skill's sprites, ghosts of continuous hits, and the two alternate draws (a vanishing actor
// fading, an actor behind a building seen through it).
#include "client/field/actor_overlays.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "client/data/emblem.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_plate.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/unit_event_words.h"
#include "engine/core/random.h"
#include "engine/render/sprite_blit.h"

namespace {

// Marks an empty 16-bit field here: timers, effect numbers, action numbers and kinds alike. Zero
// can be a real value in many of those fields, so test against this mark and not for zero.
constexpr uint16_t kNone = 0xffff;
// Opacity levels passed to the sprite draws run up to 32; code below also compares a level with
// this value to decide whether a shadow is drawn.
constexpr int kFullLevel = 32;
constexpr int kShadowLevel = 16;
constexpr int kMaxSkillId = 4095;
// The value of m_wPendingHit under which drawSkillGhosts draws copies of the body for the hits in
// m_hitInfo.
constexpr int kContinuousHit = 0xfffc;
// The skill object carried with the actor shows its first frame: nothing steps it.
constexpr int kAttachFrame = 0;

// Skill record words read here.
constexpr int kSkillHitInterval = 1230;
constexpr int kSkillGhostKind = 1524;
// A percentage, where a stored 0 is read as 100.
constexpr int kSkillSpriteScale = 1564;
constexpr int kSkillObjectSprite = 1572;
constexpr int kSkillCastEffect = 1602, kSkillCastAnchor = 1604;
constexpr int kSkillBodyOverlay = 1626;
constexpr int kSkillFlags = 208;
// Offset of the first of two adjacent 16-bit action numbers, so the second is read 2 further on.
// An entry of kNone draws nothing.
constexpr int kSkillOverlayActions = 10;
constexpr int32_t kOptionNoStatusSprites = 0x8000;  // game option 34 among the settings' flags

// The slot numbers used below are positions in the effect table's header, not effect indexes, and
// have to pass through here before getSprite or draw can take them.
int headerEffect(int slot) { return effectIndexSlot(s_effectSpriteTable.m_header, slot); }

// The language's % keeps the sign of the dividend, so an angle of -30 would stay -30; here it
// becomes 330. The modulus must be positive, since zero would divide by zero.
int64_t floorMod(int64_t a, int64_t m) {
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

bool isOwnSide(const cACTOR& a) { return a.m_wSide == s_hero.m_side; }

// Draws nothing when the slot's sprite has no actions, so callers need no check of their own. The
// counter picks the frame, and one scale serves both width and height.
void drawHeaderAt(int slot, int x, int y, int counter, int action, int scale) {
    const int effect = headerEffect(slot);
    cANM_BASE* e = s_effectSpriteTable.getSprite(effect);
    if (!hasActions(e)) return;
    s_effectSpriteTable.draw(effect, x, y, action, 0, animatedFrame(*e, counter, action), scale, scale);
}

// Looks up the level 1 record and accepts it if the record carries the id that was asked for. The
// range test also turns kNone away, so callers may pass an unset skill field directly.
const SkillRecord* skillRecord(uint16_t id) {
    if (id > kMaxSkillId) return nullptr;
    SkillRef ref{id, 1};
    const SkillRecord* r = ref.getRecord();
    return r && r->id() == static_cast<int16_t>(id) ? r : nullptr;
}

// Height in pixels scaled by the actor's height percentage, plus a gap of 20. A body 90 high at
// 150 percent gives 155, and an actor without an animation set gives just 20.
int headHeight(cACTOR& a) {
    cANM_BASE* set = a.getAnimationSet();
    return (set ? getBodyHeight(set) : 0) * a.m_wHeightPct / 100 + 20;
}

// How far above the feet the raised status sprite stands: over the head, over a ridden
// mount body, or over the top of a frozen pose's frame.
int statusRaise(cACTOR& a) {
    if (a.m_wRidePose != kNone) return riderHeight(a);
    // Riding was tested first, so it wins over the frozen pose. If the frozen frame has no
    // rectangle, the plain head height below is used.
    if (a.m_iAction == kActionFrozen) {
        FrameRect r{};
        if (actorFrameRect(a, &r)) return r.bottom - r.top + 5;
    }
    return headHeight(a);
}

// One row of the front pass: a bit in one of the actor's status words, and the header slot of the
// sprite that shows while the bit is set.
struct StatusSlot {
    // Index into m_dwStatus. It also indexes kFrontSlotBits, so it has to stay below 5.
    int word;
    uint32_t bit;
    int slot;
    int place;  // 0 at the feet, 1 the head, 2 at y - 5h/7, 3 y - h/2
};
// The front pass's status sprites of the server's status words, in drawing order.
constexpr StatusSlot kFrontSlots[] = {
    {3, 0x20000, 132, 0},     {2, 0x400000, 100, 0},   {2, 0x800000, 102, 0},   {2, 0x1000000, 104, 0},
    {3, 0x800000, 110, 1},    {2, 0x2000000, 112, 0},  {2, 0x4000000, 114, 0},  {2, 0x80000000u, 88, 2},
    {2, 0x8000000, 118, 0},   {3, 0x40, 122, 0},       {3, 0x10000000, 148, 0}, {4, 0x10, 204, 0},
    {4, 0x1, 218, 0},         {4, 0x2, 214, 0},        {3, 0x80000000u, 226, 0}, {4, 0x2000, 148, 0},
    {4, 0x10000, 226, 0},     {4, 0x20000, 242, 0},    {4, 0x800000, 250, 0},   {4, 0x1000000, 252, 0},
    {4, 0x2000000, 258, 0},   {4, 0x4000000, 260, 0},
};
// The bits of each status word that the table draws for: most actors carry none of them.
constexpr std::array<uint32_t, 5> kFrontSlotBits = [] {
    // Worked out at compile time from the table, so a new row needs no second edit. The rows use
    // words 2 to 4, which leaves the masks of words 0 and 1 at zero.
    std::array<uint32_t, 5> bits{};
    for (const StatusSlot& s : kFrontSlots) bits[static_cast<size_t>(s.word)] |= s.bit;
    return bits;
}();

}  // namespace

// Picks an opacity from the caller's levels. Cloaking is tested before translucency, so an actor
// with both uses the cloaked level, while the hero's own side gets ownSide in either case.
int concealedLevel(const cACTOR& a, int plain, int ownSide, int cloaked, int translucent) {
    if (a.isCloaked()) return isOwnSide(a) ? ownSide : cloaked;
    if (a.isTranslucent()) return isOwnSide(a) ? ownSide : translucent;
    return plain;
}

// Returns the effect index, or -1 when nothing orbits. m_wSpinKind2 wins and selects an action
// within one effect, whereas m_wSpinKind selects the effect itself, counted from header slot 26,
// and leaves the action at 0.
int orbitingEffect(const cACTOR& a, int* action) {
    *action = 0;
    if (a.m_wSpinKind2 != kNone) {
        *action = a.m_wSpinKind2;
        return headerEffect(28);
    }
    if (a.m_wSpinKind != kNone && a.m_wMotion != 258) return headerEffect(26) + a.m_wSpinKind;
    return -1;
}

// Both 0 and kNone mean that no fade is running.
bool isVanishing(uint16_t timer) { return timer != kNone && timer != 0; }

// Timers from 96 up give the full 32, 95 gives 31 and 64 gives 16. At 33 the result reaches 0 and
// below 31 it turns negative, so the caller has to test for a level above 0 before drawing.
int vanishingAlpha(uint16_t timer) {
    if (timer == kNone || timer > 95) return kFullLevel;
    return (static_cast<int>(timer) - 32) / 2;
}

// Angles 0 to 179 belong to the pass behind the body (0), and 180 to 360 to the pass in front (1).
// Anything else, kNone included, gives -1, which matches neither pass.
int orbitPass(int angle) {
    if (angle < 0 || angle > 360) return -1;
    return angle <= 179 ? 0 : 1;
}

IntPoint orbitPoint(int x, int y, int angle, int radius, int widthPct, int heightPct, int id, int frameCounter,
                    bool shaking) {
    int shake = 0;
    if (shaking) {
        // The orbit widens by 2 for two frames out of four. Adding the id puts actors with
        // different ids at different points of the cycle.
        shake = floorMod(static_cast<int64_t>(id) + frameCounter, 4) < 2 ? 2 : 0;
    } else {
        // Six degrees a frame makes one bob last 60 frames. The height follows the cosine table,
        // scaled by 5 / 256 and then by the actor's height percentage.
        const int phase = static_cast<int>(floorMod((static_cast<int64_t>(id) + frameCounter) * 6, 360));
        y += heightPct * (s_cosTable256[static_cast<size_t>(phase)] * 5 / 256) / 100;
    }
    IntPoint p{x, y};
    // The scaled body radius gets a fixed margin of 40: radius 30 at 150 percent without shake
    // stands 85 away.
    moveByDirectionIso(&p, angle, (radius + shake) * widthPct / 100 + 40);
    return p;
}

// Gives the angle, seen from the target, at which a ghost stands. Kind 2 spreads the ghosts round
// the target, one sector of 360 / hitCount per entry; other kinds put them at the angle opposite
// to the attacker's.
int ghostAngle(int kind, int attackerAngle, int entry, int hitCount) {
    const int behind = static_cast<int>(floorMod(attackerAngle + 180, 360));
    if (kind != 2 || hitCount <= 0) return behind;
    const int s = 360 / hitCount;
    // More than 360 hits would make the sector 0, and the division below would fail.
    if (s == 0) return behind;
    // The sector is counted from the angle behind before it is brought into 0..359: for 7 hits
    // at 230 the first ghost stands at (410 / 51) x 51 mod 360 + 26 = 74.
    return static_cast<int>(floorMod((static_cast<int64_t>(attackerAngle + 180) / s + entry) * s, 360) +
                            floorMod(attackerAngle, s));
}

// Distance of a ghost from the target, never under 30. During the first third of the action it
// shrinks with the square of the frame: with 12 frames, cursor 3, a straight distance of 200 and
// frame counter 7, it is 200 - (21 + 18) = 161. From cursor 4 on it is 30.
int ghostDistance(int cursor, int frames, int straightDistance, int frameCounter) {
    if (frames <= 0) return 30;
    // The cursor must not be negative here; the loop in drawSkillGhosts stops before it would be.
    const int v = cursor % frames;
    if (v >= frames / 3) return 30;
    const int d = straightDistance - (static_cast<int>(floorMod(frameCounter, 20)) * 3 + 2 * v * v);
    return d > 30 ? d : 30;
}

// Lays out a leading mark and up to three digits, 10 pixels apart and centred on the actor. Both
// arrays need room for three entries, of which the returned count are filled.
int effectNumberPlaces(int value, int* markX, int* digitX, int* digits) {
    // Just the last three digits show: 1234 gives 2, 3, 4, and 1005 gives a single 5. A negative
    // value is wrapped upward, so -1 shows 999.
    int v = value % 1000;
    if (v < 0) v += 1000;
    if (v >= 100) {
        *markX = -15;
        digitX[0] = -5, digitX[1] = 5, digitX[2] = 15;
        digits[0] = v / 100, digits[1] = v / 10 % 10, digits[2] = v % 10;
        return 3;
    }
    if (v >= 10) {
        *markX = -10;
        digitX[0] = 0, digitX[1] = 10;
        digits[0] = v / 10, digits[1] = v % 10;
        return 2;
    }
    *markX = -5;
    digitX[0] = 5;
    digits[0] = v;
    return 1;
}

// Higher levels give more balls: with 10 frames, level 1 has f = 12 and gives 20 - 12 = 8 balls,
// while level 5 has f = 0 and gives 20. Too few frames for the level gives none.
int rebirthBallCount(int level, int frames) {
    const int f = 15 - 3 * level;
    return f >= 2 * frames ? 0 : 2 * frames - f;
}

// Neighbouring balls are 10 degrees apart and the ring turns 2 degrees a frame, so a full turn
// takes 180 frames. At level 1 and frame 0, ball 0 starts at 5 x 12 x 2 = 120 degrees.
int rebirthBallAngle(int level, int ball, int frameCounter) {
    const int f = 15 - 3 * level;
    return static_cast<int>(floorMod((static_cast<int64_t>(5) * f + frameCounter) * 2 + 10 * ball, 360));
}

// The result counts from 1, with 0 for no palette. drawRebirthAura subtracts 1 to index the block,
// which is why it leaves early at level 0.
int rebirthPaletteIndex(int level) {
    if (level <= 0) return 0;
    return level > kRebirthPaletteCount ? kRebirthPaletteCount : level;
}

void drawEffectNumber(int value, int x, int y, int actorId) {
    const int effect = headerEffect(90);
    cANM_BASE* e = s_effectSpriteTable.getSprite(effect);
    if (!hasActions(e)) return;
    int markX = 0, digitX[3], digits[3];
    const int n = effectNumberPlaces(value, &markX, digitX, digits);
    // Action 10 holds the leading mark, and actions 0 to 9 hold the digits, so a digit serves
    // directly as its action number.
    s_effectSpriteTable.draw(effect, x + markX, y, 10, 0, animatedFrame(*e, actorId + s_frameCounter, 10), 100, 100);
    for (int i = 0; i < n; ++i)
        s_effectSpriteTable.draw(effect, x + digitX[i], y, digits[i], 0, animatedFrame(*e, s_framesInSecond, digits[i]),
                                 100, 100);
}

void cACTOR::drawStatusSprite(int bit, int x, int y, int front) {
    // Shifting a 32-bit value by a number outside 0 to 31 is undefined, so such bits are refused
    // before the mask is built.
    if (bit < 0 || bit > 31) return;
    const uint32_t mask = 1u << bit;
    const uint16_t effect = getStatusSprite(mask);
    cANM_BASE* e = effect == kNone ? nullptr : s_effectSpriteTable.getSprite(effect);
    // Action 0 is the front part and action 1 the part behind the body. A sprite with a single
    // action therefore shows in the front pass alone.
    const int action = front ? 0 : 1;
    if (!hasActions(e) || action >= e->m_iActionCount) return;
    if (mask == 0x40000000u) y -= statusRaise(*this);
    s_effectSpriteTable.draw(effect, x, y, action, 0, animatedFrame(*e, m_wId + s_frameCounter, action), m_wWidthPct,
                             m_wHeightPct);
}

void cACTOR::drawStatusEffects(int x, int y, int front) {
    if (s_clientConfig.flags & kOptionNoStatusSprites) return;
    // Status sprites would give away a hidden actor of another side, so none of them are drawn for
    // it in either pass.
    if (!isOwnSide(*this) && (isCloaked() || isTranslucent())) return;
    // The set bits in rising order; most actors carry none.
    for (uint32_t bits = m_dwStatus[0] & ~0x800u; bits != 0; bits &= bits - 1)
        drawStatusSprite(std::countr_zero(bits), x, y, front);
    const int counter = m_wId + s_frameCounter;
    const int scale = s_imageScale;
    if (front) {
        // The head's height is asked for only by a sprite that shows, and most actors show none.
        std::optional<int> head;
        const auto h = [&] { return head ? *head : *(head = headHeight(*this)); };
        // Collects the table's bits that are set on this actor; when there are none, the loop
        // below ends at its first row.
        uint32_t any = 0;
        for (size_t w = 0; w < kFrontSlotBits.size(); ++w) any |= m_dwStatus[w] & kFrontSlotBits[w];
        for (const StatusSlot& s : kFrontSlots) {
            if (!any) break;
            if (!(m_dwStatus[s.word] & s.bit)) continue;
            const int py = s.place == 1 ? y - h() : s.place == 2 ? y - 5 * h() / 7 : y;
            drawHeaderAt(s.slot, x, py, counter, 0, scale);
        }
        // These numbers come from the player's own event counters, so they can be shown over the
        // player's actor and no other.
        if (this == s_pPlayerActor) {
            const uint16_t* counters = s_unitEventWords.headCounters;
            if (m_dwStatus[2] & 0x80000) drawEffectNumber(counters[kHeadCounter115], x, y - h() - 40, m_wId);
            if (m_dwStatus[3] & 0x8000) drawEffectNumber(counters[kHeadCounter100], x, y - h() - 40, m_wId);
            if (m_dwStatus[3] & 0x10000) drawEffectNumber(counters[kHeadCounter114], x, y - h() / 2 - 40, m_wId);
        }
        if (m_wTitleIcon && m_wTitleIcon != kNone && isOwnSide(*this) && !isCloaked())
            s_effectSpriteTable.drawAnimated(m_wTitleIcon, x, y - h(), counter, 0, 0, scale, scale);
        if (m_wTransformSkill && m_wTransformSkill != kNone) {
            if (const SkillRecord* r = skillRecord(m_wTransformSkill)) {
                const int effect = r->u16(kSkillTransformSprite);
                const int pct = r->u16(kSkillSpriteScale) ? r->u16(kSkillSpriteScale) : 100;
                // While the first animation word is set, the sprite jitters sideways by a new
                // random amount at each draw, scaled with the image.
                const int shift = m_transformAnim[0] ? (randomInt(10) - 5) * s_imageScale / 100 : 0;
                // The stored action is held to the sprite's last one, since the record may name a
                // sprite with fewer actions.
                if (cANM_BASE* e = s_effectSpriteTable.getSprite(effect); hasActions(e))
                    e->PutAction(x + shift, y, std::min<int>(m_transformAnim[1], e->m_iActionCount - 1), 0,
                                 m_transformAnim[3], pct * m_wWidthPct / 100, pct * m_wHeightPct / 100);
            }
        }
        // The first word's sprites come last, over the counters, the title and the
        // transformation.
        const uint32_t s0 = m_dwStatus[0];
        // From here on the order of the calls decides which sprite covers which.
        if (s0 & 0x2000) drawHeaderAt(46, x, y - h(), counter, 0, scale);
        // 0x3E covers bits 1 to 5 of the second word; one of them is enough, and the sprite is
        // drawn once however many are set.
        if ((s0 & 0x400) || (m_dwStatus[1] & 0x3E)) drawHeaderAt(50, x, y - h(), counter, 0, scale);
        // The loop over the first word masks this bit out, so its sprite is drawn here alone, at
        // 5/7 of the head height.
        if (s0 & 0x800) drawHeaderAt(48, x, y - 5 * h() / 7, counter, 0, scale);
        if ((s0 & 0x1) && m_wKind == 0 && !(s0 & 0x8000000)) drawHeaderAt(84, x, y, counter, 0, scale);
        // Both bits use the same sprite, with different actions. The higher bit wins, so the two
        // are never laid over each other.
        if (s0 & 0x800000)
            drawHeaderAt(40, x, y - h() - 20, counter, 1, scale);
        else if (s0 & 0x1000)
            drawHeaderAt(40, x, y - h() - 20, counter, 0, scale);
        // The same choice for slot 38, with one more condition: the 0x8000 form is held back when
        // bits 28 and 29 are both set, but not when just one of them is.
        if (s0 & 0x1000000)
            drawHeaderAt(38, x, y - h(), counter, 1, scale);
        else if ((s0 & 0x8000) && (s0 & 0x30000000) != 0x30000000)
            drawHeaderAt(38, x, y - h(), counter, 0, scale);
        if ((s0 & 0x4000) && !(s0 & 0x40000000)) drawHeaderAt(58, x, y - h() - 10, counter, 0, scale);
        if (m_dwFlags & 0x4000) drawHeaderAt(2954, x, y, counter, 0, scale);
    } else {
        if (m_dwStatus[0] & 0x4000000) drawHeaderAt(42, x, y, counter, 0, m_wWidthPct);
        if (m_dwStatus[2] || m_dwStatus[3] || m_dwStatus[4]) {
            if (m_dwStatus[2] & 0x10000000) drawHeaderAt(120, x, y, counter, 0, 5 * m_wWidthPct);
            // The other half of a two-part sprite: the front table draws action 0 of slot 122 for
            // the same bit, and this draws action 1 behind the body.
            if (m_dwStatus[3] & 0x40) drawHeaderAt(122, x, y, counter, 1, scale);
        }
    }
}

// (x, y) is the actor's point on the ground; the ring stands at the body's lift, as the body.
void cACTOR::drawRebirthAura(int x, int y, int front) {
    const int r = static_cast<int>((m_dwFlags >> 16) & 0xF);
    if (r == 0) return;
    if (isCloaked() && !isOwnSide(*this)) return;
    // Rebirth palettes hold levels 1-5 only: higher levels show the fifth rather than read
    // past the block.
    const int p = rebirthPaletteIndex(r) - 1;
    // Balls and aura share the lifted point, so a raised actor keeps its ring around the body and
    // not on the ground.
    const int liftY = y - getLiftHeight(0);
    const int ballEffect = headerEffect(2944);
    if (cANM_BASE* balls = s_effectSpriteTable.getSprite(ballEffect); hasActions(balls) && s_rebirthBallPalettes) {
        cSPRITE& sprite = setSprite(*balls);
        // The sprite belongs to the shared effect table. The palette has to be restored after the
        // loop, or later draws of this sprite would keep the colours of this actor's level.
        sprite.SetPalette(s_rebirthBallPalettes + p * kPaletteEntries);
        const int n = rebirthBallCount(r, getActionFrames(balls, 0));
        for (int k = 0; k < n; ++k) {
            const int g = rebirthBallAngle(r, k, s_frameCounter);
            if ((g > 179) == (front != 0)) continue;  // behind above 179, in front below 180
            IntPoint pt{x, liftY};
            // The angle is mirrored, so the balls kept in the front pass (0 to 179) land at 359
            // down to 180, the half that orbitPass also counts as in front.
            moveByDirectionIso(&pt, 359 - g, 55);
            balls->PutAction(pt.x, pt.y, 0, 0, k / 2, s_imageScale, s_imageScale);
        }
        sprite.RestorePalette();
    }
    // The aura is drawn once, in the pass behind the body, with the same swap and restore of the
    // palette as the balls.
    if (!front && s_rebirthPalettes) {
        const int auraEffect = headerEffect(2942);
        if (cANM_BASE* aura = s_effectSpriteTable.getSprite(auraEffect); hasActions(aura)) {
            cSPRITE& sprite = setSprite(*aura);
            sprite.SetPalette(s_rebirthPalettes + p * kPaletteEntries);
            aura->PutAction(x, liftY, 0, 0, animatedFrame(*aura, m_wId + s_frameCounter, 0), s_imageScale,
                            s_imageScale);
            sprite.RestorePalette();
        }
    }
}

void cACTOR::drawOrbitingObject(int x, int y, int front) {
    const int a = m_wSpinAngle;
    // An unset or out of range angle gives -1, which equals neither pass, so nothing is drawn for
    // it.
    if (orbitPass(a) != front) return;
    int action = 0;
    cANM_BASE* e = s_effectSpriteTable.getSprite(orbitingEffect(*this, &action));
    if (!hasActions(e)) return;
    cANM_BASE* set = getAnimationSet();
    const IntPoint p = orbitPoint(x, y, a, set ? getBodyRadius(set) : 0, m_wWidthPct, m_wHeightPct, m_wId,
                                  s_frameCounter, m_wSpinDelay != 0);
    const int alpha = concealedLevel(*this, kFullLevel, 16, 4, 8);
    e->Put(p.x, p.y, action, angleToDirection(a, getActionDirections(e, action)), 0, m_wWidthPct, m_wHeightPct,
           FX_ALPHA, alpha);
}

void cACTOR::drawAfterimages(int front) {
    // Most actors leave no trail: the lives are read all at once, without a branch per entry.
    uint8_t lives = 0;
    for (const AfterimageEntry& e : m_afterimages) lives |= e.life;
    if (!lives) return;
    cANM_BASE* body = getAnimationSet();
    if (!hasActions(body)) return;
    // With both trail fields set, each living entry is drawn in both passes. Otherwise an entry
    // shows once: behind the actor if its world y is smaller than the actor's, in front if not.
    const bool both = m_wTrailId != kNone && m_wTrailGroupId[0] != kNone;
    const bool hidden = isCloaked() || isTranslucent();
    const int savedAction = m_iAction, savedDirection = m_iDirection, savedFrame = m_iFrame;
    for (const AfterimageEntry& e : m_afterimages) {
        if (!e.life) continue;
        const bool behind = e.point.y < m_iY;
        if (!both && behind != (front == 0)) continue;
        // The remaining life doubles as the opacity, so the trail fades as it runs out. A
        // concealed actor's trail gets half of that.
        const int alpha = hidden ? e.life / 2 : e.life;
        const int sx = worldToScreenX(e.point.x), sy = worldToScreenY(e.point.y);
        body->Put(sx, sy, e.action, e.direction, e.frame, m_wWidthPct, m_wHeightPct, FX_ALPHA, alpha);
        // drawEquipmentLayers is given no pose, so the actor's own action, direction and frame are
        // lent to the entry. They must be put back after the loop, or the actor would go on in the
        // pose of an old trail point.
        m_iAction = e.action, m_iDirection = e.direction, m_iFrame = e.frame;
        drawEquipmentLayers(sx, sy, 1, FX_ALPHA, alpha);
        drawEquipmentLayers(sx, sy, 0, FX_ALPHA, alpha);
    }
    m_iAction = savedAction, m_iDirection = savedDirection, m_iFrame = savedFrame;
}

void cACTOR::drawOverlays(int x, int y, int front) {
    if (m_wOverlayAnim != kNone) {
        if (cANM_BASE* e = s_effectSpriteTable.getSprite(m_wOverlayAnim); hasActions(e)) {
            // An action number the sprite does not have falls back to action 0, while a frame past
            // the end of the action draws nothing.
            const int action = m_bOverlayAction < e->m_iActionCount ? m_bOverlayAction : 0;
            const int frame = m_bOverlayFrame;
            if (frame < getActionFrames(e, action)) {
                const cANM_ACTION* act = e->action(action);
                // The frame's step value chooses the pass: 0 draws in front and 1 behind. An
                // action without step values counts as 0, so it draws in front.
                const int flag = act && act->m_pStepValues ? act->m_pStepValues[frame] : 0;
                if (flag != front) e->PutAction(x, y, action, 0, frame, s_imageScale, s_imageScale);
            }
        }
    }
    drawStatusEffects(x, y, front);
    drawOrbitingObject(x, y, front);
    drawAfterimages(front);

    cANM_BASE* body = m_wMirrorImages > 0 ? getAnimationSet() : nullptr;
    if (hasActions(body) && m_iAction >= 0 && m_iAction < body->m_iActionCount) {
        const int n = m_wMirrorImages;
        for (int i = 0; i < n; ++i) {
            // Fans the copies out in steps of 30 degrees, alternating sides, around the direction
            // opposite to the actor's angle. At angle 0, three copies stand at 180, 150 and 210;
            // two stand at 195 and 165. The term with n % 2 keeps odd and even counts symmetric.
            const int angle = static_cast<int>(
                floorMod(m_iAngle - 15 * (n % 2) + (i + 1) / 2 * 30 * (i % 2 ? -1 : 1) + 195, 360));
            // The pass behind draws the whole fan, and the front pass draws again those that stand
            // in the front half.
            if (front && angle <= 179) continue;
            IntPoint p{x, y};
            moveByDirectionIso(&p, angle, m_wWidthPct * 6 / 10);
            body->Put(p.x, p.y, m_iAction, m_iDirection, m_iFrame, m_wWidthPct, m_wHeightPct, FX_OPAQUE, kFullLevel);
        }
    }

    if (m_wMotion == 252 && hasActions(&s_sageStoneAnim)) {
        if (front && isHiddenFromPlayer()) return;
        // The animation's actions come in pairs: 0 and 2 are drawn in front of the body, 1 and 3
        // behind it.
        const int e = front ? 0 : 1;
        // The shadow goes down once, in the pass behind, before the palette is changed.
        if (!front) s_sageStoneAnim.PutShadow(x, y, 0, 0, 0, m_wWidthPct, m_wHeightPct, kShadowLevel);
        applySageStonePalette();
        for (int action : {e, e + 2}) {
            const int delay = getActionDelay(&s_sageStoneAnim, action);
            const int frames = getActionFrames(&s_sageStoneAnim, action);
            if (frames <= 0) continue;
            // The delay acts as a speed in 64ths of a frame per count: with delay 16 and 8 frames,
            // counter 100 gives 25, which is frame 1.
            const int frame = static_cast<int>(floorMod(static_cast<int64_t>(s_frameCounter) * delay / 64, frames));
            s_sageStoneAnim.PutAction(x, y, action, 0, frame, m_wWidthPct, m_wHeightPct);
        }
        s_sageStoneAnim.m_sprite.RestorePalette();
    }
}

// Draws the cast skill's extra body actions first and its own effect sprite over them. Both follow
// m_iFrame, so they stay in step with the body's action.
void cACTOR::drawCastSkillEffect(int x, int y) {
    const SkillRecord* r = skillRecord(m_castSkill.id);
    if (!r) return;
    cANM_BASE* body = getAnimationSet();
    const int overlay = r->u16(kSkillBodyOverlay);
    if (overlay != kNone && hasActions(body)) {
        if (overlay < body->m_iActionCount)
            body->PutAction(x, y, overlay, m_iDirection, m_iFrame, m_wWidthPct, m_wHeightPct);
        for (int k = 0; k < 2; ++k) {
            const int action = r->u16(kSkillOverlayActions + 2 * k);
            if (action != kNone && action < body->m_iActionCount)
                body->PutAction(x, y, action, m_iDirection, m_iFrame, m_wWidthPct, m_wHeightPct);
        }
    }
    const int effect = r->u16(kSkillCastEffect);
    cANM_BASE* e = effect == kNone ? nullptr : s_effectSpriteTable.getSprite(effect);
    if (!hasActions(e)) return;
    const int directions = getActionDirections(e, 0);
    // An effect with fewer directions than the body uses its last one. With no directions this
    // gives -1, which the draw below turns into 0.
    const int direction = m_iDirection < directions ? m_iDirection : directions - 1;
    IntPoint p{x, y};
    // The flag chooses the kind of position: a frame point in world coordinates, which must be
    // converted and replaces (x, y), or an anchor that is already a screen offset and is added to
    // it.
    if (r->u32(kSkillFlags) & 0x80000000u) {
        IntPoint f{};
        getFramePoint(&f, -1, -1);
        p = {worldToScreenX(f.x), worldToScreenY(f.y)};
    } else {
        IntPoint anchor{};
        getEffectAnchor(r->u16(kSkillCastAnchor), &anchor);
        p.x += anchor.x, p.y += anchor.y;
    }
    e->PutAction(p.x, p.y, 0, direction < 0 ? 0 : direction, m_iFrame, 100, 100);
}

// Returns 1 whenever a fade is running, even if the body cannot be drawn, and 0 when the actor is
// not vanishing and nothing was drawn.
int cACTOR::drawVanishing() {
    const uint16_t e = m_wVanishTimer;
    if (!isVanishing(e)) return 0;
    cANM_BASE* body = getAnimationSet();
    if (!hasActions(body)) return 1;
    const int alpha = vanishingAlpha(e);
    const int x = worldToScreenX(m_iX), y = worldToScreenY(m_iY);
    // Late in the fade the level is 0 or less: body and equipment are gone by then, but the name
    // plate is still drawn.
    if (alpha > 0) {
        drawEquipmentLayers(x, y, 1, FX_ALPHA, alpha);
        // The shadow has no fading of its own here, so it is dropped as soon as the body falls
        // below the full level.
        if (alpha == kFullLevel)
            body->PutShadow(x, y, m_iAction, m_iDirection, m_iFrame, m_wWidthPct, m_wHeightPct, kShadowLevel);
        body->Put(x, y, m_iAction, m_iDirection, m_iFrame, m_wWidthPct, m_wHeightPct, FX_ALPHA, alpha);
        drawEquipmentLayers(x, y, 0, FX_ALPHA, alpha);
    }
    drawNamePlate(x, y);
    return 1;
}

void cACTOR::drawSeeThrough() {
    cANM_BASE* body = getAnimationSet();
    if (isLeftOutOfDraw(*this, body)) return;
    if (m_wSkillMoveState == 6 || isVanishing(m_wVanishTimer)) return;
    if (m_wAuraTimer == kNone && m_wBurstFrame == kNone && m_wAuraEffect == kNone && (m_dwStatus[3] & 0x100)) return;
    // Limits this draw to once a frame, however often it is called. The counter is stored plus
    // one, so a stored 0 does not pass for frame 0.
    if (m_seeThroughFrame == s_frameCounter + 1) return;
    m_seeThroughFrame = s_frameCounter + 1;

    const int savedAction = m_iAction, savedDirection = m_iDirection, savedFrame = m_iFrame;
    // A knocked down actor is shown lying, in the last frame of its death action. The change is to
    // the actor's own fields, hence the values saved above.
    if (m_dwStatus[3] & kStatusKnockedDown) {
        m_iAction = kActionDeath;
        m_iDirection = 0;
        m_iFrame = getActionFrames(body, kActionDeath) - 1;
    }
    const int x = worldToScreenX(m_iX);
    int y = worldToScreenY(m_iY) - getLiftHeight(0);
    // y is passed by address, so the draws that follow use whatever height the mount leaves in it.
    drawActorMount(*this, x, &y, true);
    // Other actors of this body or weapon were drawn since this one's own draw.
    applyBodyPalette(body);
    applyWeaponPalette();
    const int f = concealedLevel(*this, 16, 16, 4, 8);
    drawEquipmentLayers(x, y, 1, FX_ALPHA, kShadowLevel);
    // In this state action 10 stands in for the body, and the upper equipment pass and the name
    // plate are skipped.
    if (m_wMotion == 253 && (m_dwStatus[0] & 0x1)) {
        if (10 < body->m_iActionCount)
            body->Put(x, y, 10, m_iDirection, m_iFrame, m_wWidthPct, m_wHeightPct, FX_ALPHA, f);
        drawEffects(x, y);
    } else {
        if (m_iFrame >= 0)
            body->Put(x, y, m_iAction, m_iDirection, m_iFrame, m_wWidthPct, m_wHeightPct, FX_ALPHA, f);
        // When the current action is itself not opaque, the action it links to is drawn as well,
        // provided that one is opaque.
        if (const cANM_ACTION* act = body->action(m_iAction); act && act->m_iEffect != FX_OPAQUE) {
            const int linked = static_cast<int>(act->m_linked);
            if (const cANM_ACTION* l = body->action(linked); l && l->m_iEffect == FX_OPAQUE)
                body->Put(x, y, linked, m_iDirection, m_iFrame, m_wWidthPct, m_wHeightPct, FX_ALPHA, f);
        }
        // Two action numbers are packed into one word, the low half drawn first, with kNone for an
        // empty half: 0xffff0007 draws action 7 alone. The unsigned type keeps the shift from
        // bringing in sign bits.
        const uint32_t link = static_cast<uint32_t>(m_iLinkWord);
        for (const uint32_t action : {link & 0xffff, link >> 16})
            if (action != kNone && static_cast<int>(action) < body->m_iActionCount)
                body->Put(x, y, static_cast<int>(action), m_iDirection, m_iFrame, m_wWidthPct, m_wHeightPct,
                          FX_ALPHA, f);
        if (isNameShown() || s_teamBattleMap) {
            if (m_wDeadTimer == kNone) m_plateFrame = s_frameCounter + 1;
            drawNamePlate(x, y);
        }
        drawEquipmentLayers(x, y, 0, FX_ALPHA, kShadowLevel);
        if (m_wMotion == 252 && hasActions(&s_sageStoneAnim)) {
            applySageStonePalette();
            for (int action : {0, 2})
                s_sageStoneAnim.PutAction(x, y, action, 0, animatedFrame(s_sageStoneAnim, s_frameCounter, action),
                                          m_wWidthPct, m_wHeightPct);
            s_sageStoneAnim.m_sprite.RestorePalette();
        }
    }
    // The lying pose was lent for the body only: the bubble may turn a speaker to the player,
    // and that turn has to outlast the redraw.
    m_iAction = savedAction, m_iDirection = savedDirection, m_iFrame = savedFrame;
    if (m_wMotion == 285)
        s_guildFlagAnim.Put(x, y, 0, 0, animatedFrame(s_guildFlagAnim, s_frameCounter, 0), 100, 100, FX_OPAQUE,
                            kFullLevel);
    drawSpeechBubble(x, y);
    drawCastSkillEffect(x, y);
}

void cACTOR::drawTargetMarker() {
    if (!m_wSummonLike || isPlateDrawn()) return;
    cANM_BASE* set = getAnimationSet();
    if (!hasActions(set)) return;
    int x = worldToScreenX(m_iX);
    int top = worldToScreenY(m_iY) - getBodyHeight(set) * m_wHeightPct / 100;
    // A dead actor no longer fills its standing height, so the marker goes to the top and middle
    // of the current frame. Without a frame rectangle the standing position is kept.
    if (isDead()) {
        FrameRect r{};
        if (actorFrameRect(*this, &r)) {
            top = worldToScreenY(m_iY) + r.top;
            x += (r.left + r.right) / 2;
        }
    }
    drawHeaderAt(68, x + 11, top - 13, s_frameCounter, 0, 100);
}

void cACTOR::drawSkillGhosts(int x, int y) {
    if (m_wAttachSprite != kNone) {
        if (const SkillRecord* r = skillRecord(m_wAttachSprite)) {
            const int effect = r->u16(kSkillObjectSprite);
            if (cANM_BASE* e = s_effectSpriteTable.getSprite(effect); hasActions(e)) {
                // An attached object without a direction of its own turns with the actor.
                const int angle = m_wAttachDir == kNone ? m_iAngle : m_wAttachDir;
                m_followCamera.setTarget(m_iX, m_iY);
                // The camera's angle is the negated direction behind the actor: an actor at angle
                // 90 sets -270.
                m_followCamera.setAngle(-static_cast<int>(floorMod(m_iAngle + 180, 360)));
                // The spring's output (its position less the sway offset): where it stood at
                // its last step, round the position by the spring's radius.
                float out[2];
                m_followCamera.getPosition(out);
                if (m_followCamera.m_swayMode == 1 || m_followCamera.m_swayMode == 2) {
                    out[0] -= m_followCamera.m_swayOffset.x;
                    out[1] -= m_followCamera.m_swayOffset.y;
                }
                const int px = worldToScreenX(static_cast<int>(out[0]));
                const int py = worldToScreenY(static_cast<int>(out[1]));
                const int alpha = concealedLevel(*this, kFullLevel, 12, 4, 8);
                const int dir = angleToDirection(angle, getActionDirections(e, 0));
                e->Put(px, py, 0, dir, kAttachFrame, 100, 100, FX_ALPHA, alpha);
                // A concealed actor's object casts no shadow; the full level is reached only when
                // the actor is neither cloaked nor translucent.
                if (alpha == kFullLevel) e->PutShadow(px, py, 0, dir, kAttachFrame, 100, 100, kShadowLevel);
            }
        }
    }

    if (m_wPendingHit == kContinuousHit) {
        // The cursor belongs to the first hit, and each later one runs interval frames behind it.
        // With cursor 10 and interval 4 the ghosts show frames 10, 6 and 2; a fourth would be at
        // -2, has not started, and ends the loop.
        int c = m_bHitCursor;
        const SkillRecord* r = skillRecord(m_hitInfo.skill.id);
        const int interval = r ? r->i16(kSkillHitInterval) : 0;
        int hits = 0;
        while (hits < kHitTargets && m_hitInfo.entries[hits].flags != kHitNoResult) ++hits;
        for (int i = 0; i < hits && i < kHitTargets && c >= 0; ++i) {
            // A ghost that has reached its last frame is skipped, but the loop goes on, because
            // the hits after it are still at earlier frames.
            if (c < m_iFrames - 1 && r) {
                const int kind = r->i16(kSkillGhostKind);
                const uint16_t t = m_hitInfo.target;
                if (kind == 1 || kind == 2) {
                    // The ghosts stand beside the first target: with none there is no ghost.
                    cACTOR* target = t < kActorCount ? getLiveActor(t) : nullptr;
                    if (!target) {
                        if (t < kActorCount) s_actorManager.queueActorRequest(t);  // drawn once the world knows it
                    } else {
                        const int a = ghostAngle(kind, m_iAngle, i, hits);
                        // Kind 2 keeps this fixed ring, clear of both bodies. Kind 1 replaces it
                        // with a distance that starts near the actor's own and closes in on the
                        // target.
                        int o = target->getRadius(1) + getRadius(1) + 40;
                        if (kind == 1) {
                            const double dx = target->m_iX - m_iX, dy = target->m_iY - m_iY;
                            o = ghostDistance(c, m_iFrames, static_cast<int>(std::sqrt(dx * dx + dy * dy)),
                                              s_frameCounter);
                        }
                        IntPoint p{target->m_iX, target->m_iY};
                        moveByDirectionIso(&p, a, o);
                        drawBodyFrame(worldToScreenX(p.x), worldToScreenY(p.y), c,
                                      angleToDirection(static_cast<int>(floorMod(a + 180, 360)), m_iDirections), 0,
                                      kActionFirstAttack, 1);
                    }
                } else {
                    // Skills with another ghost kind, which need no target, show each running hit
                    // as a half-tone body at the actor's own place.
                    drawBodyHalfTone(x, y, c, m_iDirection);
                }
            }
            c -= interval;
        }
    }

    // An actor whose name shows gets its attached effects from the end of its plate.
    const int nameShown = isNameShown();
    if (!nameShown) drawEffects(x, y);
    // Kinds 1 and from 3 up get a mark; kinds 0 and 2 get a name plate, if their name shows.
    if (m_wKind == 1 || m_wKind >= 3)
        drawNpcMark(x, y);
    else if (nameShown)
        drawNamePlate(x, y);
    // The field is used directly as an effect index, and the sprite stands at two thirds of the
    // plate's height.
    if (m_wTarget != kNone) {
        const int d = getPlateHeight();
        s_effectSpriteTable.drawAnimated(m_wTarget, x, y - 2 * d / 3, m_wId + s_frameCounter, 0, 0, s_imageScale,
                                         s_imageScale);
    }
    if (m_wDisplayGrade > 3 && hasActions(&s_gameManagerEffectAnim)) {
        const int delay = getActionDelay(&s_gameManagerEffectAnim, 0);
        const int frames = getActionFrames(&s_gameManagerEffectAnim, 0);
        // The delay is a divisor and the frame count a modulus, so both must be above 0. With
        // delay 4 and 8 frames, an id plus counter of 100 gives 25, which is frame 1.
        if (delay > 0 && frames > 0)
            s_gameManagerEffectAnim.PutAction(
                x, y, 0, 0, static_cast<int>(floorMod((static_cast<int64_t>(m_wId) + s_frameCounter) / delay, frames)),
                m_wWidthPct, m_wHeightPct);
    }
    // While continuous damage is left, one more copy of the body is drawn behind the actor. It
    // plays the damage's own action and clock, independent of the actor's current frame.
    if (m_continuousDamage.remaining) {
        IntPoint p{m_iX, m_iY};
        moveByDirectionIso(&p, static_cast<int>(floorMod(m_iAngle + 180, 360)), getRadius(1) + 40 * s_imageScale / 100);
        drawBodyFrame(worldToScreenX(p.x), worldToScreenY(p.y) - getLiftHeight(0),
                      static_cast<int>(m_continuousDamage.clock), m_iDirection, 0, m_continuousDamage.action, 1);
    }
}
