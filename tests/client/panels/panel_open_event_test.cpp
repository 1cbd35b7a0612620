// The server's open-by-type (unit event 0xf4) over a real connection: the frame as the test
// server writes it, decoded by the client and handed through the field to the panel manager.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/field/combat_services_install.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/panels/panel_manager.h"
#include "tests/client/net/net_fixture.h"
#include "testkit/test_server_panels.h"

namespace {

int g_opened = 0;

class PanelOpenEvent : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetPanelManager();
        g_opened = 0;
        registerUnitEventHandlers();
        installUnitEventServices();
        s_panelHooks.openPanelByType = openPanelByType;
        registerPanel(kPanelQuestJournal, {[] {
                                               ++g_opened;
                                               openPanel(kPanelQuestJournal);
                                           },
                                           [] { endPanel(kPanelQuestJournal); }});
        ASSERT_TRUE(connectTo(server));
    }
    void TearDown() override {
        resetPanelManager();
        NetTest::TearDown();
    }
    // Sends the event and dispatches until a marker behind it has been handled.
    void deliver(const testkit::OpenPanelByType& e) {
        testkit::sendOpenPanelByType(server, server.lastConnection(), e);
        server.send(server.lastConnection(), testkit::makeFrame(0x1273, 6));
        ASSERT_TRUE(pumpUntil(server, [] {
            s_agent.dispatchPackets();
            return s_agent.m_receivedThisPass[0x1273 - kFirstHandledOpcode] == 1;
        }));
        std::memset(s_agent.m_receivedThisPass, 0, sizeof s_agent.m_receivedThisPass);
    }
    testkit::TestServer server;
};

TEST_F(PanelOpenEvent, TheFrameCarriesTypeCloseAndLockAfterTheSubCode) {
    const std::vector<uint8_t> expected = {0x20, 0x00, 0x5d, 0x12, 0x00, 0x00, 0xf4, 0x00,  // header, sub-code
                                           0x04, 0x00, 0x00, 0x00,                          // type
                                           0x00, 0x00, 0x00, 0x00,                          // close
                                           0x02, 0x01, 0x00, 0x00,                          // lock
                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(testkit::makeOpenPanelByType({4, 0, 0x102}), expected);
}

TEST_F(PanelOpenEvent, TheServerOpensAPanelWithItsLockAndClosesItAgain) {
    deliver({4, 0, 0x102});
    EXPECT_EQ(g_opened, 1);
    EXPECT_EQ(s_currentPanel, kPanelQuestJournal);
    EXPECT_EQ(s_panelInputLock, 0x102);

    // Asked again while open: only the lock changes.
    deliver({4, 0, 0});
    EXPECT_EQ(g_opened, 1);
    EXPECT_EQ(s_panelInputLock, 0);

    deliver({0, 1, 9});
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(s_panelInputLock, 0);
}

}  // namespace
