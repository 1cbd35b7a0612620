// The actor records and the messages that carry them, sent by the test server over loopback
// and decoded from what the client's receive queue hands out: every field at its bit edges
// in each record kind, names, single-record messages, and lists that run past the end of
// their message.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "client/net/messages/actor_records.h"
#include "net_fixture.h"
#include "testkit/actor_record_writers.h"
#include "testkit/net_frames.h"

using testkit::Bytes;
using testkit::Frame;
using testkit::RecordWriteOptions;
using testkit::recordLayout;

namespace {

// Field-by-field differences of two records by the writers' layout; empty when equal.
template <class R>
std::string differences(const R& got, const R& want) {
    std::string out;
    for (const auto& f : recordLayout<R>())
        if (f.get(got) != f.get(want))
            out += std::string(f.name) + ": got " + std::to_string(f.get(got)) + ", want " +
                   std::to_string(f.get(want)) + "; ";
    // Entries without a name member skip this block at compile time. The comparison covers the
    // whole array, including bytes after the terminator, so both sides need the same zero filling,
    // which setName provides.
    if constexpr (requires { got.name; }) {
        if (std::memcmp(got.name, want.name, sizeof(got.name)) != 0)
            out += "name: got \"" + std::string(got.name) + "\", want \"" + std::string(want.name) + "\"; ";
    }
    // This catches a member that takes part in operator== but is missing from the layout table;
    // without it such a difference would go unreported.
    if (out.empty() && !(got == want)) out = "a member outside the layout differs";
    return out;
}

template <class... T>
std::string differences(const std::variant<T...>& got, const std::variant<T...>& want) {
    // The kinds are compared first, because std::get below throws when the wanted variant holds
    // another alternative than the one being visited.
    if (got.index() != want.index())
        return "record kind: got " + std::to_string(got.index()) + ", want " + std::to_string(want.index());
    return std::visit([&](const auto& g) { return differences(g, std::get<std::decay_t<decltype(g)>>(want)); }, got);
}

template <class R>
void setName(R& r, const std::string& text) {
    // Does nothing for records that have no name. Clearing the array first and copying at most its
    // size less one keeps the name terminated and the bytes behind it zero.
    if constexpr (requires { r.name; }) {
        std::memset(r.name, 0, sizeof(r.name));
        std::memcpy(r.name, text.data(), std::min(text.size(), sizeof(r.name) - 1));
    }
}

// One record to send, with the label that identifies it in a failure message.
template <class R>
struct Case {
    std::string label;
    R record;
};

// Each field at its edges: its maximum among zeros, zero among ones (a neighbour's mask
// that reaches into it shows), and for wider fields its lowest bit among zeros and its top
// bit among ones (a shift by one shows). The name of each case is its label, so names of
// many lengths pass through the lists too.
template <class R>
std::vector<Case<R>> fieldEdges(R zeros = R{}) {
    R ones = zeros;
    // Selector fields keep their values from zeros, since changing them could turn the entry into
    // another record kind.
    for (const auto& f : recordLayout<R>())
        if (!f.selector) f.set(ones, f.maxValue());
    // This comes after the loop, so a record with a type member has 3 in the "all ones" pattern
    // whatever the loop wrote there.
    if constexpr (requires { ones.type; }) ones.type = 3;
    std::vector<Case<R>> cases = {{"all zero", zeros}, {"all ones", ones}};
    for (const auto& f : recordLayout<R>()) {
        if (f.selector) continue;
        const std::string name = f.name;
        // The record is taken by value, so a case changes one field of an untouched pattern and
        // nothing carries over to the next case.
        auto add = [&](const std::string& what, R r, uint32_t v) {
            f.set(r, v);
            cases.push_back({name + " " + what, r});
        };
        add("max among zeros", zeros, f.maxValue());
        add("zero among ones", ones, 0);
        // A 3-bit field gives four cases: 7 among zeros, 0 among ones, 1 among zeros and 4 among
        // ones. For a single bit the lowest, top and maximum values are the same, so the first two
        // cases are enough.
        if (f.bitCount > 1) {
            add("lowest bit among zeros", zeros, 1);
            add("top bit among ones", ones, 1u << (f.bitCount - 1));
        }
    }
    // Names go in last, after the field values are settled. Labels are cut to kActorNameMax
    // because the decoder keeps no more than that, and a longer name would come back different.
    for (Case<R>& c : cases) setName(c.record, c.label.substr(0, kActorNameMax));
    return cases;
}

// Packs entries into as few counted lists as fit in a frame.
std::vector<Frame> listsOf(uint16_t opcode, const std::vector<Bytes>& entries) {
    std::vector<Frame> frames;
    std::vector<Bytes> batch;
    // Entries start at byte 8, right after the 16-bit count at byte 6, so a batch is charged these
    // 8 bytes before its first entry.
    size_t size = 8;
    for (const Bytes& e : entries) {
        // The current batch is closed before an entry that would overflow the slot, so entries are
        // never split and keep their order. An entry must fit a slot by itself together with the 8
        // leading bytes.
        if (size + e.size() > kPacketSlotSize) {
            frames.push_back(testkit::makeCountedList(opcode, batch));
            batch.clear();
            size = 8;
        }
        batch.push_back(e);
        size += e.size();
    }
    // The last batch is usually not full and is sent here; an empty input gives no frames at all.
    if (!batch.empty()) frames.push_back(testkit::makeCountedList(opcode, batch));
    return frames;
}

using testkit::cutFrame;

class ActorRecordsTest : public nettest::NetTest {
protected:
    void SetUp() override {
        // The base fixture has to be set up before connecting, and the connection is looked up
        // only once the client has connected.
        NetTest::SetUp();
        ASSERT_TRUE(connectTo(server));
        connection = server.lastConnection();
    }

