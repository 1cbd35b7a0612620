/*
 * Sends the hero scripted casts and strikes in three stages chosen by number. A stage looks up the
 * connection's session, takes the two casters' positions from it, fills message records through
 * the small local builders and sends the frames in a fixed order. serveCastStrikes ties the stages
 * to attack requests through serveStagePerAttack, which supplies the stage number. No progress is
 * stored here, so sendCastStrikeStage can also be called directly with any stage.
 */
#include "testkit/test_server_cast_strikes.h"

#include "testkit/combat_message_writers.h"
#include "testkit/multi_hit_writers.h"

namespace testkit {

namespace {

constexpr uint16_t kTessel = 40, kCorvin = 41;
constexpr uint32_t kLanded = 0x1;

// A hit of 0 also clears the kLanded flag, so the cast carries neither damage nor a landed mark;
// kMoonBladeHit, 5, sets the flag to 0x1.
Frame castOn(uint16_t caster, MapPoint at, uint16_t target, uint16_t skill, int32_t hit) {
    SkillOnTargetRecord r;
    r.opcode = 0x1125;
    r.caster = caster, r.target = target, r.skillId = skill, r.level = 1;
    r.casterX = at.x, r.casterY = at.y;
    r.entry = {target, hit, 0, hit ? kLanded : 0, 0};
    return makeSkillOnTarget(r);
}

// 0x129d: a cast with a list of target entries, each carrying its hit.
Frame listCast(uint16_t caster, MapPoint at, uint16_t skill, uint16_t target, int count, int32_t hit) {
    TargetListCastRecord r;
    r.opcode = 0x129d;
    r.caster = caster, r.skillId = skill, r.level = 1;
    r.casterX = at.x, r.casterY = at.y;
    // The announced and filled counts are kept equal, so the record promises exactly the entries
    // the loop writes.
    r.announced = r.count = static_cast<uint16_t>(count);
    // Each entry repeats the same target: stage 2 passes count 2 and hit 2, so the hero gets two
    // hits of 2, 4 points in all.
    for (int k = 0; k < count; ++k) r.entries[k] = {target, hit, 0, kLanded, 0};
    return makeTargetListCast(r);
}

// The owner is fixed to kCorvin, so only his skills fit here. The damage travels in first, while
// value holds the landed flag and not an amount.
Frame channelShot(uint16_t opcode, uint16_t skill, uint16_t target, int64_t amount) {
    EffectHitRecord r;
    r.opcode = opcode, r.skillId = skill, r.owner = kCorvin, r.target = target;
    r.first = amount, r.value = kLanded;
    return makeEffectHit(r);
}

}  // namespace

bool sendCastStrikeStage(TestServer& server, int connection, const DemoWorld& world, const CastStrikeSkills& skills,
                         int stage) {
    auto it = server.demoSessions.find(connection);
    if (it == server.demoSessions.end() || !it->second.entered) return false;
    DemoSession& session = it->second;
    const uint16_t hero = world.join.actorIndex;
    const MapPoint tessel = session.units[kTessel], corvin = session.units[kCorvin];
    switch (stage) {
    case 0:
        // Both opening casts carry hit 0; the damage of this stage comes from the two shots after
        // them, 4 and 3 points, 7 together.
        server.send(connection, castOn(kTessel, tessel, hero, skills.rend, 0));
        server.send(connection, castOn(kCorvin, corvin, hero, skills.siphon, 0));
        server.send(connection, channelShot(0x126d, skills.siphon, hero, kSiphonShotWide));
        server.send(connection, channelShot(0x129a, skills.siphon, hero, kSiphonShotNarrow));
        return true;
    case 1:
        server.send(connection, castOn(kTessel, tessel, hero, skills.blade, kMoonBladeHit));
        server.send(connection, listCast(kCorvin, corvin, skills.chain, hero, 1, kChainSparkHit));
        return true;
    case 2: {
        server.send(connection, listCast(kCorvin, corvin, skills.hail, hero, 2, kHailHit));
        MultiHitRecord slash;
        slash.opcode = 0x1188;
        slash.caster = kTessel, slash.target = hero, slash.skillId = skills.slash, slash.level = 1;
        slash.casterX = tessel.x, slash.casterY = tessel.y;
        slash.counts.hits = kTripleSlashStrikes;
        // This is the sum over the strikes, not the damage of one: 9 points for 3 hits.
        slash.counts.totalA = kTripleSlashTotal;
        server.send(connection, makeMultiHit(slash));
        return true;
    }
    // Any number outside 0 to 2 sends nothing and reports false, as a connection that has not
    // entered does.
    default: return false;
    }
}

void serveCastStrikes(TestServer& server, const DemoWorld& world, const CastStrikeSkills& skills) {
    // world and skills are captured by value, so the handler does not depend on the caller's
    // objects outliving this call.
    serveStagePerAttack(server, [world, skills](TestServer& s, int connection, int stage) {
        return sendCastStrikeStage(s, connection, world, skills, stage);
    });
}

}  // namespace testkit
