// The multi-hit, queued-attack, guardian-post, effect-hit and sprite messages decoded byte
// for byte from frames laid out by hand (packed words with unused bits set, ids at their
// edges), each one handed to its own entry once; frames one byte short refused; lists whose
// count runs past the frame keep what lies inside it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/multi_hit_messages.h"
#include "engine/core/byte_order.h"
#include "testkit/multi_hit_writers.h"
#include "testkit/net_frames.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;

// One little-endian value to place at a byte offset counted from the start of the frame, header
// included. The writing loop takes widths up to 8, and the guardian post uses a width of 6 to fill
// the gap at 26.
struct Put {
    int at;
    int width;  // 1, 2, 4 or 8 bytes
    uint64_t value;
};

// Starts from the frame that makeFrame gives for the opcode and length, then applies the puts in
// order, so a later put overwrites an earlier one where they overlap. The index is not checked
// here, so at + width must stay within length.
Frame frameOf(uint16_t opcode, uint16_t length, std::initializer_list<Put> puts) {
    Frame f = testkit::makeFrame(opcode, length);
    for (const Put& p : puts) {
        // Lowest byte first: 4660 is 0x1234, so with width 2 it puts 0x34 at the offset and 0x12
        // after it. Bits of the value above the width are dropped.
        for (int i = 0; i < p.width; ++i) f[p.at + i] = static_cast<uint8_t>(p.value >> (8 * i));
    }
    return f;
}

using testkit::cutFrame;

// Names of the entries called since the last clear, in call order. The recorders capture nothing
// and reach it as a file-level variable, so each check has to clear it before it delivers a frame.
std::vector<std::string> s_calls;

// Puts a recorder in each of the ten entries used here, not just in the one a test expects. A
// message sent to the wrong entry then shows up under the wrong name, and one sent to two entries
// shows up twice.
void recordEveryEntry() {
    CombatServices& s = s_combatServices;
    s.multiHit = [](const MultiHitRecord&) { s_calls.push_back("multiHit"); };
    s.queuedAttack = [](const QueuedAttackRecord&) { s_calls.push_back("queuedAttack"); };
    s.guardianPost = [](const GuardianPostRecord&) { s_calls.push_back("guardianPost"); };
    s.linkedHit = [](const LinkedHitRecord&) { s_calls.push_back("linkedHit"); };
    s.amountEffect = [](const AmountEffectRecord&) { s_calls.push_back("amountEffect"); };
    s.effectHit = [](const EffectHitRecord&) { s_calls.push_back("effectHit"); };
    s.pairEffect = [](const PairEffectRecord&) { s_calls.push_back("pairEffect"); };
    s.drainTo = [](const DrainToRecord&) { s_calls.push_back("drainTo"); };
    s.skillSprites = [](const SkillSpritesRecord&) { s_calls.push_back("skillSprites"); };
    s.castSprites = [](const CastSpritesRecord&) { s_calls.push_back("castSprites"); };
}

// The block at 8 as 0x112f, 0x11ad and 0x1188 carry it. +8: caster 1443, target 695, value
// 37, kind-1 9. +12: level 101, hits 27, kind-3 6, kind-4 11, bit 20 (unused), skill 1777.
// +44: kind-7 5, kind-8 12, kind-6 7, bit 12 (unused), all-hits, kind-5 10, bits 18-31 unused.
Frame blockAt8(uint16_t opcode) {
    // The remaining puts are whole fields: the caster's position at 16 and 18, total A at 24 (-5
    // in two's complement), total B at 32 and the two floors at 40 and 42. The word at 20 is
    // filled with ones and no check expects it back. In the word at 8 the caster is bits 0-10
    // (0x5a3 is 1443), the target bits 11-21 (0x2b7 is 695) and the value bits 22-27.
    return frameOf(opcode, 48,
                   {{8, 4, 0x9955bda3}, {12, 4, 0xde3b6de5}, {16, 2, 4660}, {18, 2, 22136}, {20, 4, 0xffffffff},
                    {24, 8, 0xfffffffffffffffb}, {32, 8, 0x0102030405060708}, {40, 2, 0xbeef}, {42, 2, 0x1234},
                    {44, 4, 0xfffeb7c5}});
}

