/*
 * Runs a branching talk as a small state machine for each connection, and answers leave requests
 * with a timed countdown. The talk handlers share one map of the page last shown: 0x103f puts a
 * connection on page 0, and 0x1040 looks its answer up on that page and moves to the page it leads
 * to, or ends the talk. The handlers hold this state by shared pointers, so it outlives the call
 * that registers them.
 */
#include "testkit/test_server_npc_talk.h"

#include <cstdio>
#include <map>

#include "client/net/messages/actor_records.h"
#include "engine/core/byte_order.h"
#include "testkit/actor_record_writers.h"
#include "testkit/npc_shop_writers.h"
#include "testkit/test_server.h"
#include "testkit/unit_event_writers.h"

namespace testkit {

namespace {

constexpr uint16_t kNoValue = 0xffff;
constexpr uint16_t kLeaveCountdown = 24, kLeaveNow = 23;

// A frame too short for the word reads as 0, so handlers can fetch fields before they check the
// length.
uint16_t u16(const Frame& f, size_t at) { return f.size() >= at + 2 ? readU16LE(f.data() + at) : 0; }

// A frame after a delay on the server's clock. An encrypted connection numbers its records as
// they are sealed, so there the frame goes at once.
void sendLater(TestServer& s, int connection, const Frame& f, uint32_t delayMs) {
    if (s.handshakeDone(connection)) s.send(connection, f);
    else s.sendBytes(connection, f.data(), f.size(), delayMs);
}

// The page each connection was shown last (-1: none).
using ShownPages = std::map<int, int>;

// An index outside the table ends the talk, which covers the -1 of a closing answer. The stored -1
// makes a later 0x1040 on that connection count as refused until the talk is started again.
void sendPage(TestServer& s, int connection, const std::vector<DemoTalkPage>& pages, ShownPages& shown, int page) {
    if (page < 0 || page >= static_cast<int>(pages.size())) {
        shown[connection] = -1;
        s.send(connection, makeNpcDialogClose());
        return;
    }
    shown[connection] = page;
    s.send(connection, makeDemoTalkPage(pages[static_cast<size_t>(page)]));
}

void placeFerrywoman(TestServer& s, int connection) {
    const DemoSession* session = enteredDemoSession(s, connection);
    if (!session) return;
    ShortActorRecord a{};
    a.type = 1;
    a.kind = 1;  // a townsperson who talks
    a.id = kDemoTalkNpc;
    a.scale = 100;
    a.jobAsSent = 2;
    // With the offsets 96 and -64 this gives x = 1280 + 32 + 96 = 1408 and y = 640 + 16 - 64 =
    // 592.
    a.x = static_cast<uint16_t>(20 * 64 + 32 + kDemoTalkNpcDx);
    a.y = static_cast<uint16_t>(20 * 32 + 16 + kDemoTalkNpcDy);
    std::snprintf(a.name, sizeof a.name, "%s", "Wenna");
    s.send(connection, makeActorEntryMessage(a));
}

}  // namespace

std::vector<DemoTalkPage> demoTalkPages() {
    // The last list of each page holds positions in this vector, not dialogue numbers: 2 leads to
    // the page numbered 3. It needs one entry for each answer, since the 0x1040 handler bounds the
    // index by the answers alone.
    return {
        {1, 3, kNoValue,
         "Welcome aboard, <name>. The ferry crosses the Dusk river at nightfall.\n<c:LTYELLOW>Where would you "
         "like to go?<n>",
         {"Tell me about the river.", "Take me across.", "Goodbye."},
         {1, 2, -1}},
        {2, 2, kNoValue,
         "The river runs from Frostfield to the sea. Mind the eddies, <name>.",
         {"Back to the ferry.", "Goodbye."},
         {0, -1}},
        {3, 1, kNoValue, "The ferry is not ready yet. Come back when the lanterns are lit.", {"Back"}, {0}},
    };
}

Frame makeDemoTalkPage(const DemoTalkPage& page, uint16_t npc) {
    return makeNpcDialog(npc, page.value, page.dialog, page.kind, page.speech, page.answers);
}

void serveDemoTalk(TestServer& server, std::shared_ptr<DemoTalkLog> log, int seconds, bool placeNpc, uint32_t stepMs) {
    if (!log) log = std::make_shared<DemoTalkLog>();
    auto shown = std::make_shared<ShownPages>();
    const auto pages = std::make_shared<const std::vector<DemoTalkPage>>(demoTalkPages());
    if (placeNpc) {
        const TestServer::Handler enter = server.handlerFor(0x1022);
        server.on(0x1022, [enter](TestServer& s, const ReceivedFrame& r) {
            // The earlier handler goes first, because placeFerrywoman sends nothing unless the
            // session has entered by then.
            if (enter) enter(s, r);
            placeFerrywoman(s, r.connection);
        });
    }
    server.on(0x103f, [shown, pages](TestServer& s, const ReceivedFrame& r) {
        if (!enteredDemoSession(s, r.connection) || u16(r.plain, 6) != kDemoTalkNpc) return;
        sendPage(s, r.connection, *pages, *shown, 0);
    });
    server.on(0x1040, [shown, pages, log](TestServer& s, const ReceivedFrame& r) {
        const auto it = shown->find(r.connection);
        const int page = it == shown->end() ? -1 : it->second;
        const uint16_t npc = u16(r.plain, 6), dialog = u16(r.plain, 8), answer = u16(r.plain, 10),
                       value = u16(r.plain, 12);
        const DemoTalkPage* p = page >= 0 ? &(*pages)[static_cast<size_t>(page)] : nullptr;
        // The null test must come before the page's fields are read. On page 0, dialogue 1 with
        // value 0xffff and answer 1 passes and leads to page 2; answer 3 is refused, and the page
        // shown stays as it was.
        if (r.plain.size() != 14 || !p || npc != kDemoTalkNpc || dialog != p->dialog || value != p->value ||
            answer >= p->answers.size()) {
            ++log->refused;
            return;
        }
        log->answers.push_back({dialog, answer});
        sendPage(s, r.connection, *pages, *shown, p->next[answer]);
    });
    server.on(0x1065, [log, seconds, stepMs](TestServer& s, const ReceivedFrame& r) {
        const uint16_t kind = u16(r.plain, 6);
        log->leaves.push_back(kind);
        // The count at each second, the first one announced; then the leave itself.
        for (int left = seconds; left >= 1; --left) {
            // With 3 seconds and steps of 1000 ms the counts 3, 2, 1 get delays of 0, 1000 and
            // 2000, and the leave gets 3000.
            const Frame f = makeUnitEvent(kLeaveCountdown, {static_cast<uint32_t>(left), static_cast<uint32_t>(seconds), 0});
            sendLater(s, r.connection, f, static_cast<uint32_t>(seconds - left) * stepMs);
        }
        const Frame end = makeUnitEvent(kLeaveNow, {});
        sendLater(s, r.connection, end, static_cast<uint32_t>(seconds) * stepMs);
    });
}

}  // namespace testkit
