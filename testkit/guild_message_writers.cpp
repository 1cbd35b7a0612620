/*
 * Turns decoded guild records or plain values into whole server frames, and also builds the guild
 * record and member entries that some of those frames carry. A writer gets a frame of the final
 * length from makeFrame, then fills in fields at fixed offsets, the first 6 bytes being left to
 * makeFrame. Lengths follow the entries really passed, while an announced count changes only the
 * count field. The sample function at the end runs the writers with edge values and collects the
 * frames in one list.
 */
#include "testkit/guild_message_writers.h"

#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

// Zero means "use the real count", so a list with entries cannot announce 0 through this helper.
// The guild list writers use a negative value for that instead.
uint16_t listCount(uint16_t announced, size_t count) { return announced ? announced : static_cast<uint16_t>(count); }

// Copies at most `field` bytes and never the terminator. A text as long as the field fills it
// completely, and a shorter one leaves the remaining bytes as makeFrame made them.
void putText(Frame& f, uint32_t at, uint32_t field, const char* text) {
    const size_t n = std::strlen(text);
    std::memcpy(f.data() + at, text, n < field ? n : field);
}

// Starts the many frames that have one 16-bit value at a known offset; callers add their other
// fields to the result. The length must reach at least `at` + 2.
Frame word(uint16_t opcode, uint16_t length, uint32_t at, uint16_t value) {
    Frame f = makeFrame(opcode, length);
    writeU16LE(f.data() + at, value);
    return f;
}

// The names are copied by their own length with no cut. nameA has the 34 bytes from 6 up to 40,
// and a longer one would run into nameB, which is written after it.
void putRow(uint8_t* p, const TimetableRow& row) {
    writeU16LE(p, row.guildA);
    writeU16LE(p + 2, row.guildB);
    writeU16LE(p + 4, row.map);
    std::memcpy(p + 6, row.nameA, std::strlen(row.nameA));
    std::memcpy(p + 40, row.nameB, std::strlen(row.nameB));
}

}  // namespace

// `body` is only a pointer despite its [680], so the caller must supply 680 readable bytes for the
// whole form and 528 for the short one. `skillWord` is used only in the short form; the whole form
// ignores it.
Frame makeGuildData(uint16_t guildId, const uint8_t body[680], bool whole, uint32_t skillWord) {
    Frame f = makeFrame(0x11ce, whole ? kGuildDataFullLength : kGuildDataShortSkillWordAt + 4);
    writeU16LE(f.data() + 6, guildId);
    // The short copy ends at 8 + 528 = 536, exactly where the skill word follows.
    std::memcpy(f.data() + 8, body, whole ? 680 : 528);
    if (!whole) writeU32LE(f.data() + kGuildDataShortSkillWordAt, skillWord);
    return f;
}

std::vector<uint8_t> makeGuildRecordBody(uint16_t guildId, const std::string& name, const std::string& master,
                                         uint16_t level, uint64_t money) {
    // Everything starts at zero, so fields not set below stay zero and the cut texts keep a zero
    // byte after them.
    std::vector<uint8_t> b(kGuildRecordSize, 0);
    writeU16LE(b.data() + kGuildAtId, guildId);
    // Cut at 33 bytes, one less than the 34 that guild names get in the frames below, which leaves
    // room for a terminator.
    std::memcpy(b.data() + kGuildAtName, name.data(), std::min<size_t>(name.size(), 33));
    writeU16LE(b.data() + kGuildAtMarkNumber, 7);
    writeU16LE(b.data() + kGuildAtLevel, level);
    writeU16LE(b.data() + kGuildAtLimit1, 10);
    writeU16LE(b.data() + kGuildAtRate, 250);
    writeU16LE(b.data() + kGuildAtMaps, 1);
    // Only the first map is set; the other entries hold 0xffff rather than zero. The loop starts
    // at 1 so that it does not overwrite the first.
    for (int i = 1; i < kGuildMaps; ++i) writeU16LE(b.data() + kGuildAtMaps + 2 * i, 0xffff);
    // Sixteen different bytes, 0x10 to 0x1f, so a shifted or reordered emblem shows up in a
    // comparison.
    for (int i = 0; i < 16; ++i) b[kGuildAtEmblem + i] = static_cast<uint8_t>(0x10 + i);
    writeU32LE(b.data() + kGuildAtCanLearn, 1);
    std::memcpy(b.data() + kGuildAtNotice, "Meet at the well", 16);
    std::memcpy(b.data() + kGuildAtMaster, master.data(), std::min<size_t>(master.size(), 17));
    writeU64LE(b.data() + kGuildAtMoney, money);
    b[kGuildAtSkillLevel + 100] = 3;
    return b;
}

