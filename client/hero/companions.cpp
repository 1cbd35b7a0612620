/*
 * Applies the server's companion, pet, summon and ride messages to the hero's slot rows and to the
 * actors those rows name. A slot number taken from a message is range-checked before its row is
 * touched; a bad one is logged and the message dropped. The spawn and summon-slot messages store
 * the actor id through which later state, status and ride messages find the actor. When that actor
 * is not there, the row is still updated and only the actor's part is skipped.
 */
#include "client/hero/companions.h"

#include <cstring>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/cast_checks.h"
#include "client/hero/mini_pet.h"
#include "client/net/net_services.h"
#include "client/state/message_box.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kMiniPetLevelMask = 0x7f;
constexpr uint16_t kNoRide = 0xffff;
// Ids from here up, 0xffff among them, count as no actor and are not looked up.
constexpr uint16_t kUnitActorLimit = 2048;

bool companionRow(int slot, const char* what) {
    if (slot >= 0 && slot < kCompanionSlots) return true;
    writeLog("%s: companion slot %d refused", what, slot);
    return false;
}

bool summonRow(int slot, const char* what) {
    if (slot >= 0 && slot < kSummonSlots) return true;
    writeLog("%s: summon slot %d refused", what, slot);
    return false;
}

void systemLine(uint32_t colour, const char* text) {
    // The printer is an optional hook; while it is not set, the lines are dropped.
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(text, colour);
}

// The unit's actor when its slot names a live one; a gone actor is asked for again.
cACTOR* unitActor(uint16_t id) { return id < kUnitActorLimit ? cast_checks::usable(id) : nullptr; }

void releaseNotice(const char* name) {
    char text[512];
    formatMessage(text, sizeof text, kCompanionReleaseText, "s", name);
    openNoticeBox("", text, -1);
}

}  // namespace

void CHero::onCompanionState(int slot, uint16_t state, uint16_t valueA, uint16_t valueB, uint16_t owner) {
    if (!companionRow(slot, "companion state")) return;
    CompanionSlot& c = m_companions[slot];
    c.setValueA(valueA);
    c.setValueB(valueB);
    // Only the low four bits are the state: 0x13 is stored as 3.
    c.setState(state & 0xf);
    // One reserved owner value means that the message leaves the owner as it is.
    if (owner != kUnchangedOwner) c.setOwner(owner);
    m_companionTick = plat::tickCount();
    if (cACTOR* a = getLiveActor(c.actor())) {
        // The state word is the table's waiting state; a value the table has no state for
        // would leave the actor in none, so it is refused as the actor-state message does.
        if (c.state() <= kActorParked) a->m_wState = c.state();
        else writeLog("companion state: %u for actor %u is not a state", c.state(), c.actor());
        // The state would also clear two flags of the actor; the actor record has no such
        // pair, so only the state word changes.
    }
}

void CHero::onCompanionName(int slot, const uint8_t name[kCompanionNameSize], int forPet, int itemSlot) {
    if (forPet) {
        if (slot < 0 || slot >= kHeroMiniPetRecords) {
            writeLog("companion name: pet slot %d refused", slot);
            return;
        }
        // The name may fill its whole field without a closing zero; the extra zeroed byte ends the
        // text.
        char text[kCompanionNameSize + 1] = {};
        std::memcpy(text, name, kCompanionNameSize);
        getMiniPet(slot)->setName(text);
        return;
    }
    if (!companionRow(slot, "companion name")) return;
    CompanionSlot& c = m_companions[slot];
    c.setName(name);
    // -1 means that no item was spent. Otherwise one is taken from the stack in that bag slot, if
    // the slot still holds something.
    if (itemSlot != -1) {
        if (ItemInstance* item = getItem(itemSlot)) item->reduceCount(1, 0);
    }
    char shown[kCompanionNameSize + 1];
    c.copyName(shown);
    char text[512];
    // This name, in any letter case, stands for having none and selects the text without a name in
    // it.
    if (compareTextNoCase(shown, "noname") == 0)
        formatMessage(text, sizeof text, kCompanionUnnamedText, "");
    else
        formatMessage(text, sizeof text, kCompanionNamedText, "s", shown);
    systemLine(kCompanionTextColour, text);
}

