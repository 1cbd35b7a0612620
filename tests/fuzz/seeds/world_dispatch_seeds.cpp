// The demo world's entry as the game connection receives it: hero entry, character data,
// the hero placed, two characters, a creature, their positions, join completion, then a
// map change; and a stream of the same frames cut short.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "testkit/actor_record_writers.h"
#include "testkit/net_frames.h"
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
}