    // Sends the frames from the server and takes them back out of the client's receive
    // queue. Each is copied out at its own length, so a decoder that reads past its message
    // reads past the copy (the queue's slots are larger).
    std::vector<Frame> viaQueue(const std::vector<Frame>& frames) {
        std::vector<Frame> out;
        // Sending half a queue at a time keeps a burst from filling the client's receive queue,
        // however many frames a test has.
        const size_t batch = kPacketQueueSlots / 2;
        for (size_t start = 0; start < frames.size(); start += batch) {
            const size_t n = std::min(batch, frames.size() - start);
            for (size_t i = 0; i < n; ++i) server.send(connection, frames[start + i]);
            // All n frames must have arrived before popping starts, because the loop below ends at
            // the first empty pop and would leave late frames for the next round. The queue has to
            // be empty on entry for this count to match.
            EXPECT_TRUE(pumpUntil(server, [&] { return s_agent.m_queue.count() == static_cast<int>(n); }));
            while (const uint8_t* f = s_agent.m_queue.pop()) out.emplace_back(f, f + packetLength(f));
        }
        // Comparing the whole sequence separates a transport fault from a decoding fault: after
        // this check, a difference found by a caller comes from the decoder.
        EXPECT_TRUE(out == frames) << "the queue did not hand out the frames as sent";
        return out;
    }

