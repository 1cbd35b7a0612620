// The demo set's fighting skills (testkit/demo_combat.h) as skill records: the effect type,
// the hit sprite found in the effect table by its file, its anchor, the sounds, the targets
// and the dodge distance. The skill table step packs them with the others.
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/combat_effects.h"
#include "engine/core/byte_order.h"
#include "engine/sound/sound_fx.h"
#include "platform/fs.h"
#include "testkit/data_writers.h"
#include "testkit/demo_combat.h"
#include "tools/databuild/effect_table_edit.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

// Offsets of the skill record that the hit display reads.
constexpr uint16_t kFirstAttack = 8;  // the figures' first attack, whose hit frame delivers
constexpr int kTargetCountAt = 14;
constexpr int kNumberWordAt = 60;     // nonzero: hits show their numbers
constexpr int kSideRuleAt = 64;       // who the skill may be used on
constexpr int kTargetRuleAt = 208;
constexpr int kHitSpriteAt = 1584;
constexpr int kDodgeDistanceAt = 1638;
// The status sprite words that must read "none" (their default 0 would name effect 0).
constexpr int kNoSpriteAt[] = {1574, 1590, 1602, 1608, 1614, 1620};

void putSound(SkillRecord& r, int kind, const char* name) {
    std::strncpy(reinterpret_cast<char*>(r.b + kSkillSoundBlock + kind * kSoundNameSize), name, kSoundNameSize - 1);
}

}  // namespace

std::vector<testkit::Bytes> combatSkillImages(const BuildContext& ctx) {
    const std::unique_ptr<EffectDataFile> table = readEffectTable(ctx);

    std::vector<testkit::Bytes> out;
    for (const testkit::DemoCombatSkill& s : testkit::kDemoCombatSkills) {
        SkillRecord r;
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(s.id));
        writeU16LE(r.b + 4, s.effectType);
        r.setField(SkillField::castAction, kFirstAttack);
        std::memset(r.b + 22, 0, 32);
        std::strncpy(reinterpret_cast<char*>(r.b + 22), s.name, 31);
        writeU16LE(r.b + kTargetCountAt, s.targets);
        writeU16LE(r.b + kNumberWordAt, 1);
        writeU32LE(r.b + kSideRuleAt, 0x1);      // the other side
        writeU32LE(r.b + kTargetRuleAt, 0x200);  // units that are not the player's own
        writeU16LE(r.b + kHitSpriteAt, effectIndexOf(*table, s.hitEffectFile));
        writeU16LE(r.b + kHitSpriteAt + 2, s.anchor);
        for (int at : kNoSpriteAt) writeU16LE(r.b + at, 0xffff);
        writeU16LE(r.b + kDodgeDistanceAt, s.dodgeDistance);
        putSound(r, 0, s.castSound);
        putSound(r, 1, s.hitSound);
        putSound(r, 2, s.hitSound);
        out.emplace_back(r.b, r.b + sizeof r.b);
    }
    return out;
}

}  // namespace databuild
