#pragma once
// The chat line's world in a test: the agent connected to a loopback test server, the
// chat box made on the net fixture's headless window, the hero's actor, the message texts
// the line shows, and the manual clock. Helpers type into the box, press Enter (directly or
// through one frame of the open box) and read what reached the server.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/hero/hero.h"
#include "client/hud/chat_commands.h"
#include "client/hud/chat_input.h"
#include "client/hud/chat_pane.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/ui/edit_box.h"
#include "platform/clock.h"
#include "testkit/chat_message_writers.h"
#include "tests/client/net/net_fixture.h"

namespace chattest {

using Bytes = std::vector<uint8_t>;
constexpr int kHeroActor = 5;
constexpr int kMessageCount = 2200;

class ChatLineTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetHero();
        resetActorTable();
        resetCenterNotice();
        resetChatPane();
        s_messageBox.close();
        s_clientConfig = ClientConfig{};
        s_screenWidth = 800;
        s_screenHeight = 600;
        messages.assign(kMessageCount, nullptr);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = kMessageCount;
        const std::vector<std::pair<int, const char*>> texts = {
            {19, "OK"}, {26, "Yes"}, {27, "No"}, {301, "three shouts per 30 seconds"}, {348, "slow down"},
            {362, "forbidden word"}, {2030, "send with the item?"}, {2037, "at most 60 characters"},
            {338, "REPORT"}, {339, "report running"}, {340, "report started"},
            {1561, "split"}, {1562, "limit"}, {1563, "right"}, {1565, "limit use"}, {1566, "right use"},
            {1567, "sections add up to %d"}, {486, "notice"}, {487, "fee"}, {498, "notice rank"},
            {499, "notice length"}, {504, "fee master"}, {505, "fee %d.%02d?"}, {794, "post %s?"},
            {1388, "group"}, {1477, "partyvalue"}, {238, "partynotice"}, {239, "party notice use"},
            {1735, "petname"}, {920, "unitname"}, {919, "bad name"}, {1042, "whois"}};
        for (const auto& t : texts) messages[static_cast<size_t>(t.first)] = const_cast<char*>(t.second);
        cACTOR& hero = s_actors[kHeroActor];
        hero.m_wId = kHeroActor;
        hero.m_wState = kActorActive;
        s_pPlayerActor = &hero;
        std::strcpy(s_hero.m_name, "Wanderer");
        s_hero.m_guildId = 0xffff;
        ASSERT_TRUE(connectTo(server));
        pumpRounds(server, 8);
        server.clearReceived();
        setUpChatInput(window, nullptr);
        resetChatInputHistory();
        ASSERT_EQ(openChatInput(1, -1), 0);
        ASSERT_TRUE(isChatInputOpen());
        advance(10'000);
    }
    void TearDown() override {
        releaseChatInput();
        resetChatPane();
        std::memset(s_keyPressed, 0, sizeof s_keyPressed);
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetCenterNotice();
        s_messageBox.close();
        resetHero();
        s_clientConfig = ClientConfig{};
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        NetTest::TearDown();
    }

    static void advance(uint32_t ms) { plat::advanceManualClock(uint64_t{ms} * 1000); }
    static void setClock(uint32_t ms) { plat::useManualClock(uint64_t{ms} * 1000); }
    static void setLastWhisperFrom(const char* name) {
        std::snprintf(s_lastWhisperFrom, sizeof s_lastWhisperFrom, "%s", name);
    }
    static void type(const char* text) { setChatInputText(text); }
    static void enter() { enterChatLine(chatInputText()); }
    static std::string box() { return chatInputText(); }
    static std::string notice() { return s_centerNotice.shown ? s_centerNotice.text : ""; }
    static std::string boxText() { return s_messageBox.m_text; }
    // One frame of the open box with the key pressed this frame (0: none).
    static void frame(int key = 0) {
        if (key) s_keyPressed[key] = 1;
        submitChatInput();
        if (key) s_keyPressed[key] = 0;
    }
    static void pressEnterFrame() { frame(0x1C); }

    // Every frame that reached the server since the last call.
    std::vector<Bytes> sent() {
        pumpRounds(server, 8);
        std::vector<Bytes> out;
        // Bytes 4-5 are the connection's sequence word, not the request's.
        for (const testkit::ReceivedFrame& f : server.received()) {
            out.push_back(Bytes(f.plain.begin(), f.plain.end()));
            if (out.back().size() >= 6) out.back()[4] = out.back()[5] = 0;
        }
        server.clearReceived();
        s_agent.m_awaitingAnswer = 0;
        return out;
    }
    std::vector<Bytes> sentChat() {
        std::vector<Bytes> out;
        for (Bytes& b : sent())
            if (readU16LE(b.data() + 2) == 0x1029) out.push_back(b);
        return out;
    }

    testkit::TestServer server;
    std::vector<char*> messages;
};

// A 0x1029 frame as the client builds it: kind, addressee, text and its terminator.
inline Bytes chatFrame(uint16_t kind, const char* to, const char* text) { return testkit::makeChatRequest(kind, to, text); }

}  // namespace chattest