    // Writes every case as an entry of counted lists, sends them and compares what the
    // walk decodes with the cases.
    template <class R, class Entry>
    void expectListsCarry(uint16_t opcode, const std::vector<Case<R>>& cases,
                          Bytes (*write)(const Entry&, const RecordWriteOptions&),
                          DecodedList<Entry> (*decode)(const uint8_t*)) {
        // Sending the same records with the unused bits clear and then set shows whether a decoder
        // masks its fields; a missing mask lets stray ones into a value on the second pass.
        for (const bool gaps : {false, true}) {
            SCOPED_TRACE(gaps ? "bits outside the layout set" : "bits outside the layout clear");
            std::vector<Bytes> entries;
            for (const Case<R>& c : cases) entries.push_back(write(Entry(c.record), RecordWriteOptions{gaps, {}}));
            std::vector<Entry> got;
            for (const Frame& f : viaQueue(listsOf(opcode, entries))) {
                const DecodedList<Entry> list = decode(f.data());
                // Fewer entries than announced means that the walk stopped early, which would
                // otherwise show only as a wrong total after all the frames.
                EXPECT_EQ(list.entries.size(), list.announced);
                got.insert(got.end(), list.entries.begin(), list.entries.end());
            }
            // Entries from several frames are joined in sending order, so index i is the same
            // record on both sides. The loop below relies on equal sizes.
            ASSERT_EQ(got.size(), cases.size());
            for (size_t i = 0; i < cases.size(); ++i)
                EXPECT_EQ(differences(got[i], Entry(cases[i].record)), "") << cases[i].label;
        }
    }

