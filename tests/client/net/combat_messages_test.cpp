// The cast, hit, duel and trap messages decoded byte for byte: packed words at their bit
// edges, ids of 2048 and up as sent, lists whose count runs past the frame's end, texts that
// fill their fields, short frames refused; and each handler handing its record on once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/net/agent.h"
#include "client/net/messages/combat_messages.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/duel_trap_messages.h"
#include "engine/core/byte_order.h"
#include "testkit/combat_message_writers.h"
#include "testkit/net_frames.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;

// The body starts after a six-byte header, so index i of a literal is frame offset 6 + i. The
// total length goes into a 16-bit word, which keeps a body within 65529 bytes.
Frame bytesFrame(uint16_t opcode, std::vector<uint8_t> body) {
    Frame f = testkit::makeFrame(opcode, static_cast<uint16_t>(6 + body.size()));
    // The decoders are given only a pointer, so the length stored in the header by makeFrame is
    // what tells them where these bytes stop.
    std::memcpy(f.data() + 6, body.data(), body.size());
    return f;
}

using testkit::cutFrame;

// The 26 body bytes make a 32-byte frame. The double word at offset 8 is 0x3fc007ff: bits 0-10
// give 2047, bits 11-21 give 0, bits 22-28 give 127 and bit 29 is set. Neighbouring fields hold
// opposite extremes, so a mask or shift that is off by one bit changes a checked value.
TEST(CombatMessages, SkillOnTargetPackedWordsAtTheirBitEdges) {
    // caster 2047, target 0, level 127, bit 29; skill 4095, delay 15.
    Frame f = bytesFrame(0x1125, {0, 0, 0xff, 0x07, 0xc0, 0x3f, 0xff, 0xff, 0x34, 0x12, 0x10, 0x00, 0x20, 0x00,
                                  0xfe, 0xff, 0xff, 0xff, 0x02, 0, 0, 0, 0x00, 0x80, 0x00, 0x00});
    SkillOnTargetRecord r;
    // ASSERT ends the test here on a refused frame, since the field checks below would then read a
    // record that nothing has filled.
    ASSERT_TRUE(decodeSkillOnTarget(f.data(), r));
    EXPECT_EQ(r.caster, 2047);
    EXPECT_EQ(r.target, 0);
    EXPECT_EQ(r.level, 127);
    EXPECT_EQ(r.skillId, 4095);
    // The word at offset 12 is 0xffff, its low twelve bits the skill and its top four a delay of
    // 15. Bit 29 of the double word before it adds 16, so 15 becomes 31.
    EXPECT_EQ(r.frameDelay, 31);
    EXPECT_EQ(r.castParam, 0x1234);
    EXPECT_EQ(r.casterX, 16);
    EXPECT_EQ(r.casterY, 32);
    // The bytes fe ff ff ff at offset 20 read as -2, so the first number has to be taken as a
    // signed 32-bit value.
    EXPECT_EQ(r.entry.first, -2);
    EXPECT_EQ(r.entry.second, 2);
    EXPECT_EQ(r.entry.flags, 0x8000u);
    EXPECT_EQ(r.hasFollowUp, 0);

    // caster 0, target 2047 (bits 11-21), nothing else.
    f = bytesFrame(0x1125, {0, 0, 0x00, 0xf8, 0x3f, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The double word is now 0x003ff800, with bits 11-21 alone set. The record is the one decoded
    // above, so level 0 and delay 0 also show that the decoder overwrites the earlier 127 and 31.
    ASSERT_TRUE(decodeSkillOnTarget(f.data(), r));
    EXPECT_EQ(r.caster, 0);
    EXPECT_EQ(r.target, 2047);
    EXPECT_EQ(r.level, 0);
    EXPECT_EQ(r.frameDelay, 0);
}

// The 0x1130 layout puts the position first, then a word at offset 10 with six delay bits, seven
// level bits, bit 13 and two follow-up bits. The double word at offset 12 is 0xfffff001: its low
// eleven bits give 1, the next eleven 2046 and the top ten 1023.
TEST(CombatMessages, SecondPackingAddsTheHighSkillBitAndFollowUps) {
    // x 5, y 6; word at 10: delay 63, level 127, bit 13, V and B; ids: caster 1, target
    // 2046, skill low bits 1023.
    Frame f = bytesFrame(0x1130, {5, 0, 6, 0, 0xff, 0xff, 0x01, 0xf0, 0xff, 0xff, 7, 0, 0, 0, 9, 0, 0, 0,
                                  0x01, 0, 0, 0});
    SkillOnTargetRecord r;
    ASSERT_TRUE(decodeSkillOnTarget(f.data(), r));
    EXPECT_EQ(r.frameDelay, 63);
    EXPECT_EQ(r.level, 127);
    // Ten bits reach only 1023, and bit 13 of the word at offset 10 is worth another 1024, so the
    // largest id this packing carries is 2047.
    EXPECT_EQ(r.skillId, 1024 + 1023);
    EXPECT_EQ(r.caster, 1);
    EXPECT_EQ(r.target, 2046);
    // This layout sends the second number ahead of the first: 7 lies at offset 16 and 9 at offset
    // 20, the reverse of the 0x1125 order.
    EXPECT_EQ(r.entry.second, 7);
    EXPECT_EQ(r.entry.first, 9);
    EXPECT_EQ(r.entry.flags, 1u);
    EXPECT_EQ(r.followUpV, 1);
    EXPECT_EQ(r.followUpB, 1);
    // Each byte of this layout belongs to another field and none holds a cast parameter, so the
    // record reports 0xffff in its place.
    EXPECT_EQ(r.castParam, 0xffff);
    // Without bit 13 the id is the low ten bits alone.
    f[6 + 5] = 0xdf;
    // Body index 5 is the high byte of the word at offset 10. Going from 0xff to 0xdf clears bit
    // 13 and nothing else, so the skill drops by 1024, from 2047 to 1023.
    ASSERT_TRUE(decodeSkillOnTarget(f.data(), r));
    EXPECT_EQ(r.skillId, 1023);
}

// Two numbers describe a list: announced is what the sender claims and count is how many whole
// entries lie inside the frame. Code that walks the entries has to stop at count.
TEST(CombatMessages, TargetListsKeepTheEntriesInsideTheFrame) {
    TargetListCastRecord sent;
    sent.opcode = 0x1259;
    sent.caster = 2047;
    sent.skillId = 2047;
    sent.frameDelay = 63;
    sent.params[0] = 127;
    sent.params[1] = 1;
    sent.params[2] = 64;
    sent.params[3] = 127;
    sent.params[4] = 127;
    sent.level = 127;
    // One follow-up flag is set and the other left at its default, so a decoder that swaps the two
    // bits fails the checks below.
    sent.followUpB = 1;
    sent.count = 3;
    sent.announced = 15;  // the frame holds three
    // Each entry differs in its fields: the third gets target 2047, first -2, second 2000 and
    // flags 0x8002. A wrong entry stride would therefore bring up the wrong numbers.
    for (int k = 0; k < 3; ++k) sent.entries[k] = {static_cast<uint16_t>(2045 + k), -k, k * 1000, 0x8000u + k, 0};
    TargetListCastRecord r;
    // The frame is a temporary that is gone after this statement, so what is checked afterwards
    // has to be held in the record itself.
    ASSERT_TRUE(decodeTargetListCast(testkit::makeTargetListCast(sent).data(), r));
    EXPECT_EQ(r.announced, 15);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.caster, 2047);
    EXPECT_EQ(r.skillId, 2047);
    EXPECT_EQ(r.frameDelay, 63);
    EXPECT_EQ(r.params[0], 127);
    EXPECT_EQ(r.params[1], 1);
    EXPECT_EQ(r.params[2], 64);
    EXPECT_EQ(r.params[3], 127);
    EXPECT_EQ(r.params[4], 127);
    EXPECT_EQ(r.followUpV, 0);
    EXPECT_EQ(r.followUpB, 1);
    EXPECT_EQ(r.entries[2].target, 2047);
    EXPECT_EQ(r.entries[2].second, 2000);
    EXPECT_EQ(r.entries[1].first, -1);

    // 20-byte entries: the extra word keeps its low 30 bits; a frame cut inside the second
    // entry keeps the first.
    sent.opcode = 0x129d;
    // Setting the full 32 bits shows the mask at work: 0xffffffff comes back as 0x3fffffff, with
    // the top two bits dropped.
    sent.entries[0].extra = 0xffffffffu;
    Frame wide = testkit::makeTargetListCast(sent);
    // The cut leaves 59 bytes: a 20-byte head, one whole 20-byte entry and 19 bytes of the second.
    // One missing byte is enough to leave an entry out, while the frame as a whole is still
    // accepted.
    ASSERT_TRUE(decodeTargetListCast(cutFrame(wide, 20 + 20 + 19).data(), r));
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.entries[0].extra, 0x3fffffffu);
    EXPECT_EQ(r.level, 127);
}