// Shared by the block at 8 and the shifted block, whose frames carry the same counts at different
// offsets. In the numbering of the frame comments, kind-1 is misses, kind-3 criticals, kind-4
// heavies and kind-5 triples.
void expectCounts(const MultiHitCounts& c) {
    EXPECT_EQ(c.hits, 27);
    EXPECT_EQ(c.misses, 9);
    EXPECT_EQ(c.criticals, 6);
    EXPECT_EQ(c.heavies, 11);
    // These four bits straddle the halves of the word at 44: bits 14-17 of 0xfffeb7c5 are 1010,
    // which is 10. Reading only the low 16 bits would give 2.
    EXPECT_EQ(c.triples, 10);
    EXPECT_EQ(c.kind6, 7);
    EXPECT_EQ(c.kind7, 5);
    EXPECT_EQ(c.kind8, 12);
    EXPECT_EQ(c.allHits, 1);
    // The totals are signed 64-bit values, while the floors below are unsigned 16-bit ones: 0xbeef
    // has its top bit set and must not turn negative.
    EXPECT_EQ(c.totalA, -5);
    EXPECT_EQ(c.totalB, 0x0102030405060708);
    EXPECT_EQ(c.floorA, 0xbeef);
    EXPECT_EQ(c.floorB, 0x1234);
}

// The opcode is passed in because three opcodes share this layout and the record has to say which
// one arrived. The decoder gets only a pointer, so the frame itself is its one source for the
// length.
void expectBlock(const uint8_t* frame, uint16_t opcode) {
    MultiHitRecord r;
    // A failed ASSERT leaves this function only. The caller's loop goes on to the delivery checks
    // and to the next case.
    ASSERT_TRUE(decodeMultiHit(frame, r));
    EXPECT_EQ(r.opcode, opcode);
    EXPECT_EQ(r.caster, 1443);
    EXPECT_EQ(r.target, 695);
    EXPECT_EQ(r.value, 37);
    EXPECT_EQ(r.level, 101);
    EXPECT_EQ(r.skillId, 1777);
    EXPECT_EQ(r.casterX, 4660);
    EXPECT_EQ(r.casterY, 22136);
    expectCounts(r.counts);
}

// One message with its frame, the entry it must reach and its field checks. For messages of fixed
// size the minimum equals the frame's length; for those ending in a list it covers the head alone,
// so it is smaller than the frame.
struct Case {
    const char* name;
    Frame frame;
    uint32_t minimum;  // a frame one byte shorter is refused
    const char* entry;
    std::function<void(const uint8_t*)> check;
};

