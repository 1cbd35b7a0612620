/*
 * Plays the game server's part for the guild window and the friend list. Requests of the two
 * panels are logged first, then passed to the handler the world had, and last answered here where
 * an answer is scripted. The invitations form a chain that the client drives: entering brings the
 * guild's, and each reply brings the next message. The shared script holds the names to send, the
 * remaining skill points and whether the guild invitation has gone out. Raises and the window's
 * opening both use those points, so the two panels' numbers agree.
 */
#include "testkit/test_server_guild_friends.h"

#include <cstdio>
#include <cstring>

#include "client/net/messages/guild_messages.h"
#include "client/state/guild_info.h"
#include "engine/core/byte_order.h"
#include "testkit/chat_message_writers.h"
#include "testkit/guild_message_writers.h"
#include "testkit/test_server.h"

namespace testkit {

namespace {

constexpr size_t kRecordAt = 8;  // the guild record's place in 0x11ce
constexpr uint16_t kLogged[] = {0x1070, 0x1071, 0x1072, 0x1073, 0x1074, 0x1075, 0x1076, 0x1077, 0x1078,
                                0x1079, 0x107a, 0x1083, 0x108a, 0x1096, 0x10a9, 0x106e, 0x10c2, 0x10bf,
                                0x1068, 0x105c, 0x10a7, 0x1067};

// The demo guild's members besides the master (test_server_guild_show.cpp): rank, level, job.
struct MemberFacts {
    const char* name;
    uint8_t rank, level, job;
};
constexpr MemberFacts kDemoMembers[] = {
    {"Tessel", 4, 9, 2}, {"Corvin", 1, 15, 4}, {"Bramble", 2, 21, 4}, {"Quill", 1, 3, 6}};

// Reads a name field of up to 18 bytes that ends at the first zero or at the frame's end, so it
// needs no terminator. An offset past the frame gives an empty name.
std::string nameAt(const Frame& plain, size_t at) {
    if (plain.size() <= at) return {};
    const size_t n = std::min<size_t>(18, plain.size() - at);
    const char* p = reinterpret_cast<const char*>(plain.data() + at);
    return std::string(p, strnlen(p, n));
}

// Gives 0 when the frame is too short, which the callers take as an ordinary value.
uint16_t wordAt(const Frame& plain, size_t at) { return plain.size() >= at + 2 ? readU16LE(plain.data() + at) : 0; }

bool entered(const TestServer& s, int connection) {
    const auto it = s.demoSessions.find(connection);
    return it != s.demoSessions.end() && it->second.entered;
}

// The names come from the script as strings of any length, and snprintf cuts them to the record's
// field.
Frame guildInvitation(const DemoGuildFriendsScript& script) {
    GuildInvitationRecord r;
    r.value = script.inviteValue;
    std::snprintf(r.inviter, sizeof r.inviter, "%s", script.invitingGuildMaster.c_str());
    r.value26 = script.inviterLevel;
    r.value28 = script.inviterJob;
    return makeGuildInvitation(r);
}

// 0x10c2: kind 0 puts the member into category (the first value), kind 1 takes it out.
Frame memberChanged(const Frame& plain) {
    GuildMemberUpdateRecord r;
    const std::string name = nameAt(plain, 20);
    std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
    // These stand for a name that is not in the table; a known member's facts replace them below.
    r.rank = 1;
    r.level = 1;
    for (const MemberFacts& m : kDemoMembers)
        if (name == m.name) {
            r.rank = m.rank;
            r.level = m.level;
            r.job = m.job;
        }
    // Only the low four bits of the first value are kept, so 0x13 gives category 3. A kind other
    // than 0 gives category 0.
    r.category = wordAt(plain, 6) == 0 ? static_cast<uint8_t>(wordAt(plain, 8) & 0xf) : 0;
    r.counters[0] = 5;
    return makeGuildMemberUpdate(r);
}

}  // namespace

bool isGuildFriendsRequest(uint16_t opcode) {
    for (uint16_t o : kLogged)
        if (o == opcode) return true;
    return false;
}

int DemoGuildFriendsLog::countOf(uint16_t opcode) const {
    int n = 0;
    for (const ReceivedFrame& r : requests) n += r.opcode == opcode;
    return n;
}

// Null when the opcode was never logged. The pointer leads into the vector and may dangle once
// another request is logged, so use it at once.
const ReceivedFrame* DemoGuildFriendsLog::lastOf(uint16_t opcode) const {
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        if (it->opcode == opcode) return &*it;
    return nullptr;
}

void serveDemoGuildFriends(TestServer& game, const DemoWorld& world, std::shared_ptr<DemoGuildFriendsScript> script,
                           std::shared_ptr<DemoGuildFriendsLog> log) {
    // Every request is logged first, then the handler the world had for it runs.
    for (uint16_t opcode : kLogged) {
        // Each handler keeps its own copy of the one before it, so the world's answer is kept.
        // 0x10a2 is not in the list, so entering is answered but not logged.
        const TestServer::Handler before = game.handlerFor(opcode);
        game.on(opcode, [log, before](TestServer& s, const ReceivedFrame& r) {
            log->requests.push_back(r);
            if (before) before(s, r);
        });
    }
    // Must be used after the logging loop: the logging handler then sits inside the new one and
    // runs before the answer.
    auto chain = [&game](uint16_t opcode, TestServer::Handler then) {
        const TestServer::Handler before = game.handlerFor(opcode);
        game.on(opcode, [before, then](TestServer& s, const ReceivedFrame& r) {
            if (before) before(s, r);
            then(s, r);
        });
    };
    chain(0x10a2, [script](TestServer& s, const ReceivedFrame& r) {
        // The flag is kept in the script, so the invitation goes out once for the whole server,
        // not once per connection.
        if (!entered(s, r.connection) || script->invited || !script->inviteOnEntry) return;
        script->invited = true;
        s.send(r.connection, guildInvitation(*script));
    });
    // Has no flag of its own, so each 0x1071 brings a friend invitation, whatever the reply said.
    chain(0x1071, [script](TestServer& s, const ReceivedFrame& r) {
        s.send(r.connection, makeFriendInvitation(script->friendInviter));
    });
    chain(0x1068, [script](TestServer& s, const ReceivedFrame& r) {
        s.send(r.connection, makeFriendRemoved(script->leavingFriend));
    });
    chain(0x1083, [script](TestServer& s, const ReceivedFrame& r) {
        GuildSkillChangeRecord change;
        change.skill = wordAt(r.plain, 6);
        // The demo guild's learned levels: the raised skill goes one up from what the demo
        // record holds (test_server_guild_show.h).
        uint8_t level = 0;
        // Each entry is a pair of skill and learned level. A skill that is not listed starts from
        // 0 and is answered with level 1.
        for (const auto& learned : kDemoGuildSkillLevels)
            if (learned[0] == change.skill) level = learned[1];
        change.level = static_cast<uint8_t>(level + 1);
        // Stops at 0, as the unsigned count would otherwise wrap to 65535. With no points left the
        // raise is still answered.
        if (script->skillPoints > 0) --script->skillPoints;
        change.points = script->skillPoints;
        s.send(r.connection, makeGuildSkillChange(change));
    });
    chain(0x10c2, [](TestServer& s, const ReceivedFrame& r) { s.send(r.connection, memberChanged(r.plain)); });
    // The window's opening asks by the record's stamp: the record comes again, with the skill
    // points the script keeps and the right to raise.
    chain(0x10a9, [script, world](TestServer& s, const ReceivedFrame& r) {
        const auto it = s.demoSessions.find(r.connection);
        // A session is enough here, since its character is what the frames are built from; whether
        // it has entered is not asked.
        if (it == s.demoSessions.end()) return;
        std::vector<Frame> frames = demoGuildFrames(it->second.character, world);
        // The record must reach to the end of the 32-bit word at kGuildAtCanLearn before it is
        // written in place.
        if (frames.empty() || frames[0].size() < kRecordAt + kGuildAtCanLearn + 4) return;
        Frame& record = frames[0];
        // Taken from the script at the time of the request, so a window opened again after two
        // raises shows 3 of the 5 points.
        writeU16LE(record.data() + kRecordAt + kGuildAtShownValue, script->skillPoints);
        writeU32LE(record.data() + kRecordAt + kGuildAtCanLearn, 1);
        s.send(r.connection, record);
    });
}

}  // namespace testkit
