/*
 * Decodes the server's messages about healing, HP ratios and skill effects into plain records and
 * binds each opcode to an entry of CombatServices. Every decoder first puts its record into a
 * known state, then checks the length of the fixed layout, and only then reads fields by their
 * byte offset from the frame start, so that order has to stay. The two list messages also cut
 * their announced count to what can be taken. The decoders keep no state between messages, and
 * nothing here judges whether an actor or skill exists; values go on as sent, apart from two
 * masked fields.
 */
#include "client/net/messages/heal_messages.h"

#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/frame_reading.h"
#include "engine/core/byte_order.h"

// The amount is read as signed, so a negative one goes through unchanged.
bool decodeHpGain(const uint8_t* frame, HpGainRecord& out) {
    out = HpGainRecord{};
    if (!frameHolds(frame, 12, "HP gain")) return false;
    out.actor = readU16LE(frame + 6);
    out.amount = readI32LE(frame + 8);
    return true;
}

// The skill comes before the actor here, the reverse of decodeHealWithHp. Bytes 10 and 11 are
// skipped, which puts the amount at 12.
bool decodeSkillHeal(const uint8_t* frame, SkillHealRecord& out) {
    out = SkillHealRecord{};
    if (!frameHolds(frame, 16, "skill heal")) return false;
    out.skillId = readU16LE(frame + 6);
    out.actor = readU16LE(frame + 8);
    out.amount = readI32LE(frame + 12);
    return true;
}

bool decodeMultiHeal(const uint8_t* frame, MultiHealRecord& out) {
    // Only the counters are cleared, not the entry array, which may still hold an earlier
    // message's values. Entries from count onward must not be read, and after a refusal count is
    // 0.
    out.announced = out.count = out.skillId = 0;
    if (!frameHolds(frame, 10, "skill heal on many")) return false;
    out.announced = readU16LE(frame + 6);
    out.skillId = readU16LE(frame + 8);
    // The announced number is kept as sent beside the number taken. With 8 announced in a 30-byte
    // frame, (30 - 10) / 4 = 5 entries fit, so count is at most 5 while announced stays 8.
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 10, 4, out.announced, kMultiHealMax, "skill heal on many"));
    for (int i = 0; i < out.count; ++i) {
        // Each entry is two u16 values in 4 bytes; entry 2 starts at 18. The cut count keeps this
        // loop inside both the frame and the array.
        const uint8_t* e = frame + 10 + 4 * i;
        out.entries[i] = {readU16LE(e), readU16LE(e + 2)};
    }
    return true;
}

// The two numbers differ in width: hp is a signed 32-bit value at 12, heal only a u16 at 16. Bytes
// 10 and 11 are skipped.
bool decodeHealWithHp(const uint8_t* frame, HealWithHpRecord& out) {
    out = HealWithHpRecord{};
    if (!frameHolds(frame, 18, "heal with HP")) return false;
    out.actor = readU16LE(frame + 6);
    out.skillId = readU16LE(frame + 8);
    out.hp = readI32LE(frame + 12);
    out.heal = readU16LE(frame + 16);
    return true;
}

bool decodeHpRatio(const uint8_t* frame, HpRatioRecord& out) {
    out = HpRatioRecord{};
    if (!frameHolds(frame, 12, "HP ratio")) return false;
    out.actor = readU16LE(frame + 6);
    out.ratio = readU16LE(frame + 8);
    out.number = readU16LE(frame + 10);
    return true;
}

// The two 64-bit numbers start at 8, so the ratio comes after them, at 24, and not next to the
// actor as in decodeHpRatio.
bool decodeHpRatioPopup(const uint8_t* frame, HpRatioPopupRecord& out) {
    out = HpRatioPopupRecord{};
    if (!frameHolds(frame, 28, "HP ratio with numbers")) return false;
    out.actor = readU16LE(frame + 6);
    out.first = readI64LE(frame + 8);
    out.second = readI64LE(frame + 16);
    // Bit 15 is dropped: a word of 0x8123 gives the ratio 0x0123. Without the mask it would read
    // as a far larger ratio.
    out.ratio = readU16LE(frame + 24) & 0x7fff;
    // Only the low seven bits count as the kind, so 0x0185 gives 5; the upper bits are discarded.
    out.popupKind = readU16LE(frame + 26) & 0x7f;
    return true;
}

// The MP is read unsigned here but signed in decodeSkillEnd: the bytes ff ff are read as 65535
// here and as -1 there.
bool decodeSkillSpriteFrom(const uint8_t* frame, SkillSpriteFromRecord& out) {
    out = SkillSpriteFromRecord{};
    if (!frameHolds(frame, 14, "skill sprite from an actor")) return false;
    out.source = readU16LE(frame + 6);
    out.actor = readU16LE(frame + 8);
    out.heroMp = readU16LE(frame + 10);
    out.skillId = readU16LE(frame + 12);
    return true;
}

// Shares its record with decodeSkillHitSprite but not its layout: the actor is at 10 here and at 6
// there. Bytes 6 to 9 are skipped, so swapping the decoders would yield wrong actors without any
// error.
bool decodeSkillSpriteSound(const uint8_t* frame, ActorSkillRecord& out) {
    out = ActorSkillRecord{};
    if (!frameHolds(frame, 14, "skill sprite and sound")) return false;
    out.actor = readU16LE(frame + 10);
    out.skillId = readU16LE(frame + 12);
    return true;
}