// Builds the table anew on each call. Most frames set unused bits and put values at the edges of
// their fields, so a missing mask, a wrong shift or a lost sign changes a checked number.
std::vector<Case> cases() {
    std::vector<Case> out;
    // The check captures op by value because it runs after this loop has ended, when the loop
    // variable is gone.
    for (uint16_t op : {0x112f, 0x11ad, 0x1188})
        out.push_back({"multi-hit block at 8", blockAt8(op), 48, "multiHit", [op](const uint8_t* f) { expectBlock(f, op); }});

    // The shifted block: +32 caster 1443, target 695, bits 22-27 (not a field here), kind-1 9.
    out.push_back({"shifted multi-hit block",
                   frameOf(0x11ae, 48,
                           {{6, 2, 4660}, {8, 2, 22136}, {10, 2, 0xabcd}, {12, 4, 0xffffffff},
                            {16, 8, 0xfffffffffffffffb}, {24, 8, 0x0102030405060708}, {32, 4, 0x9a95bda3},
                            {36, 4, 0xde3b6de5}, {40, 2, 0xbeef}, {42, 2, 0x1234}, {44, 4, 0xfffeb7c5}}),
                   48, "multiHit", [](const uint8_t* f) {
                       // The same counts as in the block at 8, but the caster's position comes
                       // first, at 6 and 8, and the two packed words move to 32 and 36.
                       MultiHitRecord r;
                       ASSERT_TRUE(decodeMultiHit(f, r));
                       EXPECT_EQ(r.caster, 1443);
                       EXPECT_EQ(r.target, 695);
                       // The value is the whole word at 10 in this layout. Bits 22-27 of the word
                       // at 32 hold 42, so a decoder that kept the other layout's rule would give
                       // 42 here.
                       EXPECT_EQ(r.value, 0xabcd);
                       EXPECT_EQ(r.level, 101);
                       EXPECT_EQ(r.skillId, 1777);
                       EXPECT_EQ(r.casterX, 4660);
                       EXPECT_EQ(r.casterY, 22136);
                       expectCounts(r.counts);
                   }});

    // +8: hits 29, kind-1 17, kind-3 3, kind-4 21, kind-7 30, kind-8 13, bits 29 and 31
    // (unused), all-hits. +12: attacker 2046, kind-6 19, delay 27, hit actor 1029. +16: kind-5
    // 22 with bits 5-15 unused.
    out.push_back({"queued attack",
                   frameOf(0x1271, 46,
                           {{8, 4, 0xfbea8e3d}, {12, 4, 0x80bb9ffe}, {16, 2, 0xfff6}, {18, 4, 0xffffffff},
                            {24, 8, 0x7fffffffffffffff}, {32, 8, 0x8000000000000000}, {40, 2, 1}, {42, 2, 0xffff},
                            {44, 2, 0xcafe}}),
                   46, "queuedAttack", [](const uint8_t* f) {
                       // The counts are packed differently from the multi-hit block: five bits
                       // each for hits and kinds 1, 3, 4, 5, 6 and 7, four bits for kind-8. Kind-6
                       // shares its word with the two actors and the delay.
                       QueuedAttackRecord r;
                       ASSERT_TRUE(decodeQueuedAttack(f, r));
                       const MultiHitCounts& c = r.counts;
                       EXPECT_EQ(c.hits, 29);
                       EXPECT_EQ(c.misses, 17);
                       EXPECT_EQ(c.criticals, 3);
                       // The field crosses a 16-bit boundary: bits 15-19 of 0xfbea8e3d are 10101,
                       // which is 21.
                       EXPECT_EQ(c.heavies, 21);
                       EXPECT_EQ(c.kind7, 30);
                       EXPECT_EQ(c.kind8, 13);
                       // Bit 30 alone is the flag. Its neighbours 29 and 31 are set as well, so a
                       // wider mask would give more than 1.
                       EXPECT_EQ(c.allHits, 1);
                       EXPECT_EQ(r.attacker, 2046);
                       EXPECT_EQ(c.kind6, 19);
                       EXPECT_EQ(r.delay, 27);
                       // The top 11 bits of the word at 12: 0x80bb9ffe >> 21 is 0x405, or 1029.
                       EXPECT_EQ(r.hitActor, 1029);
                       EXPECT_EQ(c.triples, 22);
                       // The two totals sit at opposite ends of the signed 64-bit range, which
                       // shows that neither is narrowed or clamped on the way.
                       EXPECT_EQ(c.totalA, INT64_MAX);
                       EXPECT_EQ(c.totalB, INT64_MIN);
                       EXPECT_EQ(c.floorA, 1);
                       EXPECT_EQ(c.floorB, 0xffff);
                       EXPECT_EQ(r.value, 0xcafe);
                   }});

    // +8: owner 0x123 with the no-owner bit, skill 0xabc, level 0xde. Five entries announced,
    // two in the frame; the unused bytes of each entry are set.
    out.push_back({"guardian post",
                   frameOf(0x1201, 24 + 64,
                           {{8, 4, 0xdeabc923}, {12, 2, 77}, {14, 2, 1300}, {16, 2, 660}, {18, 2, 3}, {20, 2, 5},
                            {22, 2, 0xfff9},  // hero MP -7
                            {24, 2, 17}, {26, 6, 0xffffffffffff}, {32, 8, 0xffffffffffffffff},
                            {40, 8, 0x10000000000}, {48, 4, 0x80000001}, {52, 4, 0xffffffff},
                            {56, 2, 2047}, {64, 8, 3}, {72, 8, 4}, {80, 4, 0x8000}}),
                   24, "guardianPost", [](const uint8_t* f) {
                       // The head is 24 bytes and each entry 32, so the entries start at 24 and
                       // 56. Within an entry the target is at +0, the two amounts at +8 and +16
                       // and the flags at +24.
                       static GuardianPostRecord r;
                       ASSERT_TRUE(decodeGuardianPost(f, r));
                       // The owner is the low 11 bits of 0xdeabc923. Bit 11, the no-owner flag, is
                       // set too, and a 12-bit mask would give 0x923.
                       EXPECT_EQ(r.owner, 0x123);
                       EXPECT_EQ(r.noOwner, 1);
                       EXPECT_EQ(r.skillId, 0xabc);
                       EXPECT_EQ(r.level, 0xde);
                       EXPECT_EQ(r.key, 77);
                       EXPECT_EQ(r.x, 1300);
                       EXPECT_EQ(r.y, 660);
                       EXPECT_EQ(r.kind, 3);
                       EXPECT_EQ(r.announced, 5);
                       // Only whole entries inside the frame are counted: (88 - 24) / 32 is 2,
                       // although 5 are announced. Loops over the entries have to use count, not
                       // announced.
                       EXPECT_EQ(r.count, 2);
                       EXPECT_EQ(r.heroMp, -7);
                       EXPECT_EQ(r.entries[0].target, 17);
                       EXPECT_EQ(r.entries[0].first, -1);
                       EXPECT_EQ(r.entries[0].second, int64_t{1} << 40);
                       EXPECT_EQ(r.entries[0].flags, 0x80000001u);
                       // Stays 0 although the gaps in the entry at 26 and 52 are filled with ones,
                       // so it does not come from those bytes.
                       EXPECT_EQ(r.entries[0].extra, 0u);
                       EXPECT_EQ(r.entries[1].target, 2047);
                       EXPECT_EQ(r.entries[1].first, 3);
                       EXPECT_EQ(r.entries[1].second, 4);
                       EXPECT_EQ(r.entries[1].flags, 0x8000u);
                   }});

    // +10: skill 0xfff, mode 3 and bits 14-15 (unused).
    out.push_back({"hit on a linked skill",
                   frameOf(0x116d, 36,
                           {{6, 2, 9}, {8, 2, 2047}, {10, 2, 0xffff}, {12, 4, 0xffffffff}, {16, 8, 250},
                            {24, 8, 0xfffffffffffffffe}, {32, 4, 0x4001}}),
                   36, "linkedHit", [](const uint8_t* f) {
                       // One entry in the guardian post's entry layout, here starting at 8: target
                       // at 8, amounts at 16 and 24, flags at 32. The caster and the packed skill
                       // and mode use bytes the other frame leaves to the head and the gap.
                       LinkedHitRecord r;
                       ASSERT_TRUE(decodeLinkedHit(f, r));
                       EXPECT_EQ(r.caster, 9);
                       EXPECT_EQ(r.entry.target, 2047);
                       EXPECT_EQ(r.skillId, 0xfff);
                       // Bits 12-13 of the word at 10. With all 16 bits set, a plain shift by 12
                       // would give 15 instead of 3.
                       EXPECT_EQ(r.mode, 3);
                       EXPECT_EQ(r.entry.first, 250);
                       EXPECT_EQ(r.entry.second, -2);
                       EXPECT_EQ(r.entry.flags, 0x4001u);
                   }});

    // Actor 2048 is one more than 11 bits can hold, so the id has to be read wider than the packed
    // actor fields of the hit messages.
    out.push_back({"effect amounts",
                   frameOf(0x11b5, 32,
                           {{6, 2, 2048}, {8, 4, 0xffffffff}, {12, 2, 4095}, {14, 2, 0x8001},
                            {16, 8, 0x7fffffffffffffff}, {24, 8, 0xffffffffffffff00}}),
                   32, "amountEffect", [](const uint8_t* f) {
                       AmountEffectRecord r;
                       ASSERT_TRUE(decodeAmountEffect(f, r));
                       EXPECT_EQ(r.actor, 2048);
                       EXPECT_EQ(r.skillId, 4095);
                       // An unsigned word: read as signed it would be -32767.
                       EXPECT_EQ(r.value, 0x8001);
                       EXPECT_EQ(r.first, INT64_MAX);
                       EXPECT_EQ(r.second, -256);
                   }});

    // The wide form: 8-byte amounts at 16 and 24 and the value at 44. The filler at 12, 32 and 40
    // is all ones and no field may pick it up.
    out.push_back({"hit for a running effect, 64-bit",
                   frameOf(0x126d, 48,
                           {{6, 2, 300}, {8, 2, 6}, {10, 2, 5}, {12, 4, 0xffffffff}, {16, 8, 0x100000000},
                            {24, 8, 0xffffffffffffffff}, {32, 8, 0xffffffffffffffff}, {40, 4, 0xffffffff},
                            {44, 4, 0x89abcdef}}),
                   48, "effectHit", [](const uint8_t* f) {
                       EffectHitRecord r;
                       ASSERT_TRUE(decodeEffectHit(f, r));
                       EXPECT_EQ(r.opcode, 0x126d);
                       EXPECT_EQ(r.skillId, 300);
                       EXPECT_EQ(r.owner, 6);
                       EXPECT_EQ(r.target, 5);
                       // Only bit 32 is set, so an amount cut to 32 bits would come out as 0.
                       EXPECT_EQ(r.first, int64_t{1} << 32);
                       EXPECT_EQ(r.second, -1);
                       EXPECT_EQ(r.value, 0x89abcdefu);
                   }});

    // The narrow form fills the same record and goes to the same entry; the opcode kept in the
    // record tells the two apart. Its amounts are 4 bytes each at 12 and 16, and the value follows
    // at 20.
    out.push_back({"hit for a running effect, 32-bit",
                   frameOf(0x129a, 24,
                           {{6, 2, 300}, {8, 2, 2048}, {10, 2, 0xffff}, {12, 4, 0xfffffffd}, {16, 4, 0x7fffffff},
                            {20, 4, 0x89abcdef}}),
                   24, "effectHit", [](const uint8_t* f) {
                       EffectHitRecord r;
                       ASSERT_TRUE(decodeEffectHit(f, r));
                       EXPECT_EQ(r.opcode, 0x129a);
                       EXPECT_EQ(r.owner, 2048);
                       EXPECT_EQ(r.target, 0xffff);
                       // Sign-extended into the 64-bit field: 0xfffffffd must become -3, not
                       // 4294967293.
                       EXPECT_EQ(r.first, -3);
                       EXPECT_EQ(r.second, INT32_MAX);
                       EXPECT_EQ(r.value, 0x89abcdefu);
                   }});

    // The amount spans the two words at 16 and 20.
    out.push_back({"effect between two actors",
                   frameOf(0x116e, 32,
                           {{6, 2, 301}, {8, 2, 1}, {10, 2, 5}, {12, 4, 0xffffffff}, {16, 4, 2}, {20, 4, 1},
                            {24, 2, 7}, {26, 2, 12}, {28, 2, 150}, {30, 2, 0xff9c}}),
                   32, "pairEffect", [](const uint8_t* f) {
                       // Seven 16-bit fields surround one 64-bit amount; the word at 12 is filled
                       // with ones and belongs to none of them.
                       PairEffectRecord r;
                       ASSERT_TRUE(decodePairEffect(f, r));
                       EXPECT_EQ(r.skillId, 301);
                       EXPECT_EQ(r.caster, 1);
                       EXPECT_EQ(r.target, 5);
                       // The low half comes first: 2 at 16 and 1 at 20 give 4294967298. Swapped
                       // halves would give 2 * 2^32 + 1.
                       EXPECT_EQ(r.amount, (int64_t{1} << 32) + 2);
                       EXPECT_EQ(r.count, 7);
                       EXPECT_EQ(r.step, 12);
                       EXPECT_EQ(r.percent, 150);
                       // Signed, as in the guardian post: 0xff9c is 65436 unsigned and -100
                       // signed.
                       EXPECT_EQ(r.heroMp, -100);
                   }});

    // The last field is the single byte at 22, which makes the length odd. A minimum rounded down
    // to 22 would accept a frame without it.
    out.push_back({"HP loss toward an actor",
                   frameOf(0x1165, 23,
                           {{6, 2, 0xffff}, {8, 8, 0x123456789}, {16, 2, 5}, {18, 2, 0xfffe}, {20, 2, 6}, {22, 1, 1}}),
                   23, "drainTo", [](const uint8_t* f) {
                       DrainToRecord r;
                       ASSERT_TRUE(decodeDrainTo(f, r));
                       // Needs more than 32 bits; cut to 32 it would be 0x23456789.
                       EXPECT_EQ(r.amount, 0x123456789);
                       EXPECT_EQ(r.loser, 5);
                       EXPECT_EQ(r.second, -2);
                       EXPECT_EQ(r.receiver, 6);
                       EXPECT_EQ(r.big, 1);
                   }});

    // +8: count 3, skill 0xfff, caster 2048, bits 30-31 (unused).
    out.push_back({"skill sprites on many actors",
                   frameOf(0x1272, 20,
                           {{8, 4, 0xe003ffc3}, {12, 2, 0x0021}, {14, 2, 0x1005}, {16, 2, 0xe006}, {18, 2, 0x0fff}}),
                   14, "skillSprites", [](const uint8_t* f) {
                       // The word at 8 packs a 6-bit count, a 12-bit skill and a 12-bit caster
                       // from bit 18. The ids start at 14, two bytes each, so three of them end
                       // exactly at 20.
                       static SkillSpritesRecord r;
                       ASSERT_TRUE(decodeSkillSprites(f, r));
                       EXPECT_EQ(r.announced, 3);
                       EXPECT_EQ(r.count, 3);
                       EXPECT_EQ(r.skillId, 0xfff);
                       EXPECT_EQ(r.caster, 2048);
                       EXPECT_EQ(r.heroMp, 33);
                       // Ids are kept as whole words: the upper bits of 0x1005 and 0xe006 must
                       // still be there, and masking them down to an actor number is not the
                       // decoder's work.
                       EXPECT_EQ(r.targets[0], 0x1005);
                       EXPECT_EQ(r.targets[1], 0xe006);
                       EXPECT_EQ(r.targets[2], 0x0fff);
                   }});

    // +8: count 2, selector 7; three ids in the frame, the third not counted.
    out.push_back({"skill sprites with cast sprite",
                   frameOf(0x118c, 20,
                           {{6, 2, 302}, {8, 2, 0x1c02}, {10, 2, 6}, {12, 2, 0xffff}, {14, 2, 5}, {16, 2, 4000},
                            {18, 2, 1}}),
                   14, "castSprites", [](const uint8_t* f) {
                       // The word at 8 holds the count in its low 10 bits and the selector above
                       // them: 0x1c02 gives 2 and 7.
                       static CastSpritesRecord r;
                       ASSERT_TRUE(decodeCastSprites(f, r));
                       EXPECT_EQ(r.skillId, 302);
                       EXPECT_EQ(r.announced, 2);
                       // Here the announced number is the smaller limit. Bytes 14 to 19 have room
                       // for three ids, but only two are taken.
                       EXPECT_EQ(r.count, 2);
                       EXPECT_EQ(r.selector, 7);
                       EXPECT_EQ(r.caster, 6);
                       EXPECT_EQ(r.targets[0], 5);
                       EXPECT_EQ(r.targets[1], 4000);
                   }});
    return out;
}

