/*
 * Acts as a relay that stores one user record per character and keeps it in step with the client.
 * A login ties the connection to a character, compares checksums and sends the stored record only
 * when they differ; later notices edit that record through the same connection. The handlers share
 * one state object, so a change made on one connection is seen by the next login of that
 * character. Notices before a login are ignored.
 */
#include "testkit/test_server_relay.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/byte_order.h"
#include "testkit/test_server.h"

namespace testkit {

namespace {

// Reads a fixed-width text field that may lack a terminator. A field cut short by the frame's end
// gives what is there, and one starting past the end gives an empty string.
std::string fieldText(const Frame& f, size_t at, size_t size) {
    if (f.size() < at) return {};
    size = std::min(size, f.size() - at);
    const char* p = reinterpret_cast<const char*>(f.data() + at);
    return std::string(p, strnlen(p, size));
}

UserDataRecord emptyRecord() {
    UserDataRecord r;
    r.init();
    r.reset();
    return r;
}

// Clearing the whole field first keeps old bytes out of the record and its checksum. At most 17
// characters are copied, so the last byte stays a terminator.
void setName(char (&field)[18], const std::string& name) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min(name.size(), sizeof field - 1));
}

// The friends-online bitmap of a record: bit i for used entry i whose name is online.
Frame friendsOnline(const UserDataRecord& record, const std::set<std::string>& online) {
    const int used = record.countFriends();
    // One byte for every eight friends, rounded up: 9 friends need 2 bytes, a frame of 8 in all,
    // and the ninth friend is bit 0 of byte 7.
    Frame f = makeFrame(0x7009, static_cast<uint16_t>(6 + (used + 7) / 8));
    for (int i = 0; i < used; ++i) {
        const std::string name(record.m_friends[i].m_szName, strnlen(record.m_friends[i].m_szName, 18));
        if (online.count(name)) f[6 + i / 8] = static_cast<uint8_t>(f[6 + i / 8] | (1u << (i % 8)));
    }
    return f;
}

// A notice's change to the relay's copy, as the relay server applies it.
void applyNotice(UserDataRecord& r, const Frame& w, DemoRelaySession& session) {
    // Each case checks the frame's length before reading past the opcode; a frame that is too
    // short leaves the record unchanged.
    const uint16_t op = readU16LE(w.data() + 2);
    switch (op) {
    case 0x7002:
        // Header, 40 unset bytes, then record bytes 0..615 and the used friend entries.
        if (w.size() >= 662) {
            // The minimum of 662 is the 46 bytes before the record plus its first 616. Whatever
            // the upload leaves out stays zero, and the result replaces the old record entirely
            // instead of merging with it.
            std::vector<uint8_t> bytes(kUserDataRelaySize, 0);
            std::memcpy(bytes.data(), w.data() + 46, std::min<size_t>(w.size() - 46, kUserDataRelaySize));
            r = recordFromRelayBytes(bytes.data());
        }
        break;
    case 0x7003: {
        if (w.size() < 16) break;
        const uint16_t kind = readU16LE(w.data() + 6), p1 = readU16LE(w.data() + 8), p2 = readU16LE(w.data() + 10),
                       p3 = readU16LE(w.data() + 12), p4 = readU16LE(w.data() + 14);
        // The five words are logged before they are interpreted, so an unknown kind still shows up
        // in the session.
        for (uint16_t v : {kind, p1, p2, p3, p4}) session.slotChanges.push_back(v);
        // Kinds 0 to 3 use only the low bit of p1, which keeps the index within the two forms;
        // kind 4 uses p1 as a page and checks its range instead.
        const int form = p1 & 1;
        if (kind == 0) r.m_wAbilityLeft[form] = p2;
        if (kind == 1) r.m_wAbilitySub[form] = p2;
        if (kind == 2) r.m_wAbilityRight[form] = p2;
        if (kind == 3) r.m_wAbilitySupport[form] = p2;
        if (kind == 4 && p1 < kQuickSlotPages && p2 < kQuickSlotsPerPage) r.m_wQuickSlots[p1][p2][p3 & 1] = p4;
        break;
    }
    case 0x7004:
        if (w.size() >= 26 && readU16LE(w.data() + 6) < kFriendGroups)
            setName(r.m_szGroupNames[readU16LE(w.data() + 6)], fieldText(w, 8, 18));
        break;
    case 0x7006:
        if (w.size() >= 24) r.removeFriendByName(fieldText(w, 6, 18).c_str());
        break;
    case 0x7007: {
        if (w.size() < 26) break;
        const uint16_t group = readU16LE(w.data() + 6);
        const std::string name = fieldText(w, 8, 18);
        // The group sits in bits 1-4 and the other flags must survive: flags 0x42 (group 1) moved
        // to group 3 become 0x40 | 6 = 0x46. A group out of range stops the loop before its first
        // pass.
        for (int i = 0; i < r.countFriends() && group < kFriendGroups; ++i)
            if (std::string(r.m_friends[i].m_szName, strnlen(r.m_friends[i].m_szName, 18)) == name)
                r.m_friends[i].m_wFlags = static_cast<uint16_t>((r.m_friends[i].m_wFlags & ~0x1eu) | (group << 1));
        break;
    }
    default:
        break;
    }
}

}  // namespace

