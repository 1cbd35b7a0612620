/*
 * Packs party, group-list and board values into messages. A frame builder asks makeFrame for its
 * message number and length, then writes the fields at fixed offsets. Packed bit fields are cut to
 * their width before they are shifted, so a value that is too large loses its high bits and cannot
 * spill into its neighbour. Texts go through putBytes, which cuts them to the field. Announced
 * counts are not matched against the rows written, so a frame can claim more than it holds.
 */
#include "testkit/party_writers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

constexpr size_t kName = 18;

// Copies at most the field's length and adds no terminator. The bytes after a shorter text are
// left as they were, so the caller's buffer decides what pads it.
void putBytes(uint8_t* at, size_t field, const std::string& text) {
    std::memcpy(at, text.data(), std::min(field, text.size()));
}

// Fills one 36-byte member record. The first word holds job in bits 0-7, level in bits 8-21,
// value44 in bits 22-30 and away in bit 31: job 3 at level 40 gives 3 + 40 * 256 = 10243. value44
// has nine bits here but ten in the joined and info messages, so 0x3ff does not survive in this
// record.
void putMember(uint8_t* e, const PartyMemberFields& m) {
    putBytes(e, kName, m.name);
    writeU32LE(e + 18, (uint32_t{m.job} & 0xff) | (uint32_t{m.level} & 0x3fff) << 8 | (uint32_t{m.value44} & 0x1ff) << 22 |
                           (m.away ? 1u << 31 : 0u));
    writeU32LE(e + 22, m.value46 & 0xfu);
    writeU16LE(e + 26, static_cast<uint16_t>(m.value42 & 0xf));
    writeU32LE(e + 28, m.value52);
    writeU16LE(e + 32, m.value40);
    writeU16LE(e + 34, m.actorId);
}

}  // namespace

Frame makePartyInfo(const PartyInfoFields& p) {
    Frame f = makeFrame(0x117d, 326);
    putBytes(f.data() + 6, 22, p.name);
    // The notice flag is bit 0 and the party id bits 1-10, so id 1023 with the flag set gives
    // 2047.
    writeU16LE(f.data() + 28, static_cast<uint16_t>((p.openNotice ? 1 : 0) | (p.relayPartyId & 0x3ff) << 1));
    // Eight records of 36 bytes fill offsets 32 to 319 and end right where instanceMap starts,
    // hence the limit of eight. The announced memberCount is independent of how many records are
    // written.
    for (size_t i = 0; i < p.members.size() && i < 8; ++i) putMember(f.data() + 32 + 36 * i, p.members[i]);
    writeU16LE(f.data() + 320, p.instanceMap);
    // From bit 0 up: memberCount 4 bits, instanceId 10, the three rules 3 each, recruiting at bit
    // 23.
    writeU32LE(f.data() + 322, (p.memberCount & 0xfu) | (p.instanceId & 0x3ffu) << 4 | (p.ruleA & 7u) << 14 |
                                   (p.ruleB & 7u) << 17 | (p.ruleC & 7u) << 20 | (p.recruiting ? 1u << 23 : 0u));
    return f;
}

Frame makePartyRequest(uint8_t flags, const std::string& name, uint16_t job, uint16_t level) {
    Frame f = makeFrame(0x117e, 30);
    f[6] = flags;
    putBytes(f.data() + 8, kName, name);
    writeU16LE(f.data() + 26, job);
    writeU16LE(f.data() + 28, level);
    return f;
}

Frame makePartyMemberJoined(const std::string& name, uint16_t level, uint16_t job, uint16_t actorId, uint16_t slot,
                            uint16_t value40, uint32_t value52, uint16_t value44, uint16_t value46, uint16_t value42) {
    Frame f = makeFrame(0x117f, 44);
    putBytes(f.data() + 6, kName, name);
    writeU16LE(f.data() + 24, level);
    writeU16LE(f.data() + 26, job);
    writeU16LE(f.data() + 28, actorId);
    writeU16LE(f.data() + 30, slot);
    writeU16LE(f.data() + 32, value40);
    writeU32LE(f.data() + 36, value52);
    // value44 takes bits 0-9, value46 bits 10-13 and value42 bits 14-17. makePartyMemberInfo
    // starts the same way but puts away at bit 14, which moves value42 up by one.
    writeU32LE(f.data() + 40, (value44 & 0x3ffu) | (value46 & 0xfu) << 10 | (value42 & 0xfu) << 14);
    return f;
}