void CHero::onCompanionGone(int slot) {
    if (!companionRow(slot, "companion gone")) return;
    char text[512];
    formatMessage(text, sizeof text, kCompanionGoneText, "");
    systemLine(kCompanionTextColour, text);
    m_companions[slot].clearHead();
}

void CHero::onCompanionRelease(int slot, int isPet, int announce) {
    if (isPet) {
        if (slot < 0 || slot >= kHeroMiniPetRecords) {
            writeLog("companion release: pet slot %d refused", slot);
            return;
        }
        uint8_t* pet = m_miniPets[slot];
        // The notice is built before the record is changed, while the pet's name is still there to
        // be read.
        if (announce) releaseNotice(getMiniPet(slot)->getName());
        // Clears the low seven bits of the record's first word and keeps the rest: 0x12385 becomes
        // 0x12380.
        writeU32LE(pet, readU32LE(pet) & ~kMiniPetLevelMask);
        // Both marks can name the same pet, so each is tested on its own; the look is refreshed
        // once, and only if a mark was cleared.
        if (m_activePet == slot || m_activePet2 == slot) {
            if (m_activePet == slot) m_activePet = kNoMiniPet;
            if (m_activePet2 == slot) m_activePet2 = kNoMiniPet;
            updateWeaponLook();
        }
    } else {
        if (!companionRow(slot, "companion release")) return;
        CompanionSlot& c = m_companions[slot];
        if (c.isActive()) {
            if (announce) {
                char name[kCompanionNameSize + 1];
                // The name is copied out before clearHead, since the notice needs it. An inactive
                // row gives no notice and is left as it is.
                c.copyName(name);
                releaseNotice(name);
            }
            c.clearHead();
        }
    }
    // Runs for pets and companions alike, even when the row was already inactive; only a refused
    // slot returns before it.
    recomputeStats(1, 0, 1);
}

void CHero::onCompanionSpawn(int slot, const uint8_t block[CompanionSlot::kHeadSize], uint16_t actorId,
                             const uint16_t values[2], uint32_t valueC, int notice) {
    if (!companionRow(slot, "companion spawn")) return;
    CompanionSlot& c = m_companions[slot];
    // The block goes in first, so that the setters after it have the last word on any field they
    // share with the head.
    std::memcpy(c.m_bytes, block, CompanionSlot::kHeadSize);
    c.setActor(actorId);
    c.setOwner(m_actorIndex);
    c.setValue(0, values[0]);
    c.setValue(1, values[1]);
    c.setValueC(valueC);
    onCompanionFollow(slot);
    if (notice) {
        char text[512];
        formatMessage(text, sizeof text, kCompanionSpawnText, "");
        systemLine(kCompanionTextColour, text);
    }
}

// The companion's actor would be marked as following the hero's; the actor record has no
// word for it, so only the row is checked and the row alone says who follows.
void CHero::onCompanionFollow(int slot) { (void)companionRow(slot, "companion follow"); }

void CHero::onCompanionValues(int slot, uint16_t value, uint32_t valueC) {
    if (!companionRow(slot, "companion values")) return;
    // The rider is the low ten bits of the word: 0x405 gives 5.
    m_companions[slot].setRider(value & 0x3ff);
    m_companions[slot].setValueC(valueC);
}

void CHero::onRide(int mount, int rideMode, int x, int y) {
    // The message names no slot, so the summon is looked up among the hero's own. Without a
    // rideable one the whole message is dropped, the rider's part included.
    SummonSlot* s = findRideableSummon();
    if (!s) return;
    cACTOR* steed = unitActor(s->actor());
    cACTOR* rider = s_pPlayerActor;
    if (mount) {
        if (rider) {
            // Two bits give poses 0 to 3, which cannot be mistaken for kNoRide. The pose is set
            // before the stand action starts, here and when dismounting.
            rider->m_wRidePose = static_cast<uint16_t>(rideMode & 3);
            rider->setPosition(x, y);
            rider->stopAction(1);
            rider->startAction(x, y, kActionStand, 0xffff);
        }
        if (steed) steed->m_wRidden = 1;
        return;
    }
    if (steed) steed->m_wRidden = 0;
    if (rider) {
        rider->m_wRidePose = kNoRide;
        rider->stopAction(1);
        // Dismounting ignores the message's x and y: the rider stands up where the client has him.
        rider->startAction(rider->m_iX, rider->m_iY, kActionStand, 0xffff);
    }
}