// Hit numbers here are signed 64-bit values, tried at both ends of their range, and the list again
// announces more (63) than the frame holds (2).
TEST(CombatMessages, HitResultsFieldsAndTheirEdges) {
    HitResultsRecord sent;
    sent.caster = 2047;
    sent.skillId = 4095;
    sent.level = 255;
    sent.plain = 1;
    sent.frameDelay = 127;
    sent.heroMp = 0x7fff;
    sent.count = 2;
    sent.announced = 63;
    sent.entries[0] = {3000, INT64_MAX, INT64_MIN, 0xffffffffu, 0};
    sent.entries[1] = {1, -5, 5, 0x4000, 0};
    HitResultsRecord r;
    ASSERT_TRUE(decodeHitResults(testkit::makeHitResults(sent).data(), r));
    EXPECT_EQ(r.announced, 63);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.caster, 2047);
    EXPECT_EQ(r.noCaster, 0);
    EXPECT_EQ(r.skillId, 4095);
    EXPECT_EQ(r.level, 255);
    EXPECT_EQ(r.plain, 1);
    EXPECT_EQ(r.frameDelay, 127);
    EXPECT_EQ(r.heroMp, 0x7fff);
    EXPECT_EQ(r.entries[0].target, 3000);  // an id past the table comes as sent
    EXPECT_EQ(r.entries[0].first, INT64_MAX);
    EXPECT_EQ(r.entries[0].second, INT64_MIN);
    EXPECT_EQ(r.entries[1].flags, 0x4000u);
    // The flag for a missing caster is kept apart from the caster's id: setting it leaves 2047
    // readable, so callers have to test noCaster and cannot infer it from the id.
    sent.noCaster = 1;
    ASSERT_TRUE(decodeHitResults(testkit::makeHitResults(sent).data(), r));
    EXPECT_EQ(r.noCaster, 1);
    EXPECT_EQ(r.caster, 2047);
}

