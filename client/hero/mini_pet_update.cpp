// The server's mini-pet update applied to the hero and shown.
#include "client/hero/mini_pet_update.h"

#include <cstring>

#include "client/field/field_messages.h"
#include "client/hero/item_use.h"
#include "client/hero/mini_pet.h"
#include "client/net/messages/item_use_messages.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"

namespace {

// Colours carry red in the low byte and blue in the high one, which is why yellow is 0x00FFFF.
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF;
constexpr uint32_t kFlagAnnounce = 0x1, kFlagFollowUpV = 0x20, kFlagFollowUpB = 0x40, kFlagMarkA = 0x80,
                   kFlagMarkB = 0x100;
constexpr uint32_t kMarkBits = (1u << 28) | (1u << 29);
constexpr int kLevelUpSound = 12, kFlagSoundBase = 9;

// Bits 1 to 4 of the flags give a number from 0 to 15, so the sound lies between 9 and 24: flags
// 0x4 give 2 + 9 = 11.
int flagSound(uint32_t flags) { return static_cast<int>((flags >> 1) & 0xF) + kFlagSoundBase; }

}  // namespace

void applyMiniPetUpdate(const ItemUseMessage& m) {
    CHero& hero = s_hero;
    // Counted before the record is overwritten, so the tab hook near the end learns the state from
    // before this update.
    const int hadPets = hero.countMiniPets() > 0 ? 1 : 0;
    MiniPetRecord* pet = hero.getMiniPet(m.slot);
    // The copy below writes over the record pet points to, so the old level has to be read first;
    // afterwards level() gives the new one.
    const int oldLevel = pet ? pet->level() : 0;
    // A slot past the 16 places carries no record.
    if (pet && m.block) std::memcpy(pet->b, m.block, sizeof pet->b);
    const char* name = pet ? pet->getName() : "";
    hero.m_followUpV = (m.flags & kFlagFollowUpV) ? 1 : 0;
    hero.m_followUpB = (m.flags & kFlagFollowUpB) ? 1 : 0;
    switch (m.code) {
    case kPetEventKindVoice: hero.playMiniPetSound(1, m.value, 0); break;
    case kPetEventVoice: hero.playMiniPetSound(0, m.activeA, 0); break;
    case kPetEventAdded: fieldLog(fieldText(1799), kYellow); break;
    default: break;
    }
    // These events set the bit and no event here clears it, so removing a pet leaves the tab
    // setting as it was.
    if (m.code == kPetEventNamed || m.code == kPetEventShown || m.code == kPetEventAdded)
        s_clientConfig.flags |= kConfigMiniPetTab;
    hero.m_activePet = m.activeA;
    hero.m_activePet2 = m.activeB;
    hero.updateWeaponLook();
    switch (m.code) {
    case kPetEventBox: fieldBox(fieldText(2055, "s", name)); break;
    case kPetEventNamed: fieldLog(fieldText(1724, "s", name), kWhite); break;
    case kPetEventRemoved: fieldLog(fieldText(1797), kWhite); break;
    case kPetEventLevel: {
        // The flags' sound event belongs to the level change: it plays whenever the
        // level-up sound does not (no record, no rise, or no sound for it).
        bool levelSoundPlayed = false;
        if (pet) {
            fieldLog(fieldText(1739, "d", static_cast<int>(m.value)), kWhite);
            if (pet->level() > oldLevel) {
                fieldLog(fieldText(1738), kYellow);
                levelSoundPlayed = hero.playMiniPetSound(kLevelUpSound, m.slot, 0) != 0;
            }
        }
        if (!levelSoundPlayed) hero.playMiniPetSound(flagSound(m.flags), m.slot, 0);
        break;
    }
    case kPetEventMarks:
        // This leaves just the switch: the tab hook and the stat recompute below still run without
        // a record.
        if (!pet) break;
        // Both mark bits are cleared first, so a mark missing from the flags is taken off. The
        // shift by 21 moves flag bit 7 to bit 28 and flag bit 8 to bit 29: 0x80 becomes
        // 0x10000000.
        pet->setWord1((pet->word1() & ~kMarkBits) | ((m.flags & (kFlagMarkA | kFlagMarkB)) << 21));
        fieldLog(fieldText((m.flags & kFlagMarkB) ? 1985 : 1984), kWhite);
        break;
    case kPetEventSkillReset:
    case kPetEventSkillReset2:
        hero.resetMiniPetSkills(m.slot);
        fieldLog(fieldText(2174), kWhite);
        break;
    case kPetEventNoSkill: fieldBox(fieldText(1855)); break;
    default: break;
    }
    // Independent of the event code, so this line can follow the event's own text.
    if ((m.flags & kFlagAnnounce) && pet) fieldLog(fieldText(1740, "s", pet->getName()), kWhite);
    // Code 3 answers the tab's skill raise; the tab also rebuilds its buttons or itself.
    if (s_itemUseHooks.miniPetTabUpdated) s_itemUseHooks.miniPetTabUpdated(m.code, hadPets);
    hero.recomputeStats(1, 0, 1);
}