// The entries are global, so each test starts and ends with a reset. The recorders go in after the
// first reset, which would otherwise undo them.
class MultiHitMessages : public ::testing::Test {
protected:
    void SetUp() override {
        resetCombatServices();
        registerPacketHandlers();
        recordEveryEntry();
        s_calls.clear();
    }
    // Takes the recorders out again so that tests elsewhere in the program do not write to this
    // file's list.
    void TearDown() override { resetCombatServices(); }
};

// Checks each frame twice: decoded directly, which tests the fields, and delivered as a packet,
// which tests the route to the entry.
TEST_F(MultiHitMessages, EachFrameDecodesFieldByFieldAndGoesToItsEntryOnce) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        c.check(c.frame.data());
        s_calls.clear();
        deliverFrame(c.frame);
        // Comparing the whole list checks the name and the number of calls together: no call or a
        // second one fails as much as a wrong name.
        EXPECT_EQ(s_calls, std::vector<std::string>{c.entry});

        // One byte short of the fixed part: refused, nothing handed on.
        s_calls.clear();
        // For a fixed message of 48 bytes this leaves 47. For the sprite lists it leaves 13, which
        // cuts the head rather than the ids, since a shortened list alone is not refused.
        const Frame shortFrame = cutFrame(c.frame, c.minimum - 1);
        deliverFrame(shortFrame);
        EXPECT_TRUE(s_calls.empty());
    }
}