// Each record is written to a frame, decoded, written once more and the two frames compared.
// Comparing bytes instead of records means that a member which a layout does not carry cannot
// cause a false mismatch.
TEST(CombatMessages, EveryMessageReadsBackWhatItsWriterWrote) {
    SkillOnTargetRecord t;
    t.opcode = 0x1125;
    // A delay of 20 is above 15, so it needs both parts of the 0x1125 delay: 4 in the four-bit
    // field and 16 from bit 29.
    t.caster = 12, t.target = 2000, t.skillId = 300, t.level = 3, t.frameDelay = 20, t.castParam = 9;
    t.casterX = 1000, t.casterY = 700, t.entry = {2000, 150, -1, 0x28000, 0};
    SkillOnTargetRecord t2 = t;
    // A delay of 40 fits the six bits of 0x1130 but not the 0x1125 packing, whose limit is 31. The
    // cast parameter is 0xffff because that is what decoding this layout yields.
    t2.opcode = 0x1130, t2.castParam = 0xffff, t2.frameDelay = 40, t2.hasFollowUp = 1, t2.followUpV = 1;
    // Records such as this one are filled by position, so a member inserted or moved in the struct
    // silently shifts these values to other fields.
    SkillAtPointRecord p{7, 1, 2, 3, 4, 5, 6, 7, 4095, 1, 0};
    SelfSkillRecord s{2047, 127, 7, 63, 4095, 0, 1, 100, 200};
    ImmediateHitRecord ih;
    ih.skillId = 300, ih.level = 2, ih.entry = {0xffff, 7, 8, 1, 0}, ih.caster = 4, ih.heroMp = -3, ih.casterX = 9;
    TargetCast64Record tc;
    tc.caster = 4, tc.heroMp = 12, tc.casterX = 1, tc.casterY = 2, tc.entry = {5, -7, 8, 3, 0}, tc.skillId = 301;
    // The last two values differ, 0xab and 0xcd, so that the order of the two bytes in the frame
    // can be told apart further down.
    ParamCastRecord pa{0x11b4, 1, 2, 3, 4, 5, 300, 6, 0xab, 0xcd};
    ParamCastRecord pb{0x11b6, 1, 2, 3, 0, 0, 300, 6, 0x12, 0x34};
    SkillMoveRecord mv{1, 2, 3, 4, 5, 6, 7};
    ObjectSkillRecord ob;
    ob.actor = 2047, ob.objectKind = 15, ob.frameDelay = 63, ob.objectId = 511, ob.entry = {511, 1, 2, 255, 0};
    ob.skillId = 44, ob.actorX = 5, ob.actorY = 6;
    SkillSpriteRecord sp{1, 2, 3, 4, 0};
    CasterEffectHitRecord ce;
    ce.caster = 3, ce.skillId = 300, ce.heroMp = 5, ce.entry = {0xffff, 10, 20, 0, 0};
    RatioHitRecord rh;
    rh.attacker = 9, rh.entry = {4, 1, 2, 3, 0}, rh.ratio = 10000, rh.skillId = 2047;
    DrainRecord dr{1, 2, 350, 300, -1, 1234};
    ActorMarkRecord am{7, 1, 2, 3, 4, 5};
    const std::vector<Frame> frames = {
        testkit::makeSkillOnTarget(t),     testkit::makeSkillOnTarget(t2), testkit::makeSkillAtPoint(p),
        testkit::makeSelfSkill(s),         testkit::makeImmediateHit(ih),  testkit::makeTargetCast64(tc),
        testkit::makeParamCast(pa),        testkit::makeParamCast(pb),     testkit::makeSkillMove(mv),
        testkit::makeObjectSkill(ob),      testkit::makeSkillSprite(sp),   testkit::makeCasterEffectHit(ce),
        testkit::makeRatioHit(rh),         testkit::makeDrain(dr),         testkit::makeActorMark(am),
    };
    // Decoding and writing again gives the same bytes.
    auto again = [](const Frame& f) -> Frame {
        // Bytes 2 and 3 of a frame hold its opcode, which picks the matching decoder and writer.
        // The cases use EXPECT because the lambda returns a Frame, and gtest's ASSERT macros work
        // only in functions returning void.
        switch (readU16LE(f.data() + 2)) {
        case 0x1125:
        // Two layouts share this record and its writer, so the decoder has to store the opcode it
        // read. Otherwise a 0x1130 frame would be written back in the layout of whatever opcode
        // the record started with.
        case 0x1130: { SkillOnTargetRecord r; EXPECT_TRUE(decodeSkillOnTarget(f.data(), r)); return testkit::makeSkillOnTarget(r); }
        case 0x1126: { SkillAtPointRecord r; EXPECT_TRUE(decodeSkillAtPoint(f.data(), r)); return testkit::makeSkillAtPoint(r); }
        case 0x1151: { SelfSkillRecord r; EXPECT_TRUE(decodeSelfSkill(f.data(), r)); return testkit::makeSelfSkill(r); }
        case 0x1170: { ImmediateHitRecord r; EXPECT_TRUE(decodeImmediateHit(f.data(), r)); return testkit::makeImmediateHit(r); }
        case 0x1172: { TargetCast64Record r; EXPECT_TRUE(decodeTargetCast64(f.data(), r)); return testkit::makeTargetCast64(r); }
        case 0x11b4:
        case 0x11b6: { ParamCastRecord r; EXPECT_TRUE(decodeParamCast(f.data(), r)); return testkit::makeParamCast(r); }
        case 0x11a9: { SkillMoveRecord r; EXPECT_TRUE(decodeSkillMove(f.data(), r)); return testkit::makeSkillMove(r); }
        case 0x1251: { ObjectSkillRecord r; EXPECT_TRUE(decodeObjectSkill(f.data(), r)); return testkit::makeObjectSkill(r); }
        case 0x11b1: { SkillSpriteRecord r; EXPECT_TRUE(decodeSkillSprite(f.data(), r)); return testkit::makeSkillSprite(r); }
        case 0x11b3: { CasterEffectHitRecord r; EXPECT_TRUE(decodeCasterEffectHit(f.data(), r)); return testkit::makeCasterEffectHit(r); }
        case 0x1213: { RatioHitRecord r; EXPECT_TRUE(decodeRatioHit(f.data(), r)); return testkit::makeRatioHit(r); }
        case 0x1222: { DrainRecord r; EXPECT_TRUE(decodeDrain(f.data(), r)); return testkit::makeDrain(r); }
        case 0x1297: { ActorMarkRecord r; EXPECT_TRUE(decodeActorMark(f.data(), r)); return testkit::makeActorMark(r); }
        // A frame added to the list without a case here fails the test instead of being skipped.
        default: ADD_FAILURE(); return {};
        }
    };
    // The streamed opcode names the message in a failure, since the comparison itself shows only
    // bytes.
    for (const Frame& f : frames) EXPECT_EQ(again(f), f) << std::hex << readU16LE(f.data() + 2);

    // Fields at their offsets, read by hand.
    EXPECT_EQ(readU16LE(frames[4].data() + 42), 0xffff);         // 0x1170 target
    // A wrong offset used by both the writer and the decoder would survive the round trip, so some
    // fields are read straight from the bytes. The indexes follow the order of the list above: a
    // frame inserted in the middle moves them.
    EXPECT_EQ(readU16LE(frames[5].data() + 40), 301);            // 0x1172 skill = level
    EXPECT_EQ(frames[6][20], 0xcd);                               // 0x11b4 b then a
    EXPECT_EQ(frames[6][21], 0xab);
    // The value has its low 29 bits set and the top three clear, so a field that strayed past its
    // width would show up as an extra bit.
    EXPECT_EQ(readU32LE(frames[9].data() + 8), 0x1FFFFFFFu);     // 0x1251 packed word, all edges
    SkillOnTargetRecord twice;
    ASSERT_TRUE(decodeSkillOnTarget(frames[0].data(), twice));
    EXPECT_EQ(twice.frameDelay, 20);                              // 4 + 16 from bit 29
}

