#pragma once
// The relay server of the demo world, on a listening socket of its own: it takes the relay
// login 0x7001, answers with 0x7008 (and the friends online, 0x7009), keeps each
// character's user record as the relay holds it (its first 3616 bytes) and changes that
// copy with every notice the client sends (0x7002 upload, 0x7003 ability and quick-slot
// change, 0x7004 group name, 0x7006 friend removed, 0x7007 friend group). The game side
// names the relay with 0x1270 once the hero has entered (serveDemoWorld, DemoWorld::relay).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/state/user_data_record.h"

namespace testkit {

class TestServer;
struct ReceivedFrame;

// What the relay knows before anyone logs in.
struct DemoRelay {
    // The stored records by character name. A character without one gets a record whose
    // left abilities are both empty, which tells the client that the relay has nothing.
    std::map<std::string, UserDataRecord> records;
    // Characters the relay reports as online in every friend list (0x7009).
    std::set<std::string> online;
    // The 0x7008 status of an accepted login whose stored copy matches the client's
    // checksum (the copy is not sent again).
    uint16_t currentStatus = 2;
};

// One login on the relay, by relay connection.
struct DemoRelaySession {
    uint16_t relayId = 0;
    uint32_t clientChecksum = 0;
    uint16_t guildId = 0;
    uint16_t guildIndex = 0;
    std::string account;
    std::string character;
    uint16_t status = 0;                // what 0x7008 answered
    std::vector<uint16_t> notices;      // opcodes of the notices taken, in order
    std::vector<uint16_t> slotChanges;  // every 0x7003 as five words, in order
};

// The relay's state, shared by its handlers: records change with the notices.
struct DemoRelayState {
    DemoRelay relay;
    std::map<int, DemoRelaySession> sessions;
    // The record the relay holds for a character now (an empty one when it holds none).
    UserDataRecord recordOf(const std::string& character) const;
};

// The demo relay: the record of the demo character who keeps one (Wanderer): an ability
// and quick slots of the first skill, two friends in groups, a named group.
DemoRelay demoRelay();
// The record demoRelay keeps for Wanderer.
UserDataRecord demoRelayRecord();

// Serves the relay on `server` (a TestServer of its own); returns the state its handlers
// keep, for tests that look at what the client told the relay.
DemoRelayState& serveDemoRelay(TestServer& server, const DemoRelay& relay);

// The 3616 relay bytes of a record, and a record from such bytes (the local tail empty).
std::vector<uint8_t> relayBytes(const UserDataRecord& record);
UserDataRecord recordFromRelayBytes(const uint8_t* bytes);

}  // namespace testkit
