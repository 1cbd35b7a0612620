// The hero's use requests against the demo world on loopback: a bag tonic and a belt tonic
// are answered (0x113b, 0x113c), the gate opens again, the server's stack loses one and the
// client's record follows it, so the next request's check word is still the server's. The
// scene's answers that finish an item use send what the question was about.
#include <cstring>
#include <string>

#include "client/app/popup_menu.h"
#include "client/app/scene_answers.h"
#include "client/hero/item_use.h"
#include "client/hud/count_popup.h"
#include "client/panels/inventory_panel.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "platform/input.h"
#include "testkit/demo_inventory.h"
#include "testkit/demo_item_writers.h"
#include "tests/client/app/demo_world_fixture.h"

namespace {

class DemoItemUse : public demotest::DemoWorldTest {
protected:
    void SetUp() override {
        DemoWorldTest::SetUp();
        if (HasFatalFailure()) return;
        enter("Lantern");
    }
    // Pumps until the gate opens again (the result arrived) and the slot message followed.
    bool answered(uint16_t slot, uint8_t count) {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            const ItemInstance* item = s_hero.getItem(slot, 0, 1);
            return !s_agent.m_itemRequestPending && item && item->count() == count;
        });
    }
};

TEST_F(DemoItemUse, BagAndBeltUsesAreAnsweredAndBothSidesKeepStep) {
    ASSERT_EQ(s_hero.m_bag[3].templateIndex(), testkit::kDemoTonic);
    ASSERT_EQ(s_hero.m_bag[3].count(), 7);
    ASSERT_EQ(s_hero.useItem(3), 1);
    ASSERT_TRUE(answered(3, 6));
    EXPECT_EQ(serverSide().slots[3].count, 6);

    ASSERT_EQ(s_hero.m_equip[18].count(), 3);
    ASSERT_EQ(s_hero.useBeltItem(0), 1);
    ASSERT_TRUE(answered(118, 2));
    EXPECT_EQ(serverSide().slots[118].count, 2);
    EXPECT_TRUE(serverSide().checksumsWrong.empty());
    EXPECT_GE(serverSide().checksumsMatched, 2);
}

TEST_F(DemoItemUse, OutOfStepUseIsAnsweredWith28AndTheInventoryComesAgain) {
    const int syncs = serverSide().syncs;
    s_hero.m_bag[3].setCount(9);  // the client no longer agrees with the server
    ASSERT_EQ(s_hero.useItem(3), 1);
    ASSERT_TRUE(pumpUntil(server, [&] {
        s_agent.dispatchPackets();
        return serverSide().syncs > syncs;
    }));
    ASSERT_TRUE(pumpUntil(server, [&] {
        s_agent.dispatchPackets();
        return s_hero.m_bag[3].count() == 7;
    })) << "the server's inventory put back";
    EXPECT_EQ(serverSide().slots[3].count, 7);
}

TEST_F(DemoItemUse, SceneAnswersSendTheSpecialUseAndTheItemMessage) {
    s_hero.m_itemOnItem[0] = 3;
    s_hero.m_itemOnItem[1] = 5;
    runSceneAnswer(kAnswerSpecialItem);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1066) == 1; }));
    const testkit::ReceivedFrame* f = server.lastOf(0x1066);
    EXPECT_EQ(readU16LE(f->plain.data() + 8), testkit::kDemoTonic);
    EXPECT_EQ(f->plain[10], 3);
    EXPECT_EQ(f->plain[11], 5);

    s_agent.setItemRequestPending(0);
    s_sceneContext.targetUseSlot = 3;
    std::strcpy(s_hero.m_pendingChatText, "hello");
    runSceneAnswer(kAnswerItemMessage);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10c7) == 1; }));
    f = server.lastOf(0x10c7);
    EXPECT_EQ(readU16LE(f->plain.data() + 6), 3);
    EXPECT_EQ(readU16LE(f->plain.data() + 10), 0) << "the answer sends mode 0";
    EXPECT_STREQ(reinterpret_cast<const char*>(f->plain.data() + 12), "hello");
}

TEST_F(DemoItemUse, MenuDropOfAStackAsksHowManyThenDropsThem) {
    cACTOR me;
    me.resetActor();
    me.setPosition(400, 400);
    s_pPlayerActor = &me;
    s_sceneContext.menuSlot = 3;
    runPopupMenuChoice(0);
    ASSERT_TRUE(s_countPopup.isOpen()) << "seven tonics: how many";
    EXPECT_EQ(s_countPopup.m_iMaximum, 7);
    s_countPopup.m_iAmount = 4;
    // The inventory is closed; its per-frame update still takes the popup's answer, and the
    // menu's own step leaves the popup alone (one update a frame).
    ASSERT_FALSE(isInventoryOpen());
    s_keyPressed[plat::kKeyReturn] = 1;
    handlePopupMenuChoice();
    EXPECT_TRUE(s_countPopup.isOpen()) << "the menu's step does not answer the popup";
    updateInventory();
    s_keyPressed[plat::kKeyReturn] = 0;
    EXPECT_FALSE(s_countPopup.isOpen());
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1034) == 1; }));
    const testkit::ReceivedFrame* f = server.lastOf(0x1034);
    EXPECT_EQ(readU16LE(f->plain.data() + 12), 3) << "the slot";
    EXPECT_EQ(readU32LE(f->plain.data() + 16), 4u) << "the amount chosen";
    EXPECT_EQ(readU16LE(f->plain.data() + 20), testkit::kDemoTonic);
    s_pPlayerActor = nullptr;
}

}  // namespace