TEST(CombatMessages, ShortFramesAreRefused) {
    // Each frame is cut to a length its decoder must refuse. The first keeps 31 bytes, one fewer
    // than the 32 of the 0x1125 layout, six of header and 26 of body.
    const std::vector<std::pair<Frame, int>> frames = {
        {cutFrame(testkit::makeSkillOnTarget({}), 31), 0},
        {cutFrame(testkit::makeHitResults({}), 15), 1},
        {cutFrame(testkit::makeImmediateHit({}), 49), 2},
        {cutFrame(testkit::makeTeamDuelResult({}), 399), 3},
        {cutFrame(testkit::makeDuelAnnounce(1, 1, "x"), 73), 4},
    };
    SkillOnTargetRecord a;
    HitResultsRecord b;
    ImmediateHitRecord c;
    static TeamDuelResultRecord t;
    DuelAnnounceRecord e;
    // The records have different types, so the calls are written out and each index has to match
    // the decoder beside it. EXPECT lets the remaining decoders run after one has failed.
    EXPECT_FALSE(decodeSkillOnTarget(frames[0].first.data(), a));
    EXPECT_FALSE(decodeHitResults(frames[1].first.data(), b));
    EXPECT_FALSE(decodeImmediateHit(frames[2].first.data(), c));
    EXPECT_FALSE(decodeTeamDuelResult(frames[3].first.data(), t));
    EXPECT_FALSE(decodeDuelAnnounce(frames[4].first.data(), e));
}