// The levels follow the name directly, one byte each from 70, and levelCount sets both their
// number and the frame length. `announced` replaces only the count at 14.
Frame makeGuildHeader(const GuildHeaderRecord& r, uint16_t announced) {
    Frame f = makeFrame(0x1246, static_cast<uint16_t>(70 + r.levelCount));
    writeU16LE(f.data() + 6, r.guildId);
    // Flags are packed five to a byte, leaving the top three bits of each byte unused. Flag 7
    // becomes bit 2 of byte 9, and the last one, flag 29, becomes bit 4 of byte 13.
    for (int i = 0; i < 30; ++i)
        if (r.skillFlags[i]) f[8 + i / 5] = static_cast<uint8_t>(f[8 + i / 5] | (1 << (i % 5)));
    writeU16LE(f.data() + 14, listCount(announced, r.levelCount));
    // Level takes bits 0 to 2, the mark number starts at bit 3 and the flag is bit 11. The number
    // is not masked, so it must stay within 255 to keep clear of the flag. Level 7, number 255 and
    // flag 1 give 7 + 2040 + 2048 = 0x0fff.
    writeU16LE(f.data() + 16, static_cast<uint16_t>((r.guildLevel & 7) | (r.markNumber << 3) | ((r.markFlag & 1) << 11)));
    std::memcpy(f.data() + 20, r.mark, 16);
    putText(f, 36, 34, r.name);
    std::memcpy(f.data() + 70, r.levels, r.levelCount);
    return f;
}

Frame makeGuildJoined(const GuildJoinedRecord& r) {
    Frame f = word(0x11d3, 42, 6, r.guildId);
    putText(f, 8, 34, r.name);
    return f;
}

Frame makeGuildLeft(const GuildLeftRecord& r) {
    Frame f = word(0x11d4, 44, 6, r.flag);
    putText(f, 10, 34, r.name);
    return f;
}

Frame makeGuildDisbanded() { return makeFrame(0x11d2, 6); }

Frame makeGuildInvitation(const GuildInvitationRecord& r) {
    Frame f = word(0x11d6, 30, 6, r.value);
    putText(f, 8, 18, r.inviter);
    writeU16LE(f.data() + 26, r.value26);
    writeU16LE(f.data() + 28, r.value28);
    return f;
}

Frame makeGuildMemberChunk(bool continued, const std::vector<GuildMember>& members, uint16_t announced) {
    Frame f = makeFrame(0x1202, static_cast<uint16_t>(8 + kGuildMemberWireSize * members.size()));
    // The top bit marks a continued chunk and the low 15 bits hold the count, so the mask keeps a
    // large announced count from setting that mark. A continued chunk announcing 300 gets 0x8000 |
    // 0x012c = 0x812c.
    writeU16LE(f.data() + 6, static_cast<uint16_t>((continued ? 0x8000 : 0) | (listCount(announced, members.size()) & 0x7fff)));
    for (size_t i = 0; i < members.size(); ++i) members[i].write(f.data() + 8 + kGuildMemberWireSize * i);
    return f;
}

GuildMember makeGuildMember(const std::string& name, int rank, int level, int job, int category) {
    GuildMember m{};
    std::memcpy(m.name, name.data(), std::min<size_t>(name.size(), 16));
    // Rank goes in the top four bits, category in the next four and job in the low byte. Rank 6,
    // category 0 and job 2 give 0x6002. A rank above 15 loses its higher bits in the cast.
    m.info = static_cast<uint16_t>((rank << 12) | ((category & 0xf) << 8) | (job & 0xff));
    m.state = static_cast<uint16_t>(level & 0x3fff);
    return m;
}

