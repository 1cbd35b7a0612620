/*
 * Sends two scripted attacks by one caster on the hero, each built as a single cast record.
 * servePulseShow ties them to the hero's attack requests, while sendPulseShowStage can also be
 * called directly with a stage number. The caster's position comes from the connection's session,
 * so nothing can be sent before that session has entered.
 */
#include "testkit/test_server_pulses.h"

#include "testkit/combat_message_writers.h"

namespace testkit {

namespace {

constexpr uint32_t kLanded = 0x1;

// Count and announced are both 1, so only entries[0] is filled; it names the hero and carries the
// whole total.
Frame pulseBarrage(const DemoWorld& world, DemoSession& session, uint16_t skill) {
    TargetListCastRecord r;
    r.opcode = 0x1259;
    r.caster = kPulseShowCaster, r.skillId = skill, r.level = 1;
    r.count = r.announced = 1;
    r.casterX = session.units[kPulseShowCaster].x, r.casterY = session.units[kPulseShowCaster].y;
    r.castParam = kPulseReach;
    // p0 the pulses, p1 the misses, p2 the doubled hits (the client deals them out).
    r.params[0] = kPulseShowPulses, r.params[1] = 0, r.params[2] = kPulseShowDoubled;
    r.entries[0] = {world.join.actorIndex, kPulseTotal, 0, kLanded, 0};
    return makeTargetListCast(r);
}

// The flag word works out as (6 << 1) | 1 = 13: the landed flag keeps bit 0 and the 6 sits above
// it.
Frame gatheringOrbs(const DemoWorld& world, DemoSession& session, uint16_t skill) {
    SkillOnTargetRecord r;
    r.opcode = 0x1125;
    r.caster = kPulseShowCaster, r.target = world.join.actorIndex, r.skillId = skill, r.level = 1;
    r.casterX = session.units[kPulseShowCaster].x, r.casterY = session.units[kPulseShowCaster].y;
    // The flag word's low bits are the charge: 4 updates for each.
    r.entry = {world.join.actorIndex, kOrbsTotal, 0, 6 << 1 | kLanded, 0};
    return makeSkillOnTarget(r);
}

}  // namespace

bool sendPulseShowStage(TestServer& server, int connection, const DemoWorld& world, const PulseShowSkills& skills,
                        int stage) {
    auto it = server.demoSessions.find(connection);
    // False means nothing was sent, either because the connection has not entered or because the
    // stage is unknown.
    if (it == server.demoSessions.end() || !it->second.entered) return false;
    DemoSession& session = it->second;
    switch (stage) {
    case 0: server.send(connection, pulseBarrage(world, session, skills.pulse)); return true;
    case 1: server.send(connection, gatheringOrbs(world, session, skills.orbs)); return true;
    default: return false;
    }
}

void servePulseShow(TestServer& server, const DemoWorld& world, const PulseShowSkills& skills) {
    // World and skills are captured by value, as the handler outlives this call; later changes to
    // the caller's copies have no effect.
    serveStagePerAttack(server, [world, skills](TestServer& s, int connection, int stage) {
        return sendPulseShowStage(s, connection, world, skills, stage);
    });
}

}  // namespace testkit