TEST(DuelTrapMessages, TextsEndInsideTheirFields) {
    // A notice name that runs to the frame's end is cut there.
    Frame notice = testkit::makeDuelNotice(2, 4, std::string(300, 'n'));
    notice.pop_back();  // drop the terminator
    // Removing a byte from the vector does not change the length in the header. Without this line
    // the decoder would be told of one byte more than the buffer holds.
    writeU16LE(notice.data(), static_cast<uint16_t>(notice.size()));
    DuelNoticeRecord n;
    ASSERT_TRUE(decodeDuelNotice(notice.data(), n));
    EXPECT_EQ(n.kind, 2);
    EXPECT_EQ(n.mode, 4);
    // Of the 300 letters sent, 255 are kept with a terminator after them, so a long name is
    // shortened and the notice still accepted.
    EXPECT_EQ(std::strlen(n.name), 255u);

    // The announcement's name fills its 64 bytes.
    DuelAnnounceRecord a;
    ASSERT_TRUE(decodeDuelAnnounce(testkit::makeDuelAnnounce(0xffff, 5, std::string(80, 'a')).data(), a));
    // Of 80 letters 64 remain, and strlen finds their end. The record's array therefore needs room
    // for a terminator beyond the 64 bytes of the field.
    EXPECT_EQ(std::strlen(a.name), 64u);
    EXPECT_EQ(a.value, 0xffff);

    // The ranking's name ends before offset 40; a count of 25 keeps 24, a count past the
    // frame keeps what is there.
    DuelRankingRecord sent;
    sent.list = 3;
    // All 32 bytes are letters with no terminator among them. The decoder keeps 31 and ends the
    // text itself, as the check for 31 below shows.
    std::memset(sent.name, 'r', 32);
    sent.count = 24;
    sent.announced = 1023;
    // The first byte of each entry holds its position plus one, so finding 24 in entry 23 proves
    // both the stride and that the last entry was read.
    for (int k = 0; k < 24; ++k) sent.entries[k][0] = static_cast<uint8_t>(k + 1);
    static DuelRankingRecord r;
    ASSERT_TRUE(decodeDuelRanking(testkit::makeDuelRanking(sent).data(), r));
    EXPECT_EQ(r.announced, 1023);
    EXPECT_EQ(r.count, 24);
    EXPECT_EQ(r.list, 3);
    EXPECT_EQ(std::strlen(r.name), 31u);
    EXPECT_EQ(r.entries[23][0], 24);
    // The cut leaves 231 bytes: 40 of head, five entries of 32 and 31 bytes of a sixth, which is
    // one short and so not counted.
    ASSERT_TRUE(decodeDuelRanking(cutFrame(testkit::makeDuelRanking(sent), 40 + 32 * 5 + 31).data(), r));
    EXPECT_EQ(r.count, 5);

    // The team result: a row name of 20 bytes, every field at its offset.
    static TeamDuelResultRecord team;
    // Twenty letters fill the row's name field exactly. Decoding has to put the terminator after
    // them, or the length check below would run on into what follows.
    std::memset(team.rows[9].name, 'z', 20);
    team.rows[9].scoreA = -1, team.rows[9].scoreB = 2, team.rows[9].scoreC = 3, team.rows[9].count1 = 4;
    team.rows[9].count2 = 5;
    team.modeA = 7, team.winFirstB = 8, team.winSecond = 9, team.loseFirstB = 10, team.loseFirstA = 11;
    team.loseSecond = 12, team.winner = 2;
    std::strcpy(team.eventName, "Vale Cup");
    static TeamDuelResultRecord back;
    const Frame tf = testkit::makeTeamDuelResult(team);
    ASSERT_TRUE(decodeTeamDuelResult(tf.data(), back));
    // Comparing whole frames also covers the numeric fields that get no check of their own, such
    // as the scores and the mode and win values.
    EXPECT_EQ(testkit::makeTeamDuelResult(back), tf);
    EXPECT_EQ(std::strlen(back.rows[9].name), 20u);
    EXPECT_STREQ(back.eventName, "Vale Cup");
    EXPECT_EQ(readU16LE(tf.data() + 392), 2);

    // A sound name must end inside the frame.
    char name[64];
    // The caller passes the size of its buffer along with it, which is the only limit the decoder
    // has on how much it may write there.
    EXPECT_TRUE(decodeSoundName(testkit::makeSoundByName("hit.wav").data(), name, sizeof name));
    EXPECT_STREQ(name, "hit.wav");
    Frame open = testkit::makeSoundByName("hit.wav");
    open.pop_back();
    writeU16LE(open.data(), static_cast<uint16_t>(open.size()));
    // A missing terminator makes the decoder refuse a sound name, unlike the duel notice above,
    // whose name is shortened and accepted.
    EXPECT_FALSE(decodeSoundName(open.data(), name, sizeof name));
}

