/*
 * Plays a fixed sequence of casts and wall messages to a connection that has entered the demo
 * world. serveAreaShow hands sendAreaShowStage to the stage-per-attack helper, and each stage
 * builds its messages from the current positions of the hero and Corvin. Stage 2 stores the wall's
 * cells per connection and stage 3 reads them back, so stage 3 needs stage 2 before it.
 */
#include "testkit/test_server_areas.h"

#include <map>

#include "testkit/combat_message_writers.h"
#include "testkit/unit_event_writers.h"

namespace testkit {

namespace {

constexpr uint16_t kCorvin = 41;

Frame castOn(uint16_t caster, MapPoint at, uint16_t target, uint16_t skill) {
    SkillOnTargetRecord r;
    r.opcode = 0x1125;
    r.caster = caster, r.target = target, r.skillId = skill, r.level = 1;
    r.casterX = at.x, r.casterY = at.y;
    r.entry = {target, 0, 0, 0, 0};
    return makeSkillOnTarget(r);
}

// Where each connection's wall went up, so the second stage names the same cells.
std::map<int, WallKeys>& walls() {
    // One map for the whole process, keyed by connection number alone; a repeated stage 2
    // overwrites the entry.
    static std::map<int, WallKeys> w;
    return w;
}

}  // namespace

// Turns the hero's map point into cells of 64 by 32. A hero at (640, 640) is in cell (10, 20), so
// cx is 7, cy is 23 and the keys are 4, 23, 11, 23: the wall fills columns 4 to 10.
WallKeys areaShowWall(MapPoint hero) {
    // The wall ends in the hero's own column, so the walk round its east end stays clear of
    // the cellar door that blocks the cells east of the hero on the same row.
    const int cx = hero.x / 64 - kAreaWallHalf, cy = hero.y / 32 + kAreaWallRowsSouth;
    return {cx - kAreaWallHalf, cy, cx + kAreaWallHalf + 1, cy};
}

bool sendAreaShowStage(TestServer& server, int connection, const DemoWorld& world, const AreaShowSkills& skills,
                       int stage) {
    auto it = server.demoSessions.find(connection);
    if (it == server.demoSessions.end() || !it->second.entered) return false;
    DemoSession& session = it->second;
    const MapPoint hero = lastHeroPoint(session, world);
    const uint16_t heroIndex = world.join.actorIndex;
    const MapPoint corvin = session.units[kCorvin];
    switch (stage) {
    case 0: server.send(connection, castOn(kCorvin, corvin, heroIndex, skills.ring)); return true;
    case 1: server.send(connection, castOn(kCorvin, corvin, heroIndex, skills.aura)); return true;
    case 2: {
        server.send(connection, castOn(kCorvin, corvin, kCorvin, skills.stalagmite));
        const WallKeys w = areaShowWall(hero);
        walls()[connection] = w;
        KeyedEffectEntry entry;
        entry.owner = skills.wall;
        entry.keys[0] = static_cast<uint16_t>(w.x0), entry.keys[1] = static_cast<uint16_t>(w.y0);
        entry.keys[2] = static_cast<uint16_t>(w.x1), entry.keys[3] = static_cast<uint16_t>(w.y1);
        server.send(connection, makeKeyedEffects({entry}));
        return true;
    }
    case 3: {
        auto w = walls().find(connection);
        if (w == walls().end()) return false;
        // The stored keys are used because the hero may have walked since stage 2, and a fresh
        // areaShowWall would then name other cells.
        const WallKeys& k = w->second;
        server.send(connection, makeUnitEvent(134, {skills.wall, static_cast<uint32_t>(k.x0),
                                                    static_cast<uint32_t>(k.y0), static_cast<uint32_t>(k.x1),
                                                    static_cast<uint32_t>(k.y1)}));
        return true;
    }
    default: return false;
    }
}

void serveAreaShow(TestServer& server, const DemoWorld& world, const AreaShowSkills& skills) {
    serveStagePerAttack(server, [world, skills](TestServer& s, int connection, int stage) {
        return sendAreaShowStage(s, connection, world, skills, stage);
    });
}

}  // namespace testkit
