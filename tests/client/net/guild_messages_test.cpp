// The guild messages as the client reads them: each field from its own offset of hand-laid
// bytes, every layout's shortest frame accepted and one byte less refused, lists cut to the
// frame and to their tables, texts terminated; and each record reaches its service entry.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/net/agent.h"
#include "client/net/messages/guild_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "testkit/guild_message_writers.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;

// A frame of `length` bytes whose body bytes count up from 0x40, so a field read from the
// wrong offset shows.
Frame counting(uint16_t opcode, uint16_t length) {
    // Byte 8 holds 0x48, and a little-endian word there reads 0x4948. The pattern wraps after 256
    // bytes, so offsets exactly 256 apart hold the same value. The header is left as makeFrame
    // wrote it.
    Frame f = testkit::makeFrame(opcode, length);
    for (uint32_t i = 6; i < length; ++i) f[i] = static_cast<uint8_t>(0x40 + i);
    return f;
}

void put16(Frame& f, uint32_t at, uint16_t v) { writeU16LE(f.data() + at, v); }
// The terminator is copied too, and the bytes after it keep the counting pattern, so a decoder
// that runs past the end of the text shows up. Neither helper checks that the write fits the
// frame.
void putText(Frame& f, uint32_t at, const char* text) { std::memcpy(f.data() + at, text, std::strlen(text) + 1); }

class GuildMessages : public ::testing::Test {
protected:
    // The service entries are global, so they are reset before and after each test; otherwise
    // lambdas installed by one test would still be called in the next.
    void SetUp() override {
        resetTextLogs();
        resetGuildServices();
    }
    void TearDown() override { resetGuildServices(); }
};

