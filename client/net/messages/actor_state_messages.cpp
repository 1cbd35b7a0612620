/*
 * Turns raw server frames about actor state and the hero's notices into plain records and passes
 * them to the entries of s_combatServices. Registration ties each opcode either to a
 * decodeAndHandOn instance, which pairs one decoder with one CombatServices member, or to a small
 * handler that reads ids directly from the frame. The decoders share no state: each clears what
 * its caller may rely on, checks the frame's length, then reads little-endian fields at fixed
 * offsets. Those offsets count from the start of the frame, header included.
 */
#include "client/net/messages/actor_state_messages.h"

#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

// The output is reset before the length check, so a refused frame leaves defaults, not values from
// an earlier message.
bool decodeActorStatus(const uint8_t* frame, ActorStatusRecord& out) {
    out = ActorStatusRecord{};
    if (!frameHolds(frame, 32, "actor status")) return false;
    out.actor = readU16LE(frame + 6);
    for (int i = 0; i < 5; ++i) out.statusWords[i] = readU32LE(frame + 8 + 4 * i);
    out.statusExtra = readU16LE(frame + 28);
    // Three grades share one word: bits 0-6, 7-9 and 10-12, with the top three bits dropped. For
    // example 0x985 gives gradeA 5, gradeB 3 and gradeC 2.
    const uint16_t grades = readU16LE(frame + 30);
    out.gradeA = grades & 0x7f;
    out.gradeB = (grades >> 7) & 7;
    out.gradeC = (grades >> 10) & 7;
    return true;
}

bool decodeSkillStatus(const uint8_t* frame, SkillStatusRecord& out) {
    out = SkillStatusRecord{};
    if (!frameHolds(frame, 16, "skill status")) return false;
    out.actor = readU16LE(frame + 6);
    out.skillId = readU16LE(frame + 8);
    out.level = readU16LE(frame + 10);
    out.value = readU32LE(frame + 12);
    return true;
}

bool decodeWobbleStart(const uint8_t* frame, WobbleStartRecord& out) {
    out = WobbleStartRecord{};
    if (!frameHolds(frame, 14, "wobble start")) return false;
    out.caster = readU16LE(frame + 6);
    out.target = readU16LE(frame + 8);
    // Bits above 6 are ignored: 0x45 gives value 5 and spriteForm 1.
    const uint16_t w = readU16LE(frame + 10);
    out.value = w & 0x3f;
    out.spriteForm = (w >> 6) & 1;
    out.heroMp = readI16LE(frame + 12);
    return true;
}

bool decodeActorAppear(const uint8_t* frame, ActorAppearRecord& out) {
    out = ActorAppearRecord{};
    // Set before the length check, so it survives a refusal. One handler serves two opcodes, and
    // this field is what tells the receiver which of them arrived.
    out.opcode = packetOpcode(frame);
    // Nine bytes make the type byte at offset 8 readable and keep the subtraction below at 1 or
    // more; a shorter length would wrap around to a huge unsigned value.
    if (!frameHolds(frame, 9, "actor appears")) return false;
    const uint32_t available = packetLength(frame) - 8u;
    out.isCharacter = actorRecordType(frame[8]) == 0;
    // Only the record picked by isCharacter is filled; the other keeps its defaults, so receivers
    // must test isCharacter first.
    const uint32_t taken =
        out.isCharacter ? decodeCharacterActorRecord(frame + 8, available, ActorNameForm::Fixed, out.character)
                        : decodeCreatureActorRecord(frame + 8, available, ActorNameForm::Fixed, out.creature);
    if (taken) return true;
    writeLog("actor appears: frame of %u bytes holds no whole record", packetLength(frame));
    return false;
}

bool decodeActorLink(const uint8_t* frame, ActorLinkRecord& out) {
    out = ActorLinkRecord{};
    if (!frameHolds(frame, 14, "actor link")) return false;
    out.flag = readU16LE(frame + 10);
    out.actor = readU16LE(frame + 12);
    return true;
}

bool decodeDash(const uint8_t* frame, DashRecord& out) {
    out = DashRecord{};
    if (!frameHolds(frame, 14, "dash")) return false;
    // The top bit is the flash mark and the rest the actor: 0x8005 means actor 5 with flash 1.
    const uint16_t w = readU16LE(frame + 6);
    out.actor = w & 0x7fff;
    out.flash = static_cast<uint8_t>(w >> 15);
    out.x = readU16LE(frame + 8);
    out.y = readU16LE(frame + 10);
    out.keepMoving = readU16LE(frame + 12) & 1;
    return true;
}

bool decodeDashList(const uint8_t* frame, DashListRecord& out) {
    // Only the counters and the skill are cleared, not the array of 8190 entries. Entries at or
    // beyond count may hold data from an earlier message, so readers must stop at count.
    out.announced = out.count = out.skillId = 0;
    if (!frameHolds(frame, 14, "dash list")) return false;
    out.announced = readU16LE(frame + 6);
    out.skillId = readU16LE(frame + 8);
    // The announced count is cut to the entries lying whole in the frame. With 30 bytes and 5
    // announced, (30 - 14) / 8 leaves count at 2 while announced stays 5.
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 14, 8, out.announced, kDashListMax, "dash list"));
    for (int k = 0; k < out.count; ++k) {
        const uint8_t* e = frame + 14 + 8 * k;
        // The mask keeps ids within 0..2047. Bytes 2 and 3 of each entry are skipped.
        out.entries[k] = {static_cast<uint16_t>(readU16LE(e) & 0x7ff), readU16LE(e + 4), readU16LE(e + 6)};
    }
    return true;
}

