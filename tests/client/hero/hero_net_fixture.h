#pragma once
// The hero on loopback: a clean hero with its session, item tables, actor table and message
// box, every handler registered, the system lines captured with their colours, a 30-slot bag,
// and the hero's actor standing at (400, 300), connected to the test server.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/net/net_services.h"
#include "client/state/message_box.h"
#include "tests/client/net/net_fixture.h"

namespace herotest {

class HeroNetTest : public nettest::NetTest {
protected:
    static constexpr uint16_t kHeroActor = 5;

    void SetUp() override {
        NetTest::SetUp();
        resetHero();
        s_hero.resetSession(1);
        resetItemTables();
        resetActorTable();
        resetMessageBox();
        registerPacketHandlers();
        lines.clear();
        s_netServices.printSystemMessage = [](const char* text, uint32_t colour) { lines.emplace_back(text, colour); };
        s_hero.m_bagSize = 30;
        s_pPlayerActor = &place(kHeroActor, 400, 300);
        s_hero.m_actorIndex = kHeroActor;
    }
    // Connects after the test's own set-up, which may install the services the handlers use.
    void connect() { ASSERT_TRUE(connectTo(server)); }
    void TearDown() override {
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetItemTables();
        resetMessageBox();
        resetHero();
        NetTest::TearDown();
    }
    static cACTOR& place(uint16_t id, int x, int y) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wState = kActorActive;
        a.m_iHP = a.m_iMaxHP = 100;
        a.setPosition(x, y);
        return a;
    }

    static inline std::vector<std::pair<std::string, uint32_t>> lines;
    testkit::TestServer server;
};

}  // namespace herotest
