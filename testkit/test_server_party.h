#pragma once
// The party's side of the test server. On the game server: once the demo hero stands in the
// world an invitation (0x117e) from the demo party's leader arrives; accepting it (0x104a with
// answer 1) answers with the whole party (0x117d) and its rules (0x1261); the state request
// (0x1048) resends the party, the rules request (0x10b5) is echoed as 0x1261, leaving (0x104b)
// ends in 0x1185 and an expel (0x104c kind 0) in 0x1180. On the relay: a board page request
// (0x700c) gets a page (0x700e) of two advertisements and the settings (0x700a) are echoed as
// 0x700f. Every request is logged whole for byte-for-byte checks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testkit/net_frames.h"
#include "testkit/party_writers.h"

namespace testkit {

class TestServer;
struct ReceivedFrame;

struct DemoPartyScript {
    std::string leader = "Lantern";
    std::string partyName = "Lanterns";
    uint16_t relayPartyId = 37;
    uint16_t heroActor = 1;
    bool inviteOnEntry = true;
    // Once the hero has joined, the leader hands it the lead (0x1180 sub-code 2 for the hero's
    // entry), so the hero's window offers the leader's rules and advertisement.
    bool handOverLead = false;
    // Filled by the script as it goes.
    bool invited = false;
    bool inParty = false;
    uint16_t rules = 0x0011;  // A 1, B 2, C 0, not recruiting
};

struct DemoPartyLog {
    std::vector<ReceivedFrame> requests;
    int countOf(uint16_t opcode) const;
    const ReceivedFrame* lastOf(uint16_t opcode) const;
};

// The party as the script keeps it: the leader (on another map), the hero, and one away.
PartyInfoFields demoPartyInfo(const DemoPartyScript& script);
// The two advertisements of the relay's board page.
std::vector<BoardEntryFields> demoBoardPage();

void serveDemoParty(TestServer& game, std::shared_ptr<DemoPartyScript> script, std::shared_ptr<DemoPartyLog> log);
void serveDemoPartyRelay(TestServer& relay, std::shared_ptr<DemoPartyScript> script, std::shared_ptr<DemoPartyLog> log);

}  // namespace testkit
