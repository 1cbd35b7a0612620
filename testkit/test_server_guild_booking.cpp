/*
 * Plays the server's part for the guild timetable and the emblem editor. serveDemoGuildBooking
 * registers handlers in layers: first one that logs each panel request and calls what was there
 * before, then the answers, which run after that. A request is therefore in the log before its
 * answer here is sent. Script and log are shared pointers held by the handlers, so a test can read
 * or change them while the server runs. Bookings live in the script's tables, which are made when
 * a block is first used.
 */
#include "testkit/test_server_guild_booking.h"

#include <cstdio>
#include <cstring>

#include "client/state/guild_info.h"
#include "engine/core/byte_order.h"
#include "testkit/guild_message_writers.h"
#include "testkit/guild_panel_writers.h"
#include "testkit/test_server.h"
#include "testkit/test_server_guild_show.h"

namespace testkit {

namespace {

constexpr size_t kRecordAt = 8;  // the guild record's place in 0x11ce
constexpr uint16_t kLogged[] = {0x1084, 0x1085, 0x1086, 0x1087, 0x1088};
constexpr uint16_t kFree = 0xFFFF;

// A frame too short for the word reads as 0, so a cut-off request counts as block 0 or row 0.
uint16_t wordAt(const Frame& plain, size_t at) { return plain.size() >= at + 2 ? readU16LE(plain.data() + at) : 0; }

bool entered(const TestServer& s, int connection) {
    const auto it = s.demoSessions.find(connection);
    return it != s.demoSessions.end() && it->second.entered;
}

// Fills a block's table on first use and afterwards returns the stored one, so bookings survive a
// repeated table request. The reference stays good when other blocks are added, because map
// elements do not move.
GuildTimetableRecord& tableOf(DemoGuildBookingScript& script, uint16_t block) {
    auto it = script.tables.find(block);
    if (it == script.tables.end()) it = script.tables.emplace(block, demoGuildTimetable(block, 300, "Night Herons")).first;
    return it->second;
}

Frame rowFrame(uint16_t block, uint16_t row, const TimetableRow& entry) {
    GuildTimetableRowRecord r;
    r.block = block;
    r.row = row;
    r.entry = entry;
    return makeGuildTimetableRow(r);
}

}  // namespace

bool isGuildBookingRequest(uint16_t opcode) {
    for (uint16_t o : kLogged)
        if (o == opcode) return true;
    return false;
}

int DemoGuildBookingLog::countOf(uint16_t opcode) const {
    int n = 0;
    for (const ReceivedFrame& r : requests) n += r.opcode == opcode;
    return n;
}

// Searches from the newest request back and returns null when there is none. The pointer leads
// into the vector, so the next logged request can invalidate it.
const ReceivedFrame* DemoGuildBookingLog::lastOf(uint16_t opcode) const {
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        if (it->opcode == opcode) return &*it;
    return nullptr;
}

void serveDemoGuildBooking(TestServer& game, const DemoWorld& world, std::shared_ptr<DemoGuildBookingScript> script,
                           std::shared_ptr<DemoGuildBookingLog> log) {
    for (uint16_t opcode : kLogged) {
        // Captured now, so the world's own handler still runs after the request is logged.
        const TestServer::Handler before = game.handlerFor(opcode);
        game.on(opcode, [log, before](TestServer& s, const ReceivedFrame& r) {
            log->requests.push_back(r);
            if (before) before(s, r);
        });
    }
    // Adds an answer behind the handlers registered so far. It must come after the logging loop,
    // or the log entry would follow the answer. `game` is held by reference only while this
    // function runs; the registered handler copies what it needs.
    auto chain = [&game](uint16_t opcode, TestServer::Handler then) {
        const TestServer::Handler before = game.handlerFor(opcode);
        game.on(opcode, [before, then](TestServer& s, const ReceivedFrame& r) {
            if (before) before(s, r);
            then(s, r);
        });
    };
    // After the entry: the guild record with the emblem and its unlock bits, then the timetable.
    chain(0x10a2, [script, world](TestServer& s, const ReceivedFrame& r) {
        // The flag belongs to the script, not the connection, so one opening is sent however many
        // connections enter.
        if (!entered(s, r.connection) || script->opened || !script->openOnEntry) return;
        const auto it = s.demoSessions.find(r.connection);
        std::vector<Frame> frames = demoGuildFrames(it->second.character, world);
        // The 16 bytes are the emblem's 8 and the two 32-bit words written behind it. The flag is
        // set after this check, so a record that fails it does not use up the opening.
        if (frames.empty() || frames[0].size() < kRecordAt + kGuildAtEmblem + 16) return;
        script->opened = true;
        uint8_t* emblem = frames[0].data() + kRecordAt + kGuildAtEmblem;
        std::memcpy(emblem, kDemoGuildEmblem, sizeof kDemoGuildEmblem);
        // The bits combine to 0x109.
        writeU32LE(emblem + 8, kDemoGuildUnlockBits);
        writeU32LE(emblem + 12, 0xFFFFFFFF);
        s.send(r.connection, frames[0]);
        s.send(r.connection,
               makeGuildTimetableOpen({script->startHour, script->startMinute, script->blockLength, script->blockCount}));
    });
    chain(0x1084, [script](TestServer& s, const ReceivedFrame& r) {
        s.send(r.connection, makeGuildTimetable(tableOf(*script, wordAt(r.plain, 6))));
    });
    // An application takes the row's first free place for the demo guild.
    chain(0x1085, [script](TestServer& s, const ReceivedFrame& r) {
        const uint16_t block = wordAt(r.plain, 6), row = wordAt(r.plain, 8);
        // The row comes from the request and indexes the table, so one past the end is dropped
        // without an answer.
        if (row >= kTimetableRows) return;
        TimetableRow& entry = tableOf(*script, block).rows[row];
        // The first place is tried before the second. When both are taken the row is sent back
        // unchanged, so the client still gets an answer. snprintf cuts a long name to fit and ends
        // it with a zero.
        if (entry.guildA == kFree) {
            entry.guildA = kDemoGuildId;
            std::snprintf(entry.nameA, sizeof entry.nameA, "%s", kDemoGuildName);
        } else if (entry.guildB == kFree) {
            entry.guildB = kDemoGuildId;
            std::snprintf(entry.nameB, sizeof entry.nameB, "%s", kDemoGuildName);
        }
        s.send(r.connection, rowFrame(block, row, entry));
    });
    // A withdrawal frees the demo guild's places in every block it booked.
    chain(0x1087, [script](TestServer& s, const ReceivedFrame& r) {
        for (auto& [block, table] : script->tables)
            for (int k = 0; k < kTimetableRows; ++k) {
                TimetableRow& entry = table.rows[k];
                if (entry.guildA != kDemoGuildId) continue;
                // Resetting the row also clears its map, so the map is worked out again from the
                // row number: rows 0, 1, 2 and 3 get 2, 3, 4 and 2.
                entry = TimetableRow{};
                entry.map = static_cast<uint16_t>(2 + k % 3);
                s.send(r.connection, rowFrame(block, static_cast<uint16_t>(k), entry));
            }
    });
    chain(0x1086, [script](TestServer& s, const ReceivedFrame& r) {
        // Only the first closing opens the editor; later ones are still logged but get nothing
        // from this handler.
        if (script->emblemOpened) return;
        script->emblemOpened = true;
        s.send(r.connection, makeGuildEmblemOpen());
    });
    // The emblem becomes the guild's; its unlock bits stay the guild's own.
    chain(0x1088, [](TestServer& s, const ReceivedFrame& r) {
        // The length must match exactly. Of the bytes from 8 on, only the first eight are taken
        // over; the words behind them are written by the server.
        if (r.plain.size() != 24) return;
        GuildMarkResultRecord result;
        std::memcpy(result.mark, r.plain.data() + 8, 8);
        writeU32LE(result.mark + 8, kDemoGuildUnlockBits);
        writeU32LE(result.mark + 12, 0xFFFFFFFF);
        s.send(r.connection, makeGuildMarkResult(result));
    });
}

}  // namespace testkit
