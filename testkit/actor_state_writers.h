#pragma once
// Writers of the server's actor state and hero notice messages from the client's own
// decoded records, each field at its own offset, so the decoders are checked against a
// second reading of the layouts. A list's count field gets `announced` when it is set, else
// the number of entries written (`count`), so a test can announce more than the frame holds.
#include <cstdint>
#include <vector>

#include "client/net/messages/actor_state_messages.h"
#include "testkit/net_frames.h"

namespace testkit {

Frame makeActorStatus(const ActorStatusRecord& r);                 // 0x11b0
Frame makeInterruptAction(uint16_t actor);                         // 0x11d1
Frame makeSkillStatus(const SkillStatusRecord& r);                 // 0x11b2
Frame makeWobbleStart(const WobbleStartRecord& r);                 // 0x1168
Frame makeWobbleEnd(uint16_t actorA, uint16_t actorB);             // 0x1167
Frame makeFadeOut(uint16_t actor);                                 // 0x1174
// 0x1175 (appear) or 0x126b (flash) by r.opcode, the record r.isCharacter chooses.
Frame makeActorAppear(const ActorAppearRecord& r);
Frame makeActorLink(uint16_t flag, uint16_t actor);                // 0x1216
// 0x11a6: the actor dashes to (x, y); flash adds the shake at the end point, keepMoving
// lets it go on with what it was doing.
Frame makeDash(uint16_t actor, uint16_t x, uint16_t y, bool flash = false, bool keepMoving = false);
Frame makeDashList(const DashListRecord& r);                       // 0x1171
Frame makeRadarPoints(const RadarPointsRecord& r);                 // 0x121a
Frame makeFormSwitch(const FormSwitchRecord& r);                   // 0x1166
Frame makeSkillSelectReply(uint16_t subCode, uint16_t slot, uint16_t flag);  // 0x1164
Frame makePinnedSkills(uint8_t a, uint8_t b, uint8_t c, uint8_t d);          // 0x116f
Frame makeActionRefusal(uint16_t code, int16_t heroMp);            // 0x114c

// One frame of every message above with values near their edges, the actors named being
// 1 (the hero), 5 and 6 and skill 300: the seeds of the fuzz target.
std::vector<Frame> sampleActorStateMessages();

}  // namespace testkit