TEST_F(MultiHitMessages, ListsKeepOnlyTheEntriesWhollyInsideTheFrame) {
    // A guardian post that announces 0xffff entries in a frame holding one and a half.
    testkit::GuardianPostHead head;
    // The full frame is 24 + 2 * 32 = 88 bytes and is cut to 87, so the second entry lacks only
    // its last byte. It must still be dropped whole: (87 - 24) / 32 is 1.
    Frame f = cutFrame(testkit::makeGuardianPost(head, {{5, 1, 2, 1, 0}, {6, 3, 4, 1, 0}}, 0xffff), 24 + 32 + 31);
    static GuardianPostRecord post;
    ASSERT_TRUE(decodeGuardianPost(f.data(), post));
    EXPECT_EQ(post.announced, 0xffff);
    EXPECT_EQ(post.count, 1);
    EXPECT_EQ(post.entries[0].target, 5);

    // Sprite lists announcing their largest counts over two ids, one cut in half.
    f = cutFrame(testkit::makeSkillSprites(2048, 300, 0, {5, 6}, 63), 14 + 3);
    // Three bytes are left after the 14-byte head: one whole id and half of the next. 63 is the
    // most the 6-bit count can announce.
    static SkillSpritesRecord sprites;
    ASSERT_TRUE(decodeSkillSprites(f.data(), sprites));
    EXPECT_EQ(sprites.announced, 63);
    EXPECT_EQ(sprites.count, 1);
    // This frame is not cut. Its count is the 10-bit maximum, 1023, and both ids are whole, so
    // both are kept.
    f = testkit::makeCastSprites(300, 1, 6, {5, 6}, 1023);
    static CastSpritesRecord cast;
    ASSERT_TRUE(decodeCastSprites(f.data(), cast));
    EXPECT_EQ(cast.announced, 1023);
    EXPECT_EQ(cast.count, 2);
}

