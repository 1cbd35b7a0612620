// Type 55, the wandering area: it roams round its caster along a seeded path, settles, and
// plays its impact when the server calls the strike. The caster holds its release pose
// while the area wanders.
#include <cstring>
#include <type_traits>

#include "client/data/sprite_registry.h"
#include "client/effects/area_effects.h"
#include "client/effects/area_record.h"
#include "client/effects/missile_steps.h"
#include "client/field/actor.h"
#include "client/field/iso_geometry.h"
#include "engine/core/wander_path.h"

namespace ww = wander_words;

namespace {

// A data word is two bytes, so the path starts at byte 10; any ww word placed at index 5 or above
// would overwrite it.
constexpr int kPathByte = 2 * 5;  // the path's state from word 5 on
constexpr float kWanderStep = 0.02f;
// loadPath and storePath move the path as raw bytes, which is only defined for a trivially
// copyable type.
static_assert(std::is_trivially_copyable_v<WanderPath>);
static_assert(kPathByte + sizeof(WanderPath) <= kSkillEffectDataSize, "the path fits the effect's data");

// Works on a copy, since the byte buffer need not be aligned for a WanderPath; a step taken on the
// copy is lost unless storePath follows.
WanderPath loadPath(const SkillEffect& e) {
    WanderPath path;
    std::memcpy(&path, e.m_data + kPathByte, sizeof path);
    return path;
}
void storePath(SkillEffect& e, const WanderPath& path) { std::memcpy(e.m_data + kPathByte, &path, sizeof path); }

uint16_t phaseOf(const SkillEffect& e) { return e.dataWord(ww::phase); }
void setPhase(SkillEffect& e, uint16_t phase) { e.setDataWord(ww::phase, phase); }

// Rewinds frame and sub-frame along with the action, so a new animation never starts at the index
// where the last one stood.
void playAreaAction(SkillEffect& e, uint16_t sprite, int action) {
    takeActionFrames(e, sprite, action, 1);
    e.m_action = static_cast<uint16_t>(action);
    e.m_frame = 0;
    e.m_subFrame = 0;
}

}  // namespace

int startWanderingArea(SkillEffect& e) {
    castToward(e, e.m_targetX, e.m_targetY);
    setPhase(e, ww::cast);
    e.setDataWord(ww::updates, 0);
    return 0;
}

// The square is centred on where the caster stands at this call and does not follow them later.
// With the caster at (1000, 800) and a half side of 200 it spans 800 to 1200 by 600 to 1000.
// Without an owner or record nothing changes, the phase included.
void setUpWander(SkillEffect& e, uint16_t seedRow, uint16_t length) {
    if (!e.m_owner || !e.m_record) return;
    const SkillRecord& r = *e.m_record;
    setPhase(e, ww::wandering);
    e.setDataWord(ww::length, length);
    e.setDataWord(ww::steps, 0);
    const int half = effectParam(r, 7);
    const int x = e.m_owner->m_iX, y = e.m_owner->m_iY;
    // The row goes first, so every client draws the same course from it.
    WanderPath path;
    path.setRow(seedRow);
    path.init(x - half, y - half, x + half, y + half, kWanderStep);
    // This first step gives the area a place to be drawn at once. It is not counted in the steps
    // word, so a length of 3 takes four path steps in all.
    path.step();
    storePath(e, path);
    e.m_targetX = path.x;
    e.m_targetY = path.y;
    playAreaAction(e, areaSprite(r), 0);
    e.m_direction = ownerDirectionFor(e, areaSprite(r));
}

// Only marks the phase and starts the caster's strike action; the next update plays the sound and
// sets up the impact.
void strikeWanderingArea(SkillEffect& e) {
    setPhase(e, ww::strikeCalled);
    if (e.m_owner && e.m_record) e.m_owner->startAction(e.m_targetX, e.m_targetY, effectParam(*e.m_record, 5), 0xffff);
}

// Returns 1 when it has restarted the release pose, 0 when the caster's action is left alone.
// During the strike it also moves the phase to finished, so the next update ends the effect even
// if impact frames remain.
int wanderKeepsOwnerAction(SkillEffect& e) {
    const uint16_t phase = phaseOf(e);
    if (phase == ww::striking) {
        setPhase(e, ww::finished);
        return 0;
    }
    // Relies on the numeric order of the phases: those after settled must have larger values than
    // it.
    if (phase > ww::settled || !e.m_owner || !e.m_record) return 0;
    e.m_owner->m_iFrame = 0;
    e.m_owner->startAction(e.m_targetX, e.m_targetY, releaseAction(*e.m_record), 0xffff);
    return 1;
}

int updateWanderingArea(SkillEffect& e) {
    if (!e.m_record) return 1;
    const uint16_t count = e.dataWord(ww::updates);
    // Counts updates in every phase, the cast included, so an area whose set-up or strike never
    // arrives still ends. The test precedes the increment, which keeps the counter from running
    // on.
    if (count > ww::kUpdateLimit) return 1;
    e.setDataWord(ww::updates, static_cast<uint16_t>(count + 1));
    const uint16_t phase = phaseOf(e);
    switch (phase) {
    case ww::wandering:
    case ww::settled:
    case ww::striking:
        // The end of the animation ends the effect only while striking; a wandering or settled
        // area starts its frames again.
        if (stepFrameFully(e, FrameEnd::finish) == 2) {
            if (phase == ww::striking) return 1;
            e.m_frame = 0;
        }
        if (phase != ww::wandering) return 0;
        {
            WanderPath path = loadPath(e);
            path.step();
            storePath(e, path);
            e.m_targetX = path.x;
            e.m_targetY = path.y;
        }
        e.setDataWord(ww::steps, static_cast<uint16_t>(e.dataWord(ww::steps) + 1));
        // Compared after the increment, so lengths 0 and 1 both settle on the first wandering
        // update.
        if (e.dataWord(ww::steps) >= e.dataWord(ww::length)) {
            setPhase(e, ww::settled);
            playAreaAction(e, areaSprite(*e.m_record), 1);
        }
        return 0;
    case ww::strikeCalled: {
        setPhase(e, ww::striking);
        playSkillSound(e, 1);
        const uint16_t impact = impactSprite(*e.m_record);
        // Without an impact sprite there are no frames to wait for, so the effect ends right after
        // its sound.
        if (impact == 0xffff) return 1;
        playAreaAction(e, impact, 0);
        return 0;
    }
    case ww::finished: return 1;
    default: return 0;
    }
}

// Covers wandering and settled, while drawWanderingArea covers striking. Between the strike call
// and the next update neither draws.
void drawWanderingAreaUnder(SkillEffect& e) {
    if (!e.m_record || e.inCastPhase() || e.m_frame >= e.m_frameCount) return;
    const uint16_t phase = phaseOf(e);
    if (phase != ww::wandering && phase != ww::settled) return;
    const int scale = recordScale(e);
    s_effectSpriteTable.draw(areaSprite(*e.m_record), worldToScreenX(e.m_targetX), worldToScreenY(e.m_targetY),
                             e.m_action, e.m_direction, e.m_frame, scale, scale);
}

void drawWanderingArea(SkillEffect& e) {
    if (!e.m_record || e.inCastPhase() || phaseOf(e) != ww::striking || e.m_frame >= e.m_frameCount) return;
    const SkillRecord& r = *e.m_record;
    const int scale = recordScale(e);
    s_effectSpriteTable.drawWithPalette(impactSprite(r), worldToScreenX(e.m_targetX), worldToScreenY(e.m_targetY),
                                        spritePalette(r), e.m_action, e.m_direction, e.m_frame, scale, scale,
                                        spriteMode(r));
}