// Unlike a member entry, which packs rank together with job and category, this message gives rank
// its own word at 26.
Frame makeGuildMemberUpdate(const GuildMemberUpdateRecord& r) {
    Frame f = makeFrame(0x1203, 36);
    putText(f, 8, 17, r.name);
    writeU16LE(f.data() + 26, r.rank);
    // Level fills the low 14 bits and the server flag is bit 14, so level 0x3fff with the flag set
    // gives 0x7fff.
    writeU16LE(f.data() + 28, static_cast<uint16_t>((r.level & 0x3fff) | ((r.serverFlag & 1) << 14)));
    // Job is not masked here as it is in makeGuildMember, so it must stay below 256 or it would
    // mix with the category. Job 9 with category 15 gives 0x0f09.
    writeU16LE(f.data() + 30, static_cast<uint16_t>(r.job | ((r.category & 0xf) << 8)));
    std::memcpy(f.data() + 32, r.counters, 3);
    return f;
}

Frame makeGuildMemberRemoved(const GuildMemberRemovedRecord& r) {
    Frame f = makeFrame(0x11dd, 30);
    putText(f, 8, 18, r.name);
    std::memcpy(f.data() + 26, r.counters, 3);
    return f;
}

Frame makeGuildRankChanged(uint16_t rank) { return word(0x11dc, 8, 6, rank); }

Frame makeGuildMark(const GuildMarkRecord& r) {
    Frame f = word(0x1224, 28, 6, r.guildId);
    // The same three values as in the guild header, but in another order: flag at bit 0, number
    // from bit 1, level at bits 9 to 11. The two packings cannot be swapped, although the highest
    // values give 0x0fff in both.
    writeU16LE(f.data() + 8, static_cast<uint16_t>((r.markFlag & 1) | (r.markNumber << 1) | ((r.guildLevel & 7) << 9)));
    std::memcpy(f.data() + 12, r.mark, 16);
    return f;
}

Frame makeGuildMarkResult(const GuildMarkResultRecord& r) {
    Frame f = makeFrame(0x11f3, 28);
    f[8] = r.flags;
    std::memcpy(f.data() + 12, r.mark, 16);
    return f;
}

Frame makeGuildEmblemOpen() { return makeFrame(0x11f2, 6); }

Frame makeGuildNotice(const std::string& text) {
    // The length counts one byte past the text for a terminator. That byte is not written here and
    // keeps what makeFrame put there.
    Frame f = makeFrame(0x11db, static_cast<uint16_t>(8 + text.size() + 1));
    std::memcpy(f.data() + 8, text.data(), text.size());
    return f;
}

// The rate sits at 8, not at 6 as in most one-word messages here; bytes 6 and 7 are not written.
Frame makeGuildRate(uint16_t rate) { return word(0x11da, 10, 8, rate); }

Frame makeGuildGrade(const GuildGradeRecord& r) {
    Frame f = word(0x11d7, 20, 8, r.markNumber);
    writeU16LE(f.data() + 16, r.points);
    writeU16LE(f.data() + 18, r.rate);
    return f;
}

Frame makeGuildSkillChange(const GuildSkillChangeRecord& r) {
    Frame f = word(0x11ea, 14, 8, r.skill);
    f[10] = r.level;
    writeU16LE(f.data() + 12, r.points);
    return f;
}

Frame makeGuildResult(uint16_t code) { return word(0x11d5, 8, 6, code); }

Frame makeGuildMemberResult(const GuildMemberResultRecord& r) {
    Frame f = word(0x11d8, 30, 6, r.code);
    writeU16LE(f.data() + 8, r.valueA);
    writeU16LE(f.data() + 10, r.valueB);
    putText(f, 12, 18, r.name);
    return f;
}

Frame makeGuildFormResult(const GuildCodeNameRecord& r) {
    Frame f = word(0x11cd, 42, 6, r.code);
    putText(f, 8, 34, r.name);
    return f;
}

// Shares opcode 0x11ca with makeNameChoices, but takes the body as raw bytes of any size, so a
// test can send a form shorter than the eight name fields.
Frame makeGuildForm(const std::vector<uint8_t>& data) {
    Frame f = makeFrame(0x11ca, static_cast<uint16_t>(6 + data.size()));
    std::memcpy(f.data() + 6, data.data(), data.size());
    return f;
}

Frame makeGuildTextBox(uint16_t flag, const std::string& text) {
    Frame f = word(0x129c, static_cast<uint16_t>(10 + text.size() + 1), 8, flag);
    std::memcpy(f.data() + 10, text.data(), text.size());
    return f;
}

