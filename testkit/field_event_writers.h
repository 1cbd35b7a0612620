#pragma once
// Writers of the server's small field messages (chest, door and trap results, field
// control, actor poses, event notices, the battle's teams and kills, the timed notice),
// each field at its own offset, so the decoders are checked against a second reading of
// the layouts. Texts are written with their terminator when they have room for it.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

Frame makeChestEvent(uint16_t subCode, uint16_t chestId, uint16_t actorOrSlot, const std::string& text = "",
                     uint16_t opcode = 0x1252);  // or 0x1255
Frame makeMapObjectEvent(uint16_t objectSlot, uint16_t itemSlot, uint16_t subCode,
                         const std::string& name = "");  // 0x1248
Frame makeTrapEvent(uint16_t subCode, uint16_t value, const std::string& text = "",
                    uint16_t opcode = 0x1256);  // or 0x1258
Frame makeFieldControl(uint16_t subCode, int32_t a = 0, int32_t b = 0);  // 0x125c

struct PoseEntryWriter {
    uint16_t actor = 0;      // bits 0-11 (bit 11: the entry is skipped)
    uint8_t actionPlusOne = 0;  // bits 12-16, 0: no action
    uint8_t direction = 0;   // bits 17-19
    bool keepDirection = false;  // bit 20
    uint32_t repeatWord = 0;
    uint32_t word() const;
};
// 0x1260; `announced` (>= 0) replaces the count field.
Frame makeActorPoseBatch(const std::vector<PoseEntryWriter>& entries, int announced = -1);
Frame makeEventNotice(uint16_t subCode, uint16_t value = 0);  // 0x1280
Frame makeBattleTeams(const std::string& teamA, const std::string& teamB, uint32_t scoreA, uint32_t scoreB,
                      uint32_t flag);  // 0x126a
Frame makeBattleKill(uint16_t side, uint16_t value, uint16_t flag, uint32_t scoreA, uint32_t scoreB,
                     const std::string& killer, const std::string& victim);  // 0x1269
Frame makeTimedNotice(uint32_t seconds);  // 0x124a

// One frame of every message above with values near their edges: the fuzz seeds.
std::vector<Frame> sampleFieldEventMessages();

}  // namespace testkit
