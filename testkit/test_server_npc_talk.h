#pragma once
// The demo world's talking NPC and the server side of leaving. Once the hero stands in the
// world the ferrywoman stands beside it (a short actor record of kind 1); the hero reaching
// her (0x103f naming her) starts a branching talk, and each answer (0x1040, checked byte for
// byte against the page she last showed) gives the next page (0x115c) or ends the talk
// (0x115e). A leave request (0x1065) is answered with the countdown of unit events 24, one a
// second on the server's clock, and then 23, which makes the client leave.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

class TestServer;

constexpr uint16_t kDemoTalkNpc = 60;
constexpr int16_t kDemoTalkNpcDx = 96, kDemoTalkNpcDy = -64;

// One page of the talk: the dialogue number the answer names, the presentation kind, the
// value (0xffff: the NPC itself speaks), the speech and its answers, and for each answer the
// page it leads to (-1: the talk ends).
struct DemoTalkPage {
    uint16_t dialog;
    uint16_t kind;
    uint16_t value;
    std::string speech;
    std::vector<std::string> answers;
    std::vector<int> next;
};
// The ferrywoman's talk: a window with three answers, a bubble over her, a window of kind 1.
std::vector<DemoTalkPage> demoTalkPages();

// What the server saw: the answers (dialogue number, answer index) in order, answers that did
// not match the page shown, and the leave requests with their kinds.
struct DemoTalkLog {
    std::vector<std::pair<uint16_t, uint16_t>> answers;
    int refused = 0;
    std::vector<uint16_t> leaves;
};

Frame makeDemoTalkPage(const DemoTalkPage& page, uint16_t npc = kDemoTalkNpc);  // 0x115c

// Registers the talk and the leave countdown (`seconds` steps, `stepMs` apart on the server's
// clock; 0 sends them all at once, for scenes that count frames); with placeNpc the
// ferrywoman is sent after each entry, wrapping the handler of 0x1022 registered before
// (serveDemoWorld does, with a log of its own). A second call replaces the first one's talk.
void serveDemoTalk(TestServer& server, std::shared_ptr<DemoTalkLog> log = nullptr, int seconds = 3,
                   bool placeNpc = true, uint32_t stepMs = 1000);

}  // namespace testkit
