#pragma once
// Writers of the party's server messages (0x117d-0x1185, 0x1261, 0x126e, 0x1310-0x1315) and
// of the relay's board messages (0x700e page, 0x700f settings), each field at its own offset
// and bit, so the decoders are checked against a second reading of the layouts. Names go in
// as the bytes given (18 bytes fill the field without a terminator).
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

struct PartyMemberFields {
    std::string name;
    uint16_t job = 0, level = 1, value44 = 0;
    bool away = false;
    uint16_t value46 = 0, value42 = 0;
    uint32_t value52 = 0;
    uint16_t value40 = 0, actorId = 0xffff;
};

struct PartyInfoFields {
    std::string name;
    bool openNotice = false;
    uint16_t relayPartyId = 0;
    uint16_t instanceMap = 0;
    uint16_t memberCount = 0;  // written as given into bits 0-3 (up to 15)
    uint16_t instanceId = 0, ruleA = 0, ruleB = 0, ruleC = 0;
    bool recruiting = false;
    std::vector<PartyMemberFields> members;  // at most 8 written
};

Frame makePartyInfo(const PartyInfoFields& p);                                                   // 0x117d
Frame makePartyRequest(uint8_t flags, const std::string& name, uint16_t job, uint16_t level);   // 0x117e
Frame makePartyMemberJoined(const std::string& name, uint16_t level, uint16_t job, uint16_t actorId,
                            uint16_t slot, uint16_t value40, uint32_t value52, uint16_t value44,
                            uint16_t value46, uint16_t value42);                                  // 0x117f
Frame makePartyMemberChanged(uint16_t subCode, uint16_t index);                                 // 0x1180
Frame makePartyMemberInfo(uint8_t index, uint8_t hp, uint16_t level, uint16_t value40, uint16_t value44,
                          uint16_t value46, bool away, uint16_t value42, uint16_t job, uint32_t value52);  // 0x1181
Frame makePartyLeft();                                                                           // 0x1185
Frame makePartyRules(uint16_t a, uint16_t b, uint16_t c, bool recruiting);                        // 0x1261
Frame makeActorGauge(uint16_t fraction, uint16_t actorIndex, uint32_t maxHealth);                  // 0x126e
Frame makePartyInvitation(const std::string& name, uint16_t job, uint16_t level, uint16_t members,
                          uint16_t average, uint16_t ruleC);                                      // 0x1310
Frame makeGroupListStatus(uint16_t active, uint16_t groups);                                     // 0x1311
struct GroupRowFields {
    std::string name;
    uint16_t value = 0;
    uint32_t value2 = 0;
};
// 0x1312: the announced count as given, the rows written.
Frame makeGroupListRows(uint16_t group, uint16_t announced, const std::vector<GroupRowFields>& rows);
Frame makeGroupListRow(uint16_t group, uint16_t row, const GroupRowFields& r);                    // 0x1313
Frame makeGroupListReset(uint16_t printWord);                                                    // 0x1315

// One 124-byte board entry.
struct BoardEntryFields {
    uint16_t id = 0;
    uint16_t ruleC = 0;
    std::vector<std::pair<uint16_t, uint16_t>> members;  // (level, job), at most 7 listed
    uint32_t jobMask = 0;
    std::string leader;
    std::string text;
};
std::vector<uint8_t> makeBoardEntry(const BoardEntryFields& e);
// 0x700e: the announced count as given, the entries written.
Frame makeBoardPage(uint16_t announced, const std::vector<BoardEntryFields>& entries);
// 0x700f: the settings of a party, with or without a comment.
Frame makeBoardSettings(uint16_t partyId, uint32_t jobMask, uint16_t range, const std::string* comment);

// One frame of every message above with values near their edges: the fuzz target's seeds.
std::vector<Frame> samplePartyMessages();

}  // namespace testkit