Frame makeGuildBannerCode(uint16_t code) { return word(0x129f, 8, 6, code); }

Frame makeGuildBannerPair(uint8_t a, uint8_t b) {
    Frame f = makeFrame(0x1210, 8);
    f[6] = a;
    f[7] = b;
    return f;
}

Frame makeGuildAmountBanner(const GuildAmountBannerRecord& r) {
    Frame f = makeFrame(0x11f0, 44);
    putText(f, 8, 34, r.text);
    f[42] = r.amountA;
    f[43] = r.amountB;
    return f;
}

// The text field ends at 44, where the guild id starts. Bytes 46 and 47 are skipped so that the
// 32-bit value falls on 48, and the five words then run from 52 up to the outcome at 62.
Frame makeGuildOutcome(const GuildOutcomeRecord& r) {
    Frame f = makeFrame(0x11f1, 66);
    putText(f, 8, 36, r.text);
    writeU16LE(f.data() + 44, r.guildId);
    writeU32LE(f.data() + 48, r.value);
    for (int i = 0; i < 5; ++i) writeU16LE(f.data() + 52 + 2 * i, r.values[i]);
    writeU16LE(f.data() + 62, r.outcome);
    writeU16LE(f.data() + 64, r.extra);
    return f;
}

Frame makeGuildIgnored() { return makeFrame(0x11ee, 6); }

// The fixed part is 64 bytes: five gold limits from 8, the item limits from 28, the page sizes at
// 48 and the 64-bit gold at 56, with bytes 52 to 55 not written. Entries follow in the order
// given, without sorting or checking their slots.
Frame makeGuildStorage(const GuildStorageRecord& h, const std::vector<GuildStorageEntry>& entries, uint16_t announced) {
    Frame f = makeFrame(0x127a, static_cast<uint16_t>(64 + kGuildStorageWireEntrySize * entries.size()));
    writeU16LE(f.data() + 6, listCount(announced, entries.size()));
    for (int i = 0; i < 5; ++i) writeU32LE(f.data() + 8 + 4 * i, h.goldLimits[i]);
    std::memcpy(f.data() + 28, h.itemLimits, 20);
    std::memcpy(f.data() + 48, h.pageSizes, 4);
    writeU64LE(f.data() + 56, h.gold);
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* p = f.data() + 64 + kGuildStorageWireEntrySize * i;
        std::memcpy(p, entries[i].item.b, kItemInstanceSize);
        // The slot has a fixed place at 28 within the entry, after the item's bytes.
        writeU16LE(p + 28, entries[i].slot);
    }
    return f;
}

namespace {
// Put and take have the same layout and differ only in opcode, so a layout change here affects
// both.
Frame storageItem(uint16_t opcode, const GuildStorageItemRecord& r) {
    Frame f = word(opcode, 8 + kItemInstanceSize, 6, r.slot);
    std::memcpy(f.data() + 8, r.item.b, kItemInstanceSize);
    return f;
}
}  // namespace

Frame makeGuildStoragePut(const GuildStorageItemRecord& r) { return storageItem(0x127b, r); }
Frame makeGuildStorageTake(const GuildStorageItemRecord& r) { return storageItem(0x127c, r); }

Frame makeGuildStorageSwap(uint16_t a, uint16_t b) {
    Frame f = word(0x127f, 10, 6, a);
    writeU16LE(f.data() + 8, b);
    return f;
}

namespace {
// Shared by gold added and gold taken. The amount is at 8, and bytes 6 and 7 are not written.
Frame gold(uint16_t opcode, uint32_t amount) {
    Frame f = makeFrame(opcode, 12);
    writeU32LE(f.data() + 8, amount);
    return f;
}
}  // namespace

Frame makeGuildGoldAdded(uint32_t amount) { return gold(0x127d, amount); }
Frame makeGuildGoldTaken(uint32_t amount) { return gold(0x127e, amount); }

Frame makeGuildHall(const GuildHallRecord& r) {
    Frame f = makeFrame(0x11ef, 8 + kGuildHallWireSize);
    std::memcpy(f.data() + 8, r.block, kGuildHallWireSize);
    return f;
}

