#pragma once
// Writers of the server's cast, hit, duel and trap messages from the client's own decoded
// records, each field at its own offset, so the decoders are checked against a second
// reading of the layouts. A list's count field gets `announced` when it is set, else the
// number of entries written (`count`), so a test can announce more than the frame holds.
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/messages/combat_messages.h"
#include "client/net/messages/duel_trap_messages.h"
#include "testkit/net_frames.h"

namespace testkit {

Frame makeSkillOnTarget(const SkillOnTargetRecord& r);       // 0x1125 or 0x1130 by r.opcode
Frame makeSkillAtPoint(const SkillAtPointRecord& r);         // 0x1126
Frame makeSelfSkill(const SelfSkillRecord& r);               // 0x1151
Frame makeTargetListCast(const TargetListCastRecord& r);     // 0x1259 or 0x129d by r.opcode
Frame makeHitResults(const HitResultsRecord& r);             // 0x1150
Frame makeImmediateHit(const ImmediateHitRecord& r);         // 0x1170
Frame makeTargetCast64(const TargetCast64Record& r);         // 0x1172
Frame makeParamCast(const ParamCastRecord& r);               // 0x11b4 or 0x11b6 by r.opcode
Frame makeSkillMove(const SkillMoveRecord& r);               // 0x11a9
Frame makeObjectSkill(const ObjectSkillRecord& r);           // 0x1251
Frame makeSkillSprite(const SkillSpriteRecord& r);           // 0x11b1
Frame makeCasterEffectHit(const CasterEffectHitRecord& r);   // 0x11b3
Frame makeRatioHit(const RatioHitRecord& r);                 // 0x1213
Frame makeDrain(const DrainRecord& r);                       // 0x1222
Frame makeActorMark(const ActorMarkRecord& r);               // 0x1297
Frame makeHeroLink(uint16_t actorA, uint16_t actorB);        // 0x119f
Frame makeActorStateWord(uint16_t actor, uint32_t value);    // 0x122c

Frame makeDuelNotice(uint16_t kind, uint16_t mode, const std::string& name);    // 0x128d
Frame makeDuelAnnounce(uint16_t value, uint16_t mode, const std::string& name); // 0x128c
Frame makeDuelRanking(const DuelRankingRecord& r);                              // 0x128b
Frame makeTeamDuelResult(const TeamDuelResultRecord& r);                        // 0x128a
Frame makeTrapPlaced(const TrapPlacement& t);                                   // 0x1234
Frame makeTrapsPlaced(const std::vector<TrapPlacement>& traps, int announced = -1);  // 0x1237
Frame makeTrapRemoved(uint16_t trapId);                                         // 0x1235
Frame makeTrapSkillHits(const TrapSkillHitsRecord& r);                          // 0x1236
Frame makeTrapNumbers(const TrapNumbersRecord& r);                              // 0x1254
Frame makeKeyedEffects(const std::vector<KeyedEffectEntry>& entries);           // 0x1276
Frame makeMapObjectsMarked(const std::vector<uint16_t>& indexes, int announced = -1);  // 0x1257
Frame makeSoundByName(const std::string& name);                                 // 0x125e

// One frame of every message above with values near their edges, the actors named being
// 1 (the hero), 5 and 6 and skill 300: the seeds of the fuzz targets.
std::vector<Frame> sampleCombatMessages();

}  // namespace testkit
