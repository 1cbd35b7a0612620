/*
 * Grants stat points and sends the detail values when a hero's entry is reported, then spends
 * those points on stat requests. The log shared with the caller holds both the requests received
 * and the points left per connection, so a test can read or set them. A stat request before any
 * entry report finds 0 points and changes nothing.
 */
#include "testkit/test_server_status.h"

#include <algorithm>
#include <bit>

#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "testkit/hero_writers.h"
#include "testkit/test_server.h"

namespace testkit {

namespace {

constexpr uint16_t kValueSlots = 300;
// The value array follows room for all 300 ids, 8 + 2 * 300 = 608, however many are used.
constexpr uint16_t kValuesAt = 8 + 2 * kValueSlots;

// Adds the connection with 0 points if it is new. The reference holds only until another
// connection is added, as the vector may then move.
uint16_t& pointsOf(DemoStatusLog& log, int connection) {
    for (auto& [c, points] : log.freePoints)
        if (c == connection) return points;
    log.freePoints.push_back({connection, 0});
    return log.freePoints.back().second;
}

}  // namespace

Frame makeServerValues(const std::vector<std::pair<uint16_t, float>>& values) {
    // The frame has its full length of 1808 bytes for any count; pairs past the 300th are dropped.
    Frame f = makeFrame(0x146e, kValuesAt + 4 * kValueSlots);
    const size_t n = std::min<size_t>(values.size(), kValueSlots);
    writeU16LE(f.data() + 6, static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) {
        writeU16LE(f.data() + 8 + 2 * i, values[i].first);
        // The float travels as its bit pattern, so 1.5 is written as 0x3fc00000.
        writeU32LE(f.data() + kValuesAt + 4 * i, std::bit_cast<uint32_t>(values[i].second));
    }
    return f;
}

std::vector<std::pair<uint16_t, float>> demoServerValues() {
    return {{1, 182.5f}, {2, 96.0f},  {3, 7.5f},   {4, 152.0f}, {5, 104.0f}, {6, 88.2f},  {7, 3.0f},
            {8, 12.5f},  {9, 5.0f},   {10, 64.0f}, {11, 41.5f}, {12, 6.1f},   {13, 9.0f}, {14, 97.0f},
            {15, 18.0f}, {16, 7.0f},  {17, 105.0f}, {18, 110.0f}, {19, 1.5f}, {20, 2.0f}, {21, 1.0f},
            {22, 14.0f}, {23, 11.0f}, {24, 9.5f},  {25, 4.0f},  {26, 8.0f},  {27, 2.5f},  {28, 20.0f},
            {29, 15.0f}, {30, 1.0f}};
}

uint16_t statIndexOfCode(uint16_t code) {
    // Codes run Strength, Health, Agility, Knowledge, Wisdom, Charisma, Luck; 0x1149 takes
    // the record order Strength, Agility, Health, Wisdom, Knowledge, Charisma, Luck.
    static constexpr uint16_t kIndex[7] = {0, 2, 1, 4, 3, 5, 6};
    return code < 7 ? kIndex[code] : 0xffff;
}

void serveDemoStatus(TestServer& server, std::shared_ptr<DemoStatusLog> log) {
    const TestServer::Handler report = server.handlerFor(0x10a2);
    server.on(0x10a2, [report, log](TestServer& s, const ReceivedFrame& r) {
        if (report) report(s, r);
        // Looked up after the earlier handler has run, so a session that it marks as entered
        // already counts.
        const auto it = s.demoSessions.find(r.connection);
        if (it == s.demoSessions.end() || !it->second.entered) return;
        uint16_t& points = pointsOf(*log, r.connection);
        // Set, not added: a repeated entry report brings the points back to the grant.
        points = log->grantedPoints;
        s.send(r.connection, makeBaseStat(0, it->second.hero.data.stats[0], points));
        s.send(r.connection, makeServerValues(demoServerValues()));
    });
    server.on(0x1036, [log](TestServer& s, const ReceivedFrame& r) {
        const bool wellFormed = r.plain.size() == 10;
        const uint16_t code = r.plain.size() >= 8 ? readU16LE(r.plain.data() + 6) : 0xffff;
        const uint16_t amount = r.plain.size() >= 10 ? readU16LE(r.plain.data() + 8) : 0;
        // Logged before the checks below, so refused requests show up too; one too short for a
        // code is logged with 0xffff.
        log->requests.push_back({r.connection, code, amount, plat::tickCount(), wellFormed});
        const auto it = s.demoSessions.find(r.connection);
        const uint16_t index = statIndexOfCode(code);
        if (it == s.demoSessions.end() || !wellFormed || index == 0xffff) return;
        uint16_t& points = pointsOf(*log, r.connection);
        // A request for more than is left spends the rest: 3 points and an amount of 5 raise the
        // stat by 3 and answer with 0 left.
        const uint16_t spent = std::min(points, amount);
        if (!spent) return;
        int16_t& stat = it->second.hero.data.stats[index];
        // The sum is formed as int and capped, so it cannot wrap in the 16-bit stat.
        stat = static_cast<int16_t>(std::min(32767, stat + spent));
        points = static_cast<uint16_t>(points - spent);
        s.send(r.connection, makeBaseStat(index, stat, points));
    });
}

}  // namespace testkit