TEST_F(GuildMessages, RecordAndMembershipFieldsComeFromTheirOffsets) {
    {
        // Seventy-five bytes leave five level bytes, at offsets 70 to 74.
        Frame f = counting(0x1246, 75);
        put16(f, 6, 321);
        // The flag bytes are cleared first, because the counting pattern would otherwise set flags
        // that the sums below expect to be 0.
        std::memset(f.data() + 8, 0, 6);
        f[8] = 0x1f;   // flags 0-4
        // Each of the six bytes carries five flags in its low bits. Byte 13 is the sixth, so its
        // bit 4 is flag 5 * 5 + 4 = 29.
        f[13] = 0x10;  // flag 29
        put16(f, 14, 5);
        // The mark number is in bits 3-10 (200 << 3 = 0x640) and the mark flag in bit 11, giving
        // 0x0e45 in all. The low three bits are set so that a wrong shift or mask changes the
        // number.
        put16(f, 16, 0x0800 | (200 << 3) | 5);
        putText(f, 36, "Lanterns");
        GuildHeaderRecord r;
        ASSERT_TRUE(decodeGuildHeader(f.data(), r));
        EXPECT_EQ(r.guildId, 321);
        EXPECT_EQ(r.skillFlags[0] + r.skillFlags[4] + r.skillFlags[29], 3);
        EXPECT_EQ(r.skillFlags[5] + r.skillFlags[28], 0);
        EXPECT_EQ(r.guildLevel, 5);
        EXPECT_EQ(r.markNumber, 200);
        EXPECT_EQ(r.markFlag, 1);
        // The sixteen mark bytes run from 20 to 35, right up to the name at 36, so checking the
        // first and the last pins both ends.
        EXPECT_EQ(r.mark[0], 0x40 + 20);
        EXPECT_EQ(r.mark[15], 0x40 + 35);
        EXPECT_STREQ(r.name, "Lanterns");
        EXPECT_EQ(r.levelCount, 5);
        EXPECT_EQ(r.levels[0], 0x40 + 70);
        EXPECT_EQ(r.levels[4], 0x40 + 74);
    }
    {
        Frame f = counting(0x1203, 35);
        putText(f, 8, "Bea");
        put16(f, 26, 0xfff6);            // rank in bits 0-3 only
        // The level takes the low fourteen bits, all set here, and the flag is bit 14; a mask one
        // bit too wide would read 0x7fff.
        put16(f, 28, 0x4000 | 0x3fff);   // flag and level
        put16(f, 30, 0xf309);            // job 9, category 3, bits 12-15 not a field
        f[32] = 7, f[33] = 8, f[34] = 9;
        GuildMemberUpdateRecord r;
        ASSERT_TRUE(decodeGuildMemberUpdate(f.data(), r));
        EXPECT_STREQ(r.name, "Bea");
        EXPECT_EQ(r.rank, 6);
        EXPECT_EQ(r.level, 0x3fff);
        EXPECT_EQ(r.serverFlag, 1);
        EXPECT_EQ(r.job, 9);
        EXPECT_EQ(r.category, 3);
        // Weighting the counters by 100, 10 and 1 checks all three at once, and swapped ones would
        // give another number than 789.
        EXPECT_EQ(r.counters[0] * 100 + r.counters[1] * 10 + r.counters[2], 789);
    }
    {
        Frame f = counting(0x1224, 28);
        put16(f, 6, 3999);
        // This word is packed differently from the one in 0x1246: flag in bit 0, mark number in
        // bits 1-8, guild level from bit 9. Here it is 0xa00 + 0x156 + 1 = 0x0b57.
        put16(f, 8, (5 << 9) | (0xab << 1) | 1);
        GuildMarkRecord r;
        ASSERT_TRUE(decodeGuildMark(f.data(), r));
        EXPECT_EQ(r.guildId, 3999);
        EXPECT_EQ(r.markFlag, 1);
        EXPECT_EQ(r.markNumber, 0xab);
        EXPECT_EQ(r.guildLevel, 5);
        EXPECT_EQ(r.mark[0], 0x40 + 12);
    }
    {
        Frame f = counting(0x11f1, 66);
        putText(f, 8, "Lanterns");
        GuildOutcomeRecord r;
        ASSERT_TRUE(decodeGuildOutcome(f.data(), r));
        EXPECT_STREQ(r.text, "Lanterns");
        // From here the expected values are read out of the frame itself; the counting pattern
        // makes neighbouring offsets differ. The id is a word at 44 and the value starts at 48, so
        // bytes 46 and 47 belong to neither.
        EXPECT_EQ(r.guildId, readU16LE(f.data() + 44));
        EXPECT_EQ(r.value, readU32LE(f.data() + 48));
        EXPECT_EQ(r.values[0], readU16LE(f.data() + 52));
        EXPECT_EQ(r.values[4], readU16LE(f.data() + 60));
        EXPECT_EQ(r.outcome, readU16LE(f.data() + 62));
        EXPECT_EQ(r.extra, readU16LE(f.data() + 64));
    }
    {
        Frame f = counting(0x11d7, 20);
        GuildGradeRecord r;
        ASSERT_TRUE(decodeGuildGrade(f.data(), r));
        EXPECT_EQ(r.markNumber, readU16LE(f.data() + 8));
        EXPECT_EQ(r.points, readU16LE(f.data() + 16));
        EXPECT_EQ(r.rate, readU16LE(f.data() + 18));
        Frame s = counting(0x11ea, 14);
        GuildSkillChangeRecord k;
        ASSERT_TRUE(decodeGuildSkillChange(s.data(), k));
        EXPECT_EQ(k.skill, readU16LE(s.data() + 8));
        // The level is the single byte at 10, while the points start at 12, so byte 11 must not
        // leak into either.
        EXPECT_EQ(k.level, s[10]);
        EXPECT_EQ(k.points, readU16LE(s.data() + 12));
        Frame a = counting(0x11f0, 44);
        putText(a, 8, "War");
        GuildAmountBannerRecord b;
        ASSERT_TRUE(decodeGuildAmountBanner(a.data(), b));
        EXPECT_STREQ(b.text, "War");
        EXPECT_EQ(b.amountA, a[42]);
        EXPECT_EQ(b.amountB, a[43]);
    }
}

