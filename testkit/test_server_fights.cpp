/*
 * Answers an attack with a fixed exchange of combat frames, and places traps once the hero has
 * entered. The attack handler reads the target from the request, and sendDemoFight checks it
 * against the connection's session before it sends anything. The frames then go out in the order
 * of the story: cast, hit results, cast back, trap, duel notices. The session is only read here,
 * so the same attack can be played again.
 */
#include "testkit/test_server_fights.h"

#include <vector>

#include "engine/core/byte_order.h"
#include "testkit/combat_message_writers.h"

namespace testkit {

namespace {

// Serves both directions of the fight; `at` is the caster's point, not the target's, and the
// record carries one hit entry.
SkillOnTargetRecord castRecord(uint16_t caster, uint16_t target, MapPoint at, int32_t damage) {
    SkillOnTargetRecord r;
    r.opcode = 0x1125;
    r.caster = caster, r.target = target, r.skillId = kDemoFightSkill, r.level = 1;
    r.casterX = at.x, r.casterY = at.y;
    r.entry = {target, damage, 0, 0x1, 0};
    return r;
}

}  // namespace

bool sendDemoFight(TestServer& server, int connection, const DemoWorld& world, uint16_t target) {
    auto it = server.demoSessions.find(connection);
    if (it == server.demoSessions.end() || !it->second.entered) return false;
    DemoSession& session = it->second;
    // The unit's point is needed for its cast back, so an unknown target ends the script before
    // the first frame.
    auto unit = session.units.find(target);
    if (unit == session.units.end()) return false;
    const uint16_t hero = world.join.actorIndex;
    const MapPoint heroAt = lastHeroPoint(session, world);

    server.send(connection, makeSkillOnTarget(castRecord(hero, target, heroAt, 12)));
    HitResultsRecord results;
    results.caster = hero, results.skillId = kDemoFightSkill, results.level = 1, results.heroMp = 0x7fff;
    results.count = 4;
    results.entries[0] = {target, 0, 0, 0x0, 0};     // miss
    results.entries[1] = {target, 5, 0, 0x4001, 0};  // parry
    results.entries[2] = {target, 5, 0, 0x9, 0};     // block
    results.entries[3] = {target, 7, 0, 0x1, 0};     // a landed hit of 7
    server.send(connection, makeHitResults(results));
    server.send(connection, makeSkillOnTarget(castRecord(target, hero, unit->second, 3)));

    // The last field is bits 7 to 9 of the join flags, since the shift binds tighter than the
    // mask: flags 0x180 give 3.
    const TrapPlacement trap{kDemoTrapId, kDemoFightSkill, static_cast<uint16_t>(heroAt.x + 64), heroAt.y, 40,
                             static_cast<uint16_t>(world.join.flags >> 7 & 7)};
    server.send(connection, makeTrapPlaced(trap));
    TrapSkillHitsRecord sprung;
    // The hits reuse the trap's own skill and point, 64 to the right of the hero, so both frames
    // speak of the same place.
    sprung.skillId = kDemoFightSkill, sprung.level = 1, sprung.showEffect = 1, sprung.x = trap.x, sprung.y = trap.y;
    sprung.count = 1;
    sprung.entries[0] = {target, 4, 0, 0x1};
    server.send(connection, makeTrapSkillHits(sprung));

    server.send(connection, makeDuelNotice(0, 0, "Tessel"));
    server.send(connection, makeDuelAnnounce(0xffff, 0, ""));
    return true;
}

Frame makeDemoPlacedTraps(const DemoWorld& world) {
    std::vector<TrapPlacement> traps;
    // Offsets are added to the world's entry point, not to where the hero stands now.
    for (const DemoPlacedTrap& t : kDemoPlacedTraps)
        traps.push_back({t.trapId, t.skillId, static_cast<uint16_t>(world.heroX + t.dx),
                         static_cast<uint16_t>(world.heroY + t.dy), t.radius,
                         static_cast<uint16_t>(world.join.flags >> 7 & 7)});
    return makeTrapsPlaced(traps);
}

void serveDemoPlacedTraps(TestServer& server, const DemoWorld& world) {
    const TestServer::Handler report = server.handlerFor(0x10a2);
    server.on(0x10a2, [report, world](TestServer& s, const ReceivedFrame& r) {
        if (report) report(s, r);
        if (enteredDemoSession(s, r.connection)) s.send(r.connection, makeDemoPlacedTraps(world));
    });
}

void serveDemoFights(TestServer& server, const DemoWorld& world) {
    server.on(0x1025, [world](TestServer& s, const ReceivedFrame& r) {
        // The target is the word at bytes 6 and 7, so a shorter request cannot hold one and gets
        // no answer.
        if (r.plain.size() < 8) return;
        sendDemoFight(s, r.connection, world, readU16LE(r.plain.data() + 6));
    });
}

}  // namespace testkit
