/*
 * Plays a scripted party on two servers: the game server handles the invitation, roster, rules and
 * departures, and the relay answers the board requests. An entry report brings the invitation,
 * accepting it with 0x104a sets inParty, and the later party requests get replies only while that
 * is set. This state lives in the script, not in the connection. Requests other than the entry
 * report are logged before they are judged, so ignored ones count too.
 */
#include "testkit/test_server_party.h"

#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/test_server.h"

namespace testkit {

namespace {

// A name that fills the 18 bytes has no closing zero, so the length is bounded by the field and by
// the frame's end. An offset at or past the end gives an empty name.
std::string nameAt(const Frame& plain, size_t at) {
    if (plain.size() <= at) return {};
    const size_t n = std::min<size_t>(18, plain.size() - at);
    const char* p = reinterpret_cast<const char*>(plain.data() + at);
    return std::string(p, strnlen(p, n));
}

uint16_t wordAt(const Frame& plain, size_t at) { return plain.size() >= at + 2 ? readU16LE(plain.data() + at) : 0; }

// Unpacks three 3-bit rules and a flag: 0x2d1 gives 1, 2, 3 and 1.
Frame rulesFrame(uint16_t rules) {
    return makePartyRules(rules & 7, (rules >> 3) & 7, (rules >> 6) & 7, (rules >> 9) & 1);
}

}  // namespace

int DemoPartyLog::countOf(uint16_t opcode) const {
    int n = 0;
    for (const ReceivedFrame& r : requests) n += r.opcode == opcode;
    return n;
}

// Searches from the newest request back; the result points into the log itself and is null when
// the opcode never came.
const ReceivedFrame* DemoPartyLog::lastOf(uint16_t opcode) const {
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        if (it->opcode == opcode) return &*it;
    return nullptr;
}

PartyInfoFields demoPartyInfo(const DemoPartyScript& script) {
    PartyInfoFields p;
    p.name = script.partyName;
    p.relayPartyId = script.relayPartyId;
    p.memberCount = 3;
    p.ruleA = script.rules & 7;
    p.ruleB = (script.rules >> 3) & 7;
    p.ruleC = (script.rules >> 6) & 7;
    p.recruiting = (script.rules >> 9) & 1;
    PartyMemberFields leader{script.leader, 2, 7};
    PartyMemberFields hero{"Wanderer", 0, 12};
    hero.actorId = script.heroActor;
    PartyMemberFields away{"Bramble", 4, 21};
    away.away = true;
    // The order matters: makePartyMemberChanged names a member by position in this list, so 0 is
    // the leader, 1 the hero and 2 Bramble.
    p.members = {leader, hero, away};
    return p;
}

std::vector<BoardEntryFields> demoBoardPage() {
    return {
        {12, 1, {{30, 3}, {28, 5}, {33, 1}}, 0x0000002a, "Quill", "Frostfield hunt, healers welcome"},
        {13, 0, {{10, 0}, {20, 2}, {30, 4}, {40, 6}, {90, 8}}, 0, "Harbormaster", "Quay patrol tonight"},
    };
}

void serveDemoParty(TestServer& game, std::shared_ptr<DemoPartyScript> script, std::shared_ptr<DemoPartyLog> log) {
    const TestServer::Handler report = game.handlerFor(0x10a2);
    game.on(0x10a2, [report, script](TestServer& s, const ReceivedFrame& r) {
        if (report) report(s, r);
        const auto it = s.demoSessions.find(r.connection);
        if (it == s.demoSessions.end() || !it->second.entered || script->invited || !script->inviteOnEntry) return;
        // One flag for the whole script, so a later entry report brings no second invitation,
        // whichever connection sends it.
        script->invited = true;
        s.send(r.connection, makePartyRequest(0, script->leader, 2, 7));
    });
    auto logged = [log](TestServer::Handler then) {
        return [log, then](TestServer& s, const ReceivedFrame& r) {
            log->requests.push_back(r);
            then(s, r);
        };
    };
    auto sendParty = [script](TestServer& s, int connection) {
        s.send(connection, makePartyInfo(demoPartyInfo(*script)));
        s.send(connection, rulesFrame(script->rules));
    };
    game.on(0x104a, logged([script, sendParty](TestServer& s, const ReceivedFrame& r) {
        if (wordAt(r.plain, 8) != 1 || nameAt(r.plain, 10) != script->leader) return;
        script->inParty = true;
        sendParty(s, r.connection);
        // Goes after the roster, since its 1 is the hero's position in the list just sent.
        if (script->handOverLead) s.send(r.connection, makePartyMemberChanged(2, 1));
    }));
    game.on(0x1048, logged([script, sendParty](TestServer& s, const ReceivedFrame& r) {
        if (script->inParty) sendParty(s, r.connection);
    }));
    game.on(0x10b5, logged([script](TestServer& s, const ReceivedFrame& r) {
        if (!script->inParty) return;
        // Keeps just the ten bits rulesFrame unpacks; the stored value also feeds later rosters.
        script->rules = wordAt(r.plain, 6) & 0x3ff;
        s.send(r.connection, rulesFrame(script->rules));
    }));
    game.on(0x104b, logged([script](TestServer& s, const ReceivedFrame& r) {
        if (!script->inParty) return;
        script->inParty = false;
        s.send(r.connection, makePartyLeft());
    }));
    game.on(0x104c, logged([script](TestServer& s, const ReceivedFrame& r) {
        if (!script->inParty || wordAt(r.plain, 6) != 0) return;
        const std::string name = nameAt(r.plain, 8);
        const PartyInfoFields p = demoPartyInfo(*script);
        // Turns the name into its position; an unknown name sends nothing. The script is not
        // changed, so the positions hold for the next request.
        for (size_t i = 0; i < p.members.size(); ++i)
            if (p.members[i].name == name) s.send(r.connection, makePartyMemberChanged(0, static_cast<uint16_t>(i)));
    }));
}

void serveDemoPartyRelay(TestServer& relay, std::shared_ptr<DemoPartyScript> script, std::shared_ptr<DemoPartyLog> log) {
    relay.on(0x700c, [log](TestServer& s, const ReceivedFrame& r) {
        log->requests.push_back(r);
        const std::vector<BoardEntryFields> page = demoBoardPage();
        s.send(r.connection, makeBoardPage(static_cast<uint16_t>(page.size()), page));
    });
    relay.on(0x700a, [script, log](TestServer& s, const ReceivedFrame& r) {
        log->requests.push_back(r);
        if (r.wire.size() < 14) return;
        // Bit 0 says a comment follows, and the ten bits above it are the settings: 0x000b means a
        // comment and settings 5.
        const uint16_t bits = readU16LE(r.wire.data() + 12);
        std::string comment;
        // The comment takes 64 bytes from offset 14, hence the 78. With bit 0 set on a shorter
        // frame, an empty comment is sent back.
        if ((bits & 1) && r.wire.size() >= 78)
            comment.assign(reinterpret_cast<const char*>(r.wire.data() + 14), strnlen(reinterpret_cast<const char*>(r.wire.data() + 14), 64));
        s.send(r.connection, makeBoardSettings(script->relayPartyId, readU32LE(r.wire.data() + 8), (bits >> 1) & 0x3ff,
                                               (bits & 1) ? &comment : nullptr));
    });
}

}  // namespace testkit
