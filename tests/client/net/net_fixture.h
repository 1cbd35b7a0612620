#pragma once
// A headless main window whose procedure hands socket events to the agent, the manual
// clock, a clean agent, and a pump that runs the test server and the client's message
// loop in turn until a condition holds.
#include <gtest/gtest.h>

#include <functional>

#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "engine/core/text_log.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/net.h"
#include "platform/window.h"
#include "testkit/test_server.h"
#include "testkit/wait.h"

namespace nettest {

inline intptr_t mainProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (msg == plat::kMsgSocket)
        return s_agent.onSocketEvent(static_cast<plat::SocketHandle>(wp), static_cast<uint32_t>(lp));
    return plat::defaultWindowProc(w, msg, wp, lp);
}

inline void pumpClient() {
    plat::Message m;
    while (plat::peekMessage(m)) plat::dispatchMessage(m);
}

class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::useManualClock(5'000'000'000ull);
        plat::resetWindows();
        plat::resetSocketWatches();
        resetTextLogs();
        resetNetServices();
        resetLoginState();
        resetAgent();
        plat::WindowDesc d;
        d.title = "net";
        d.clientWidth = 64;
        d.clientHeight = 48;
        d.proc = mainProc;
        window = plat::createWindow(d);
        ASSERT_NE(window, 0u);
        ASSERT_EQ(s_agent.init(window, 30), 1);
    }
    void TearDown() override {
        s_agent.closeAll();
        resetAgent();
        plat::resetSocketWatches();
        plat::resetWindows();
        plat::useSystemClock();
    }

    // Runs server and client rounds until done() holds; false when it never did.
    bool pumpUntil(testkit::TestServer& server, const std::function<bool()>& done) {
        int round = 0;
        return testkit::waitUntil(done, [&] { pumpRound(server, round++); });
    }
    // A fixed number of server and client rounds: for what must not arrive.
    void pumpRounds(testkit::TestServer& server, int rounds) {
        for (int i = 0; i < rounds; ++i) pumpRound(server, i);
    }
    void pumpRound(testkit::TestServer& server, int round) {
        server.poll(round < 5 ? 0 : 2);
        pumpClient();
    }
    // Connects the agent to the server and waits for pollConnect's 1.
    bool connectTo(testkit::TestServer& server, uint32_t encryption = 0) {
        if (!s_agent.connect("127.0.0.1", server.port(), kConnectTimeoutSeconds, encryption)) return false;
        int result = kConnectWaiting;
        return pumpUntil(server, [&] {
            result = s_agent.pollConnect();
            return result != kConnectWaiting;
        }) && result == kConnectDone;
    }
    bool logContains(const char* text) {
        for (int i = 0; i < logRecordCount(); ++i)
            if (std::strstr(getLogRecord(i), text)) return true;
        return false;
    }

    plat::WindowId window = 0;
};

}  // namespace nettest