Frame makePartyMemberChanged(uint16_t subCode, uint16_t index) {
    Frame f = makeFrame(0x1180, 10);
    writeU16LE(f.data() + 6, subCode);
    writeU16LE(f.data() + 8, index);
    return f;
}

Frame makePartyMemberInfo(uint8_t index, uint8_t hp, uint16_t level, uint16_t value40, uint16_t value44,
                          uint16_t value46, bool away, uint16_t value42, uint16_t job, uint32_t value52) {
    Frame f = makeFrame(0x1181, 20);
    f[6] = index;
    f[7] = hp;
    writeU16LE(f.data() + 8, level);
    writeU16LE(f.data() + 10, value40);
    // The job shares this word, in bits 19-26, and is cut to 8 bits, whereas the joined message
    // gives it 16 bits of its own.
    writeU32LE(f.data() + 12, (value44 & 0x3ffu) | (value46 & 0xfu) << 10 | (away ? 1u << 14 : 0u) |
                                  (value42 & 0xfu) << 15 | (job & 0xffu) << 19);
    writeU32LE(f.data() + 16, value52);
    return f;
}

Frame makePartyLeft() { return makeFrame(0x1185, 6); }

Frame makePartyRules(uint16_t a, uint16_t b, uint16_t c, bool recruiting) {
    Frame f = makeFrame(0x1261, 8);
    // Three bits for each rule and the flag at bit 9, so 7, 7, 7 with recruiting set gives 1023.
    writeU16LE(f.data() + 6, static_cast<uint16_t>((a & 7) | (b & 7) << 3 | (c & 7) << 6 | (recruiting ? 1 << 9 : 0)));
    return f;
}

Frame makeActorGauge(uint16_t fraction, uint16_t actorIndex, uint32_t maxHealth) {
    Frame f = makeFrame(0x126e, 16);
    writeU16LE(f.data() + 6, fraction);
    writeU16LE(f.data() + 8, actorIndex);
    writeU32LE(f.data() + 12, maxHealth);
    return f;
}

Frame makePartyInvitation(const std::string& name, uint16_t job, uint16_t level, uint16_t members, uint16_t average,
                          uint16_t ruleC) {
    Frame f = makeFrame(0x1310, 34);
    putBytes(f.data() + 6, kName, name);
    writeU16LE(f.data() + 24, job);
    writeU16LE(f.data() + 26, level);
    writeU16LE(f.data() + 28, members);
    writeU16LE(f.data() + 30, average);
    writeU16LE(f.data() + 32, ruleC);
    return f;
}

Frame makeGroupListStatus(uint16_t active, uint16_t groups) {
    Frame f = makeFrame(0x1311, 10);
    writeU16LE(f.data() + 6, active);
    writeU16LE(f.data() + 8, groups);
    return f;
}

Frame makeGroupListRows(uint16_t group, uint16_t announced, const std::vector<GroupRowFields>& rows) {
    // The length must fit 16 bits, which allows up to 2340 rows (14 + 28 * 2340 = 65534).
    Frame f = makeFrame(0x1312, static_cast<uint16_t>(14 + 28 * rows.size()));
    writeU16LE(f.data() + 8, group);
    writeU16LE(f.data() + 10, announced);
    for (size_t i = 0; i < rows.size(); ++i) {
        uint8_t* r = f.data() + 14 + 28 * i;
        putBytes(r, kName, rows[i].name);
        writeU16LE(r + 18, rows[i].value);
        writeU32LE(r + 22, rows[i].value2);
    }
    return f;
}

Frame makeGroupListRow(uint16_t group, uint16_t row, const GroupRowFields& r) {
    Frame f = makeFrame(0x1313, 40);
    writeU16LE(f.data() + 8, group);
    writeU16LE(f.data() + 10, row);
    // Name, value and value2 sit at the same distances as in a row of makeGroupListRows (0, 18 and
    // 22 from offset 14). The frame ends right after value2, without the two bytes that close a
    // 28-byte list row.
    putBytes(f.data() + 14, kName, r.name);
    writeU16LE(f.data() + 32, r.value);
    writeU32LE(f.data() + 36, r.value2);
    return f;
}

Frame makeGroupListReset(uint16_t printWord) {
    Frame f = makeFrame(0x1315, 8);
    writeU16LE(f.data() + 6, printWord);
    return f;
}