TEST_F(GuildMessages, GuildDataCopiesTheWholeRecordOnlyFromA688ByteFrame) {
    const std::vector<uint8_t> body = testkit::makeGuildRecordBody(12, "Lanterns", "Aldo", 3, 99);
    GuildDataRecord r;
    // A whole frame is 8 bytes of header and guild id followed by the 680-byte record, which makes
    // the 688.
    ASSERT_TRUE(decodeGuildData(testkit::makeGuildData(12, body.data(), true).data(), r));
    EXPECT_EQ(r.whole, 1);
    EXPECT_EQ(r.guildId, 12);
    EXPECT_EQ(0, std::memcmp(r.body, body.data(), 680));

    // The short form carries 528 record bytes and then the four-byte skill word: 8 + 528 + 4 =
    // 540. The same r is reused and still holds the full copy from above, so its tail has to read
    // 0 after this decode as well.
    ASSERT_TRUE(decodeGuildData(testkit::makeGuildData(12, body.data(), false, 0xa1b2c3d4).data(), r));
    EXPECT_EQ(r.whole, 0);
    EXPECT_EQ(r.skillWord, 0xa1b2c3d4u);
    EXPECT_EQ(0, std::memcmp(r.body, body.data(), 528));
    EXPECT_EQ(r.body[528 + 100], 0) << "nothing past 528 is taken from a short frame";

    // No guild: nothing more is read, whatever the length.
    Frame none = testkit::makeFrame(0x11ce, 8);
    // An id of 0xffff means no guild, and it is accepted in 8 bytes although other ids need at
    // least 540.
    put16(none, 6, 0xffff);
    ASSERT_TRUE(decodeGuildData(none.data(), r));
    EXPECT_EQ(r.guildId, 0xffff);
}

