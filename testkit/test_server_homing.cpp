/*
 * Plays a two-stage show of skills aimed at units. Stage 0 casts one volley from the hero at a
 * standing target; stage 1 sets the walker moving and sends several kinds of strike after it. Each
 * stage reads positions from the connection's session, and serveHomingShow hands the stages to the
 * per-attack server.
 */
#include "testkit/test_server_homing.h"


#include "testkit/combat_message_writers.h"
#include "testkit/multi_hit_writers.h"

namespace testkit {

namespace {

constexpr uint16_t kRat = 300;
constexpr uint16_t kCorvin = 41;
constexpr uint16_t kPostKey = 7;
constexpr uint32_t kLanded = 0x1;

// The sum is cut to 16 bits, so a point must lie further from the zero edge than a negative offset
// reaches: x 100 with dx -224 would become 65412.
MapPoint offset(MapPoint p, int dx, int dy) {
    return {static_cast<uint16_t>(p.x + dx), static_cast<uint16_t>(p.y + dy)};
}

Frame castOn(uint16_t caster, MapPoint at, uint16_t target, uint16_t skill, int32_t hit) {
    SkillOnTargetRecord r;
    r.opcode = 0x1125;
    r.caster = caster, r.target = target, r.skillId = skill, r.level = 1;
    r.casterX = at.x, r.casterY = at.y;
    r.entry = {target, hit, 0, kLanded, 0};
    return makeSkillOnTarget(r);
}

// A guardian post's strike: a bolt from the post to the target without an owner.
Frame postStrike(uint16_t key, MapPoint at, uint16_t skill, int32_t hit) {
    // The post carries its own key and position, since no unit stands behind it as caster.
    GuardianPostHead post;
    post.noOwner = 1, post.skillId = skill, post.level = 1, post.key = key, post.kind = 1;
    post.x = at.x, post.y = at.y;
    return makeGuardianPost(post, {CastHitEntry{kHomingWalker, hit, 0, kLanded, 0}});
}

void sendFlightsAfterWalker(TestServer& server, int connection, const HomingShowSkills& skills, DemoSession& session,
                            MapPoint hero) {
    // The walk is sent first, so the walker is already under way when the strikes that target it
    // arrive.
    const MapPoint walker = session.units[kHomingWalker];
    sendUnitMove(server, connection, kHomingWalker, walker, offset(walker, 0, kWalkLength), kWalkSpeed);
    server.send(connection, castOn(kCorvin, session.units[kCorvin], kHomingWalker, skills.volley, kVolleyHit));
    // The posts stand on either side of the hero under different keys: for a hero at (1000, 1000)
    // they are at (776, 904) and (1224, 840).
    server.send(connection, postStrike(kPostKey, offset(hero, -224, -96), skills.seeker, kSeekerHit));
    server.send(connection, postStrike(kPostKey + 1, offset(hero, 224, -160), skills.curved, kCurvedSeekerHit));

    LinkedHitRecord aimed;
    aimed.caster = kCorvin, aimed.skillId = skills.aimed, aimed.mode = 1;
    aimed.entry = {kHomingWalker, kAimedBoltHit, 0, kLanded, 0};
    server.send(connection, makeLinkedHit(aimed));

    // One record describes the whole series through its count and step, so no message is sent per
    // hit.
    PairEffectRecord series;
    series.skillId = skills.series, series.caster = kCorvin, series.target = kHomingWalker;
    series.amount = kSeriesAmount, series.count = kSeriesCount, series.step = kSeriesStep;
    series.percent = kSeriesPercent;
    server.send(connection, makePairEffect(series));
}

}  // namespace

// Returns false for a connection that has not entered and for a stage past 1, sending nothing in
// either case.
bool sendHomingShowStage(TestServer& server, int connection, const DemoWorld& world, const HomingShowSkills& skills,
                         int stage) {
    auto it = server.demoSessions.find(connection);
    if (it == server.demoSessions.end() || !it->second.entered) return false;
    DemoSession& session = it->second;
    const MapPoint hero = lastHeroPoint(session, world);
    switch (stage) {
    case 0:
        server.send(connection, castOn(world.join.actorIndex, hero, kRat, skills.volley, kHeroVolleyHit));
        return true;
    case 1: sendFlightsAfterWalker(server, connection, skills, session, hero); return true;
    default: return false;
    }
}

// World and skills are captured by value, so the callback does not depend on the caller's objects
// staying alive.
void serveHomingShow(TestServer& server, const DemoWorld& world, const HomingShowSkills& skills) {
    serveStagePerAttack(server, [world, skills](TestServer& s, int connection, int stage) {
        return sendHomingShowStage(s, connection, world, skills, stage);
    });
}

}  // namespace testkit