Frame makeGuildTracks(const GuildTracksRecord& r) {
    Frame f = makeFrame(0x1281, 440);
    for (int t = 0; t < 8; ++t) {
        // The eight tracks lie in two groups of four at opposite ends of the frame. Track 3 is at
        // 32, track 4 jumps to 408, and track 7 at 432 ends the frame at 440. Nothing between 40
        // and 408 is written here.
        uint8_t* p = f.data() + (t < 4 ? 8 + 8 * t : 408 + 8 * (t - 4));
        writeU16LE(p, r.tracks[t].value);
        writeU32LE(p + 4, r.tracks[t].points);
    }
    return f;
}

// Takes the count and the list bytes separately and checks neither against the other. It covers
// the opcodes of makeHallList and makeMapChoiceList when a test needs a body those would not
// produce.
Frame makeGuildList(uint16_t opcode, uint16_t value, const std::vector<uint8_t>& list) {
    Frame f = word(opcode, static_cast<uint16_t>(8 + list.size()), 6, value);
    std::memcpy(f.data() + 8, list.data(), list.size());
    return f;
}

// Uses the ranking list's opcode with a raw body from 6, so even the count and heading must come
// from the caller, and the body may be too short to hold them.
Frame makeGuildPanel20(const std::vector<uint8_t>& body) {
    Frame f = makeFrame(0x1284, static_cast<uint16_t>(6 + body.size()));
    std::memcpy(f.data() + 6, body.data(), body.size());
    return f;
}

Frame makeGuildTimetableOpen(const GuildTimetableOpenRecord& r) {
    Frame f = word(0x11eb, 14, 6, r.startHour);
    writeU16LE(f.data() + 8, r.startMinute);
    writeU16LE(f.data() + 10, r.blockLength);
    writeU16LE(f.data() + 12, r.blockCount);
    return f;
}

// Always writes the full set of kTimetableRows rows after the block and three titles, so unused
// rows go out with whatever the record holds.
Frame makeGuildTimetable(const GuildTimetableRecord& r) {
    Frame f = word(0x11ed, 14 + kTimetableRowSize * kTimetableRows, 6, r.block);
    for (int i = 0; i < 3; ++i) writeU16LE(f.data() + 8 + 2 * i, r.titles[i]);
    for (int i = 0; i < kTimetableRows; ++i) putRow(f.data() + 14 + kTimetableRowSize * i, r.rows[i]);
    return f;
}

Frame makeGuildTimetableRow(const GuildTimetableRowRecord& r) {
    Frame f = word(0x11ec, 10 + kTimetableRowSize, 6, r.block);
    writeU16LE(f.data() + 8, r.row);
    // The same row layout as in the whole timetable, starting at 10 here because only the block
    // and row number come before it.
    putRow(f.data() + 10, r.entry);
    return f;
}

