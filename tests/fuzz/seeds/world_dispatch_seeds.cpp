// The demo world's entry as the game connection receives it: hero entry, character data,
// the hero placed, two characters, a creature, their positions, join completion, then a
// map change; a stream of the same frames cut short; and the living field after entry:
// units walking and stopping, a look change, the hero's speed, door states and a door held
// open.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "testkit/actor_message_writers.h"
#include "testkit/actor_record_writers.h"
#include "testkit/actor_state_writers.h"
#include "testkit/combat_message_writers.h"
#include "testkit/net_frames.h"
#include "testkit/unit_event_writers.h"
#include "testkit/world_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

std::vector<uint8_t> stream(const std::vector<testkit::Frame>& frames) {
    std::vector<uint8_t> all;
    for (const testkit::Frame& f : frames) all.insert(all.end(), f.begin(), f.end());
    return all;
}

}  // namespace

DV_FUZZ_SEEDS(world_dispatch) {
    using namespace testkit;
    Join j;
    j.actorIndex = 1;
    HeroData h;
    h.name = "Wanderer";
    h.account = "demo";
    h.weapon = 100;
    CharacterActorRecord c{};
    c.id = 5;
    c.level = 9;
    c.hpRatio = 255;
    c.maxHp = 300;
    c.scale = 10;
    c.x = 1300;
    c.y = 660;
    std::snprintf(c.name, sizeof c.name, "%s", "Lantern");
    CreatureActorRecord m{};
    m.id = 300;
    m.level = 3;
    m.scale = 100;
    m.side = 1;
    m.hpRatio = 255;
    m.maxHp = 120;
    m.jobAsSent = 201;
    m.x = 1400;
    m.y = 700;
    std::snprintf(m.name, sizeof m.name, "%s", "Mole");
    MapChange change;
    change.mapText = "[2]Grassland.rmd";
    change.mapNumber = 2;
    const std::vector<Frame> entry = {makeJoinResult(j),
                                      makeCharacterData(h),
                                      makeActorWarp(1, 1312, 656, false),
                                      makeCharacterRecordMessage(c),
                                      makeCreatureRecordMessage(m),
                                      makePositionBatch({{5, 1310, 670}, {300, 1390, 690}}),
                                      makeJoinComplete(),
                                      makeMapChange(change),
                                      makeEnterWorldTarget()};
    out.push_back({"world_entry", stream(entry)});
    std::vector<uint8_t> cut = stream(entry);
    cut.resize(cut.size() / 2);
    out.push_back({"world_entry_cut", cut});

    UnitMoveMessage walk;
    walk.actorId = 300;
    walk.fromX = 1400;
    walk.fromY = 700;
    walk.toX = 1200;
    walk.toY = 650;
    walk.speed = 96;
    UnitStopMessage stop;
    stop.actorId = 300;
    stop.direction = 6;
    stop.x = 1200;
    stop.y = 650;
    UnitStopMessage noOne = stop;
    noOne.noActor = true;
    LookChangeMessage look;
    look.actorId = 5;
    look.job = 2;
    look.x = 1300;
    look.y = 660;
    HeroSpeedMessage speed;
    speed.walkSpeed = 96;
    speed.hitPointShare = 10000;
    speed.mp = 10;
    std::vector<Frame> living = entry;
    living.resize(7);  // up to the join completion
    for (const Frame& f : {makeUnitMoveMessage(walk), makeUnitMoveMessage(walk, 0x125a), makeUnitStopMessage(stop),
                           makeUnitStopMessage(noOne), makeLookChangeMessage(look), makeHeroSpeedMessage(speed),
                           makeDoorState({0, true, true, false, false, true, false}),
                           makeDoorStates({{0, false, false, true, true, false, true}, {600, true, false, false, false, false, false}}), makeKeptDoor(0)})
        living.push_back(f);
    out.push_back({"living_field", stream(living)});

    // A fight after entry: casts, hit results, duel notices and traps on the living field.
    std::vector<Frame> fight = entry;
    fight.resize(7);
    for (const Frame& f : sampleCombatMessages()) fight.push_back(f);
    out.push_back({"fight_duel_traps", stream(fight)});

    // Every unit event on the living field.
    std::vector<Frame> events = entry;
    events.resize(7);
    for (const Frame& f : testkit::sampleUnitEvents()) events.push_back(f);
    out.push_back({"unit_events", stream(events)});

    // Actor states after entry: status words, wobbles, links, dashes, radar points and the
    // hero's notices.
    std::vector<Frame> states = entry;
    states.resize(7);
    for (const Frame& f : sampleActorStateMessages()) states.push_back(f);
    out.push_back({"actor_states", stream(states)});
}
