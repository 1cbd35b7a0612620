/*
 * Looks up, counts and clears the hero's companion and summon slots, and reads and sets the quest
 * records kept beside them. The lookups scan fixed arrays from slot 0, and the first match
 * decides. The unit target calls find a slot by actor first and then require it to be active,
 * companions before summons. Reading and setting a done quest both go through questDonePlace, so
 * they always agree on the bit.
 */
#include "client/state/companion_slots.h"

#include <cstring>

#include "client/state/hero.h"

namespace {
// Ids from 2048 up are turned away before any slot is compared.
constexpr uint16_t kActorLimit = 2048;
constexpr int kQuestBitmapBytes = 50;
}  // namespace

// The stored name may fill its field without a terminator, so `out` needs one byte more than the
// field.
void CompanionSlot::copyName(char out[kCompanionNameSize + 1]) const {
    std::memcpy(out, m_bytes + kNameAt, kCompanionNameSize);
    out[kCompanionNameSize] = '\0';
}

// Copies the full field whatever it holds, so the source must have kCompanionNameSize bytes.
void CompanionSlot::setName(const uint8_t bytes[kCompanionNameSize]) {
    std::memcpy(m_bytes + kNameAt, bytes, kCompanionNameSize);
}

void CompanionSlot::clearHead() {
    std::memset(m_bytes, 0, kHeadSize);
    setExtra(0);
}

// Only the masked bits are cleared; the other bits of flags and link keep their values.
void SummonSlot::empty() {
    setFlags(flags() & ~kActiveMask);
    setLink(link() & ~kLinkMask);
    setActor(kNoUnitActor);
}

// Quest 170 lies in byte 21 under mask 4 (170 = 21 * 8 + 2). On 0 the outputs are left untouched.
int questDonePlace(int table, int index, int* byteIndex, uint8_t* mask) {
    // The main map's last 30 bytes (quests 160..399) follow its first 20 without a gap, so
    // one rule serves both halves.
    if ((table != 0 && table != 1) || index < 0 || index >= kQuestBitmapBytes * 8) return 0;
    *byteIndex = index / 8;
    *mask = static_cast<uint8_t>(1u << (index % 8));
    return 1;
}

int CHero::isOwnUnit(uint16_t actorId) const {
    if (actorId >= kActorLimit) return 0;
    // The controlled unit counts as the hero's own even when no slot holds it.
    if (actorId == m_controlledUnit) return 1;
    int slot = 0;
    return findOwnUnit(actorId, &slot);
}

// Companions are matched by their rider, summons by their actor. The slot number alone does not
// tell which of the two arrays it belongs to.
int CHero::findOwnUnit(uint16_t actorId, int* slot) const {
    if (actorId >= kActorLimit) return 0;
    for (int i = 0; i < kCompanionSlots; ++i) {
        if (m_companions[i].isActive() && m_companions[i].rider() == actorId) {
            if (slot) *slot = i;
            return 1;
        }
    }
    for (int i = 0; i < kSummonSlots; ++i) {
        if (m_summons[i].isActive() && m_summons[i].actor() == actorId) {
            if (slot) *slot = i;
            return 1;
        }
    }
    return 0;
}

// The pointer leads into the hero's own array, so changes through it are lasting.
CompanionSlot* CHero::getCompanion(int slot) {
    if (slot < 0 || slot >= kCompanionSlots || !m_companions[slot].isActive()) return nullptr;
    return &m_companions[slot];
}

SummonSlot* CHero::getSummon(int slot) {
    if (slot < 0 || slot >= kSummonSlots || !m_summons[slot].isActive()) return nullptr;
    return &m_summons[slot];
}

int CHero::countCompanions() const {
    int n = 0;
    for (const CompanionSlot& c : m_companions) n += c.isActive();
    return n;
}

int CHero::countSummons(int* slot0Active) const {
    int n = 0;
    for (const SummonSlot& s : m_summons) n += s.isActive();
    if (slot0Active) *slot0Active = m_summons[0].isActive();
    return n;
}