TEST_F(GuildMessages, StorageHallTracksAndTimetableFieldsComeFromTheirOffsets) {
    {
        // The fixed part is 64 bytes and one entry is 30, so this frame holds exactly the single
        // entry announced at offset 6.
        Frame f = counting(0x127a, 64 + 30);
        put16(f, 6, 1);
        put16(f, 64 + 28, 150);
        GuildStorageRecord r;
        ASSERT_TRUE(decodeGuildStorage(f.data(), r));
        EXPECT_EQ(r.goldLimits[0], readU32LE(f.data() + 8));
        // Five four-byte gold limits fill 8 to 27, twenty one-byte item limits 28 to 47 and four
        // page sizes 48 to 51. The first and last of each are checked to pin both the start and
        // the element size.
        EXPECT_EQ(r.goldLimits[4], readU32LE(f.data() + 24));
        EXPECT_EQ(r.itemLimits[0], f[28]);
        EXPECT_EQ(r.itemLimits[19], f[47]);
        EXPECT_EQ(r.pageSizes[0], f[48]);
        EXPECT_EQ(r.pageSizes[3], f[51]);
        EXPECT_EQ(r.gold, readU64LE(f.data() + 56));
        ASSERT_EQ(r.count, 1);
        // The entries are not copied: the record points into the frame, so it can be used only as
        // long as the frame's bytes are alive.
        EXPECT_EQ(r.entries, f.data() + 64);
    }
    {
        GuildTracksRecord in;
        // Each track gets its own value and points, so a track read from its neighbour's place or
        // from the wrong group of four shows.
        for (int t = 0; t < 8; ++t) in.tracks[t] = {static_cast<uint16_t>(10 + t), 1000u * (t + 1)};
        Frame f = testkit::makeGuildTracks(in);
        // Tracks 0..3 at 8, 4..7 at 408, eight bytes each: value, pad, points.
        EXPECT_EQ(readU16LE(f.data() + 8 + 8 * 3), 13);
        EXPECT_EQ(readU32LE(f.data() + 408 + 4), 5000u);
        GuildTracksRecord r;
        ASSERT_TRUE(decodeGuildTracks(f.data(), r));
        for (int t = 0; t < 8; ++t) {
            EXPECT_EQ(r.tracks[t].value, 10 + t);
            EXPECT_EQ(r.tracks[t].points, 1000u * (t + 1));
        }
    }
    {
        // Three titles end at 14, followed by ten rows of 74 bytes. A row is two guild ids, the
        // map at 4, one name at 6 and the other at 40.
        Frame f = counting(0x11ed, 14 + 740);
        put16(f, 6, 2);
        put16(f, 8, 11), put16(f, 10, 12), put16(f, 12, 13);
        // The last row, at 14 + 666 = 680, is the one filled in, since an error in the row size
        // grows with the row number.
        put16(f, 14 + 74 * 9, 0xffff);
        put16(f, 14 + 74 * 9 + 4, 44);
        putText(f, 14 + 74 * 9 + 6, "Lanterns");
        putText(f, 14 + 74 * 9 + 40, "Owls");
        GuildTimetableRecord r;
        ASSERT_TRUE(decodeGuildTimetable(f.data(), r));
        EXPECT_EQ(r.block, 2);
        // The weights 100, 10 and 1 turn titles 11, 12 and 13 into 1233; titles in another order
        // would give a different sum.
        EXPECT_EQ(r.titles[0] * 100 + r.titles[1] * 10 + r.titles[2], 1100 + 120 + 13);
        EXPECT_EQ(r.rows[9].guildA, 0xffff);
        EXPECT_EQ(r.rows[9].map, 44);
        EXPECT_STREQ(r.rows[9].nameA, "Lanterns");
        EXPECT_STREQ(r.rows[9].nameB, "Owls");
        EXPECT_EQ(r.rows[0].guildB, readU16LE(f.data() + 16));
    }
    {
        Frame f = counting(0x11ec, 84);
        put16(f, 6, 3);
        put16(f, 8, 7);
        // The entry has the same 74-byte layout as a row of the whole table but starts at 10,
        // after block and row number, so its first name is at 16.
        putText(f, 10 + 6, "Owls");
        GuildTimetableRowRecord r;
        ASSERT_TRUE(decodeGuildTimetableRow(f.data(), r));
        EXPECT_EQ(r.block, 3);
        EXPECT_EQ(r.row, 7);
        EXPECT_EQ(r.entry.guildA, readU16LE(f.data() + 10));
        EXPECT_STREQ(r.entry.nameA, "Owls");
    }
    {
        Frame f = counting(0x11ef, 84);
        GuildHallRecord r;
        ASSERT_TRUE(decodeGuildHall(f.data(), r));
        EXPECT_EQ(0, std::memcmp(r.block, f.data() + 8, 76));
        Frame s = counting(0x127b, 35);
        GuildStorageItemRecord item;
        ASSERT_TRUE(decodeGuildStorageItem(s.data(), item));
        EXPECT_EQ(item.slot, readU16LE(s.data() + 6));
        EXPECT_EQ(0, std::memcmp(item.item.b, s.data() + 8, 27));
        uint32_t amount = 0;
        ASSERT_TRUE(decodeGuildGoldAmount(counting(0x127d, 12).data(), amount));
        // Bytes 8 to 11 hold 48, 49, 4a and 4b in hex, and the lowest one comes first in a
        // little-endian value.
        EXPECT_EQ(amount, 0x4b4a4948u);
    }
}

