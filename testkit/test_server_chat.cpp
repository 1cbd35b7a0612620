/*
 * Makes two demo characters answer what a player says. The wrapper runs the earlier chat handler,
 * then reads the same request again and picks the speaker, line type and text by the request's
 * kind. Answers go only to the connection that sent the request, and the session supplies the
 * player's name for them.
 */
#include "testkit/test_server_chat.h"

#include <strings.h>

#include "testkit/chat_message_writers.h"

namespace testkit {
namespace {

constexpr uint16_t kKindNormal = 0, kKindWhisper = 2, kKindShout = 4;
constexpr uint8_t kLineNormal = 0, kLineWhisper = 1, kLineShout = 4;

// The match is exact, letter case included, and a name that is not among the world's others gives
// index 0.
uint16_t indexOf(const DemoWorld& world, const char* name) {
    for (const DemoWorld::Other& o : world.others)
        if (o.name == name) return o.index;
    return 0;
}

}  // namespace

std::string demoTalkerHello(const std::string& player) { return "Fair winds, " + player + "!"; }
std::string demoTalkerWhisper(const std::string& player) { return "Meet me by the pier, " + player + "."; }
std::string demoShouterAnswer(const std::string& player) { return "I hear you, " + player + "!"; }

void serveDemoChatter(TestServer& server, const DemoWorld& world) {
    const TestServer::Handler relay = server.handlerFor(0x1029);
    // The indexes are looked up once at registration, so the talkers must already be in
    // world.others when this is called.
    const uint16_t talker = indexOf(world, kDemoTalker), shouter = indexOf(world, kDemoShouter);
    server.on(0x1029, [relay, talker, shouter](TestServer& s, const ReceivedFrame& r) {
        // The relay goes first so that the player's own line is sent before the answer to it.
        if (relay) relay(s, r);
        const auto session = s.demoSessions.find(r.connection);
        if (session == s.demoSessions.end() || !session->second.entered) return;
        const std::string& player = session->second.character;
        const ChatRequestFields chat = readChatRequest(r.plain);
        if (!chat.wellFormed) return;
        // Kinds outside these three get no answer. A whisper is answered only when addressed to
        // the talker, in any letter case, so one to the shouter stays unanswered here.
        if (chat.kind == kKindNormal)
            s.send(r.connection, makeChatLine(chatLineWord(talker, kLineNormal), kDemoTalker, demoTalkerHello(player)));
        else if (chat.kind == kKindShout)
            s.send(r.connection, makeChatLine(chatLineWord(shouter, kLineShout), kDemoShouter, demoShouterAnswer(player)));
        else if (chat.kind == kKindWhisper && strcasecmp(chat.name.c_str(), kDemoTalker) == 0)
            s.send(r.connection,
                   makeChatLine(chatLineWord(talker, kLineWhisper), kDemoTalker, demoTalkerWhisper(player)));
    });
}

}  // namespace testkit
