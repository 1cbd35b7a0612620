#pragma once
// The hero's own units and running quests as the server fills them: two companion slots
// (units that follow the hero and carry a name), two summon slots (units a skill calls; kind
// 0 can be ridden) and six quest slots. The slot records keep the server's byte layout, so
// a message that copies a block over a slot lands where the server meant it; every field is
// read and written at its offset.
//
// The rows of the layout that the client never reads stay raw bytes. One unnamed word of
// each unit slot is where the actor code keeps the unit's remembered target (0xffff none).
#include <cstdint>

#include "engine/core/byte_order.h"

constexpr int kCompanionSlots = 2;
constexpr int kSummonSlots = 2;
constexpr int kQuestSlots = 6;
constexpr uint16_t kNoUnitActor = 0xffff;
constexpr int kCompanionNameSize = 10;

// One companion: 52 bytes.
struct CompanionSlot {
    static constexpr uint32_t kSize = 52;
    static constexpr uint32_t kNameAt = 0;
    static constexpr uint32_t kFlagsAt = 14;
    static constexpr uint32_t kHeadSize = 24;  // name, flags and what lies between: the spawn's block
    static constexpr uint32_t kActorAt = 24;
    static constexpr uint32_t kStateAt = 26;
    static constexpr uint32_t kValuesAt = 28;
    static constexpr uint32_t kOwnerAt = 32;
    static constexpr uint32_t kTargetAt = 34;
    static constexpr uint32_t kValueAAt = 36;
    static constexpr uint32_t kValueBAt = 40;
    static constexpr uint32_t kRiderAt = 44;
    static constexpr uint32_t kExtraAt = 46;
    static constexpr uint32_t kValueCAt = 48;
    static constexpr uint32_t kActiveMask = 0x3ff;

    uint8_t m_bytes[kSize];

    // The name field as stored: 10 bytes, not always terminated.
    const uint8_t* name() const { return m_bytes + kNameAt; }
    // The name as a terminated text (at most 10 characters).
    void copyName(char out[kCompanionNameSize + 1]) const;
    uint32_t flags() const { return readU32LE(m_bytes + kFlagsAt); }
    int isActive() const { return (flags() & kActiveMask) != 0; }
    uint16_t actor() const { return readU16LE(m_bytes + kActorAt); }
    uint16_t state() const { return readU16LE(m_bytes + kStateAt); }
    uint16_t value(int i) const { return readU16LE(m_bytes + kValuesAt + 2 * (i & 1)); }
    uint16_t owner() const { return readU16LE(m_bytes + kOwnerAt); }
    uint16_t target() const { return readU16LE(m_bytes + kTargetAt); }
    uint32_t valueA() const { return readU32LE(m_bytes + kValueAAt); }
    uint32_t valueB() const { return readU32LE(m_bytes + kValueBAt); }
    uint16_t rider() const { return readU16LE(m_bytes + kRiderAt); }
    uint16_t extra() const { return readU16LE(m_bytes + kExtraAt); }
    uint32_t valueC() const { return readU32LE(m_bytes + kValueCAt); }

    void setFlags(uint32_t v) { writeU32LE(m_bytes + kFlagsAt, v); }
    void setActor(uint16_t v) { writeU16LE(m_bytes + kActorAt, v); }
    void setState(uint16_t v) { writeU16LE(m_bytes + kStateAt, v); }
    void setValue(int i, uint16_t v) { writeU16LE(m_bytes + kValuesAt + 2 * (i & 1), v); }
    void setOwner(uint16_t v) { writeU16LE(m_bytes + kOwnerAt, v); }
    void setTarget(uint16_t v) { writeU16LE(m_bytes + kTargetAt, v); }
    void setValueA(uint32_t v) { writeU32LE(m_bytes + kValueAAt, v); }
    void setValueB(uint32_t v) { writeU32LE(m_bytes + kValueBAt, v); }
    void setRider(uint16_t v) { writeU16LE(m_bytes + kRiderAt, v); }
    void setExtra(uint16_t v) { writeU16LE(m_bytes + kExtraAt, v); }
    void setValueC(uint32_t v) { writeU32LE(m_bytes + kValueCAt, v); }
    // The 10 name bytes as given (the server's field, terminated or not).
    void setName(const uint8_t bytes[kCompanionNameSize]);
    // The slot emptied the way the server's "gone" does: the first 24 bytes (name and
    // flags) and the extra word; the rest stays for the next spawn to overwrite.
    void clearHead();
};
static_assert(sizeof(CompanionSlot) == CompanionSlot::kSize);