    testkit::TestServer server{0};
    int connection = 0;
};

// Wraps records of one kind in a variant type, so that cases of several kinds can share a list. A
// must be constructible from B; the labels are kept.
template <class A, class B>
std::vector<Case<A>> as(const std::vector<Case<B>>& cases) {
    std::vector<Case<A>> out;
    for (const Case<B>& c : cases) out.push_back({c.label, A(c.record)});
    return out;
}

// The two vectors must be different objects, since inserting a vector's own range into itself is
// not allowed.
template <class T>
void append(std::vector<T>& to, const std::vector<T>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

TEST_F(ActorRecordsTest, EntryListsCarryEveryFieldOfEachKindAtItsBitEdges) {
    // The three kinds follow one another in one run of entries, so the walk has to take the kind
    // from the entry itself and step by that kind's length. One wrong length would spoil the
    // entries after it in the same frame.
    std::vector<Case<ActorEntry>> cases = as<ActorEntry>(fieldEdges<CharacterActorRecord>());
    append(cases, as<ActorEntry>(fieldEdges<CreatureActorRecord>()));
    append(cases, as<ActorEntry>(fieldEdges<ShortActorRecord>()));
    expectListsCarry(0x1179, cases, testkit::writeActorEntry, decodeActorEntryList);
}

TEST_F(ActorRecordsTest, CompactListsCarryEveryFieldOfEachKindAtItsBitEdges) {
    std::vector<Case<CompactActorRecord>> cases = as<CompactActorRecord>(fieldEdges<CompactCharacterRecord>());
    append(cases, as<CompactActorRecord>(fieldEdges<CompactCreatureRecord>()));
    append(cases, as<CompactActorRecord>(fieldEdges<CompactShortRecord>()));
    expectListsCarry(0x1215, cases, testkit::writeCompactActorRecord, decodeCompactRecordList);
}

TEST_F(ActorRecordsTest, PositionBatchesCarryEveryFieldAtItsBitEdges) {
    {
        // The blocks end each trace before the next begins, so a failure is reported under its own
        // opcode.
        SCOPED_TRACE("0x1177");
        expectListsCarry(0x1177, fieldEdges<PositionEntry>(), testkit::writePositionEntry, decodePositionBatch);
    }
    {
        SCOPED_TRACE("0x117b");
        expectListsCarry(0x117b, fieldEdges<PositionStateEntry>(), testkit::writePositionStateEntry,
                         decodePositionStateBatch);
    }
    {
        SCOPED_TRACE("0x112a");
        expectListsCarry(0x112a, fieldEdges<PlaceholderEntry>(), testkit::writePlaceholderEntry,
                         decodePlaceholderBatch);
    }
}

// The full records as the add messages carry them: fixed size, name in 18 bytes.
TEST_F(ActorRecordsTest, FullRecordsInTheirFixedFormCarryEveryFieldAtItsBitEdges) {
    const auto characters = fieldEdges<CharacterActorRecord>();
    const auto creatures = fieldEdges<CreatureActorRecord>();
    for (const bool gaps : {false, true}) {
        SCOPED_TRACE(gaps ? "bits outside the layout set" : "bits outside the layout clear");
        std::vector<Frame> frames;
        // Here a frame carries a single record. All characters go first and all creatures after
        // them, which the index arithmetic below depends on.
        for (const auto& c : characters) frames.push_back(testkit::makeCharacterRecordMessage(c.record, {gaps, {}}));
        for (const auto& c : creatures) frames.push_back(testkit::makeCreatureRecordMessage(c.record, {gaps, {}}));
        const std::vector<Frame> got = viaQueue(frames);
        ASSERT_EQ(got.size(), frames.size());
        for (size_t i = 0; i < characters.size(); ++i) {
            const Frame& f = got[i];
            CharacterActorRecord r;
            // The record starts at byte 8, and the length passed is what remains of the message.
            // In the fixed form the decoder must return the same size for names of any length.
            ASSERT_EQ(decodeCharacterActorRecord(f.data() + 8, static_cast<uint32_t>(f.size() - 8),
                                                 ActorNameForm::Fixed, r),
                      kCharacterActorRecordSize);
            EXPECT_EQ(differences(r, characters[i].record), "") << characters[i].label;
        }
        for (size_t i = 0; i < creatures.size(); ++i) {
            // Creature frames follow the character frames, so creature i sits at characters.size()
            // + i.
            const Frame& f = got[characters.size() + i];
            CreatureActorRecord r;
            ASSERT_EQ(decodeCreatureActorRecord(f.data() + 8, static_cast<uint32_t>(f.size() - 8),
                                                ActorNameForm::Fixed, r),
                      kCreatureActorRecordSize);
            EXPECT_EQ(differences(r, creatures[i].record), "") << creatures[i].label;
        }
    }
}

TEST_F(ActorRecordsTest, SingleRecordMessagesCarryEachKind) {
    // Index 1 relies on the order in which fieldEdges builds its cases. The record is returned by
    // value, because the vector is gone when the lambda returns.
    auto ones = [](auto cases) { return cases[1].record; };  // the "all ones" case
    CharacterActorRecord hero = ones(fieldEdges<CharacterActorRecord>());
    // The full character is sent with updateFlag at its maximum and again with 0, and the short
    // record with type 3 and type 1, so both forms pass through the single-record decoder.
    hero.updateFlag = 0;
    ShortActorRecord shortOne = ones(fieldEdges<ShortActorRecord>());
    shortOne.type = 1;
    const std::vector<ActorEntry> entries = {ones(fieldEdges<CharacterActorRecord>()), hero,
                                             ones(fieldEdges<CreatureActorRecord>()),
                                             ones(fieldEdges<ShortActorRecord>()), shortOne};
    const std::vector<CompactActorRecord> compact = {ones(fieldEdges<CompactCharacterRecord>()),
                                                     ones(fieldEdges<CompactCreatureRecord>()),
                                                     ones(fieldEdges<CompactShortRecord>())};
    std::vector<Frame> frames;
    for (const ActorEntry& e : entries) frames.push_back(testkit::makeActorEntryMessage(e));
    for (const CompactActorRecord& r : compact) frames.push_back(testkit::makeCompactRecordMessage(r));
    const std::vector<Frame> got = viaQueue(frames);
    ASSERT_EQ(got.size(), frames.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::optional<ActorEntry> e = decodeActorEntryMessage(got[i].data());
        // An empty optional must stop the test here, as the next line dereferences it.
        ASSERT_TRUE(e.has_value()) << i;
        EXPECT_EQ(differences(*e, entries[i]), "") << i;
    }
    for (size_t i = 0; i < compact.size(); ++i) {
        const std::optional<CompactActorRecord> r = decodeCompactRecordMessage(got[entries.size() + i].data());
        ASSERT_TRUE(r.has_value()) << i;
        EXPECT_EQ(differences(*r, compact[i]), "") << i;
    }
}

// Names are kept to 17 bytes, cut where a character ends, and always terminated; in the
// lists the walk still steps over the whole name as sent.
TEST_F(ActorRecordsTest, NamesAreKeptToSeventeenBytesOnACharacterBoundary) {
    const std::string d16 = std::string(16, 'd');
    const std::string a = "\x82\xa0";  // あ
    std::string aa9;  // アアアアアアアアア, 18 bytes
    // Nine two-byte characters make 18 bytes. A plain cut at 17 would keep the ninth lead byte
    // alone, so 16 bytes are expected. The trail byte 0x41 is also the letter A, so character
    // boundaries can only be found by walking from the start.
    for (int i = 0; i < 9; ++i) aa9 += "\x83\x41";
    const struct {
        const char* label;
        std::string sent;
        std::string kept;
    } cases[] = {
        {"plain", "Wanderer", "Wanderer"},
        {"empty", "", ""},
        {"seventeen bytes", std::string(17, 'a'), std::string(17, 'a')},
        {"eighteen bytes, no room for the terminator", std::string(18, 'b'), std::string(17, 'b')},
        {"thirty bytes", std::string(30, 'c'), std::string(17, 'c')},
        {"double-byte character across the cut", d16 + a + "z", d16},
        {"double-byte character ending at the cut", std::string(15, 'e') + a, std::string(15, 'e') + a},
        {"half-width kana is one byte", d16 + "\xb1" /* ｱ */ + "gg", d16 + "\xb1"},
        {"lead byte without its trail", "ab\x82", "ab"},
        {"double-byte characters only", aa9, aa9.substr(0, 16)},
    };
    // This entry follows the three named ones in each list. It decodes correctly only if the walk
    // stepped over the full name as sent, even the 30-byte one, and not just the 17 bytes kept.
    ShortActorRecord next;
    next.id = 77;
    setName(next, "next");
    std::vector<Frame> frames;
    for (const auto& c : cases) {
        // The name goes through the write options and not through setName, which would cut it to
        // the size of the array before it was sent.
        const RecordWriteOptions named{false, c.sent};
        frames.push_back(testkit::makeCountedList(
            0x1179, {testkit::writeActorEntry(CharacterActorRecord{}, named),
                     testkit::writeActorEntry(CreatureActorRecord{}, named),
                     testkit::writeActorEntry(ShortActorRecord{}, named), testkit::writeActorEntry(next)}));
        frames.push_back(testkit::makeCharacterRecordMessage(CharacterActorRecord{}, named));
        frames.push_back(testkit::makeCreatureRecordMessage(CreatureActorRecord{}, named));
    }
    const std::vector<Frame> got = viaQueue(frames);
    ASSERT_EQ(got.size(), frames.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].label);
        // Each case sent three frames: the list at 3 * i, then the character message and the
        // creature message.
        const DecodedList<ActorEntry> list = decodeActorEntryList(got[3 * i].data());
        ASSERT_EQ(list.entries.size(), 4u);
        // These pointers lead into list, and later into character and creature, so those objects
        // must stay unchanged until the names are compared.
        std::vector<const char*> names = {std::get<CharacterActorRecord>(list.entries[0]).name,
                                          std::get<CreatureActorRecord>(list.entries[1]).name,
                                          std::get<ShortActorRecord>(list.entries[2]).name};
        EXPECT_EQ(differences(list.entries[3], ActorEntry(next)), "");
        CharacterActorRecord character;
        CreatureActorRecord creature;
        const Frame& a = got[3 * i + 1];
        const Frame& b = got[3 * i + 2];
        ASSERT_NE(decodeCharacterActorRecord(a.data() + 8, static_cast<uint32_t>(a.size() - 8), ActorNameForm::Fixed,
                                             character),
                  0u);
        ASSERT_NE(decodeCreatureActorRecord(b.data() + 8, static_cast<uint32_t>(b.size() - 8), ActorNameForm::Fixed,
                                            creature),
                  0u);
        names.push_back(character.name);
        names.push_back(creature.name);
        for (const char* name : names) {
            EXPECT_EQ(std::string(name), cases[i].kept);
            // The last byte of the array must be zero for short names as well, so reading a name
            // cannot run past its array.
            EXPECT_EQ(name[kActorNameMax], 0);
        }
    }
}

