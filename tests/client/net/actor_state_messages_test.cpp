// The actor state and hero notice messages through the dispatch table, byte for byte: each
// frame's fields at their offsets and bit edges as its entry receives them, bits that are
// not read left out, frames one byte short of their fixed part refused, lists cut to the
// frame and to the radar's room.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/net/agent.h"
#include "client/net/messages/actor_state_messages.h"
#include "client/net/messages/combat_services.h"
#include "engine/core/byte_order.h"
#include "testkit/actor_record_writers.h"
#include "testkit/actor_state_writers.h"
#include "testkit/net_frames.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;

std::vector<std::string> s_calls;

void record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void record(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    s_calls.push_back(line);
}

void installRecorders() {
    CombatServices& s = s_combatServices;
    s.actorStatus = [](const ActorStatusRecord& r) {
        record("status %u %x %x %x %x %x extra %u A%u B%u C%u", r.actor, r.statusWords[0], r.statusWords[1],
               r.statusWords[2], r.statusWords[3], r.statusWords[4], r.statusExtra, r.gradeA, r.gradeB, r.gradeC);
    };
    s.interruptAction = [](uint16_t a) { record("interrupt %u", a); };
    s.skillStatus = [](const SkillStatusRecord& r) {
        record("skill status %u %u %u %x", r.actor, r.skillId, r.level, r.value);
    };
    s.wobbleStart = [](const WobbleStartRecord& r) {
        record("wobble %u %u %u %u %d", r.caster, r.target, r.value, r.spriteForm, r.heroMp);
    };
    s.wobbleEnd = [](uint16_t a, uint16_t b) { record("wobble end %u %u", a, b); };
    s.fadeOut = [](uint16_t a) { record("fade %u", a); };
    s.actorAppear = [](const ActorAppearRecord& r) {
        if (r.isCharacter) record("appear %x character %u %s", r.opcode, r.character.id, r.character.name);
        else record("appear %x creature %u %s", r.opcode, r.creature.id, r.creature.name);
    };
    s.actorLink = [](const ActorLinkRecord& r) { record("link %u %u", r.flag, r.actor); };
    s.dash = [](const DashRecord& r) { record("dash %u %u %u %u %u", r.actor, r.flash, r.x, r.y, r.keepMoving); };
    s.dashList = [](const DashListRecord& r) {
        std::string line = "dashes " + std::to_string(r.announced) + " " + std::to_string(r.skillId) + ":";
        for (int k = 0; k < r.count; ++k)
            line += " " + std::to_string(r.entries[k].actor) + "@" + std::to_string(r.entries[k].x) + "," +
                    std::to_string(r.entries[k].y);
        s_calls.push_back(line);
    };
    s.radarPoints = [](const RadarPointsRecord& r) {
        std::string line = "radar " + std::to_string(r.announced) + "/" + std::to_string(r.count) + ":";
        char hex[16];
        for (int k = 0; k < r.count && k < 3; ++k) {
            std::snprintf(hex, sizeof hex, " %x", r.points[k]);
            line += hex;
        }
        s_calls.push_back(line);
    };
    s.formSwitch = [](const FormSwitchRecord& r) { record("form %u %u %u", r.formFlag, r.skillId, r.level); };
    s.skillSelectReply = [](const SkillSelectReplyRecord& r) { record("select %u %u %u", r.subCode, r.slot, r.flag); };
    s.pinnedSkills = [](const PinnedSkillsRecord& r) {
        record("pins %u %u %u %u", r.slots[0], r.slots[1], r.slots[2], r.slots[3]);
    };
    s.actionRefusal = [](const ActionRefusalRecord& r) { record("refusal %u %d", r.code, r.heroMp); };
}

Frame bytesFrame(uint16_t opcode, std::vector<uint8_t> body) {
    Frame f = testkit::makeFrame(opcode, static_cast<uint16_t>(6 + body.size()));
    std::memcpy(f.data() + 6, body.data(), body.size());
    return f;
}

using testkit::cutFrame;

// A record at offset 8 of an appearing actor, its first byte's type bits replaced.
Frame appearFrame(uint16_t opcode, testkit::Bytes record, uint8_t typeBits) {
    record[0] = static_cast<uint8_t>((record[0] & ~3) | typeBits);
    std::vector<uint8_t> body = {0xee, 0xee};  // the two bytes before the record are not read
    body.insert(body.end(), record.begin(), record.end());
    return bytesFrame(opcode, body);
}

class ActorStateMessages : public ::testing::Test {
protected:
    void SetUp() override {
        registerPacketHandlers();
        resetCombatServices();
        installRecorders();
        s_calls.clear();
    }
    void TearDown() override { resetCombatServices(); }
};

struct Case {
    Frame frame;
    uint32_t fixed;  // the length below which the frame is refused
    const char* call;
};