std::vector<uint8_t> makeBoardEntry(const BoardEntryFields& e) {
    std::vector<uint8_t> b(124, 0);
    writeU16LE(b.data(), e.id);
    // The number of listed members shares a word with ruleC, which takes the low three bits: ruleC
    // 1 with five members gives 1 + 5 * 8 = 41.
    const size_t listed = std::min<size_t>(e.members.size(), 7);
    writeU16LE(b.data() + 2, static_cast<uint16_t>((e.ruleC & 7) | listed << 3));
    writeU32LE(b.data() + 4, e.jobMask);
    // Level in bits 0-13 and job in bits 14-21, so level 10 with job 1 gives 16394. Eight such
    // words would end at offset 40, where the leader's name begins.
    for (size_t i = 0; i < e.members.size() && i < 8; ++i)
        writeU32LE(b.data() + 8 + 4 * i, (e.members[i].first & 0x3fffu) | (e.members[i].second & 0xffu) << 14);
    putBytes(b.data() + 40, kName, e.leader);
    putBytes(b.data() + 58, 66, e.text);
    return b;
}

Frame makeBoardPage(uint16_t announced, const std::vector<BoardEntryFields>& entries) {
    Frame f = makeFrame(0x700e, static_cast<uint16_t>(8 + 124 * entries.size()));
    writeU16LE(f.data() + 6, announced);
    for (size_t i = 0; i < entries.size(); ++i) {
        // makeBoardEntry returns 124 bytes whatever the texts hold, which keeps the copy equal to
        // the stride.
        const std::vector<uint8_t> b = makeBoardEntry(entries[i]);
        std::memcpy(f.data() + 8 + 124 * i, b.data(), b.size());
    }
    return f;
}

Frame makeBoardSettings(uint16_t partyId, uint32_t jobMask, uint16_t range, const std::string* comment) {
    // The pointer, not the text, decides the form: null gives 14 bytes with bit 0 clear, while an
    // empty comment still gives the 78-byte frame with the bit set.
    Frame f = makeFrame(0x700f, comment ? 78 : 14);
    writeU16LE(f.data() + 6, partyId);
    writeU32LE(f.data() + 8, jobMask);
    writeU16LE(f.data() + 12, static_cast<uint16_t>((comment ? 1 : 0) | (range & 0x3ff) << 1));
    if (comment) putBytes(f.data() + 14, 64, *comment);
    return f;
}

std::vector<Frame> samplePartyMessages() {
    PartyInfoFields full;
    full.name = std::string(22, 'P');
    full.relayPartyId = 1023;
    full.openNotice = true;
    full.memberCount = 8;
    full.instanceId = 1023;
    full.ruleA = 2;
    full.ruleB = 4;
    full.ruleC = 2;
    full.recruiting = true;
    for (int i = 0; i < 8; ++i)
        full.members.push_back({std::string(18, static_cast<char>('A' + i)), 255, 0x3fff, 0x1ff, i % 2 == 1, 15, 15,
                                0xffffffffu, 0xffff, static_cast<uint16_t>(i)});
    // Announces nine members over the same eight records.
    PartyInfoFields tooMany = full;
    tooMany.memberCount = 9;
    const std::string comment(64, 'c');
    // The group list and the board page also announce more than they carry: 9 rows with two
    // written, and 10 entries with two written.
    return {
        makePartyInfo(full),
        makePartyInfo(tooMany),
        makePartyRequest(1, "Applicant", 3, 40),
        makePartyRequest(2, std::string(18, 'I'), 255, 0xffff),
        makePartyMemberJoined("Joiner", 12, 4, 2047, 7, 1, 9, 0x3ff, 15, 15),
        makePartyMemberChanged(2, 8),
        makePartyMemberInfo(7, 100, 0xffff, 0xffff, 0x3ff, 15, true, 15, 255, 1),
        makePartyLeft(),
        makePartyRules(7, 7, 7, true),
        makeActorGauge(60000, 2047, 0xffffffffu),
        makePartyInvitation("Host", 2, 30, 8, 29, 5),
        makeGroupListStatus(1, 9),
        makeGroupListRows(8, 9, {{"Row", 1, 2}, {std::string(18, 'R'), 3, 4}}),
        makeGroupListRow(7, 8, {"Row", 1, 2}),
        makeGroupListReset(0),
        makeBoardPage(10, {{0, 1, {{10, 1}, {20, 2}, {30, 3}, {40, 4}, {90, 5}}, 0x1ffffff, "Leader", "Come"},
                           {1023, 7, {}, 0, std::string(18, 'L'), std::string(66, 't')}}),
        makeBoardSettings(1023, 0xffffffffu, 1023, &comment),
        makeBoardSettings(5, 3, 75, nullptr),
    };
}

}  // namespace testkit
