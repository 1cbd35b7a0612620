/*
 * Keeps a server-side copy of each connection's hero in step with the messages sent to it, so that
 * the record sum a client reports can be checked against it. Handlers and senders alike start from
 * the entered session and do nothing without one. The senders change the stored hero and then send
 * the result, while the rejoin leaves the hero as it is and only repeats the join.
 */
#include "testkit/test_server_hero.h"

#include <algorithm>
#include <cstring>

#include "client/data/experience_table.h"
#include "client/state/hero_tables.h"
#include "engine/core/byte_order.h"
#include "testkit/test_server.h"
#include "testkit/test_server_items.h"

namespace testkit {

namespace {

// The growth table's columns (Strength, Agility, Health, Knowledge, Wisdom, Charisma, Luck)
// into record order.
constexpr int kGrowthToRecord[7] = {0, 1, 2, 4, 3, 5, 6};

// Gives a pointer into the session itself, so changes through it are kept; null for an unknown
// connection or one that has not entered.
DemoHeroSession* enteredHero(TestServer& server, int connection) {
    auto it = server.demoSessions.find(connection);
    return it != server.demoSessions.end() && it->second.entered ? &it->second.hero : nullptr;
}

// The second forms of these pairs go back to their first form for a reset.
uint16_t resetJob(uint16_t job) { return (job == 3 || job == 5 || job == 13 || job == 15) ? job - 1 : job; }

// Level 1 gives nothing and each later level gives its own number, at most 100, plus the share of
// the next level already earned, rounded down. At level 3 with half the needed exp that is 2 + 3 +
// 4 / 2 = 7. A zero table entry skips the share and so the division.
int64_t skillPointTotal(const HeroData& h) {
    int64_t total = 0;
    for (uint32_t level = 2; level <= h.level; ++level) total += std::min<uint32_t>(level, 100);
    const uint32_t next = experienceTableEntry(static_cast<int>(h.level));
    if (next) total += int64_t{h.exp} * std::min<int64_t>(int64_t{h.level} + 1, 100) / next;
    return total;
}

void resetSkills(HeroData& h, const DefaultJobRow& row) {
    h.skillPoints = static_cast<uint32_t>(skillPointTotal(h));
    h.skills = row.skills;
}

// Starts from the job's row and replays the growth once for each level after the first, so level
// 12 adds it 11 times. Free points are counted anew in the same loop, which hands back those
// already spent.
void resetStats(HeroData& h, const DefaultJobRow& row) {
    const int32_t* growth = growthRow(h.job);
    h.freeStatPoints = 0;
    h.mp = row.mp;
    std::memcpy(h.stats, row.stats, sizeof h.stats);
    for (uint32_t level = 1; growth && level < h.level; ++level) {
        // The growth columns are not in record order: column 3 goes to stat 4 and column 4 to stat
        // 3.
        for (int c = 0; c < 7; ++c) h.stats[kGrowthToRecord[c]] = static_cast<int16_t>(h.stats[kGrowthToRecord[c]] + growth[c]);
        h.freeStatPoints = static_cast<uint16_t>(h.freeStatPoints + growth[7]);
    }
}

}  // namespace

uint32_t expectedRecordSum(const DemoHeroSession& hero) { return characterDataRecordSum(makeCharacterData(hero.data)); }

void serveDemoHero(TestServer& server) {
    server.on(0x10a1, [](TestServer& s, const ReceivedFrame& r) {
        DemoHeroSession* hero = enteredHero(s, r.connection);
        if (!hero) return;
        // A malformed request is counted but still answered, unlike a malformed 0x10a2, which is
        // dropped.
        if (r.plain.size() != 24 || r.plain[6] != 0) ++hero->malformedReports;
        ++hero->characterRequests;
        s.send(r.connection, makeCharacterData(hero->data));
        afterCharacterDataResent(s, r.connection);
    });
    server.on(0x10a2, [](TestServer& s, const ReceivedFrame& r) {
        DemoHeroSession* hero = enteredHero(s, r.connection);
        if (!hero) return;
        if (r.plain.size() != 12 || readU16LE(r.plain.data() + 6) != 0) {
            ++hero->malformedReports;
            return;
        }
        const uint32_t sum = readU32LE(r.plain.data() + 8);
        if (sum == expectedRecordSum(*hero)) ++hero->sumsMatched;
        else hero->sumsWrong.push_back(sum);
        // Runs after a wrong sum too; the mismatch is only recorded.
        afterWorldEntryReport(s, r.connection);
    });
}

bool sendHeroLevelUp(TestServer& server, int connection, uint32_t exp) {
    DemoHeroSession* hero = enteredHero(server, connection);
    if (!hero) return false;
    HeroData& h = hero->data;
    h.level += 1;
    h.exp = exp;
    // The level is already raised here, so going from 11 to 12 adds 12 points, the same term
    // skillPointTotal counts for level 12.
    h.skillPoints += std::min<uint32_t>(h.level, 100);
    if (const int32_t* growth = growthRow(h.job)) {
        for (int c = 0; c < 7; ++c) h.stats[kGrowthToRecord[c]] = static_cast<int16_t>(h.stats[kGrowthToRecord[c]] + growth[c]);
        h.freeStatPoints = static_cast<uint16_t>(h.freeStatPoints + growth[7]);
    }
    LevelUpMessage m;
    m.level = static_cast<uint16_t>(h.level);
    m.exp = h.exp;
    m.skillPoints = h.skillPoints;
    std::memcpy(m.stats, h.stats, sizeof m.stats);
    m.freePoints = h.freeStatPoints;
    server.send(connection, makeLevelUp(m));
    return true;
}

bool sendHeroStat(TestServer& server, int connection, uint16_t index, int16_t value) {
    DemoHeroSession* hero = enteredHero(server, connection);
    if (!hero || index > 6) return false;
    HeroData& h = hero->data;
    h.stats[index] = value;
    // The value is set outright whatever its distance from the old one, and costs one point; at
    // zero the count stays there instead of wrapping.
    if (h.freeStatPoints) --h.freeStatPoints;
    server.send(connection, makeBaseStat(index, value, h.freeStatPoints));
    return true;
}

bool sendHeroReset(TestServer& server, int connection, uint16_t subCode, const std::vector<DefaultJobRow>& rows) {
    DemoHeroSession* hero = enteredHero(server, connection);
    if (!hero || subCode > 3) return false;
    HeroData& h = hero->data;
    // The job goes back before the row is picked, so job 3 is reset with the row and growth of job
    // 2.
    h.job = resetJob(h.job);
    if (h.job >= rows.size()) return false;
    if (subCode == 0 || subCode == 2) resetSkills(h, rows[h.job]);
    else resetStats(h, rows[h.job]);
    // Just the sub code is sent, not the new numbers; a later record sum shows whether the client
    // reached the same ones.
    server.send(connection, makeResetResult(subCode));
    return true;
}

bool sendHeroRejoin(TestServer& server, int connection, const DemoWorld& world) {
    auto it = server.demoSessions.find(connection);
    if (it == server.demoSessions.end() || !it->second.entered) return false;
    // Works on a copy of the join, with the session's current map in place of the world's.
    Join j = world.join;
    j.result = 0;
    j.mapNumber = it->second.mapNumber;
    server.send(connection, makeJoinResult(j));
    return true;
}

}  // namespace testkit
