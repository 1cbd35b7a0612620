#pragma once
// The guild window's and the friend list's side of the test server. On the game server, once
// the demo hero stands in the world: a neighbouring guild's invitation (0x11d6) arrives; its
// answer (0x1071) is followed by a friend invitation (0x11c8); that answer (0x1068) by the word
// that a friend left the hero's list (0x1244). The window's opening (0x10a9) gets the demo guild's record again with skill points and the
// right to raise; a raise of a guild skill (0x1083) is answered
// with its new level and the points left (0x11ea); a member command (0x10c2) with the member's
// changed entry (0x1203). The guild record and member list themselves are the demo world's
// (test_server_guild_show.h), the friends and groups the relay's (test_server_relay.h), which
// also keeps the relay's notices (0x7006 removed, 0x7007 group). Every game request of the two
// windows is logged whole for byte-for-byte checks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testkit {

class TestServer;
struct ReceivedFrame;
struct DemoWorld;

struct DemoGuildFriendsScript {
    std::string invitingGuildMaster = "Harbormaster";
    uint16_t inviteValue = 0x2a;
    uint16_t inviterLevel = 34;
    uint16_t inviterJob = 3;
    std::string friendInviter = "Quill";
    // The demo relay's friend whose leaving the server reports after the friend invitation.
    std::string leavingFriend = "Tessel";
    bool inviteOnEntry = true;
    // The guild's skill points, counted down by each raise.
    uint16_t skillPoints = 5;
    // Filled by the script as it goes.
    bool invited = false;
};

struct DemoGuildFriendsLog {
    std::vector<ReceivedFrame> requests;
    int countOf(uint16_t opcode) const;
    const ReceivedFrame* lastOf(uint16_t opcode) const;
};

// The requests the script logs: guild window (0x1070-0x107a, 0x1083, 0x108a, 0x1096, 0x10a9,
// 0x106e, 0x10c2, 0x10bf) and friend list (0x1068, 0x105c, 0x10a7, 0x1067).
bool isGuildFriendsRequest(uint16_t opcode);

// `world` is the demo world the game server serves (its guild record is sent again, with the
// script's skill points, when the window opens).
void serveDemoGuildFriends(TestServer& game, const DemoWorld& world, std::shared_ptr<DemoGuildFriendsScript> script,
                           std::shared_ptr<DemoGuildFriendsLog> log);

}  // namespace testkit
