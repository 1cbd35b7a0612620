/*
 * Turns decoded actor records and plain values into the byte frames a server would send. makeFrame
 * gives a frame of the stated total length, and the builders write little-endian fields into it
 * from byte 6 on. Messages made of 16-bit words go through wordsFrame, where the order of the
 * arguments is the layout; lists, wide fields and embedded records are placed by offset.
 * sampleActorStateMessages runs the builders on fixed values, so its frames come out the same on
 * each call.
 */
#include "testkit/actor_state_writers.h"

#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/actor_record_writers.h"

namespace testkit {

namespace {

Frame idFrame(uint16_t opcode, uint16_t actor) {
    Frame f = makeFrame(opcode, 8);
    writeU16LE(f.data() + 6, actor);
    return f;
}

// The length follows from the number of words: five words give 6 + 10 = 16 bytes, at offsets 6, 8,
// 10, 12 and 14.
Frame wordsFrame(uint16_t opcode, std::initializer_list<uint16_t> words) {
    Frame f = makeFrame(opcode, static_cast<uint16_t>(6 + 2 * words.size()));
    uint8_t* p = f.data() + 6;
    for (uint16_t w : words) writeU16LE(p, w), p += 2;
    return f;
}

// Zero counts as "not set", so a list with entries cannot be made to announce none. The result
// goes only into the count field; the frame's length still follows `count`.
uint16_t listCount(uint16_t announced, uint16_t count) { return announced ? announced : count; }

}  // namespace

Frame makeActorStatus(const ActorStatusRecord& r) {
    Frame f = makeFrame(0x11b0, 32);
    writeU16LE(f.data() + 6, r.actor);
    for (int i = 0; i < 5; ++i) writeU32LE(f.data() + 8 + 4 * i, r.statusWords[i]);
    writeU16LE(f.data() + 28, r.statusExtra);
    // Packs three grades into one word: gradeA in bits 0-6, gradeB in 7-9, gradeC in 10-12. The
    // masks keep a large value out of its neighbour's bits. Grades 127, 4 and 7 give 0x7f + 0x200
    // + 0x1c00 = 0x1e7f.
    writeU16LE(f.data() + 30, static_cast<uint16_t>((r.gradeA & 0x7f) | (r.gradeB & 7) << 7 | (r.gradeC & 7) << 10));
    return f;
}

Frame makeInterruptAction(uint16_t actor) { return idFrame(0x11d1, actor); }

Frame makeSkillStatus(const SkillStatusRecord& r) {
    // The two zero words only reserve bytes 12-15, which the 32-bit value then fills.
    Frame f = wordsFrame(0x11b2, {r.actor, r.skillId, r.level, 0, 0});
    writeU32LE(f.data() + 12, r.value);
    return f;
}

// The third word holds the value in bits 0-5 and the sprite form in bit 6, so 63 with the form set
// is 0x7f. A heroMp of -1 travels as 0xffff.
Frame makeWobbleStart(const WobbleStartRecord& r) {
    return wordsFrame(0x1168, {r.caster, r.target, static_cast<uint16_t>((r.value & 0x3f) | (r.spriteForm ? 0x40 : 0)),
                               static_cast<uint16_t>(r.heroMp)});
}

Frame makeWobbleEnd(uint16_t actorA, uint16_t actorB) { return wordsFrame(0x1167, {actorA, actorB}); }

Frame makeFadeOut(uint16_t actor) { return idFrame(0x1174, actor); }

Frame makeActorAppear(const ActorAppearRecord& r) {
    const Bytes record = r.isCharacter ? writeCharacterActorRecord(r.character, ActorNameForm::Fixed)
                                       : writeCreatureActorRecord(r.creature, ActorNameForm::Fixed);
    // An opcode other than 0x126b becomes 0x1175. The record starts at byte 8, after a word that
    // is not written here.
    Frame f = makeFrame(r.opcode == 0x126b ? 0x126b : 0x1175, static_cast<uint16_t>(8 + record.size()));
    std::memcpy(f.data() + 8, record.data(), record.size());
    return f;
}

Frame makeActorLink(uint16_t flag, uint16_t actor) { return wordsFrame(0x1216, {0, 0, flag, actor}); }

// Bit 15 of the actor word carries `flash`, which leaves 15 bits for the id: actor 6 with flash is
// 0x8006.
Frame makeDash(uint16_t actor, uint16_t x, uint16_t y, bool flash, bool keepMoving) {
    return wordsFrame(0x11a6, {static_cast<uint16_t>((actor & 0x7fff) | (flash ? 0x8000 : 0)), x, y,
                               static_cast<uint16_t>(keepMoving ? 1 : 0)});
}

// Entries of 8 bytes start at 14, with the actor at +0, x at +4 and y at +6; three of them make a
// frame of 38 bytes. r.count must stay within r.entries, since that many are read; only
// `announced` may go beyond.
Frame makeDashList(const DashListRecord& r) {
    Frame f = makeFrame(0x1171, static_cast<uint16_t>(14 + 8 * r.count));
    writeU16LE(f.data() + 6, listCount(r.announced, r.count));
    writeU16LE(f.data() + 8, r.skillId);
    for (int k = 0; k < r.count; ++k) {
        uint8_t* e = f.data() + 14 + 8 * k;
        writeU16LE(e, r.entries[k].actor);
        writeU16LE(e + 4, r.entries[k].x);
        writeU16LE(e + 6, r.entries[k].y);
    }
    return f;
}

Frame makeRadarPoints(const RadarPointsRecord& r) {
    Frame f = makeFrame(0x121a, static_cast<uint16_t>(8 + 4 * r.count));
    writeU16LE(f.data() + 6, listCount(r.announced, r.count));
    for (int k = 0; k < r.count; ++k) writeU32LE(f.data() + 8 + 4 * k, r.points[k]);
    return f;
}

Frame makeFormSwitch(const FormSwitchRecord& r) { return wordsFrame(0x1166, {r.formFlag, r.skillId, r.level}); }

Frame makeSkillSelectReply(uint16_t subCode, uint16_t slot, uint16_t flag) {
    return wordsFrame(0x1164, {subCode, slot, flag});
}

Frame makePinnedSkills(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    Frame f = makeFrame(0x116f, 10);
    f[6] = a, f[7] = b, f[8] = c, f[9] = d;
    return f;
}

Frame makeActionRefusal(uint16_t code, int16_t heroMp) {
    return wordsFrame(0x114c, {code, static_cast<uint16_t>(heroMp)});
}

std::vector<Frame> sampleActorStateMessages() {
    std::vector<Frame> out;
    ActorStatusRecord status;
    status.actor = 5;
    status.statusWords[0] = 0x10002;
    status.statusWords[4] = 0x3c0000;
    status.gradeA = 127, status.gradeB = 4, status.gradeC = 7;
    out.push_back(makeActorStatus(status));
    out.push_back(makeInterruptAction(6));
    out.push_back(makeSkillStatus({1, 300, 2, 500}));
    out.push_back(makeWobbleStart({6, 5, 63, 1, -1}));
    out.push_back(makeWobbleEnd(6, 5));
    out.push_back(makeFadeOut(5));
    ActorAppearRecord appear;
    appear.opcode = 0x1175;
    appear.isCharacter = 1;
    appear.character = sampleCharacterRecord(7, "Wanderer");
    out.push_back(makeActorAppear(appear));
    // The same record serves again: its character part stays filled, but with isCharacter at 0
    // makeActorAppear reads the creature alone.
    appear.opcode = 0x126b;
    appear.isCharacter = 0;
    appear.creature = sampleCreatureRecord(8, "Rat");
    out.push_back(makeActorAppear(appear));
    out.push_back(makeActorLink(1, 5));
    out.push_back(makeActorLink(0, 2047));
    out.push_back(makeDash(6, 1300, 1100, true, true));
    static DashListRecord dashes;
    dashes.count = 3;
    dashes.skillId = 300;
    dashes.entries[0] = {5, 1200, 1000};
    dashes.entries[1] = {6, 900, 1300};
    dashes.entries[2] = {2047, 0, 0};
    out.push_back(makeDashList(dashes));
    RadarPointsRecord radar;
    radar.count = 2;
    radar.points[0] = 0x7fffffff;
    radar.points[1] = 0x00200010;
    out.push_back(makeRadarPoints(radar));
    out.push_back(makeFormSwitch({1, 300, 2}));
    out.push_back(makeSkillSelectReply(0, 12, 1));
    out.push_back(makePinnedSkills(255, 3, 255, 7));
    out.push_back(makeActionRefusal(8, 77));
    return out;
}

}  // namespace testkit