std::vector<uint8_t> relayBytes(const UserDataRecord& record) {
    // The record is written at full size first, then cut to the part the relay holds.
    std::vector<uint8_t> bytes(kUserDataRecordSize);
    record.write(bytes.data());
    bytes.resize(kUserDataRelaySize);
    return bytes;
}

UserDataRecord recordFromRelayBytes(const uint8_t* bytes) {
    // The reader expects a full record, so the bytes the relay lacks are supplied as zeros.
    std::vector<uint8_t> whole(kUserDataRecordSize, 0);
    std::memcpy(whole.data(), bytes, kUserDataRelaySize);
    UserDataRecord r;
    r.read(whole.data());
    return r;
}

UserDataRecord DemoRelayState::recordOf(const std::string& character) const {
    // Uses find, so asking for an unknown character does not create a record; the login relies on
    // this to tell stored from empty.
    auto it = relay.records.find(character);
    return it == relay.records.end() ? emptyRecord() : it->second;
}

UserDataRecord demoRelayRecord() {
    UserDataRecord r = emptyRecord();
    // The first demo skill (slot 0) is the left ability of the first form and stands in the
    // first two quick slots of page 0.
    r.m_wAbilityLeft[0] = 0;
    r.m_wQuickSlots[0][0][0] = 0;
    r.m_wQuickSlots[0][1][0] = 0;
    r.m_iUserFlags = 1;
    setName(r.m_szGroupNames[0], "Harbour");
    FriendEntry tessel{}, lantern{};
    tessel.m_wFlags = static_cast<uint16_t>(2u << 5);
    setName(tessel.m_szName, "Tessel");
    lantern.m_wFlags = static_cast<uint16_t>((1u << 1) | (2u << 5));
    setName(lantern.m_szName, "Lantern");
    r.insertFriend(tessel);
    r.insertFriend(lantern);
    r.normalise();
    return r;
}

DemoRelay demoRelay() {
    DemoRelay d;
    d.records["Wanderer"] = demoRelayRecord();
    d.online = {"Tessel"};
    return d;
}

// The returned reference stays valid as long as the server keeps its handlers, since they share
// ownership of the state.
DemoRelayState& serveDemoRelay(TestServer& server, const DemoRelay& relay) {
    auto state = std::make_shared<DemoRelayState>();
    state->relay = relay;
    server.on(0x7001, [state](TestServer& s, const ReceivedFrame& r) {
        const Frame& w = r.wire;
        if (w.size() < 54) return;
        DemoRelaySession& session = state->sessions[r.connection];
        session.relayId = readU16LE(w.data() + 6);
        session.clientChecksum = readU32LE(w.data() + 8);
        session.guildId = readU16LE(w.data() + 12);
        session.account = fieldText(w, 14, 20);
        session.character = fieldText(w, 34, 18);
        session.guildIndex = readU16LE(w.data() + 52);
        const UserDataRecord record = state->recordOf(session.character);
        // Holding nothing is told with the empty record, whatever the client holds.
        uint32_t sum = 0;
        // The copy is current only if a record is stored, its checksum can be computed and it
        // equals the client's.
        const bool current = state->relay.records.count(session.character) && record.checksum(&sum) &&
                             sum == session.clientChecksum;
        session.status = current ? state->relay.currentStatus : 1;
        // A current copy is answered with 12 bytes alone; otherwise the record follows, 12 + 3616
        // = 3628 bytes.
        Frame answer = makeFrame(0x7008, static_cast<uint16_t>(current ? 12 : 12 + kUserDataRelaySize));
        writeU16LE(answer.data() + 6, session.status);
        writeU16LE(answer.data() + 10, session.relayId);
        if (!current) {
            const std::vector<uint8_t> bytes = relayBytes(record);
            std::memcpy(answer.data() + 12, bytes.data(), bytes.size());
        }
        s.send(r.connection, answer);
        // The bits follow the record's friend order, so this goes out after the answer that
        // settles which record is in use.
        s.send(r.connection, friendsOnline(record, state->relay.online));
    });
    for (uint16_t op : {0x7002, 0x7003, 0x7004, 0x7006, 0x7007}) {
        server.on(op, [state](TestServer&, const ReceivedFrame& r) {
            auto it = state->sessions.find(r.connection);
            if (it == state->sessions.end()) return;  // no login on this connection
            DemoRelaySession& session = it->second;
            session.notices.push_back(r.opcode);
            // The copy is changed and then stored, so the first notice of a character without a
            // record creates one from the empty record.
            UserDataRecord record = state->recordOf(session.character);
            applyNotice(record, r.wire, session);
            state->relay.records[session.character] = record;
        });
    }
    return *state;
}

}  // namespace testkit
