// The pop-up menu's item entries against the test server on loopback: the drop of a single
// item as the server reads it.
#include <gtest/gtest.h>

#include "client/app/popup_menu.h"
#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/hero/hero_inventory_messages.h"
#include "client/net/messages/item_messages.h"
#include "client/net/net_services.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "testkit/item_writers.h"
#include "tests/client/net/net_fixture.h"

namespace {

constexpr uint16_t kHero = 5, kCharm = 40, kTorch = 41;
constexpr int kDropEntry = 0;
constexpr uint32_t kTemplateFlag27 = 1u << 27;

class PopupMenu : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetItemTables();
        resetHero();
        resetActorTable();
        resetItemServices();
        resetSceneContext();
        installItemServices();
        for (auto [index, flags] : {std::pair{kCharm, kTemplateFlag27}, std::pair{kTorch, 0u}}) {
            testkit::TemplateSpec s{.id = index, .name = "Thing", .flags = flags};
            itemTemplateTable()[index] = testkit::itemTemplate(s);
        }
        s_hero.resetSession(1);
        s_hero.m_bagSize = 30;
        s_hero.m_actorIndex = kHero;
        cACTOR& a = s_actors[kHero];
        a.m_wId = kHero;
        a.m_wState = kActorActive;
        a.setPosition(1000, 1000);
        s_pPlayerActor = &a;
        ASSERT_TRUE(connectTo(server));
        pumpRounds(server, 8);
        server.clearReceived();
    }
    void TearDown() override {
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetHero();
        resetItemTables();
        resetItemServices();
        resetSceneContext();
        NetTest::TearDown();
    }
    testkit::TestServer server;
};

// Entry 0 on a single item drops it at once: one item of the slot, whatever its count byte
// holds (a flag-27 item keeps other bits there, and may hold 0).
TEST_F(PopupMenu, TheDropEntryDropsASingleItemAtOnce) {
    const struct {
        const char* what;
        uint16_t templateIndex;
        uint8_t count;
    } cases[] = {{"a flag-27 item whose count byte is 0", kCharm, 0}, {"one plain item", kTorch, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_hero.m_bag[4] = testkit::makeItem({.templateIndex = c.templateIndex, .count = c.count});
        s_sceneContext.menuSlot = 4;
        server.clearReceived();
        s_agent.setItemRequestPending(0);
        runPopupMenuChoice(kDropEntry);
        ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1034) == 1; }));
        const testkit::Frame& f = server.lastOf(0x1034)->plain;
        EXPECT_EQ(readU16LE(f.data() + 12), 4) << "the slot";
        EXPECT_EQ(readU32LE(f.data() + 16), 1u) << "the count";
        EXPECT_EQ(readU16LE(f.data() + 20), c.templateIndex);
    }
}

}  // namespace
