// The actions a step starts and a later click or key finishes, through the scene's real
// frame steps on the real input device and the test server on loopback: an item that waits
// for its target, chosen from the bag (a double click), the belt of quick slots or the item
// menu, then finished on a character (the use request), on a bag item (the item-on-item
// question and its answer), or ended by a right click, Escape or a map change, which give the
// mouse back; and the inventory's trade button, whose click on a character asks it to trade.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "client/app/game_keys.h"
#include "client/app/in_game_scene.h"
#include "client/app/play_frame.h"
#include "client/app/popup_menu.h"
#include "client/app/scene_answers.h"
#include "client/app/target_action.h"
#include "client/data/equip_slot.h"
#include "client/data/text_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/center_notice.h"
#include "client/field/hover_state.h"
#include "client/field/view_globals.h"
#include "client/hero/hero_inventory_messages.h"
#include "client/hero/item_use.h"
#include "client/hud/chat_input.h"
#include "client/net/messages/item_messages.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/target_mode.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "testkit/item_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/hud/real_mouse.h"

namespace {

// What the item's template asks for: a bag item (hint 407), a character (hint 1004, or 2166 for
// one not of the hero's side), or a character for a worn item used from its quick slot (407).
constexpr uint16_t kOil = 500, kSalve = 501, kElixir = 502, kCharm = 503, kTarget = 504;
constexpr uint16_t kMate = 9;
constexpr int kOilSlot = 2, kSalveSlot = 3, kElixirSlot = 4, kTargetSlot = 6;
constexpr int kQuickKey = 1;
constexpr int kMateX = 60, kMateY = 500;  // where the world's picking finds the mate

enum Start { kDoubleClick, kQuickSlot, kMenuUse };
enum Finish { kOnMate, kOnBagItem, kRightClick, kEscape, kMapChange, kCloseInventory };

class PendingActions : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        plat::useManualClock(1'000'000);
        resetInputDevice();
        resetHoverState();
        resetSceneContext();
        resetItemServices();
        installItemServices();
        resetPanelManager();
        resetInventoryPanel();
        initPanelWidgets();
        installInventoryPanel();
        installPanelTargetSteps();
        resetPlayFrame();
        resetClientConfig();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetX = s_layoutOffsetY = 0;
        // The panel's background and title give its place at the right edge.
        std::vector<testkit::SolidFrame> frames(20, testkit::SolidFrame{1, 1, 0});
        frames[7] = {262, 1, 0};
        frames[13] = {262, 17, 0};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        // The panel's buttons: frames 171..174 are button 0's.
        std::vector<testkit::SolidFrame> buttons(187, testkit::SolidFrame{1, 1, 0});
        for (int f = 171; f <= 174; ++f) buttons[f] = {30, 20, 0};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), buttons));
        messages.assign(kMessageCount, nullptr);
        messages[kTextTradeAsked] = const_cast<char*>("asked %s to trade");
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = kMessageCount;
        resetCenterNotice();
        put(kOil, {.flags = 1u << 2, .kind = 158});
        put(kSalve, {.flags = 1u << 6});
        put(kElixir, {}, 1u << 10);
        put(kCharm, {.itemClass = 20, .flags = 1u << 3, .fixedOption = 1}, 1u << 11);
        put(kTarget, {.itemClass = 20, .fixedOption = 1});
        carry(kOilSlot, kOil);
        carry(kSalveSlot, kSalve);
        carry(kElixirSlot, kElixir);
        carry(kTargetSlot, kTarget);
        charmSlot = 100 + getEquipSlotOfItemClass(20);
        carry(charmSlot, kCharm);
        s_hero.m_userData.m_wQuickSlots[0][kQuickKey][s_hero.form()] = static_cast<uint16_t>(200 + charmSlot);
        cACTOR& mate = place(kMate, 700, 700);
        mate.m_wSide = 3;
        std::strcpy(mate.m_szName, "Mira");
        connect();
        setUpChatInput(window, nullptr);
        hideChatInput();
        openInventory();
        pumpRounds(server, 8);
        server.clearReceived();
    }
    void TearDown() override {
        releaseChatInput();
        resetPanelManager();
        resetInventoryPanel();
        resetPlayFrame();
        resetSceneContext();
        resetItemServices();
        resetHoverState();
        resetInputDevice();
        resetClientConfig();
        s_interfaceSprite.Release();
        s_interface2Sprite.Release();
        resetCenterNotice();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        plat::useSystemClock();
        HeroNetTest::TearDown();
    }
    static void put(uint16_t index, testkit::TemplateSpec s, uint16_t secondFlags = 0) {
        s.id = index;
        s.name = "Thing";
        s.jobMask = 0xFFFFFFFF;
        ItemTemplate t = testkit::itemTemplate(s);
        t.setU16(kTplLevelCapBits, secondFlags);
        itemTemplateTable()[index] = t;
    }
    static void carry(int slot, uint16_t tpl) { *s_hero.getItem(slot, 0, 1) = testkit::makeItem(testkit::itemOf(tpl, 1)); }
    static void cellCentre(int slot, int& x, int& y) {
        inventoryBagCell(slot, &x, &y);
        x += 5;
        y += 5;
    }
    // One frame of the scene's steps that take the mouse and the keys, in the play frame's
    // order, the world's picking stood in for by the mate standing at the left of the field.
    static void sceneFrame() {
        s_hoveredActor = s_mousePos.x < 200 ? kMate : 0xffff;
        runPendingTargetAction();
        handleGameKeys();
        updateInventory();
    }

    // How the wait ends: the click on the mate or on the target bag item, a right click,
    // Escape, the map's reset, or the inventory's close.
    static void finish(hudtest::RealMouse& hand, Finish how) {
        int x = 0, y = 0;
        switch (how) {
            case kOnMate: hand.click(kMateX, kMateY); break;
            case kOnBagItem:
                cellCentre(kTargetSlot, x, y);
                hand.click(x, y);
                break;
            case kRightClick: hand.click(kMateX, kMateY, 1); break;
            case kEscape:
                plat::injectKey(plat::kKeyEscape, true);
                hand.frame();
                plat::injectKey(plat::kKeyEscape, false);
                hand.frame();
                break;
            case kMapChange:
                resetMapScene();
                hand.frame();
                break;
            case kCloseInventory:
                closeCurrentPanel();
                hand.frame();
                break;
        }
    }

    static constexpr int kMessageCount = 400, kTextTradeAsked = 315;
    testkit::TempDir dir;
    std::vector<char*> messages;
    int charmSlot = 0;
};