bool decodeRadarPoints(const uint8_t* frame, RadarPointsRecord& out) {
    out = RadarPointsRecord{};
    if (!frameHolds(frame, 8, "radar points")) return false;
    out.announced = readU16LE(frame + 6);
    // The radar list holds 100 points; a longer list keeps its first 100.
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 8, 4, out.announced, kRadarPointMax, "radar points"));
    // Points stay packed as sent. Those past count are 0, because the whole record was reset
    // above.
    for (int k = 0; k < out.count; ++k) out.points[k] = readU32LE(frame + 8 + 4 * k);
    return true;
}

bool decodeFormSwitch(const uint8_t* frame, FormSwitchRecord& out) {
    out = FormSwitchRecord{};
    if (!frameHolds(frame, 12, "form switch")) return false;
    out.formFlag = readU16LE(frame + 6);
    out.skillId = readU16LE(frame + 8);
    out.level = readU16LE(frame + 10);
    return true;
}

bool decodeSkillSelectReply(const uint8_t* frame, SkillSelectReplyRecord& out) {
    out = SkillSelectReplyRecord{};
    if (!frameHolds(frame, 12, "skill select reply")) return false;
    out.subCode = readU16LE(frame + 6);
    out.slot = readU16LE(frame + 8);
    out.flag = readU16LE(frame + 10);
    return true;
}

bool decodePinnedSkills(const uint8_t* frame, PinnedSkillsRecord& out) {
    // After a refusal the slots hold 0, which is not the 255 that marks an empty slot, so the
    // return value must be checked before using them.
    out = PinnedSkillsRecord{};
    if (!frameHolds(frame, 10, "pinned skills")) return false;
    for (int i = 0; i < 4; ++i) out.slots[i] = frame[6 + i];
    return true;
}

bool decodeActionRefusal(const uint8_t* frame, ActionRefusalRecord& out) {
    out = ActionRefusalRecord{};
    if (!frameHolds(frame, 10, "action refusal")) return false;
    out.code = readU16LE(frame + 6);
    out.heroMp = readI16LE(frame + 8);
    return true;
}

namespace {

void onInterruptAction(const uint8_t* frame) {
    if (!frameHolds(frame, 8, "interruption")) return;
    // The entry is tested before the call, so with none set the message is dropped. The length
    // check comes first and applies either way.
    if (auto entry = s_combatServices.interruptAction) entry(readU16LE(frame + 6));
}

void onWobbleEnd(const uint8_t* frame) {
    if (!frameHolds(frame, 10, "wobble end")) return;
    if (auto entry = s_combatServices.wobbleEnd) entry(readU16LE(frame + 6), readU16LE(frame + 8));
}

void onFadeOut(const uint8_t* frame) {
    if (!frameHolds(frame, 8, "fade out")) return;
    if (auto entry = s_combatServices.fadeOut) entry(readU16LE(frame + 6));
}

}  // namespace

void registerActorStateMessageHandlers() {
    using C = CombatServices;
    // The record type, decoder and member in each instance must belong together, since the decoder
    // fills the very record that the member receives.
    setPacketHandler(0x11b0, decodeAndHandOn<ActorStatusRecord, decodeActorStatus, &C::actorStatus>);
    setPacketHandler(0x11d1, onInterruptAction);
    setPacketHandler(0x11b2, decodeAndHandOn<SkillStatusRecord, decodeSkillStatus, &C::skillStatus>);
    setPacketHandler(0x1168, decodeAndHandOn<WobbleStartRecord, decodeWobbleStart, &C::wobbleStart>);
    setPacketHandler(0x1167, onWobbleEnd);
    setPacketHandler(0x1174, onFadeOut);
    const auto onAppear = decodeAndHandOn<ActorAppearRecord, decodeActorAppear, &C::actorAppear>;
    setPacketHandler(0x1175, onAppear);
    setPacketHandler(0x126b, onAppear);
    setPacketHandler(0x1216, decodeAndHandOn<ActorLinkRecord, decodeActorLink, &C::actorLink>);
    setPacketHandler(0x11a6, decodeAndHandOn<DashRecord, decodeDash, &C::dash>);
    setPacketHandler(0x1171, decodeAndHandOn<DashListRecord, decodeDashList, &C::dashList>);
    setPacketHandler(0x121a, decodeAndHandOn<RadarPointsRecord, decodeRadarPoints, &C::radarPoints>);
    setPacketHandler(0x1166, decodeAndHandOn<FormSwitchRecord, decodeFormSwitch, &C::formSwitch>);
    setPacketHandler(0x1164, decodeAndHandOn<SkillSelectReplyRecord, decodeSkillSelectReply, &C::skillSelectReply>);
    setPacketHandler(0x116f, decodeAndHandOn<PinnedSkillsRecord, decodePinnedSkills, &C::pinnedSkills>);
    setPacketHandler(0x114c, decodeAndHandOn<ActionRefusalRecord, decodeActionRefusal, &C::actionRefusal>);
}