// An entry that does not lie whole inside its message ends the list: what came before is
// kept, the announced count shows the loss, and the log says where.
TEST_F(ActorRecordsTest, ListsCrossingTheEndOfTheirMessageStopThere) {
    CharacterActorRecord character;
    character.id = 5;
    setName(character, "Wanderer");
    CreatureActorRecord creature;
    creature.id = 6;
    setName(creature, "Wolf");
    ShortActorRecord brief;
    brief.id = 7;
    setName(brief, "Well");
    const Bytes c = testkit::writeActorEntry(character);
    const Bytes w = testkit::writeActorEntry(creature);
    const Bytes s = testkit::writeActorEntry(brief);
    const Frame entries = testkit::makeCountedList(0x1179, {c, w, s});
    // Offsets are taken from the written entries, so the cut points follow the name lengths. The
    // first entry ends at 8 plus its own size.
    const size_t afterC = 8 + c.size();
    const size_t afterW = afterC + w.size();
    const std::vector<ActorEntry> justC = {character};

    CompactCharacterRecord cc;
    cc.id = 9;
    CompactShortRecord cs;
    cs.id = 10;
    const Frame compact = testkit::makeCompactRecordList({cc, cs});
    const std::vector<PositionEntry> moves = {{1, 2, 3}, {4, 5, 6}};
    const std::vector<PositionStateEntry> states = {{1, 2, 3, {4, 5}}, {6, 7, 8, {9, 10}}};
    const std::vector<PlaceholderEntry> holders = {{1, 2, 3, 4, 5}, {6, 1, 7, 8, 9}};
    // Changes the count at byte 6 in a copy of the frame and leaves its length alone, so the
    // message promises more entries than it holds.
    auto counted = [](Frame f, uint16_t count) {
        writeU16LE(f.data() + 6, count);
        return f;
    };

    // Decodes a frame and gives the differences from the expected outcome, empty when met.
    using Check = std::function<std::string(const uint8_t*)>;
    // Builds a check that holds its own copies of the decoder, the expected entries and the count,
    // since it runs long after this call. The announced count is compared apart from the kept
    // entries, because a list cut short must still report what the message claimed.
    auto expect = [](auto decode, auto want, uint32_t announced) -> Check {
        return [=](const uint8_t* frame) {
            const auto list = decode(frame);
            std::string out;
            if (list.announced != announced) out += "announced " + std::to_string(list.announced) + "; ";
            // Returning here keeps the loop below from indexing past the shorter of the two lists.
            if (list.entries.size() != want.size())
                return out + "kept " + std::to_string(list.entries.size()) + " entries";
            for (size_t i = 0; i < want.size(); ++i) {
                using Entry = typename decltype(list.entries)::value_type;
                out += differences(list.entries[i], Entry(want[i]));
            }
            return out;
        };
    };
    // The cuts stop inside a chosen entry: afterC + 44 + 3 ends after "Wol" of "Wolf", 8 + 8 + 7
    // leaves the second move one byte short of its 8, and 8 + 16 + 15 does the same for a 16-byte
    // state. Cutting at 7 splits the count itself, so nothing is announced. The logged entry
    // numbers start at 1 and name the entry where the walk stopped.
    const struct {
        const char* label;
        Frame frame;
        Check check;
        const char* logged;
    } cases[] = {
        {"entry cut in its fixed part", cutFrame(entries, afterC + 20), expect(decodeActorEntryList, justC, 3),
         "entry 2 of 3"},
        {"entry whose name has no terminator before the end", cutFrame(entries, afterC + 44 + 3),
         expect(decodeActorEntryList, justC, 3), "entry 2 of 3"},
        {"creature entry missing its last byte", cutFrame(entries, afterW - 1), expect(decodeActorEntryList, justC, 3),
         "entry 2 of 3"},
        {"count above the entries", counted(entries, 4),
         expect(decodeActorEntryList, std::vector<ActorEntry>{character, creature, brief}, 4), "entry 4 of 4"},
        {"compact record cut", cutFrame(compact, 8 + 40 + 11),
         expect(decodeCompactRecordList, std::vector<CompactActorRecord>{cc}, 2), "entry 2 of 2"},
        {"moves: count above the entries", counted(testkit::makePositionBatch(moves), 3),
         expect(decodePositionBatch, moves, 3), "entry 3 of 3"},
        {"moves: last entry cut", cutFrame(testkit::makePositionBatch(moves), 8 + 8 + 7),
         expect(decodePositionBatch, std::vector<PositionEntry>{moves[0]}, 2), "entry 2 of 2"},
        {"states: last entry cut", cutFrame(testkit::makePositionStateBatch(states), 8 + 16 + 15),
         expect(decodePositionStateBatch, std::vector<PositionStateEntry>{states[0]}, 2), "entry 2 of 2"},
        {"placeholders: count above the entries", counted(testkit::makePlaceholderBatch(holders), 60000),
         expect(decodePlaceholderBatch, holders, 60000), "entry 3 of 60000"},
        {"no room for the count", cutFrame(entries, 7), expect(decodeActorEntryList, std::vector<ActorEntry>{}, 0),
         "has no entry count"},
    };
    std::vector<Frame> frames;
    // The queue's frames are copied out by the length in their header, so a shortened frame has to
    // carry its new length to come back equal.
    for (const auto& c : cases) frames.push_back(c.frame);
    const std::vector<Frame> got = viaQueue(frames);
    ASSERT_EQ(got.size(), frames.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].label);
        // Several cases expect the same text, such as "entry 2 of 3", so the log is emptied first;
        // otherwise a line from an earlier case could satisfy this one.
        resetTextLogs();
        EXPECT_EQ(cases[i].check(got[i].data()), "");
        EXPECT_TRUE(logContains(cases[i].logged));
    }
}