TEST_F(GuildMessages, EveryLayoutRefusesAFrameOneByteShort) {
    // The need column is the shortest accepted length. The decoders receive only a pointer, so
    // they have to take the length from the frame's header. The lambdas hide the different record
    // types, and decodeGuildWord also takes the word's offset: at 6 it needs 8 bytes, at 8 it
    // needs 10.
    const struct {
        uint16_t opcode;
        uint16_t need;
        std::function<bool(const uint8_t*)> decode;
    } cases[] = {
        {0x11ce, 540, [](const uint8_t* f) { GuildDataRecord r; return decodeGuildData(f, r); }},
        {0x1246, 70, [](const uint8_t* f) { GuildHeaderRecord r; return decodeGuildHeader(f, r); }},
        {0x11d3, 8, [](const uint8_t* f) { GuildJoinedRecord r; return decodeGuildJoined(f, r); }},
        {0x11d4, 8, [](const uint8_t* f) { GuildLeftRecord r; return decodeGuildLeft(f, r); }},
        {0x11d6, 30, [](const uint8_t* f) { GuildInvitationRecord r; return decodeGuildInvitation(f, r); }},
        {0x1202, 8, [](const uint8_t* f) { GuildMemberChunkRecord r; return decodeGuildMemberChunk(f, r); }},
        {0x1203, 35, [](const uint8_t* f) { GuildMemberUpdateRecord r; return decodeGuildMemberUpdate(f, r); }},
        {0x11dd, 29, [](const uint8_t* f) { GuildMemberRemovedRecord r; return decodeGuildMemberRemoved(f, r); }},
        {0x11dc, 8, [](const uint8_t* f) { uint16_t v; return decodeGuildWord(f, 6, v); }},
        {0x11da, 10, [](const uint8_t* f) { uint16_t v; return decodeGuildWord(f, 8, v); }},
        {0x1224, 28, [](const uint8_t* f) { GuildMarkRecord r; return decodeGuildMark(f, r); }},
        {0x11f3, 28, [](const uint8_t* f) { GuildMarkResultRecord r; return decodeGuildMarkResult(f, r); }},
        {0x11db, 8, [](const uint8_t* f) { GuildTextRecord r; return decodeGuildNotice(f, r); }},
        {0x11d7, 20, [](const uint8_t* f) { GuildGradeRecord r; return decodeGuildGrade(f, r); }},
        {0x11ea, 14, [](const uint8_t* f) { GuildSkillChangeRecord r; return decodeGuildSkillChange(f, r); }},
        {0x11d8, 12, [](const uint8_t* f) { GuildMemberResultRecord r; return decodeGuildMemberResult(f, r); }},
        {0x11cd, 8, [](const uint8_t* f) { GuildCodeNameRecord r; return decodeGuildFormResult(f, r); }},
        {0x129c, 10, [](const uint8_t* f) { GuildTextRecord r; return decodeGuildTextBox(f, r); }},
        {0x1210, 8, [](const uint8_t* f) { GuildBannerPairRecord r; return decodeGuildBannerPair(f, r); }},
        {0x11f0, 44, [](const uint8_t* f) { GuildAmountBannerRecord r; return decodeGuildAmountBanner(f, r); }},
        {0x11f1, 66, [](const uint8_t* f) { GuildOutcomeRecord r; return decodeGuildOutcome(f, r); }},
        {0x127a, 64, [](const uint8_t* f) { GuildStorageRecord r; return decodeGuildStorage(f, r); }},
        {0x127b, 35, [](const uint8_t* f) { GuildStorageItemRecord r; return decodeGuildStorageItem(f, r); }},
        {0x127f, 10, [](const uint8_t* f) { GuildSlotPairRecord r; return decodeGuildSlotPair(f, r); }},
        {0x127d, 12, [](const uint8_t* f) { uint32_t v; return decodeGuildGoldAmount(f, v); }},
        {0x11ef, 84, [](const uint8_t* f) { GuildHallRecord r; return decodeGuildHall(f, r); }},
        {0x1281, 440, [](const uint8_t* f) { GuildTracksRecord r; return decodeGuildTracks(f, r); }},
        {0x1279, 8, [](const uint8_t* f) { GuildBlockRecord r; return decodeGuildList(f, r); }},
        {0x11eb, 14, [](const uint8_t* f) { GuildTimetableOpenRecord r; return decodeGuildTimetableOpen(f, r); }},
        {0x11ed, 754, [](const uint8_t* f) { GuildTimetableRecord r; return decodeGuildTimetable(f, r); }},
        {0x11ec, 84, [](const uint8_t* f) { GuildTimetableRowRecord r; return decodeGuildTimetableRow(f, r); }},
    };
    for (const auto& c : cases) {
        // Exactly the frame's bytes, so a read past it is caught by the sanitizer.
        Frame ok = counting(c.opcode, c.need);
        // The counting pattern would leave 0x4746 in the word at 6, which for 0x127a is the entry
        // count. Zero makes both lists empty, so the fixed part alone is a complete frame.
        if (c.opcode == 0x1202 || c.opcode == 0x127a) put16(ok, 6, 0);
        EXPECT_TRUE(c.decode(ok.data())) << std::hex << c.opcode;
        // The header's length and the buffer both shrink by one, so the refusal has to come from
        // the length check before the last field is read.
        Frame shortFrame = counting(c.opcode, static_cast<uint16_t>(c.need - 1));
        EXPECT_FALSE(c.decode(shortFrame.data())) << std::hex << c.opcode;
    }
}