// One summon: 32 bytes.
struct SummonSlot {
    static constexpr uint32_t kSize = 32;
    static constexpr uint32_t kFlagsAt = 0;
    static constexpr uint32_t kLinkAt = 4;
    static constexpr uint32_t kKindAt = 8;
    static constexpr uint32_t kTargetAt = 10;
    static constexpr uint32_t kIndexAt = 12;
    static constexpr uint32_t kActorAt = 14;
    static constexpr uint32_t kValuesAt = 16;
    static constexpr uint32_t kStrengthAt = 22;
    static constexpr uint32_t kKnowledgeAt = 24;
    static constexpr uint32_t kMarkAt = 26;
    static constexpr uint32_t kActiveMask = 0x3fff;
    static constexpr uint32_t kLinkMask = 0x3fffff;

    uint8_t m_bytes[kSize];

    uint32_t flags() const { return readU32LE(m_bytes + kFlagsAt); }
    int isActive() const { return (flags() & kActiveMask) != 0; }
    uint32_t link() const { return readU32LE(m_bytes + kLinkAt); }
    uint16_t kindWord() const { return readU16LE(m_bytes + kKindAt); }
    int kind() const { return kindWord() & 7; }
    int grade() const { return (kindWord() >> 3) & 3; }
    uint16_t target() const { return readU16LE(m_bytes + kTargetAt); }
    uint16_t index() const { return readU16LE(m_bytes + kIndexAt); }
    uint16_t actor() const { return readU16LE(m_bytes + kActorAt); }
    uint16_t value(int i) const { return readU16LE(m_bytes + kValuesAt + 2 * (i < 3 ? i : 2)); }
    uint16_t strength() const { return readU16LE(m_bytes + kStrengthAt); }
    uint16_t knowledge() const { return readU16LE(m_bytes + kKnowledgeAt); }
    uint16_t mark() const { return readU16LE(m_bytes + kMarkAt); }

    void setFlags(uint32_t v) { writeU32LE(m_bytes + kFlagsAt, v); }
    void setLink(uint32_t v) { writeU32LE(m_bytes + kLinkAt, v); }
    void setKindWord(uint16_t v) { writeU16LE(m_bytes + kKindAt, v); }
    void setTarget(uint16_t v) { writeU16LE(m_bytes + kTargetAt, v); }
    void setIndex(uint16_t v) { writeU16LE(m_bytes + kIndexAt, v); }
    void setActor(uint16_t v) { writeU16LE(m_bytes + kActorAt, v); }
    void setValue(int i, uint16_t v) { writeU16LE(m_bytes + kValuesAt + 2 * (i < 3 ? i : 2), v); }
    void setStrength(uint16_t v) { writeU16LE(m_bytes + kStrengthAt, v); }
    void setKnowledge(uint16_t v) { writeU16LE(m_bytes + kKnowledgeAt, v); }
    void setMark(uint16_t v) { writeU16LE(m_bytes + kMarkAt, v); }
    // Inactive: the low 14 flag bits and the low 22 link bits cleared, no actor.
    void empty();
};
static_assert(sizeof(SummonSlot) == SummonSlot::kSize);

// A quest slot's word (m_quests): bit 0 active; bits 1-2 the quest table (0 main, 1 second,
// others have no record); bits 3-6 the current step; bits 7-16 the quest's index in its
// table; bits 17-27 a counter; bit 28 a flag.
struct QuestSlot {
    uint32_t bits = 0;

    int isActive() const { return static_cast<int>(bits & 1); }
    int table() const { return static_cast<int>((bits >> 1) & 3); }
    int step() const { return static_cast<int>((bits >> 3) & 0xf); }
    int index() const { return static_cast<int>((bits >> 7) & 0x3ff); }
    int counter() const { return static_cast<int>((bits >> 17) & 0x7ff); }
    int flag() const { return static_cast<int>((bits >> 28) & 1); }
};

// Where the completed-quest bit of quest `index` of a table lies: main-table quests 0..159
// in the first 20 bytes of m_questDone, 160..399 in its last 30; the second table in
// m_questDone2 likewise. 0 for any other table or an index past the 400 bits.
int questDonePlace(int table, int index, int* byteIndex, uint8_t* mask);