TEST_F(MultiHitMessages, TheWritersLayOutWhatTheDecodersRead) {
    // Only the number of calls is checked here, since the samples come without the names of their
    // entries. The opcode at offset 2 goes into the trace to tell which sample failed.
    for (const Frame& f : testkit::sampleMultiHitMessages()) {
        SCOPED_TRACE(readU16LE(f.data() + 2));
        s_calls.clear();
        deliverFrame(f);
        EXPECT_EQ(s_calls.size(), 1u);
    }
    MultiHitRecord m;
    // The shifted opcode is chosen because its value is a full word; 0xffff would not fit the six
    // bits of the block at 8. Level 127 and skill 2047 fill their 7 and 11 bits.
    m.opcode = 0x11ae, m.caster = 2047, m.target = 1, m.value = 0xffff, m.level = 127, m.skillId = 2047;
    // The counts are given in the struct's member order, each at the top of its field: 31 for the
    // five-bit hits, 15 for the four-bit kinds, 1 for the flag.
    m.counts = {31, 15, 15, 15, 15, 15, 15, 15, 1, -7, 9, 3, 4};
    MultiHitRecord back;
    // The frame is a temporary that lives until the end of this full expression, so its pointer is
    // good for this call but must not be kept.
    ASSERT_TRUE(decodeMultiHit(testkit::makeMultiHit(m).data(), back));
    EXPECT_EQ(back, m);
    QueuedAttackRecord q;
    q.attacker = 2047, q.hitActor = 2046, q.delay = 31, q.value = 9;
    // Seven counts are five bits wide here and only the eighth, kind-8, is four. A writer using
    // the other message's widths would lose the top bit of 31.
    q.counts = {31, 31, 31, 31, 31, 31, 31, 15, 1, 5, -5, 1, 2};
    QueuedAttackRecord qBack;
    ASSERT_TRUE(decodeQueuedAttack(testkit::makeQueuedAttack(q).data(), qBack));
    EXPECT_EQ(qBack, q);
}

}  // namespace