TEST_F(GuildMessages, ListsAreCutToTheFrameAndToTheirTables) {
    GuildMemberChunkRecord members;
    std::vector<GuildMember> three(3, testkit::makeGuildMember("Aldo", 1, 2, 3));
    ASSERT_TRUE(decodeGuildMemberChunk(testkit::makeGuildMemberChunk(true, three, 9).data(), members));
    EXPECT_EQ(members.count, 3) << "nine announced, three in the frame";
    EXPECT_EQ(members.continued, 1);
    // All 250 members are in the frame, so here it is the record's table of 200 that sets the
    // limit.
    std::vector<GuildMember> many(250, testkit::makeGuildMember("Aldo", 1, 2, 3));
    ASSERT_TRUE(decodeGuildMemberChunk(testkit::makeGuildMemberChunk(false, many).data(), members));
    EXPECT_EQ(members.count, 200);
    EXPECT_EQ(members.continued, 0);

    GuildHeaderRecord header;
    header.guildId = 1;
    header.levelCount = 150;
    // Four hundred bytes leave 330 after offset 70, yet only 150 levels may be reported, so the
    // frame's length alone does not decide the count.
    Frame f = testkit::makeGuildHeader(header, 400);
    GuildHeaderRecord r;
    ASSERT_TRUE(decodeGuildHeader(f.data(), r));
    EXPECT_EQ(r.levelCount, 150);

    GuildStorageRecord storage;
    ItemInstance item{};
    item.clear();
    // The frame announces 500 entries but carries two, and the count must follow what is there
    // because entries are later read straight from the frame.
    Frame s = testkit::makeGuildStorage(storage, {{item, 1}, {item, 2}}, 500);
    GuildStorageRecord sr;
    ASSERT_TRUE(decodeGuildStorage(s.data(), sr));
    EXPECT_EQ(sr.count, 2);
}

