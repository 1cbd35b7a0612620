// Type 70, the ice stalagmite. It ties itself to its owner through the owner's carried-effect
// slot from its launch to its end; the owner's body is drawn raised by the stalagmite's lift,
// and the owner draws it, sinks it and breaks it when the server's end record arrives.
#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/effects/area_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_steps.h"
#include "client/effects/timed_aura.h"
#include "client/field/actor.h"
#include "client/field/iso_geometry.h"
#include "client/state/hero.h"
#include "engine/core/text_log.h"
#include "engine/core/error_box.h"

namespace w = stalagmite_words;

namespace {

uint16_t phaseOf(const SkillEffect& e) { return e.dataWord(w::phase); }

// A lift word of the record's table; words past the table keep the lift as it is.
void liftFromTable(SkillEffect& e, int word) {
    if (word >= kSkillEffectParamWords) return;
    e.m_liftY = static_cast<int16_t>(effectParam(*e.m_record, word));
}

void playAction(SkillEffect& e, int action, uint16_t phase) {
    e.m_action = static_cast<uint16_t>(action);
    e.m_subFrame = 0;
    e.m_frame = 0;
    takeActionFrames(e, areaSprite(*e.m_record), action, 0);
    e.setDataWord(w::phase, phase);
}

void launchStalagmite(SkillEffect& e) {
    cACTOR& owner = *e.m_owner;
    playAction(e, 0, w::rising);
    e.m_liftY = 0;
    giveHeroMpAlways(e);
    e.setDataWord(w::holdLift, effectParam(*e.m_record, w::kHoldWord));
    owner.m_wSkillSlot = e.m_slot;
    playSkillSound(e, 1);
}

// The owner no longer carries it; the effect is over.
int release(SkillEffect& e) {
    if (e.m_owner && e.m_owner->m_wSkillSlot == e.m_slot) e.m_owner->m_wSkillSlot = 0xffff;
    return 1;
}

}  // namespace

int startIcyStalagmite(SkillEffect& e) {
    if (e.m_owner) castToward(e, e.m_owner->m_iX, e.m_owner->m_iY);
    e.setDataWord(w::phase, w::rising);
    e.setDataWord(w::refresh, 0);
    e.m_liftY = 0;
    return 0;
}

int updateIcyStalagmite(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    if (e.inCastPhase()) {
        if (!ownerAtLaunchFrame(e)) return 0;
        if (e.dataWord(w::refresh)) {
            e.m_owner->refreshSkillEffect();
            return 1;
        }
        launchStalagmite(e);
        return 0;
    }
    switch (phaseOf(e)) {
    case w::rising:
        if (stepFrameFully(e, FrameEnd::finish) == 2) {
            // The switch keeps the last rising lift for this update.
            playAction(e, 1, w::holding);
            return 0;
        }
        liftFromTable(e, w::kRiseTable + e.m_frame);
        return 0;
    case w::holding:
        // Holding plays action 1. One raised straight into holding (the hero's own, restored)
        // still has the launch's rising action: left so, it would rise again and again under
        // a body that already stands on top.
        if (e.m_action != 1) playAction(e, 1, w::holding);
        stepFrameFully(e, FrameEnd::wrap);
        liftFromTable(e, w::kHoldWord);
        return 0;
    case w::sinking:
        if (stepFrameFully(e, FrameEnd::finish) == 2) return release(e);
        liftFromTable(e, w::kHoldWord + e.m_frame);
        return 0;
    case w::breaking:
        if (stepFrameFully(e, FrameEnd::finish) == 2) return release(e);
        if (e.m_frame >= 2) e.m_liftY = 0;
        return 0;
    default: return 1;
    }
}

void putIcyStalagmite(SkillEffect* e) {
    InstantLogScope trace;
    writeInstantLog("putIcyStalagmite 1");
    if (e && e->m_record) {
        writeInstantLog("pi 2");
        const uint16_t sprite = areaSprite(*e->m_record);
        if (!e->inCastPhase() && sprite != 0xffff) {
            writeInstantLog("pi 3");
            const int x = worldToScreenX(e->m_posX), y = worldToScreenY(e->m_posY);
            writeInstantLog("pi 4");
            const int scale = worldScale();
            writeInstantLog("pi 5");
            writeInstantLog("pi 5 si %d,an %d,fr %d,scale %d", sprite, e->m_action, e->m_frame, scale);
            s_effectSpriteTable.drawShadow(sprite, x, y, e->m_action, 0, e->m_frame, scale, scale);
            writeInstantLog("pi 6");
            s_effectSpriteTable.draw(sprite, x, y, e->m_action, 0, e->m_frame, scale, scale);
            writeInstantLog("pi 7");
        }
    }
}

void sinkIcyStalagmite(SkillEffect* e) {
    InstantLogScope trace;
    writeInstantLog("sinkIcyStalagmite 1");
    if (e && e->m_record) {
        writeInstantLog("si 2");
        if (phaseOf(*e) != w::sinking) {
            writeInstantLog("si 3");
            const uint16_t sprite = areaSprite(*e->m_record);
            writeInstantLog("si 4");
            if (sprite != 0xffff) {
                writeInstantLog("si 5 %d", sprite);
                e->m_action = 2;
                writeInstantLog("si 6");
                e->m_subFrame = 0;
                e->m_frame = 0;
                takeActionFrames(*e, sprite, 2, 0);
                writeInstantLog("si 7");
                e->setDataWord(w::phase, w::sinking);
                writeInstantLog("si 8");
            }
        }
    }
}

int breakIcyStalagmite(SkillEffect* e) {
    if (!e || !e->m_record || e->m_record->effectType() != 70) return 0;
    if (!effectSprite(areaSprite(*e->m_record)) || phaseOf(*e) == w::sinking) return 0;
    playAction(*e, 2, w::breaking);
    return 3;
}

int raiseIcyStalagmite(SkillEffect* e) {
    if (!e || !e->m_owner || !e->m_record) return 0;
    if (e->dataWord(w::refresh)) {
        e->m_owner->refreshSkillEffect();
        return 0;
    }
    launchStalagmite(*e);
    return 1;
}
