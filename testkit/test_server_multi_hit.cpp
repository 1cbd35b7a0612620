/*
 * Sends one scripted exchange of blows: the hero's multi-hit strike on a unit, then the unit's
 * queued answer. Nothing is sent unless the connection has entered and its session knows the unit.
 */
#include "testkit/test_server_multi_hit.h"

#include "testkit/multi_hit_writers.h"

namespace testkit {

bool sendDemoMultiHit(TestServer& server, int connection, const DemoWorld& world, uint16_t target) {
    auto it = server.demoSessions.find(connection);
    if (it == server.demoSessions.end() || !it->second.entered) return false;
    auto unit = it->second.units.find(target);
    if (unit == it->second.units.end()) return false;
    const uint16_t hero = world.join.actorIndex;
    const MapPoint heroAt = lastHeroPoint(it->second, world);

    MultiHitRecord strike;
    strike.opcode = 0x112f;
    strike.caster = hero, strike.target = target, strike.skillId = kDemoMultiHitSkill, strike.level = 1;
    strike.casterX = heroAt.x, strike.casterY = heroAt.y;
    // The miss and the critical are counted among the three hits, which leaves 3 - 1 - 1 = 1 plain
    // hit.
    strike.counts.hits = 3, strike.counts.misses = 1, strike.counts.criticals = 1;
    strike.counts.totalA = kDemoStrikeTotal;
    server.send(connection, makeMultiHit(strike));

    // The roles are swapped here: the unit that was struck is the attacker and the hero takes the
    // hits.
    QueuedAttackRecord answer;
    answer.attacker = target, answer.hitActor = hero, answer.delay = 2, answer.value = kDemoMultiHitSkill;
    answer.counts.hits = kDemoAnswerHits, answer.counts.totalA = kDemoAnswerTotal;
    server.send(connection, makeQueuedAttack(answer));
    return true;
}

}  // namespace testkit
