#pragma once
// Writers of the server's guild messages from the client's own decoded records, each field
// at its own offset, so the decoders are checked against a second reading of the layouts.
// A list's count field gets `announced` when it is set, else the number of entries written,
// so a test can announce more than the frame holds.
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/messages/guild_messages.h"
#include "client/state/guild_info.h"
#include "testkit/net_frames.h"

namespace testkit {

// 0x11ce: 688 bytes with the whole body, or (short) 540 bytes: the first 528 body bytes and
// the skill word at 536.
Frame makeGuildData(uint16_t guildId, const uint8_t body[680], bool whole = true, uint32_t skillWord = 0);
// The 680-byte server record of a guild as the server would send it: id, name, master,
// level, mark number, money and a skill level or two.
std::vector<uint8_t> makeGuildRecordBody(uint16_t guildId, const std::string& name, const std::string& master,
                                         uint16_t level, uint64_t money);
Frame makeGuildHeader(const GuildHeaderRecord& r, uint16_t announced = 0);           // 0x1246
Frame makeGuildJoined(const GuildJoinedRecord& r);                                   // 0x11d3
Frame makeGuildLeft(const GuildLeftRecord& r);                                       // 0x11d4
Frame makeGuildDisbanded();                                                          // 0x11d2
Frame makeGuildInvitation(const GuildInvitationRecord& r);                           // 0x11d6
// 0x1202 with the members given (21 bytes each).
Frame makeGuildMemberChunk(bool continued, const std::vector<GuildMember>& members, uint16_t announced = 0);
GuildMember makeGuildMember(const std::string& name, int rank, int level, int job, int category = 0);
Frame makeGuildMemberUpdate(const GuildMemberUpdateRecord& r);                       // 0x1203
Frame makeGuildMemberRemoved(const GuildMemberRemovedRecord& r);                     // 0x11dd
Frame makeGuildRankChanged(uint16_t rank);                                           // 0x11dc
Frame makeGuildMark(const GuildMarkRecord& r);                                       // 0x1224
Frame makeGuildMarkResult(const GuildMarkResultRecord& r);                           // 0x11f3
Frame makeGuildEmblemOpen();                                                         // 0x11f2
Frame makeGuildNotice(const std::string& text);                                      // 0x11db
Frame makeGuildRate(uint16_t rate);                                                  // 0x11da
Frame makeGuildGrade(const GuildGradeRecord& r);                                     // 0x11d7
Frame makeGuildSkillChange(const GuildSkillChangeRecord& r);                         // 0x11ea
Frame makeGuildResult(uint16_t code);                                                // 0x11d5
Frame makeGuildMemberResult(const GuildMemberResultRecord& r);                       // 0x11d8
Frame makeGuildFormResult(const GuildCodeNameRecord& r);                             // 0x11cd
Frame makeGuildForm(const std::vector<uint8_t>& data);                               // 0x11ca
Frame makeGuildTextBox(uint16_t flag, const std::string& text);                      // 0x129c
Frame makeGuildBannerCode(uint16_t code);                                            // 0x129f
Frame makeGuildBannerPair(uint8_t a, uint8_t b);                                     // 0x1210
Frame makeGuildAmountBanner(const GuildAmountBannerRecord& r);                       // 0x11f0
Frame makeGuildOutcome(const GuildOutcomeRecord& r);                                 // 0x11f1
Frame makeGuildIgnored();                                                            // 0x11ee

// 0x127a with the entries given: each an item and its storage slot.
struct GuildStorageEntry {
    ItemInstance item;
    uint16_t slot;
};
Frame makeGuildStorage(const GuildStorageRecord& header, const std::vector<GuildStorageEntry>& entries,
                       uint16_t announced = 0);
Frame makeGuildStoragePut(const GuildStorageItemRecord& r);                          // 0x127b
Frame makeGuildStorageTake(const GuildStorageItemRecord& r);                         // 0x127c
Frame makeGuildStorageSwap(uint16_t a, uint16_t b);                                  // 0x127f
Frame makeGuildGoldAdded(uint32_t amount);                                           // 0x127d
Frame makeGuildGoldTaken(uint32_t amount);                                           // 0x127e
Frame makeGuildHall(const GuildHallRecord& r);                                       // 0x11ef
Frame makeGuildTracks(const GuildTracksRecord& r);                                   // 0x1281
Frame makeGuildList(uint16_t opcode, uint16_t value, const std::vector<uint8_t>& list);  // 0x1279, 0x1283
Frame makeGuildPanel20(const std::vector<uint8_t>& body);                            // 0x1284
Frame makeGuildTimetableOpen(const GuildTimetableOpenRecord& r);                     // 0x11eb
Frame makeGuildTimetable(const GuildTimetableRecord& r);                             // 0x11ed
Frame makeGuildTimetableRow(const GuildTimetableRowRecord& r);                       // 0x11ec

// One frame of every guild message with values near their edges: the seeds of the fuzz target.
std::vector<Frame> sampleGuildMessages();

}  // namespace testkit
