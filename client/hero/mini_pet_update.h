#pragma once
// The server's mini-pet update (0x1286): the record, the active pets, the texts and sounds
// of its event code, the settings bit that shows the tab, and the tab rebuilt.
struct ItemUseMessage;

// The event codes the client acts on.
enum MiniPetEvent : int {
    kPetEventNamed = 0,
    kPetEventLevel = 2,
    kPetEventSkillRaised = 3,
    kPetEventShown = 5,
    kPetEventRemoved = 7,
    kPetEventAdded = 8,
    kPetEventVoice = 9,
    kPetEventKindVoice = 10,
    kPetEventMarks = 11,
    kPetEventBox = 12,
    kPetEventSkillReset = 13,
    kPetEventNoSkill = 14,
    kPetEventSkillReset2 = 15,
};

void applyMiniPetUpdate(const ItemUseMessage& m);