TEST_F(GuildMessages, TextsStayTerminatedWhenTheirFieldsAreFull) {
    Frame f = testkit::makeFrame(0x11d3, 8 + 34);
    // All 34 bytes of the name field are filled and no terminator is sent, so the last letter has
    // to give way: 33 remain.
    std::memset(f.data() + 8, 'a', 34);
    GuildJoinedRecord joined;
    ASSERT_TRUE(decodeGuildJoined(f.data(), joined));
    EXPECT_EQ(std::string(joined.name), std::string(33, 'a'));

    GuildTextRecord notice;
    // The frame is a temporary that is gone after this statement, so the record needs its own copy
    // of the text, cut here from 400 characters to 255.
    ASSERT_TRUE(decodeGuildNotice(testkit::makeGuildNotice(std::string(400, 'n')).data(), notice));
    EXPECT_EQ(std::strlen(notice.text), 255u);

    // A name cut by the frame's end keeps what the frame holds.
    Frame cut = testkit::makeFrame(0x11d8, 15);
    // The name starts at 12 and the frame ends at 15, so the three letters arrive without a
    // terminator and the decoder has to add it.
    std::memcpy(cut.data() + 12, "Ald", 3);
    GuildMemberResultRecord result;
    ASSERT_TRUE(decodeGuildMemberResult(cut.data(), result));
    EXPECT_STREQ(result.name, "Ald");
    // A double-byte character is never cut in half.
    Frame dbcs = testkit::makeFrame(0x11d4, 10 + 34);
    std::memset(dbcs.data() + 10, 'b', 32);
    // With one place kept for the terminator, 33 of the 34 bytes could stay, but the 33rd is the
    // lead byte 0x82 without its second half. The whole character is dropped and 32 letters
    // remain.
    dbcs[10 + 32] = static_cast<char>(0x82);
    dbcs[10 + 33] = static_cast<char>(0xa0);
    GuildLeftRecord left;
    ASSERT_TRUE(decodeGuildLeft(dbcs.data(), left));
    EXPECT_EQ(std::string(left.name), std::string(32, 'b'));
}

TEST_F(GuildMessages, HandlersHandEachRecordToItsServiceEntry) {
    // deliverFrame asserts that a handler is registered for the opcode, so the handlers must be in
    // place before the first frame.
    registerPacketHandlers();
    // Being static, the list can be used by the lambdas without a capture. It also survives a
    // repeated run of the test, hence the clear.
    static std::vector<std::string> seen;
    seen.clear();
    s_guildServices.joined = [](const GuildJoinedRecord& r) { seen.push_back(std::string("joined ") + r.name); };
    s_guildServices.disbanded = [] { seen.push_back("disbanded"); };
    s_guildServices.rankChanged = [](uint16_t rank) { seen.push_back("rank " + std::to_string(rank)); };
    s_guildServices.goldTaken = [](uint32_t amount) { seen.push_back("taken " + std::to_string(amount)); };
    s_guildServices.timetable = [](const GuildTimetableRecord& r) { seen.push_back("table " + std::to_string(r.block)); };
    s_guildServices.timetableRow = [](const GuildTimetableRowRecord& r) { seen.push_back("row " + std::to_string(r.row)); };
    GuildTimetableRecord table;
    table.block = 4;
    GuildTimetableRowRecord row;
    row.row = 2;
    // Seven frames go in but six lines come out: the last has a registered handler and must reach
    // none of the entries set above. The order of the lines also shows that each handler calls its
    // entry at once.
    for (const Frame& f : {testkit::makeGuildJoined({7, "Owls"}), testkit::makeGuildDisbanded(), testkit::makeGuildRankChanged(4),
                           testkit::makeGuildGoldTaken(99), testkit::makeGuildTimetable(table),
                           testkit::makeGuildTimetableRow(row), testkit::makeGuildIgnored()})
        deliverFrame(f);
    EXPECT_EQ(seen, (std::vector<std::string>{"joined Owls", "disbanded", "rank 4", "taken 99", "table 4", "row 2"}));

    // A frame too short for its layout reaches no entry.
    seen.clear();
    // Seven bytes are one less than 0x11d3 needs. The handler is called directly, and since the
    // joined entry is still installed, an empty list shows that the handler itself held the record
    // back.
    Frame shortJoined = testkit::makeFrame(0x11d3, 7);
    packetHandler(0x11d3)(shortJoined.data());
    EXPECT_TRUE(seen.empty());
}

}  // namespace
