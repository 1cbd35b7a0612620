// An action without directions is reported to the server once per run, over a real
// connection to the test server.
#include <cstring>
#include <string>

#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "testkit/actor_fixtures.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/net_fixture.h"

namespace {

constexpr uint16_t kClientReport = 0x106f;

class ActorReport : public nettest::NetTest {
protected:
    // The reported flag outlives a test, so it is cleared before connecting; left set, it would
    // suppress the report. The base fixture goes first because the connection builds on it.
    void SetUp() override {
        NetTest::SetUp();
        resetActorTable();
        resetField();
        s_emptyActionReported = 0;
        ASSERT_TRUE(connectTo(server));
    }
    void TearDown() override {
        resetActorTable();
        resetField();
        s_emptyActionReported = 0;
        NetTest::TearDown();
    }
    testkit::TestServer server;
    testkit::TempDir dir;
};

TEST_F(ActorReport, AnActionWithoutDirectionsIsReportedOnce) {
    testkit::BodySetLayout layout = testkit::uniformBodySet(10, 4);
    // Action 9 is the last of the ten and the only one left empty, so requesting it falls back to
    // action 2.
    layout.actions[9].frames = 0;
    testkit::InstalledBody body(dir, 140, layout);
    std::strcpy(s_field.fileName, "data/map/m012.rmd");
    cACTOR& a = s_actors[8];
    a.m_wId = 8;
    a.m_wJob = 140;
    a.m_wMotion = 140;
    std::strcpy(a.m_szName, "Imp");
    a.setAction(9);
    EXPECT_EQ(a.m_iAction, 2);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(kClientReport) == 1; }));
    const testkit::ReceivedFrame* r = server.lastOf(kClientReport);
    ASSERT_NE(r, nullptr);
    // The text begins at byte 6 of the payload and is read up to its terminating zero.
    const std::string text(reinterpret_cast<const char*>(r->plain.data() + 6));
    EXPECT_EQ(text, "data/map/m012.rmd/Imp - 140,9,0,0");

    a.setAction(9);
    a.setAction(9);
    // The extra rounds give a wrongly repeated report time to arrive before the count is checked.
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(kClientReport), 1);
}

}  // namespace