TEST_F(ActorStateMessages, EachFrameReachesItsEntryFieldByField) {
    const testkit::Bytes character =
        testkit::writeCharacterActorRecord(testkit::sampleCharacterRecord(7, "Wanderer"), ActorNameForm::Fixed);
    const testkit::Bytes creature =
        testkit::writeCreatureActorRecord(testkit::sampleCreatureRecord(8, "Rat"), ActorNameForm::Fixed);
    const std::vector<Case> cases = {
        // Words 1-5; the grades word holds A 127, B 5, C 6 and three high bits not read.
        {bytesFrame(0x11b0, {0xff, 0x07, 0x02, 0, 1, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0x80, 0, 0, 0, 0, 0, 0,
                             0x3c, 0, 0x34, 0x12, 0xff, 0xfa}),
         32, "status 2047 10002 ffffffff 80000001 0 3c0000 extra 4660 A127 B5 C6"},
        {bytesFrame(0x11b0, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x03}),
         32, "status 5 0 0 0 0 0 extra 0 A0 B7 C0"},
        {bytesFrame(0x11d1, {0xff, 0xff}), 8, "interrupt 65535"},
        {bytesFrame(0x11b2, {5, 0, 0xff, 0x0f, 2, 0, 0xef, 0xcd, 0xab, 0x89}), 16, "skill status 5 4095 2 89abcdef"},
        // Bits 0-5 the value, bit 6 the sprite form; the bits above are not read.
        {bytesFrame(0x1168, {6, 0, 5, 0, 0xff, 0xff, 0xfe, 0xff}), 14, "wobble 6 5 63 1 -2"},
        {bytesFrame(0x1168, {6, 0, 5, 0, 0xbf, 0xff, 0x10, 0}), 14, "wobble 6 5 63 0 16"},
        {bytesFrame(0x1167, {6, 0, 5, 0}), 10, "wobble end 6 5"},
        {bytesFrame(0x1174, {7, 0}), 8, "fade 7"},
        // Type bits 0 choose a character record; 1, 2 and 3 a creature record.
        {appearFrame(0x1175, character, 0), 8 + kCharacterActorRecordSize, "appear 1175 character 7 Wanderer"},
        {appearFrame(0x126b, creature, 2), 8 + kCreatureActorRecordSize, "appear 126b creature 8 Rat"},
        {appearFrame(0x1175, creature, 1), 8 + kCreatureActorRecordSize, "appear 1175 creature 8 Rat"},
        {appearFrame(0x126b, creature, 3), 8 + kCreatureActorRecordSize, "appear 126b creature 8 Rat"},
        {bytesFrame(0x1216, {0xaa, 0xaa, 0xbb, 0xbb, 1, 0, 5, 0}), 14, "link 1 5"},
        {bytesFrame(0x1216, {0, 0, 0, 0, 0, 0, 0xff, 0x07}), 14, "link 0 2047"},
        // Bits 0-14 the actor, bit 15 the flash; only bit 0 of the last word is read.
        {bytesFrame(0x11a6, {5, 0x80, 0x14, 0x05, 0x4c, 0x04, 0xfe, 0xff}), 14, "dash 5 1 1300 1100 0"},
        {bytesFrame(0x11a6, {0xff, 0x7f, 0, 0, 0xff, 0xff, 1, 0}), 14, "dash 32767 0 0 65535 1"},
        // The actor is the low 11 bits of each entry's first word; its second word is unused.
        {bytesFrame(0x1171, {2, 0, 0x2c, 0x01, 9, 9, 9, 9, 0x05, 0xf8, 9, 9, 0xb0, 0x04, 0xe8, 0x03, 0xff, 0xff, 9,
                             9, 0, 0, 0, 0}),
         14, "dashes 2 300: 5@1200,1000 2047@0,0"},
        {bytesFrame(0x121a, {2, 0, 0xff, 0xff, 0xff, 0x7f, 0x10, 0, 0x20, 0}), 8, "radar 2/2: 7fffffff 200010"},
        {bytesFrame(0x1166, {1, 0, 0x2c, 0x01, 2, 0}), 12, "form 1 300 2"},
        {bytesFrame(0x1164, {0, 0, 12, 0, 1, 0}), 12, "select 0 12 1"},
        {bytesFrame(0x116f, {0xff, 3, 0xff, 7}), 10, "pins 255 3 255 7"},
        {bytesFrame(0x114c, {8, 0, 0xff, 0xff}), 10, "refusal 8 -1"},
    };
    for (const Case& c : cases) {
        s_calls.clear();
        deliverFrame(c.frame);
        EXPECT_EQ(s_calls, std::vector<std::string>{c.call});
        s_calls.clear();
        deliverFrame(cutFrame(c.frame, c.fixed - 1));
        EXPECT_TRUE(s_calls.empty()) << c.call << " one byte short";
    }
}

TEST_F(ActorStateMessages, ListsKeepWhatLiesInTheFrameAndFitsTheRadar) {
    static DashListRecord dashes;
    dashes.count = 2;
    dashes.announced = 9;  // the frame holds two
    dashes.skillId = 7;
    dashes.entries[0] = {1, 2, 3};
    dashes.entries[1] = {4, 5, 6};
    deliverFrame(testkit::makeDashList(dashes));

    RadarPointsRecord radar;
    radar.count = kRadarPointMax;
    for (int k = 0; k < radar.count; ++k) radar.points[k] = static_cast<uint32_t>(k + 1);
    Frame more = testkit::makeRadarPoints(radar);
    // 120 points announced and sent: the list keeps its first 100.
    more.resize(more.size() + 80, 0xab);
    writeU16LE(more.data(), static_cast<uint16_t>(more.size()));
    writeU16LE(more.data() + 6, 120);
    deliverFrame(more);
    radar.count = 0;
    deliverFrame(testkit::makeRadarPoints(radar));

    const std::vector<std::string> want = {"dashes 9 7: 1@2,3 4@5,6", "radar 120/100: 1 2 3", "radar 0/0:"};
    EXPECT_EQ(s_calls, want);
}

}  // namespace
