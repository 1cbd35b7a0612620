/*
 * Sends three scripted casts on the hero, all built by one helper and differing only in skill, hit
 * and cast value. Each attack request moves its connection on by a stage; a direct call can pick
 * any stage.
 */
#include "testkit/test_server_range_bursts.h"

#include "testkit/combat_message_writers.h"

namespace testkit {

namespace {

constexpr uint32_t kLanded = 0x1;

// A hit of 0 also clears the landed flag, so the fan carries only its range, while the other two
// casts carry points and a value of 0.
Frame castOnHero(const DemoWorld& world, MapPoint casterAt, uint16_t skill, int32_t hit, uint16_t value) {
    SkillOnTargetRecord r;
    r.opcode = 0x1125;
    r.caster = kRangeBurstCaster, r.target = world.join.actorIndex, r.skillId = skill, r.level = 1;
    r.casterX = casterAt.x, r.casterY = casterAt.y;
    r.castParam = value;
    r.entry = {world.join.actorIndex, hit, 0, hit ? kLanded : 0u, 0};
    return makeSkillOnTarget(r);
}

}  // namespace

bool sendRangeBurstStage(TestServer& server, int connection, const DemoWorld& world, const RangeBurstSkills& skills,
                         int stage) {
    auto it = server.demoSessions.find(connection);
    if (it == server.demoSessions.end() || !it->second.entered) return false;
    // Read only after the entered check, and anew for each stage, so the cast starts from the
    // position the session holds now.
    const MapPoint corvin = it->second.units[kRangeBurstCaster];
    switch (stage) {
    case 0: server.send(connection, castOnHero(world, corvin, skills.fan, 0, kFanRange)); return true;
    case 1: server.send(connection, castOnHero(world, corvin, skills.burst, kMarkedBurstHit, 0)); return true;
    case 2: server.send(connection, castOnHero(world, corvin, skills.leap, kLeapHit, 0)); return true;
    default: return false;
    }
}

void serveRangeBurstShow(TestServer& server, const DemoWorld& world, const RangeBurstSkills& skills) {
    serveStagePerAttack(server, [world, skills](TestServer& s, int connection, int stage) {
        return sendRangeBurstStage(s, connection, world, skills, stage);
    });
}

}  // namespace testkit
