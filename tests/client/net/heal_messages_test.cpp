// The heal, skill-sprite, sound, pending-skill and effect-end messages decoded byte for
// byte, short frames refused at their fixed part, lists kept to the frame and to their
// capacity, and each handler handing its record on once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/heal_messages.h"
#include "engine/core/byte_order.h"
#include "testkit/heal_message_writers.h"
#include "testkit/net_frames.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;

// The stated length is the header's six bytes plus the body, so a frame built here is consistent
// with itself: six body bytes give a length of 12.
Frame bytesFrame(uint16_t opcode, std::vector<uint8_t> body) {
    Frame f = testkit::makeFrame(opcode, static_cast<uint16_t>(6 + body.size()));
    std::memcpy(f.data() + 6, body.data(), body.size());
    return f;
}

using testkit::cutFrame;

// Text beyond 255 characters is cut. The arguments go through C varargs, so each must match its
// specifier; small integers are promoted to int, but 64-bit values need a cast to the type that
// %lld names.
std::string fmt(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Each message's decoder, its fields written out; "refused" when it refuses the frame.
std::string decoded(const Frame& f) {
    const uint8_t* p = f.data();
    // The opcode word at offset 2 picks the decoder, so a test passes nothing but the frame. A new
    // message needs a case here, or its frames come out as "no decoder".
    switch (readU16LE(p + 2)) {
    case 0x119d: {
        HpGainRecord r;
        return decodeHpGain(p, r) ? fmt("actor %u amount %d", r.actor, r.amount) : "refused";
    }
    case 0x1169: {
        SkillHealRecord r;
        return decodeSkillHeal(p, r) ? fmt("skill %u actor %u amount %d", r.skillId, r.actor, r.amount) : "refused";
    }
    case 0x126c: {
        // Static storage keeps this record, with its room for thousands of entries, off the stack.
        // Its contents last from one call to the next, so nothing is printed from it until the
        // decoder has accepted the frame.
        static MultiHealRecord r;
        if (!decodeMultiHeal(p, r)) return "refused";
        std::string s = fmt("announced %u count %u skill %u", r.announced, r.count, r.skillId);
        // Four entries are enough to check the layout and keep the text short. The bound on count
        // also keeps entries left over from an earlier frame out of the text.
        for (int i = 0; i < r.count && i < 4; ++i) s += fmt(" [%u %u]", r.entries[i].actor, r.entries[i].amount);
        return s;
    }
    case 0x121c: {
        HealWithHpRecord r;
        return decodeHealWithHp(p, r) ? fmt("actor %u skill %u hp %d heal %u", r.actor, r.skillId, r.hp, r.heal)
                                      : "refused";
    }
    case 0x11bc: {
        HpRatioRecord r;
        return decodeHpRatio(p, r) ? fmt("actor %u ratio %u number %u", r.actor, r.ratio, r.number) : "refused";
    }
    case 0x11bb: {
        HpRatioPopupRecord r;
        return decodeHpRatioPopup(p, r) ? fmt("actor %u first %lld second %lld ratio %u kind %u", r.actor,
                                              static_cast<long long>(r.first), static_cast<long long>(r.second),
                                              r.ratio, r.popupKind)
                                        : "refused";
    }
    case 0x11aa: {
        SkillSpriteFromRecord r;
        return decodeSkillSpriteFrom(p, r)
                   ? fmt("source %u actor %u mp %u skill %u", r.source, r.actor, r.heroMp, r.skillId)
                   : "refused";
    }
    case 0x1186: {
        // The same record serves 0x1186 and 0x121b, but the layouts differ: here the actor comes
        // after four body bytes that are not reported, there it is the first word.
        ActorSkillRecord r;
        return decodeSkillSpriteSound(p, r) ? fmt("actor %u skill %u", r.actor, r.skillId) : "refused";
    }
    case 0x121b: {
        ActorSkillRecord r;
        return decodeSkillHitSprite(p, r) ? fmt("actor %u skill %u", r.actor, r.skillId) : "refused";
    }
    case 0x1238: {
        ChosenSkillSpriteRecord r;
        return decodeChosenSkillSprite(p, r) ? fmt("actor %u skill %u kind %u", r.actor, r.skillId, r.kind)
                                             : "refused";
    }
    case 0x123c: {
        SkillSoundRecord r;
        return decodeSkillSound(p, r) ? fmt("skill %u kind %u", r.skillId, r.kind) : "refused";
    }
    case 0x121d: {
        SkillResultListRecord r;
        if (!decodeSkillResultList(p, r)) return "refused";
        std::string s = fmt("announced %u count %u value %u skill %u", r.announced, r.count, r.value, r.skillId);
        for (int i = 0; i < r.count && i < 4; ++i) s += fmt(" %u", r.entries[i]);
        // The last kept entry shows where a long list was cut: 100 entries numbered from 0 print
        // as "0 1 2 3 .. 99".
        if (r.count > 4) s += fmt(" .. %u", r.entries[r.count - 1]);
        return s;
    }
    case 0x116b: {
        PendingSkillRecord r;
        return decodePendingSkill(p, r) ? fmt("actor %u value %u", r.actor, r.value) : "refused";
    }
    case 0x116c: {
        // This message shares the record of 0x116b but carries an actor alone; its value is
        // expected to read 65535.
        PendingSkillRecord r;
        return decodePendingSkillCleared(p, r) ? fmt("actor %u value %u", r.actor, r.value) : "refused";
    }
    case 0x11af: {
        SkillEndRecord r;
        return decodeSkillEnd(p, r) ? fmt("actor %u kind %u skill %u level %u mp %d", r.actor, r.kind, r.skillId,
                                          r.level, r.heroMp)
                                    : "refused";
    }
    default: return "no decoder";
    }
}

// The bytes are written by hand rather than by the testkit writers, so a mistake shared by writer
// and decoder cannot hide. Values are low byte first: 18 fc ff ff is 0xfffffc18, or -1000. The ee,
// aa and bb bytes are filler that must not turn up in any field.
TEST(HealMessages, EveryFieldAtItsOffset) {
    struct Case {
        Frame frame;
        const char* want;
    };
    // Two fields of 0x11bb are narrower than their words. The ratio keeps the low 15 bits, so
    // 0x9388 gives 0x1388, which is 5000; the kind keeps the low seven, so 0xff83 gives 3. The
    // high bits are set here to show that they are dropped.
    const Case cases[] = {
        {bytesFrame(0x119d, {0xff, 0x07, 0x18, 0xfc, 0xff, 0xff}), "actor 2047 amount -1000"},
        {bytesFrame(0x1169, {0x2c, 0x01, 0x05, 0x00, 0xee, 0xee, 0xff, 0xff, 0xff, 0x7f}),
         "skill 300 actor 5 amount 2147483647"},
        {bytesFrame(0x126c, {0x02, 0x00, 0x2c, 0x01, 0x05, 0x00, 0x14, 0x00, 0xff, 0x07, 0xff, 0xff}),
         "announced 2 count 2 skill 300 [5 20] [2047 65535]"},
        {bytesFrame(0x121c, {0x01, 0x00, 0xff, 0x0f, 0xee, 0xee, 0x50, 0xc3, 0x00, 0x00, 0x28, 0x00}),
         "actor 1 skill 4095 hp 50000 heal 40"},
        {bytesFrame(0x11bc, {0x06, 0x00, 0x10, 0x27, 0x0c, 0x00}), "actor 6 ratio 10000 number 12"},
        {bytesFrame(0x11bb, {0x05, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 0x00, 0x00, 0x00, 0x00,
                             0x00, 0x00, 0x00, 0x80, 0x88, 0x93, 0x83, 0xff}),
         "actor 5 first 9223372036854775807 second -9223372036854775808 ratio 5000 kind 3"},
        {bytesFrame(0x11aa, {0x01, 0x00, 0x05, 0x00, 0x28, 0x00, 0x2c, 0x01}), "source 1 actor 5 mp 40 skill 300"},
        {bytesFrame(0x1186, {0xaa, 0xaa, 0xbb, 0xbb, 0x05, 0x00, 0x2c, 0x01}), "actor 5 skill 300"},
        {bytesFrame(0x121b, {0x06, 0x00, 0x2c, 0x01}), "actor 6 skill 300"},
        {bytesFrame(0x1238, {0x05, 0x00, 0x2c, 0x01, 0xee, 0x07}), "actor 5 skill 300 kind 7"},
        {bytesFrame(0x123c, {0x2c, 0x01, 0x07, 0x00}), "skill 300 kind 7"},
        {bytesFrame(0x121d, {0x03, 0x00, 0x07, 0x00, 0x2c, 0x01, 0x01, 0x00, 0x02, 0x00, 0xff, 0xff}),
         "announced 3 count 3 value 7 skill 300 1 2 65535"},
        {bytesFrame(0x116b, {0x05, 0x00, 0x2c, 0x01}), "actor 5 value 300"},
        {bytesFrame(0x116c, {0x05, 0x00}), "actor 5 value 65535"},
        {bytesFrame(0x11af, {0x01, 0x00, 0x03, 0x00, 0x2c, 0x01, 0x02, 0x00, 0xfb, 0xff}),
         "actor 1 kind 3 skill 300 level 2 mp -5"},
    };
    // The opcode is printed in hex on a failure, since the rows carry no names.
    for (const Case& c : cases) EXPECT_EQ(decoded(c.frame), c.want) << std::hex << readU16LE(c.frame.data() + 2);
}

// Extreme values are used where a wrong width or sign would change them, such as INT32_MIN for an
// amount.
TEST(HealMessages, TheWritersAgreeWithTheDecoders) {
    // Each writer's frame decodes to what it was given (the byte table above pins the layout).
    EXPECT_EQ(decoded(testkit::makeHpGain({1, INT32_MIN})), "actor 1 amount -2147483648");
    EXPECT_EQ(decoded(testkit::makeSkillHeal({300, 5, 1500})), "skill 300 actor 5 amount 1500");
    EXPECT_EQ(decoded(testkit::makeMultiHeal(300, {{5, 20}, {6, 7}})), "announced 2 count 2 skill 300 [5 20] [6 7]");
    // The two numbers differ in sign handling: hp comes back as -1, while a heal of 0xffff stays
    // 65535.
    EXPECT_EQ(decoded(testkit::makeHealWithHp({5, 300, -1, 0xffff})), "actor 5 skill 300 hp -1 heal 65535");
    EXPECT_EQ(decoded(testkit::makeHpRatio({5, 0, 12})), "actor 5 ratio 0 number 12");
    // With every bit given as set, the ratio comes back as 32767 and the kind as 127, the most
    // that 15 and seven bits can hold.
    EXPECT_EQ(decoded(testkit::makeHpRatioPopup({5, -3, 4, 0xffff, 0xffff})),
              "actor 5 first -3 second 4 ratio 32767 kind 127");
    EXPECT_EQ(decoded(testkit::makeSkillSpriteFrom({1, 5, 40, 300})), "source 1 actor 5 mp 40 skill 300");
    EXPECT_EQ(decoded(testkit::makeSkillSpriteSound({5, 300})), "actor 5 skill 300");
    EXPECT_EQ(decoded(testkit::makeSkillHitSprite({6, 300})), "actor 6 skill 300");
    EXPECT_EQ(decoded(testkit::makeChosenSkillSprite({5, 300, 4})), "actor 5 skill 300 kind 4");
    EXPECT_EQ(decoded(testkit::makeSkillSound({300, 6})), "skill 300 kind 6");
    EXPECT_EQ(decoded(testkit::makePendingSkill({5, 9})), "actor 5 value 9");
    EXPECT_EQ(decoded(testkit::makePendingSkillCleared(5)), "actor 5 value 65535");
    // The smallest 16-bit value shows that the MP is read as signed.
    EXPECT_EQ(decoded(testkit::makeSkillEnd({1, 1, 300, 2, -32768})), "actor 1 kind 1 skill 300 level 2 mp -32768");
}

// Pins each minimum length from both sides: the exact length must decode and one byte less must be
// refused. For 0x119d these are 12 and 11.
TEST(HealMessages, AFrameShorterThanItsFixedPartIsRefused) {
    // The lengths include the six header bytes. For 0x126c and 0x121d they cover only the part
    // before the entries, so an empty list is still a valid frame.
    const std::pair<uint16_t, size_t> fixed[] = {
        {0x119d, 12}, {0x1169, 16}, {0x126c, 10}, {0x121c, 18}, {0x11bc, 12}, {0x11bb, 28}, {0x11aa, 14}, {0x1186, 14},
        {0x121b, 10}, {0x1238, 12}, {0x123c, 10}, {0x121d, 12}, {0x116b, 10}, {0x116c, 8},  {0x11af, 16},
    };
    for (const auto& [opcode, need] : fixed) {
        // The frame buffer is as long as the whole fixed part, so a decoder that read past the
        // stated length would still see bytes; only the length field says "too short".
        Frame f = testkit::makeFrame(opcode, static_cast<uint16_t>(need));
        EXPECT_NE(decoded(f), "refused") << std::hex << opcode;
        // Only the length word changes; the buffer keeps its size.
        writeU16LE(f.data(), static_cast<uint16_t>(need - 1));
        EXPECT_EQ(decoded(f), "refused") << std::hex << opcode;
    }
}

// Two numbers are kept apart: announced is what the sender claimed, count is how many entries were
// really kept. Code that walks a list must go by count.
TEST(HealMessages, ListsKeepWhatLiesInsideTheFrameAndFitsTheirList) {
    // Five results announced, three in the frame.
    SkillResultListRecord list;
    // The writer puts announced in the frame but is given only three entries to carry, so the
    // decoder has to find the 3 from the frame's length.
    list.announced = 5, list.count = 3, list.value = 1, list.skillId = 2;
    list.entries[0] = 10, list.entries[1] = 11, list.entries[2] = 12;
    EXPECT_EQ(decoded(testkit::makeSkillResultList(list)), "announced 5 count 3 value 1 skill 2 10 11 12");
    // 150 in the frame: the panel's 100 are kept.
    Frame big = testkit::makeFrame(0x121d, 12 + 2 * 150);
    writeU16LE(big.data() + 6, 150);
    // Each entry holds its own index, so a last entry of 99 proves that the first 100 were kept
    // and the later 50 left out.
    for (int i = 0; i < 150; ++i) writeU16LE(big.data() + 12 + 2 * i, static_cast<uint16_t>(i));
    EXPECT_EQ(decoded(big), "announced 150 count 100 value 0 skill 0 0 1 2 3 .. 99");

    // A heal list announcing more than it carries, and one cut inside its second entry.
    EXPECT_EQ(decoded(testkit::makeMultiHeal(300, {{5, 20}}, 0xffff)), "announced 65535 count 1 skill 300 [5 20]");
    // Whole, this frame is 10 + 2 * 4 = 18 bytes. Cut to 17 it holds three of the second entry's
    // four bytes, so that entry is dropped and the first is kept.
    EXPECT_EQ(decoded(cutFrame(testkit::makeMultiHeal(300, {{5, 20}, {6, 30}}), 17)),
              "announced 2 count 1 skill 300 [5 20]");
    // The largest frame's entries all fit.
    std::vector<MultiHealEntry> many(kMultiHealMax, MultiHealEntry{5, 1});
    // The first 32 characters cover both numbers; the entries themselves are all alike.
    EXPECT_EQ(decoded(testkit::makeMultiHeal(1, many)).substr(0, 32), "announced 16381 count 16381 skil");
}

// Follows each frame from delivery through its registered handler to the matching hook in
// s_combatServices. Every hook adds one line to a shared list, so the list shows which hooks ran,
// how often and in what order.
TEST(HealMessages, HandlersHandTheirRecordsOn) {
    registerPacketHandlers();
    // Cleared before the hooks are set, since it would otherwise wipe them or leave one from an
    // earlier test.
    resetCombatServices();
    // Lambdas without captures can use a static local but not an ordinary one. Being static, the
    // list outlives a run of the test and has to be cleared for a repeated one.
    static std::vector<std::string> calls;
    calls.clear();
    CombatServices& s = s_combatServices;
    s.hpGain = [](const HpGainRecord& r) { calls.push_back(fmt("gain %u", r.actor)); };
    s.skillHeal = [](const SkillHealRecord& r) { calls.push_back(fmt("heal %u", r.actor)); };
    s.multiHeal = [](const MultiHealRecord& r) { calls.push_back(fmt("multi %u", r.count)); };
    s.healWithHp = [](const HealWithHpRecord& r) { calls.push_back(fmt("hp %u", r.actor)); };
    s.hpRatio = [](const HpRatioRecord& r) { calls.push_back(fmt("ratio %u", r.actor)); };
    s.hpRatioPopup = [](const HpRatioPopupRecord& r) { calls.push_back(fmt("popup %u", r.popupKind)); };
    s.skillSpriteFrom = [](const SkillSpriteFromRecord& r) { calls.push_back(fmt("from %u", r.source)); };
    // This hook and the next take the same record type, so the compiler would not notice them
    // swapped; their different texts do.
    s.skillSpriteSound = [](const ActorSkillRecord& r) { calls.push_back(fmt("sprite+sound %u", r.actor)); };
    s.skillHitSprite = [](const ActorSkillRecord& r) { calls.push_back(fmt("hit sprite %u", r.actor)); };
    s.chosenSkillSprite = [](const ChosenSkillSpriteRecord& r) { calls.push_back(fmt("chosen %u", r.kind)); };
    s.skillSound = [](const SkillSoundRecord& r) { calls.push_back(fmt("sound %u", r.kind)); };
    s.skillResultList = [](const SkillResultListRecord& r) { calls.push_back(fmt("results %u", r.count)); };
    s.pendingSkill = [](const PendingSkillRecord& r) { calls.push_back(fmt("pending %u", r.value)); };
    s.pendingSkillCleared = [](const PendingSkillRecord& r) { calls.push_back(fmt("cleared %u", r.actor)); };
    s.skillEnd = [](const SkillEndRecord& r) { calls.push_back(fmt("end %u", r.kind)); };
    SkillResultListRecord list;
    // Only the count reaches the recorded text, so the entries are left as they are.
    list.count = 2;
    // Sixteen frames for fifteen expected calls: the second is an HP gain cut to 11 bytes, one
    // below its minimum, and must not reach its hook.
    const std::vector<Frame> frames = {
        testkit::makeHpGain({5, 1}),
        cutFrame(testkit::makeHpGain({5, 1}), 11),
        testkit::makeSkillHeal({300, 6, 1}),
        testkit::makeMultiHeal(300, {{5, 1}, {6, 2}, {7, 3}}),
        testkit::makeHealWithHp({8, 300, 1, 1}),
        testkit::makeHpRatio({9, 1, 1}),
        testkit::makeHpRatioPopup({5, 1, 2, 3, 2}),
        testkit::makeSkillSpriteFrom({4, 5, 6, 7}),
        testkit::makeSkillSpriteSound({10, 300}),
        testkit::makeSkillHitSprite({11, 300}),
        testkit::makeChosenSkillSprite({5, 300, 6}),
        testkit::makeSkillSound({300, 5}),
        testkit::makeSkillResultList(list),
        testkit::makePendingSkill({5, 44}),
        testkit::makePendingSkillCleared(12),
        testkit::makeSkillEnd({5, 3, 300, 1, 0}),
    };
    for (const Frame& f : frames) deliverFrame(f);
    const std::vector<std::string> want = {
        "gain 5",          "heal 6",       "multi 3",   "hp 8",      "ratio 9",    "popup 2",
        "from 4",          "sprite+sound 10", "hit sprite 11", "chosen 6", "sound 5", "results 2",
        "pending 44",      "cleared 12",   "end 3",
    };
    // Comparing whole lists catches a missing call, a doubled one and one out of order. As an
    // EXPECT it lets the test go on to the reset below, which keeps these hooks from being called
    // by later tests.
    EXPECT_EQ(calls, want);
    resetCombatServices();
}

}  // namespace
