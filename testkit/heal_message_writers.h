#pragma once
// Writers of the server's heal, skill-sprite, skill-sound, pending-skill and effect-end
// messages from the client's own decoded records, each field at its own offset, so the
// decoders are checked against a second reading of the layouts. A list's count field gets
// `announced` when it is set, else the number of entries written (`count`), so a test can
// announce more than the frame holds.
#include <cstdint>
#include <vector>

#include "client/net/messages/heal_messages.h"
#include "testkit/net_frames.h"

namespace testkit {

Frame makeHpGain(const HpGainRecord& r);                          // 0x119d
Frame makeSkillHeal(const SkillHealRecord& r);                    // 0x1169
// 0x126c with the entries given (the record's own list is too large to build one on the stack).
Frame makeMultiHeal(uint16_t skillId, const std::vector<MultiHealEntry>& entries, uint16_t announced = 0);
Frame makeHealWithHp(const HealWithHpRecord& r);                  // 0x121c
Frame makeHpRatio(const HpRatioRecord& r);                        // 0x11bc
Frame makeHpRatioPopup(const HpRatioPopupRecord& r);              // 0x11bb
Frame makeSkillSpriteFrom(const SkillSpriteFromRecord& r);        // 0x11aa
Frame makeSkillSpriteSound(const ActorSkillRecord& r);            // 0x1186
Frame makeSkillHitSprite(const ActorSkillRecord& r);              // 0x121b
Frame makeChosenSkillSprite(const ChosenSkillSpriteRecord& r);    // 0x1238
Frame makeSkillSound(const SkillSoundRecord& r);                  // 0x123c
Frame makeSkillResultList(const SkillResultListRecord& r);        // 0x121d
Frame makePendingSkill(const PendingSkillRecord& r);              // 0x116b
Frame makePendingSkillCleared(uint16_t actor);                    // 0x116c
Frame makeSkillEnd(const SkillEndRecord& r);                      // 0x11af

// One frame of every message above with values near their edges, the actors named being
// 1 (the hero), 5 and 6 and skill 300: the seeds of the fuzz target.
std::vector<Frame> sampleHealMessages();

}  // namespace testkit
