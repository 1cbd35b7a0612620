// The hero's inputs: a stream of the server's hero rows (level-up, stat, resets, experience,
// MP notices, skill raises, revival, bonus and offer, weapon blocks, packed parts, event
// counters) after the character data; the demo's default-job rows; skills whose status
// entries buff, debuff and heal.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/hero_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

// Puts a kind byte ahead of the body: 0 goes with a message stream, 1 with one default-job record,
// 2 with a block of status entries. The body itself is copied unchanged.
std::vector<uint8_t> tagged(uint8_t kind, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> all{kind};
    all.insert(all.end(), body.begin(), body.end());
    return all;
}

// Joins the frames end to end in the given order with nothing between them, so where one ends and
// the next begins can be told only from the frames' own bytes.
std::vector<uint8_t> stream(const std::vector<testkit::Frame>& frames) {
    std::vector<uint8_t> all;
    for (const testkit::Frame& f : frames) all.insert(all.end(), f.begin(), f.end());
    return all;
}

// Builds a fixed body of 644 bytes: a 4-byte head with level and seconds in its first two bytes,
// then ten slots of 64 bytes. Entries after the tenth are dropped. A shorter list is closed by one
// default entry: two entries take bytes 4 to 131, the default one starts at 132 and the later
// slots stay zero. A full list gets no closing entry, as it would fall outside the body.
std::vector<uint8_t> entries(uint8_t level, uint8_t seconds, const std::vector<testkit::StatusEntry>& list) {
    std::vector<uint8_t> body(4 + 640, 0);
    body[0] = level;
    body[1] = seconds;
    for (size_t k = 0; k < list.size() && k < 10; ++k) testkit::writeStatusEntry(body.data() + 4 + 64 * k, list[k]);
    if (list.size() < 10) testkit::writeStatusEntry(body.data() + 4 + 64 * list.size(), testkit::StatusEntry{});
    return body;
}

}  // namespace

DV_FUZZ_SEEDS(hero_rows) {
    using namespace testkit;
    // The character starts at level 7 and the level-up row below says 8, so the two must be kept
    // in step if either is changed.
    HeroData h;
    h.name = "Lantern";
    h.account = "demo";
    h.level = 7;
    h.job = 2;
    h.hpPerHealth = 12;
    h.hpPerLevel = 30;
    LevelUpMessage up;
    up.level = 8;
    up.exp = 40;
    up.skillPoints = 35;
    for (int16_t& s : up.stats) s = 12;
    up.freePoints = 4;
    // The character data has to lead the stream, so that the rows after it meet a filled hero.
    out.push_back({"rows", tagged(0, stream({makeCharacterData(h), makeLevelUp(up), makeBaseStat(3, 33, 3),
                                              makeResetResult(0), makeResetResult(3), makeExperience(90, 40, 9, false),
                                              makeMpNotice(2, 40), makeSkillMp(-20, 7), makeSkillLevel(3, 50, 20), makeRevival(0, 100, 30, 0),
                                              makeTimedBonus(25, 125, true, true), makeBonusOffer(90, 400),
                                              makeWeaponBlock(17, 0), makePackedParts(0x1234),
                                              makeEventCounters(0x1298, 4, 5, 6), makeEventKind(3), makeEventEnd(),
                                              makeEventCountersCleared()}))});
    const std::string rows = defaultJobFile(demoDefaultJobRows());
    for (int job : {0, 5, 25}) {
        // The step from row to row is kDefaultJobRowBytes, while the copy takes only the first
        // kCharacterRecordBytes of a row. The table must reach row 25, and the string must outlive
        // this pointer into it.
        const auto* row = reinterpret_cast<const uint8_t*>(rows.data()) + job * kDefaultJobRowBytes;
        out.push_back({"default_job_" + std::to_string(job), tagged(1, std::vector<uint8_t>(row, row + kCharacterRecordBytes))});
    }
    StatusEntry buff;
    buff.code = 59;  // Strength
    buff.base = 1000;
    buff.duration = 3000;
    // Starts as a copy of the buff, so it keeps the duration of 3000 and differs only in code and
    // in its negative base.
    StatusEntry debuff = buff;
    debuff.code = 28;  // attack percent
    debuff.base = -300;
    StatusEntry heal;
    heal.code = 69;  // recovery
    heal.base = 500;
    heal.perLevel = 50;
    StatusEntry timed;
    timed.code = 128;
    timed.base = 2000;
    StatusEntry capped;
    capped.code = 146;
    capped.base = 900;
    capped.cap = 500;
    out.push_back({"buff", tagged(2, entries(1, 30, {buff}))});
    out.push_back({"debuff_on_buff", tagged(2, entries(3, 0, {buff, debuff}))});
    // Three different codes share one block at level 10; the heal has a per-level part, and the
    // last entry's base of 900 lies above its cap of 500.
    out.push_back({"heal_and_timed", tagged(2, entries(10, 5, {heal, timed, capped}))});
}