std::vector<Frame> sampleGuildMessages() {
    std::vector<Frame> out;
    // The money is above 32 bits, so a reader that drops the upper half gets 5.
    const std::vector<uint8_t> body = makeGuildRecordBody(12, "Lanterns", "Aldo", 3, 0x1'0000'0005ull);
    out.push_back(makeGuildData(12, body.data(), true));
    out.push_back(makeGuildData(12, body.data(), false, 0x04030201));
    GuildHeaderRecord header;
    header.guildId = 3999;
    // The first and last flags, which land in the first and last of the six flag bytes.
    header.skillFlags[0] = header.skillFlags[29] = 1;
    header.levelCount = 150;
    header.guildLevel = 7;
    header.markNumber = 255;
    header.markFlag = 1;
    std::strcpy(header.name, "Lanterns");
    out.push_back(makeGuildHeader(header));
    out.push_back(makeGuildJoined({12, "Lanterns"}));
    out.push_back(makeGuildLeft({0, "Lanterns"}));
    out.push_back(makeGuildDisbanded());
    out.push_back(makeGuildInvitation({4, "Aldo", 5, 6}));
    out.push_back(makeGuildMemberChunk(false, {makeGuildMember("Aldo", 6, 40, 2), makeGuildMember("Bea", 1, 55, 3)}));
    // One member is written but 300 are announced, so a reader has to stop at the end of the frame
    // and not trust the count.
    out.push_back(makeGuildMemberChunk(true, {makeGuildMember("Cid", 4, 12, 1)}, 300));
    GuildMemberUpdateRecord update;
    std::strcpy(update.name, "Dora");
    update.rank = 6;
    update.level = 0x3fff;
    update.serverFlag = 1;
    update.job = 9;
    update.category = 15;
    update.counters[0] = 3;
    out.push_back(makeGuildMemberUpdate(update));
    out.push_back(makeGuildMemberRemoved({"Bea", {2, 0, 0}}));
    out.push_back(makeGuildRankChanged(6));
    out.push_back(makeGuildMark({4000, 1, 255, 7, {}}));
    out.push_back(makeGuildMarkResult({0x10, {1, 2, 3}}));
    out.push_back(makeGuildEmblemOpen());
    // At 309 bytes, this frame's length does not fit in a single byte.
    out.push_back(makeGuildNotice(std::string(300, 'n')));
    out.push_back(makeGuildRate(1234));
    out.push_back(makeGuildGrade({5, 900, 150}));
    // The header above carries 150 levels, so 149 is the last index and 150 is one past it. The
    // third change uses the special reset value in place of a skill number.
    out.push_back(makeGuildSkillChange({149, 5, 40}));
    out.push_back(makeGuildSkillChange({150, 1, 0}));
    out.push_back(makeGuildSkillChange({kGuildSkillResetKeepBits, 0, 0}));
    out.push_back(makeGuildResult(10));
    out.push_back(makeGuildMemberResult({19, 1234, 5678, "Aldo"}));
    out.push_back(makeGuildFormResult({0, "Lanterns"}));
    out.push_back(makeGuildForm({1, 2, 3, 4}));
    out.push_back(makeGuildTextBox(1, "hello"));
    out.push_back(makeGuildBannerCode(5));
    out.push_back(makeGuildBannerPair(255, 3));
    out.push_back(makeGuildAmountBanner({"Lanterns", 3, 5}));
    GuildOutcomeRecord outcome;
    std::strcpy(outcome.text, "Lanterns");
    outcome.guildId = 12;
    outcome.values[0] = 2;
    outcome.extra = 1;
    out.push_back(makeGuildOutcome(outcome));
    out.push_back(makeGuildIgnored());
    GuildStorageRecord storage;
    storage.pageSizes[0] = 50;
    storage.pageSizes[3] = 150;
    storage.gold = 1ull << 40;
    ItemInstance item{};
    item.clear();
    item.setSerial(77);
    item.setTemplateIndex(3);
    // The two page sizes set add up to 200, so slot 199 is the last within them and 200 is just
    // past. The count announces 250 for three entries.
    out.push_back(makeGuildStorage(storage, {{item, 0}, {item, 199}, {item, 200}}, 250));
    out.push_back(makeGuildStoragePut({199, item}));
    out.push_back(makeGuildStorageTake({0, item}));
    out.push_back(makeGuildStorageSwap(0, 200));
    out.push_back(makeGuildGoldAdded(0xffffffffu));
    out.push_back(makeGuildGoldTaken(1));
    GuildHallRecord hall;
    hall.block[2] = 4;
    hall.block[4] = 1;
    out.push_back(makeGuildHall(hall));
    GuildTracksRecord tracks;
    for (int t = 0; t < 8; ++t) tracks.tracks[t] = {static_cast<uint16_t>(t), 19714813u + t};
    out.push_back(makeGuildTracks(tracks));
    // By the layout of hallListBytes this is one hall, "Abc" with level 1, state 1 and id 4, while
    // the count says 2.
    out.push_back(makeGuildList(0x1279, 2, {3, 'A', 'b', 'c', 1, 1, 4, 0}));
    out.push_back(makeGuildList(0x1283, 1, {9, 9}));
    out.push_back(makeGuildPanel20({1, 2, 3}));
    out.push_back(makeGuildTimetableOpen({20, 30, 15, 4}));
    GuildTimetableRecord table;
    table.block = 1;
    table.rows[0].guildA = 12;
    std::strcpy(table.rows[0].nameA, "Lanterns");
    out.push_back(makeGuildTimetable(table));
    GuildTimetableRowRecord row;
    // A row number far outside the table; the writer passes it on unchecked.
    row.row = 0xffff;
    out.push_back(makeGuildTimetableRow(row));
    return out;
}

}  // namespace testkit