bool decodeSkillHitSprite(const uint8_t* frame, ActorSkillRecord& out) {
    out = ActorSkillRecord{};
    if (!frameHolds(frame, 10, "skill hit sprite")) return false;
    out.actor = readU16LE(frame + 6);
    out.skillId = readU16LE(frame + 8);
    return true;
}

// The kind is the single byte at 11, the last one the length check covers; byte 10 is skipped.
bool decodeChosenSkillSprite(const uint8_t* frame, ChosenSkillSpriteRecord& out) {
    out = ChosenSkillSpriteRecord{};
    if (!frameHolds(frame, 12, "chosen skill sprite")) return false;
    out.actor = readU16LE(frame + 6);
    out.skillId = readU16LE(frame + 8);
    out.kind = frame[11];
    return true;
}

// This message carries no actor, only the skill and a kind.
bool decodeSkillSound(const uint8_t* frame, SkillSoundRecord& out) {
    out = SkillSoundRecord{};
    if (!frameHolds(frame, 10, "skill sound")) return false;
    out.skillId = readU16LE(frame + 6);
    out.kind = readU16LE(frame + 8);
    return true;
}

// The whole record is reset here, so entries past count do not keep values from an earlier
// message, unlike in decodeMultiHeal.
bool decodeSkillResultList(const uint8_t* frame, SkillResultListRecord& out) {
    out = SkillResultListRecord{};
    if (!frameHolds(frame, 12, "skill result list")) return false;
    out.announced = readU16LE(frame + 6);
    out.value = readU16LE(frame + 8);
    out.skillId = readU16LE(frame + 10);
    // Entries are 2 bytes each, so a 20-byte frame has room for (20 - 12) / 2 = 4, whatever number
    // was announced; kSkillResultMax limits it further.
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 12, 2, out.announced, kSkillResultMax, "skill result list"));
    for (int i = 0; i < out.count; ++i) out.entries[i] = readU16LE(frame + 12 + 2 * i);
    return true;
}

bool decodePendingSkill(const uint8_t* frame, PendingSkillRecord& out) {
    out = PendingSkillRecord{};
    if (!frameHolds(frame, 10, "pending skill")) return false;
    out.actor = readU16LE(frame + 6);
    out.value = readU16LE(frame + 8);
    return true;
}

// Uses the record of decodePendingSkill but needs only 8 bytes, as no value is sent; value keeps
// its default from the reset.
bool decodePendingSkillCleared(const uint8_t* frame, PendingSkillRecord& out) {
    out = PendingSkillRecord{};
    if (!frameHolds(frame, 8, "pending skill cleared")) return false;
    out.actor = readU16LE(frame + 6);
    return true;
}

bool decodeSkillEnd(const uint8_t* frame, SkillEndRecord& out) {
    out = SkillEndRecord{};
    if (!frameHolds(frame, 16, "skill effect end")) return false;
    out.actor = readU16LE(frame + 6);
    out.kind = readU16LE(frame + 8);
    out.skillId = readU16LE(frame + 10);
    out.level = readU16LE(frame + 12);
    // Signed, so a negative number stays negative instead of turning into a large MP value.
    out.heroMp = readI16LE(frame + 14);
    return true;
}

// Each line ties together an opcode, a record type, its decoder and a service entry.
// ActorSkillRecord and PendingSkillRecord each serve two opcodes, so the compiler would not notice
// their decoders or entries being swapped.
void registerHealMessageHandlers() {
    using C = CombatServices;
    setPacketHandler(0x119d, decodeAndHandOn<HpGainRecord, decodeHpGain, &C::hpGain>);
    setPacketHandler(0x1169, decodeAndHandOn<SkillHealRecord, decodeSkillHeal, &C::skillHeal>);
    setPacketHandler(0x126c, decodeAndHandOn<MultiHealRecord, decodeMultiHeal, &C::multiHeal>);
    setPacketHandler(0x121c, decodeAndHandOn<HealWithHpRecord, decodeHealWithHp, &C::healWithHp>);
    setPacketHandler(0x11bc, decodeAndHandOn<HpRatioRecord, decodeHpRatio, &C::hpRatio>);
    setPacketHandler(0x11bb, decodeAndHandOn<HpRatioPopupRecord, decodeHpRatioPopup, &C::hpRatioPopup>);
    setPacketHandler(0x11aa, decodeAndHandOn<SkillSpriteFromRecord, decodeSkillSpriteFrom, &C::skillSpriteFrom>);
    setPacketHandler(0x1186, decodeAndHandOn<ActorSkillRecord, decodeSkillSpriteSound, &C::skillSpriteSound>);
    setPacketHandler(0x121b, decodeAndHandOn<ActorSkillRecord, decodeSkillHitSprite, &C::skillHitSprite>);
    setPacketHandler(0x1238, decodeAndHandOn<ChosenSkillSpriteRecord, decodeChosenSkillSprite, &C::chosenSkillSprite>);
    setPacketHandler(0x123c, decodeAndHandOn<SkillSoundRecord, decodeSkillSound, &C::skillSound>);
    setPacketHandler(0x121d, decodeAndHandOn<SkillResultListRecord, decodeSkillResultList, &C::skillResultList>);
    setPacketHandler(0x116b, decodeAndHandOn<PendingSkillRecord, decodePendingSkill, &C::pendingSkill>);
    setPacketHandler(0x116c, decodeAndHandOn<PendingSkillRecord, decodePendingSkillCleared, &C::pendingSkillCleared>);
    setPacketHandler(0x11af, decodeAndHandOn<SkillEndRecord, decodeSkillEnd, &C::skillEnd>);
}