TEST_F(PendingActions, AnItemThatWaitsForItsTargetIsFinishedByTheClickOrEnded) {
    struct Row {
        const char* what;
        Start start;
        Finish finish;
        int slot;          // the item used
        int hint;          // the hint that follows the mouse meanwhile
        uint16_t request;  // 0x102f on the mate, 0 none
        int question;      // the box's first answer id, 0 none
    };
    const Row rows[] = {
        {"bag salve on the mate", kDoubleClick, kOnMate, kSalveSlot, 1004, 0x102f, 0},
        {"bag elixir on the mate", kDoubleClick, kOnMate, kElixirSlot, 2166, 0x102f, 0},
        {"bag oil on a bag item", kDoubleClick, kOnBagItem, kOilSlot, 407, 0, kAnswerItemOnItem},
        {"worn charm from its quick slot on the mate", kQuickSlot, kOnMate, -1, 407, 0x102f, 0},
        {"menu salve on the mate", kMenuUse, kOnMate, kSalveSlot, 1004, 0x102f, 0},
        {"bag salve, a right click", kDoubleClick, kRightClick, kSalveSlot, 1004, 0, 0},
        {"bag oil, Escape", kDoubleClick, kEscape, kOilSlot, 407, 0, 0},
        {"menu elixir, Escape", kMenuUse, kEscape, kElixirSlot, 2166, 0, 0},
        // Last: the map's reset closes the inventory the rows above click in.
        {"bag oil, a map change", kDoubleClick, kMapChange, kOilSlot, 407, 0, 0},
    };
    hudtest::RealMouse hand(sceneFrame);
    ASSERT_TRUE(hand.ok());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int slot = row.slot < 0 ? charmSlot : row.slot;
        server.clearReceived();
        resetMessageBox();
        s_agent.setItemRequestPending(0);
        int x = 0, y = 0;
        switch (row.start) {
            case kDoubleClick:
                cellCentre(slot, x, y);
                hand.click(x, y);
                hand.click(x, y);
                break;
            case kQuickSlot:
                hand.moveTo(400, 300);
                ASSERT_EQ(s_hero.useQuickSlot(kQuickKey), 1);
                break;
            case kMenuUse:
                hand.moveTo(400, 300);
                s_sceneContext.menuSlot = static_cast<uint16_t>(slot);
                runPopupMenuChoice(1);
                break;
        }
        hand.frame();
        ASSERT_NE(pendingTargetAction(), 0) << "the item waits";
        EXPECT_EQ(targetHintMessage(pendingTargetAction()), row.hint);
        EXPECT_EQ(s_hoverOwner, kHoverItemTarget);
        finish(hand, row.finish);
        EXPECT_EQ(pendingTargetAction(), 0);
        EXPECT_NE(s_hoverOwner, kHoverItemTarget) << "the mouse is free again";
        if (row.request) {
            ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(row.request) == 1; }));
            const testkit::ReceivedFrame* f = server.lastOf(row.request);
            EXPECT_EQ(readU16LE(f->plain.data() + 8), slot);
            EXPECT_EQ(readU16LE(f->plain.data() + 12), kMate);
        } else {
            pumpRounds(server, 10);
            EXPECT_EQ(server.countOf(0x102f), 0);
        }
        EXPECT_EQ(s_messageBox.m_bActive ? s_messageBox.m_buttonIds[0] : 0, row.question);
        if (row.question) {
            // Yes: the use of the one item on the other, as the question named them.
            runSceneAnswer(row.question);
            ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1066) == 1; }));
            const testkit::ReceivedFrame* f = server.lastOf(0x1066);
            EXPECT_EQ(readU16LE(f->plain.data() + 8), kOil);
            EXPECT_EQ(f->plain[10], slot);
            EXPECT_EQ(f->plain[11], kTargetSlot);
        }
    }
}

