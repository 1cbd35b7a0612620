/*
 * Builds the frames of a four-stage show and sends them on one connection. serveFieldShow passes a
 * callback to serveStagePerAttack, which supplies the connection and the stage number, and
 * sendFieldShowStage picks the frames for that number. Stage 2 also writes the moved units' new
 * points into the connection's DemoSession, so the server's idea of where they stand follows what
 * the client was told.
 */
#include "testkit/test_server_field_show.h"


#include "testkit/actor_state_writers.h"
#include "testkit/combat_message_writers.h"
#include "testkit/field_event_writers.h"
#include "testkit/heal_message_writers.h"
#include "testkit/test_server_multi_hit.h"
#include "testkit/unit_event_writers.h"

namespace testkit {

namespace {

constexpr uint16_t kRat = 300;
constexpr uint16_t kTessel = 40;
constexpr uint16_t kCorvin = 41;

// The sum is made in int and cut back to 16 bits, so a point too near the map's edge wraps: x 40
// with dx -260 becomes 65316.
MapPoint offset(MapPoint p, int dx, int dy) {
    return {static_cast<uint16_t>(p.x + dx), static_cast<uint16_t>(p.y + dy)};
}

void sendHeals(TestServer& server, int connection, const DemoWorld& world, const FieldShowSkills& skills) {
    server.send(connection, makeHpGain({world.join.actorIndex, kShowHeroHeal}));
    // The rat's heal is scaled by 100, so 3 points go out as 300, while the hero's gain above is
    // sent unscaled as 5.
    server.send(connection, makeSkillHeal({skills.heal, kRat, kShowRatHeal * 100}));
}

void sendMoves(TestServer& server, int connection, const FieldShowSkills& skills, DemoSession& session) {
    const MapPoint tessel = session.units[kTessel];
    const MapPoint dashTo = offset(tessel, 0, 160);
    server.send(connection, makeDash(kTessel, dashTo.x, dashTo.y));
    // Without this the session would keep the old point, and anything that reads it later would
    // start from there.
    session.units[kTessel] = dashTo;

    const MapPoint corvin = session.units[kCorvin];
    const MapPoint chargeTo = offset(corvin, 256, 96);
    SkillMoveRecord c;
    c.actor = kCorvin, c.x = chargeTo.x, c.y = chargeTo.y, c.skillId = skills.charge, c.level = 1;
    server.send(connection, makeSkillMove(c));
    session.units[kCorvin] = chargeTo;
}

void sendShow(TestServer& server, int connection, MapPoint hero) {
    server.send(connection, makeUnitEvent(74, {1, 0, kShowFireworks}));
    // Beside the hero and the rat, bursting below the countdown bar and the notice.
    const int dx[kShowFireworks] = {-260, -140, 260};
    // Each rocket starts 48 below the hero's point and bursts 15 higher than the one before, at dy
    // -60, -75 and -90, numbered 1 to 3.
    for (int i = 0; i < kShowFireworks; ++i) {
        const MapPoint from = offset(hero, dx[i], 48);
        const MapPoint burst = offset(hero, dx[i], -60 - 15 * i);
        server.send(connection, makeUnitEvent(73, {from.x, from.y, burst.x, burst.y, static_cast<uint32_t>(1 + i)}));
    }
    server.send(connection, makeUnitEvent(21, {hero.x, hero.y, 0, 6, 4000}));
    server.send(connection, makeUnitEvent(24, {kShowCountdownSeconds, 0, 0}));
    server.send(connection, makeTimedNotice(kShowNoticeSeconds));
}

}  // namespace

bool sendFieldShowStage(TestServer& server, int connection, const DemoWorld& world, const FieldShowSkills& skills,
                        int stage) {
    auto it = server.demoSessions.find(connection);
    if (it == server.demoSessions.end() || !it->second.entered) return false;
    DemoSession& session = it->second;
    const MapPoint hero = lastHeroPoint(session, world);
    switch (stage) {
    // The multi-hit's own result is passed on, so this stage can also return false.
    case 0: return sendDemoMultiHit(server, connection, world, kRat);
    case 1: sendHeals(server, connection, world, skills); return true;
    case 2: sendMoves(server, connection, skills, session); return true;
    case 3: sendShow(server, connection, hero); return true;
    default: return false;
    }
}

void serveFieldShow(TestServer& server, const DemoWorld& world, const FieldShowSkills& skills) {
    // World and skills are captured by value, so the handler does not depend on the caller's
    // objects staying alive.
    serveStagePerAttack(server, [world, skills](TestServer& s, int connection, int stage) {
        return sendFieldShowStage(s, connection, world, skills, stage);
    });
}

}  // namespace testkit
