#pragma once
// Server messages of the login road built from their layouts, for the test server and
// the tests. Each returns the whole frame.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testkit {

using Frame = std::vector<uint8_t>;

// A frame of the given length and opcode, body zero.
Frame makeFrame(uint16_t opcode, uint16_t length);
// The first n bytes of a frame, its length field saying so: a frame cut short on the wire.
Frame cutFrame(Frame f, size_t n);
// Request bodies as the tests expect them: little-endian words, two parts end to end, a
// zero-filled name field after a head, and the generic command (its code and six argument
// words, 0 where not given).
Frame wordsLE(std::initializer_list<uint16_t> values);
Frame joinFrames(Frame a, const Frame& b);
Frame withNameField(Frame head, const char* name, size_t field = 18);
Frame commandBody(uint16_t code, std::initializer_list<uint16_t> args = {});
// A bundle (0x1128) of whole frames.
Frame makeBundle(const std::vector<Frame>& members);

struct DemoServerRow {
    std::string name;
    uint16_t status = 1;
    uint16_t orderKey = 0;
    uint16_t textIndex = 0;
};
struct DemoCharacter {
    uint16_t slot = 0;
    std::string name;
    uint16_t shownValue = 1;  // the job
    std::string serverAddress = "127.0.0.1";
    uint16_t level = 1;
    // Item templates shown on the character: weapon, off-hand, third slot (0xffff none).
    uint16_t looks[3] = {0xffff, 0xffff, 0xffff};
    uint16_t lastMap = 1;
};

Frame makeLoginResult(uint32_t result, uint32_t loginKey, uint16_t loginSeed, const std::string& notice = "");
Frame makeServerList(uint16_t loginSeed, const std::vector<DemoServerRow>& rows);
Frame makeCharacterList(uint16_t loginSeed, const std::vector<DemoCharacter>& characters);
Frame makeCharacterChosen(uint16_t loginSeed, uint16_t result);
Frame makeCharacterDeleted(uint16_t loginSeed, uint16_t result);
// The 48-byte character entry as the list carries it.
std::vector<uint8_t> makeCharacterEntry(const DemoCharacter& c);

struct Welcome {
    uint16_t result = 0;
    uint32_t packedClock = 0;
    uint16_t mapIndex = 1;
    uint16_t checkSeed = 0;
    uint16_t sequenceStart = 0;
    uint32_t worldValue = 0;
    std::string mapText = "Vale";
    std::vector<uint8_t> keyRow;  // 93 bytes
    std::string guildHallName;
};
Frame makeWelcome(const Welcome& w);
Frame makeKeyRefresh(uint16_t keyNumber, const std::vector<uint8_t>& keyRow);

struct Join {
    uint16_t result = 0;
    uint16_t actorIndex = 1;
    uint32_t flags = 0;
    uint16_t levelWord = 0;
    uint16_t mapNumber = 1;
    uint16_t mapCondition = 0;
    uint32_t partyId = 0;
    // The join block's flags (u16 at +2, over the party id's high half when nonzero) and stat
    // percentage (u16 at +12, 100 for the whole stats).
    uint16_t joinFlags = 0;
    uint16_t statPercent = 100;
    bool skillBlock = true;  // 200 bytes with the ten skill-group values, else 180
};
Frame makeJoinResult(const Join& j);
Frame makeLeaveOrder(const std::string& reason, uint16_t opcode = 0x1107);
Frame makeRelayServer(uint16_t relayId, const std::string& address);

// A seeded random 93-byte key row.
std::vector<uint8_t> makeKeyRow(uint32_t seed);

}  // namespace testkit
