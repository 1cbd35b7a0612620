/*
 * Passes chat between the connections that have entered the demo world. Each request is checked,
 * its kind is turned into a line type, and the line goes either to one addressed connection or to
 * every entered one. A whisper also sends its writer a result. The sessions are looked up afresh
 * for each request, and the outcome is reported as text through the world's onEvent when that is
 * set.
 */
#include "testkit/test_server_chat_relay.h"

#include <strings.h>

#include "client/net/messages/chat_messages.h"
#include "testkit/chat_message_writers.h"

namespace testkit {

namespace {

bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The result points into s.demoSessions, so it is good only while that entry exists. It is null
// for a connection that is unknown, has not entered or is no longer open.
const DemoSession* entered(const TestServer& s, int connection) {
    const auto it = s.demoSessions.find(connection);
    return it != s.demoSessions.end() && it->second.entered && s.isOpen(connection) ? &it->second : nullptr;
}

// The entered connection playing the character, -1 when none.
int connectionOf(const TestServer& s, const std::string& character) {
    // When several connections play the same character, the first in the container's order is
    // taken.
    for (const auto& [connection, session] : s.demoSessions)
        if (entered(s, connection) && sameName(session.character, character)) return connection;
    return -1;
}

// The type a line of the request's kind arrives with.
uint8_t lineTypeOf(uint16_t kind) {
    // Kinds above kChatKindShout are refused before this is called, so the default covers the
    // normal kind and any value in range without a case of its own.
    switch (kind) {
        case kChatKindParty: return kChatLineParty;
        case kChatKindWhisper: return kChatLineWhisper;
        case kChatKindGuild: return kChatLineGuild;
        case kChatKindShout: return kChatLineShout;
        default: return kChatLineNormal;
    }
}

// Creatures among the others do not count as known, so a whisper to a creature's name gets
// kWhisperNobody unless a character shares it.
bool worldKnows(const DemoWorld& world, const std::string& name) {
    for (const DemoWorld::Other& o : world.others)
        if (!o.creature && sameName(o.name, name)) return true;
    for (const DemoCharacter& c : world.characters)
        if (sameName(c.name, name)) return true;
    return false;
}

void tellChat(const DemoWorld& world, const std::string& line) {
    if (world.onEvent) world.onEvent(line);
}

}  // namespace

void serveChatRelay(TestServer& server, const DemoWorld& world) {
    server.on(0x1029, [world](TestServer& s, const ReceivedFrame& r) {
        const DemoSession* from = entered(s, r.connection);
        if (!from) return;
        const ChatRequestFields chat = readChatRequest(r.plain);
        if (!chat.wellFormed || chat.kind > kChatKindShout) {
            tellChat(world, "\"" + from->character + "\" sent a malformed chat request");
            return;
        }
        // The actor index is that of the world's hero whichever connection speaks; only the name
        // in the line tells speakers apart.
        const uint32_t word = chatLineWord(world.join.actorIndex, lineTypeOf(chat.kind));
        if (chat.kind == kChatKindWhisper) {
            const int to = connectionOf(s, chat.name);
            // Being known is wider than being connected: a whisper to a character who is offline
            // is still reported as delivered, though no line goes out.
            const bool known = to >= 0 || worldKnows(world, chat.name);
            if (to >= 0) s.send(to, makeChatLine(word, from->character, chat.text));
            s.send(r.connection,
                   makeWhisperResult(known ? kWhisperDelivered : kWhisperNobody, chat.name, known ? chat.text : ""));
            tellChat(world, "\"" + from->character + "\" whispers to \"" + chat.name + "\": " + chat.text);
            return;
        }
        // One frame is built and sent to all entered connections, the speaker's own included,
        // which is how the speaker's line comes back.
        const Frame line = makeChatLine(word, from->character, chat.text);
        for (const auto& [connection, session] : s.demoSessions)
            if (entered(s, connection)) s.send(connection, line);
        tellChat(world, "\"" + from->character + "\" says (kind " + std::to_string(chat.kind) + "): " + chat.text);
    });
}

}  // namespace testkit