TEST(DuelTrapMessages, TrapListsAndMarks) {
    TrapPlacement one{9999, 77, 100, 200, 30, 0x7ff};
    Frame f = testkit::makeTrapPlaced(one);
    // The writer was given 0x7ff, so the upper bits are set by hand at offset 16. Reading 0x7ff
    // back from 0xffff shows that the decoder masks the word to eleven bits.
    writeU16LE(f.data() + 16, 0xffff);  // the top five bits are not the side word's
    TrapPlacement t;
    ASSERT_TRUE(decodeTrapPlaced(f.data(), t));
    // The frame carries the skill at offset 6 although the record lists the trap id first, so the
    // order of the struct is not the order of the bytes.
    EXPECT_EQ(readU16LE(f.data() + 6), 77);
    EXPECT_EQ(t.trapId, 9999);
    EXPECT_EQ(t.skillId, 77);
    EXPECT_EQ(t.x, 100);
    EXPECT_EQ(t.y, 200);
    EXPECT_EQ(t.value, 30);
    EXPECT_EQ(t.sideWord, 0x7ff);

    static TrapListRecord list;
    // Nine traps are announced and two are present. The second has the id 10000 and a side word of
    // 0xffff, to show which of the two the decoder alters: the id passes as sent and the side word
    // is masked.
    const Frame many = testkit::makeTrapsPlaced({{1, 2, 3, 4, 5, 6}, {10000, 20, 30, 40, 50, 0xffff}}, 9);
    ASSERT_TRUE(decodeTrapsPlaced(many.data(), list));
    EXPECT_EQ(list.announced, 9);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.traps[0].skillId, 2);
    EXPECT_EQ(list.traps[0].x, 3);
    EXPECT_EQ(list.traps[0].sideWord, 6);
    EXPECT_EQ(list.traps[1].trapId, 10000);  // refused by the list, not the decoder
    EXPECT_EQ(list.traps[1].sideWord, 0x7ff);

    TrapSkillHitsRecord hits;
    hits.skillId = 4095, hits.level = 255, hits.showEffect = 1, hits.x = 1, hits.y = 2, hits.count = 1;
    hits.announced = 63;
    // Target 2048 needs a twelfth bit, so these entries cannot use the eleven-bit ids of the
    // packed cast words.
    hits.entries[0] = {2048, 5, 6, 0x1};
    TrapSkillHitsRecord h;
    ASSERT_TRUE(decodeTrapSkillHits(testkit::makeTrapSkillHits(hits).data(), h));
    EXPECT_EQ(h.announced, 63);
    EXPECT_EQ(h.count, 1);
    EXPECT_EQ(h.skillId, 4095);
    EXPECT_EQ(h.level, 255);
    EXPECT_EQ(h.showEffect, 1);
    EXPECT_EQ(h.entries[0].target, 2048);
    EXPECT_EQ(h.entries[0].second, 6);

    TrapNumbersRecord nums;
    nums.trapSkill = 2047, nums.count = 2;
    // Only the second entry is filled in. Finding -1 there shows that the decoder steps over the
    // first one by the right size and keeps the sign.
    nums.entries[1] = {3, -1, 1, 0};
    TrapNumbersRecord nb;
    ASSERT_TRUE(decodeTrapNumbers(testkit::makeTrapNumbers(nums).data(), nb));
    EXPECT_EQ(nb.trapSkill, 2047);
    EXPECT_EQ(nb.count, 2);
    EXPECT_EQ(nb.entries[1].first, -1);

    static KeyedEffectsRecord keyed;
    ASSERT_TRUE(decodeKeyedEffects(testkit::makeKeyedEffects({{1, {2, 3, 4, 5}}, {6, {7, 8, 9, 10}}}).data(), keyed));
    EXPECT_EQ(keyed.count, 2);
    EXPECT_EQ(keyed.entries[1].owner, 6);
    // This is the last key of the last entry, so an error in the stride of either owners or keys
    // would show here.
    EXPECT_EQ(keyed.entries[1].keys[3], 10);

    uint16_t marks[8];
    // The result is the number of marks written, 3, neither the 40 announced nor the 8 the array
    // can take. Only that many elements of marks may be read.
    EXPECT_EQ(decodeMarkedObjects(testkit::makeMapObjectsMarked({1, 511, 512}, 40).data(), marks, 8), 3);
    EXPECT_EQ(marks[2], 512);
}

