/*
 * Builds one SkillEffectType per behaviour from the homing missiles' functions and registers it
 * under its type number. Types 21 and 50 share one set, and updateMissileVolley tells them apart
 * by m_type. Of these types the impact bolt alone also sets launchAtOnce, the entry that flies
 * without waiting for a launch frame.
 */
#include "client/effects/homing_missiles.h"

void installHomingMissileTypes() {
    SkillEffectType volley;
    volley.start = startMissileVolley;
    volley.update = updateMissileVolley;
    volley.draw = drawMissileVolley;
    registerSkillEffectType(21, volley);
    registerSkillEffectType(50, volley);

    SkillEffectType bolt;
    bolt.start = startImpactBolt;
    bolt.update = updateImpactBolt;
    bolt.draw = drawImpactBolt;
    bolt.launchAtOnce = launchImpactBoltNow;
    registerSkillEffectType(23, bolt);

    SkillEffectType aimed;
    aimed.start = startAimedBolt;
    aimed.update = updateAimedBolt;
    aimed.draw = drawAimedBolt;
    registerSkillEffectType(39, aimed);

    SkillEffectType homing;
    homing.start = startHomingBolt;
    homing.update = updateHomingBolt;
    homing.draw = drawHomingBolt;
    registerSkillEffectType(40, homing);

    // Only the hit series starts a delayed bolt, with its delay and amount.
    SkillEffectType delayed;
    delayed.update = updateDelayedBolt;
    delayed.draw = drawDelayedBolt;
    delayed.startSeriesHit = setUpDelayedBolt;
    registerSkillEffectType(41, delayed);

    SkillEffectType orb;
    orb.start = startFollowingOrb;
    orb.update = updateFollowingOrb;
    orb.draw = drawFollowingOrb;
    registerSkillEffectType(102, orb);
}
