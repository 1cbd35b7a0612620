#pragma once
// The guild timetable's and the emblem editor's side of the test server. Once the demo hero
// stands in the world the demo guild's record comes again with an emblem and its unlock bits
// (class 1, every badge of kind 0 and kind 5), then the timetable opens (0x11eb). Each table
// request (0x1084) is answered with that block's table (0x11ed); an application (0x1085)
// puts the demo guild into the row's free place (0x11ec) and a withdrawal (0x1087) frees the
// guild's places of the chosen block; closing the timetable (0x1086) opens the emblem editor
// (0x11f2); the emblem (0x1088) is answered with the result (0x11f3) that closes the editor.
// Every request of the two panels is logged whole for byte-for-byte checks.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "client/net/messages/guild_messages.h"
#include "testkit/net_frames.h"

namespace testkit {

class TestServer;
struct ReceivedFrame;
struct DemoWorld;

// The demo guild's emblem as the script sends it: badge 1005 in part palette 4, base shape 0
// with pattern 5 in guild colours 0x26 and 0x8a, outline palette 3.
inline constexpr uint8_t kDemoGuildEmblem[8] = {0xED, 0x03, 4, 0, 5, 0x26, 0x8A, 3};
inline constexpr uint32_t kDemoGuildUnlockBits = 0x1 | 0x08 | 0x100;

struct DemoGuildBookingScript {
    uint16_t startHour = 20, startMinute = 0, blockLength = 30, blockCount = 8;
    bool openOnEntry = true;
    // The tables as the script changes them, by block.
    std::map<uint16_t, GuildTimetableRecord> tables;
    // Filled by the script as it goes.
    bool opened = false;
    bool emblemOpened = false;
};

struct DemoGuildBookingLog {
    std::vector<ReceivedFrame> requests;
    int countOf(uint16_t opcode) const;
    const ReceivedFrame* lastOf(uint16_t opcode) const;
};

// The requests the script logs and answers: 0x1084, 0x1085, 0x1086, 0x1087, 0x1088.
bool isGuildBookingRequest(uint16_t opcode);

void serveDemoGuildBooking(TestServer& game, const DemoWorld& world, std::shared_ptr<DemoGuildBookingScript> script,
                           std::shared_ptr<DemoGuildBookingLog> log);

}  // namespace testkit