TEST_F(ActorRecordsTest, SingleRecordMessagesTooShortForTheirRecordGiveNothing) {
    CharacterActorRecord character;
    setName(character, "Wanderer");
    const Frame entry = testkit::makeActorEntryMessage(character);
    const Frame compact = testkit::makeCompactRecordMessage(CompactCharacterRecord{});
    const Frame compactShort = testkit::makeCompactRecordMessage(CompactShortRecord{});
    // The first frame ends before byte 8, where a record would begin; the others lack just their
    // last byte. The two compact kinds are both tried, as each has its own length to check.
    const std::vector<Frame> frames = {cutFrame(entry, 6), cutFrame(entry, entry.size() - 1), cutFrame(compact, compact.size() - 1),
                                       cutFrame(compactShort, compactShort.size() - 1)};
    const std::vector<Frame> got = viaQueue(frames);
    ASSERT_EQ(got.size(), frames.size());
    // Clearing the log after the transport leaves just the decoders' records to count: four
    // refused messages must give exactly four.
    resetTextLogs();
    EXPECT_FALSE(decodeActorEntryMessage(got[0].data()).has_value());
    EXPECT_FALSE(decodeActorEntryMessage(got[1].data()).has_value());
    EXPECT_FALSE(decodeCompactRecordMessage(got[2].data()).has_value());
    EXPECT_FALSE(decodeCompactRecordMessage(got[3].data()).has_value());
    EXPECT_EQ(logRecordCount(), 4);
    EXPECT_TRUE(logContains("does not hold its record"));
}

}  // namespace