// The inventory's button 0 asks for a trade with the character clicked next: the hint
// follows the mouse and the inventory keeps its hands off meanwhile; the click on a
// character sends the invitation and says so over the hero, and a right click, Escape, the
// map's reset or the inventory's close end the wait. Each way gives the mouse back and
// leaves the item's target word alone, so the world's picking filters nobody afterwards.
TEST_F(PendingActions, TheInventorysTradeButtonAsksTheCharacterClickedNext) {
    struct Row {
        const char* what;
        Finish finish;
        bool asked;  // 0x1050 went out with the mate's name, and the notice says so
    };
    const Row rows[] = {
        {"a click on the mate", kOnMate, true},
        {"a right click", kRightClick, false},
        {"Escape", kEscape, false},
        {"the inventory's close", kCloseInventory, false},
        {"a map change", kMapChange, false},
    };
    hudtest::RealMouse hand(sceneFrame);
    ASSERT_TRUE(hand.ok());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (!isInventoryOpen()) openInventory();
        server.clearReceived();
        resetCenterNotice();
        hand.click(s_inventory.x + 10 + 5, kInventoryButtonRowY + 5);
        ASSERT_EQ(pendingTargetAction(), kTargetTrade) << "the button starts the trade pick";
        EXPECT_EQ(targetHintMessage(pendingTargetAction()), 314);
        EXPECT_EQ(s_hoverOwner, kHoverPanelPick);
        EXPECT_EQ(s_itemTargetMode, 0u);
        hand.moveTo(400, 300);
        EXPECT_EQ(pendingTargetAction(), kTargetTrade) << "the ground is no character: the pick waits";
        finish(hand, row.finish);
        EXPECT_EQ(pendingTargetAction(), 0);
        EXPECT_EQ(s_itemTargetMode, 0u);
        EXPECT_EQ(s_hoverOwner, kHoverNone) << "the mouse is free again";
        if (row.asked) {
            ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1050) == 1; }));
            const testkit::ReceivedFrame* f = server.lastOf(0x1050);
            EXPECT_STREQ(reinterpret_cast<const char*>(f->plain.data() + 8), "Mira");
            EXPECT_STREQ(s_centerNotice.shown ? s_centerNotice.text : "", "asked Mira to trade");
        } else {
            pumpRounds(server, 10);
            EXPECT_EQ(server.countOf(0x1050), 0);
            EXPECT_FALSE(s_centerNotice.shown);
        }
    }
}

}  // namespace