void CHero::onSummonSlot(int slot, uint16_t actorId, uint32_t flags, int grade, int kind) {
    if (!summonRow(slot, "summon slot")) return;
    SummonSlot& s = m_summons[slot];
    // Zero flags mean that the slot is now empty; the other values of the message are not read.
    if (flags == 0) {
        s.empty();
        return;
    }
    s.setIndex(static_cast<uint16_t>(slot));
    s.setMark(0xffff);
    s.setLink(s.link() & ~SummonSlot::kLinkMask);
    s.setActor(actorId);
    // Only the bits under the active mask come from the message; the row's other flags are kept.
    s.setFlags((s.flags() & ~SummonSlot::kActiveMask) | (flags & SummonSlot::kActiveMask));
    // The kind sits in bits 0 to 2 and the grade in bits 3 and 4, with the higher bits kept: grade
    // 2 and kind 5 give 2 * 8 + 5 = 21.
    s.setKindWord(static_cast<uint16_t>((s.kindWord() & ~0x1fu) | ((grade & 3) << 3) | (kind & 7)));
    cACTOR* rider = s_pPlayerActor;
    // A hero already riding takes the new grade as his pose, and the stand action is started again
    // where he is.
    if (rider && rider->m_wRidePose != kNoRide && s.kind() == 0) {
        rider->m_wRidePose = static_cast<uint16_t>(s.grade());
        rider->startAction(rider->m_iX, rider->m_iY, kActionStand, 0xffff);
    }
}

void CHero::onUnitStatus(int slot, uint32_t hpPercent, uint32_t maxHp, const uint16_t values[5], uint32_t valueC,
                         int isSummon) {
    // isSummon picks the table, and the check has to match it because the two tables have their
    // own sizes.
    if (isSummon ? !summonRow(slot, "unit status") : !companionRow(slot, "unit status")) return;
    const uint16_t actorId = isSummon ? m_summons[slot].actor() : m_companions[slot].actor();
    if (cACTOR* a = unitActor(actorId)) {
        // Multiplied in 64 bits and capped, so that a large maximum cannot overflow the actor's
        // 32-bit field.
        const int64_t maximum = static_cast<int64_t>(maxHp) * 100;
        a->m_iMaxHP = static_cast<int32_t>(maximum > INT32_MAX ? INT32_MAX : maximum);
        // The share is in hundredths of a percent, 10000 being full: maxHp 50 gives a maximum of
        // 5000, and a share of 2500 then gives 1250. The maximum must be set first because it is
        // read back here.
        a->setHP(static_cast<int32_t>(static_cast<int64_t>(hpPercent) * a->m_iMaxHP / 10000));
    }
    if (isSummon) {
        SummonSlot& s = m_summons[slot];
        // A summon takes all five values and ignores valueC; a companion takes the first two and
        // valueC.
        for (int i = 0; i < 3; ++i) s.setValue(i, values[i]);
        s.setStrength(values[3]);
        s.setKnowledge(values[4]);
    } else {
        CompanionSlot& c = m_companions[slot];
        c.setValue(0, values[0]);
        c.setValue(1, values[1]);
        c.setValueC(valueC);
    }
}

int describeSummonStats(int kind, int minGrade) {
    const SummonSlot* summon = s_hero.findSummonByKind(kind, minGrade);
    // A source past the two slots reads as no unit: both words answer 0.
    s_hero.m_summonStatSource = summon ? static_cast<uint32_t>(summon - s_hero.m_summons) : kSummonSlots;
    return summon != nullptr;
}

// 0xffff selects the hero's own words, unlike kSummonSlots, which answers 0. Each
// describeSummonStats needs this call after it, even one that returned 0, or the getters go on
// answering for the summon.
void describeHeroStats() { s_hero.m_summonStatSource = 0xffff; }