// Inactive slots match too, so callers that need a live companion must test isActive themselves.
uint16_t CHero::findCompanionSlot(uint16_t actorId) const {
    for (int i = 0; i < kCompanionSlots; ++i)
        if (m_companions[i].actor() == actorId) return static_cast<uint16_t>(i);
    return 0xffff;
}

uint16_t CHero::findSummonSlot(uint16_t actorId) const {
    for (int i = 0; i < kSummonSlots; ++i)
        if (m_summons[i].actor() == actorId) return static_cast<uint16_t>(i);
    return 0xffff;
}

int CHero::isCompanionActor(uint16_t actorId) const {
    if (actorId >= kActorLimit) return 0;
    for (const CompanionSlot& c : m_companions)
        if (c.isActive() && c.actor() == actorId) return 1;
    return 0;
}

// A kind of 0xffff accepts any summon.
int CHero::isSummonActor(uint16_t actorId, uint16_t kind) const {
    if (actorId >= kActorLimit) return 0;
    for (const SummonSlot& s : m_summons)
        if (s.isActive() && s.actor() == actorId && (kind == 0xffff || s.kind() == kind)) return 1;
    return 0;
}

SummonSlot* CHero::findSummonByKind(int kind, int minGrade) {
    for (SummonSlot& s : m_summons) {
        if (!s.isActive() || s.kind() != kind) continue;
        // The first active summon of the kind decides, even if a later one has a higher grade. A
        // minGrade of 3 accepts grade 2 and up.
        return s.grade() >= minGrade - 1 ? &s : nullptr;
    }
    return nullptr;
}

int CHero::countActiveQuests() const {
    int n = 0;
    for (uint32_t q : m_quests) n += static_cast<int>(q & 1);
    return n;
}

// A slot out of range gives a default QuestSlot, not an error.
QuestSlot CHero::getQuestSlot(int slot) const {
    if (slot < 0 || slot >= kQuestSlots) return QuestSlot{};
    return QuestSlot{m_quests[slot]};
}

int CHero::isQuestActive(int table, int index) const {
    for (uint32_t q : m_quests) {
        const QuestSlot s{q};
        if (s.isActive() && s.table() == table && s.index() == index) return 1;
    }
    return 0;
}

// A table or index out of range reads as not done.
int CHero::isQuestDone(int table, int index) const {
    int at = 0;
    uint8_t mask = 0;
    if (!questDonePlace(table, index, &at, &mask)) return 0;
    const uint8_t* map = table == 0 ? m_questDone : m_questDone2;
    return (map[at] & mask) ? 1 : 0;
}

void CHero::setQuestDone(int table, int index) {
    int at = 0;
    uint8_t mask = 0;
    if (!questDonePlace(table, index, &at, &mask)) return;
    (table == 0 ? m_questDone : m_questDone2)[at] |= mask;
}

// The remembered target belongs to the active companion, else the active summon, that the
// actor is (findCompanionSlot, findSummonSlot).
int CHero::getUnitTarget(uint16_t actorId, uint16_t* target) const {
    // On 0 the target is left unwritten.
    if (actorId >= kActorLimit) return 0;
    if (const uint16_t c = findCompanionSlot(actorId); c != 0xffff && m_companions[c].isActive())
        return *target = m_companions[c].target(), 1;
    if (const uint16_t s = findSummonSlot(actorId); s != 0xffff && m_summons[s].isActive())
        return *target = m_summons[s].target(), 1;
    return 0;
}

// Takes the same path as getUnitTarget, so a target set here is the one read back.
void CHero::setUnitTarget(uint16_t actorId, uint16_t target) {
    if (actorId >= kActorLimit) return;
    if (const uint16_t c = findCompanionSlot(actorId); c != 0xffff && m_companions[c].isActive())
        return m_companions[c].setTarget(target);
    if (const uint16_t s = findSummonSlot(actorId); s != 0xffff && m_summons[s].isActive())
        return m_summons[s].setTarget(target);
}

// The summons are emptied in either case, the companions only when full is nonzero.
void CHero::resetUnitSlots(int full) {
    for (SummonSlot& s : m_summons) s.empty();
    if (full)
        for (CompanionSlot& c : m_companions) c.clearHead();
}