// Each handler reaches its entry once with the decoded record; a refused frame reaches none.
TEST(CombatMessages, HandlersHandTheirRecordsOn) {
    registerPacketHandlers();
    // The services are shared by the whole process, so entries that another test left installed
    // are cleared before this one sets its own.
    resetCombatServices();
    // Being static, the list can be used by lambdas that capture nothing. It also outlives the
    // test body, so it is emptied before use in case the test is repeated.
    static std::vector<std::string> calls;
    calls.clear();
    CombatServices& s = s_combatServices;
    // Each entry appends one line of text, so a single comparison at the end checks the values,
    // the order and the number of calls. Opcodes print in decimal: 0x1125 appears as 4389 and
    // 0x1130 as 4400.
    s.skillOnTarget = [](const SkillOnTargetRecord& r) { calls.push_back("target " + std::to_string(r.opcode)); };
    s.hitResults = [](const HitResultsRecord& r) { calls.push_back("results " + std::to_string(r.count)); };
    s.trapPlaced = [](const TrapPlacement& t) { calls.push_back("trap " + std::to_string(t.trapId)); };
    s.markMapObject = [](uint16_t i) { calls.push_back("mark " + std::to_string(i)); };
    s.heroLink = [](uint16_t a, uint16_t b) { calls.push_back("link " + std::to_string(a) + " " + std::to_string(b)); };
    s.actorStateWord = [](uint16_t a, uint32_t v) { calls.push_back("state " + std::to_string(a) + " " + std::to_string(v)); };
    s.playSound = [](const char* name) { calls.push_back(std::string("sound ") + name); };
    s.duelNotice = [](const DuelNoticeRecord& r) { calls.push_back(std::string("notice ") + r.name); };
    SkillOnTargetRecord second;
    second.opcode = 0x1130;
    HitResultsRecord results;
    results.count = 2;
    const std::vector<Frame> frames = {
        testkit::makeSkillOnTarget({}),
        testkit::makeSkillOnTarget(second),
        cutFrame(testkit::makeSkillOnTarget({}), 20),
        testkit::makeHitResults(results),
        testkit::makeTrapsPlaced({{4, 0, 0, 0, 0, 0}, {5, 0, 0, 0, 0, 0}}),
        testkit::makeTrapPlaced({6, 0, 0, 0, 0, 0}),
        testkit::makeMapObjectsMarked({3, 9}),
        testkit::makeHeroLink(0xffff, 2),
        testkit::makeActorStateWord(7, 70000),
        testkit::makeSoundByName("a.wav"),
        testkit::makeDuelNotice(0, 0, "Bram"),
    };
    // The frames go through the registered handlers, not straight to the decoders, so this also
    // checks that each opcode is bound to the right entry.
    for (const Frame& f : frames) deliverFrame(f);
    // Eleven frames give twelve lines: the one cut to 20 bytes adds none, and the trap list and
    // the marked objects add two each. Listed traps arrive through the same entry as a single one.
    const std::vector<std::string> want = {"target 4389",  "target 4400", "results 2", "trap 4", "trap 5", "trap 6",
                                           "mark 3",       "mark 9",      "link 65535 2", "state 7 70000",
                                           "sound a.wav",  "notice Bram"};
    EXPECT_EQ(calls, want);
    // This is reached even after a mismatch, because the checks in this test are EXPECTs, so the
    // recording lambdas do not stay installed for later tests.
    resetCombatServices();
}

}  // namespace
