// The pop-up menu's item entries against the test server on loopback: the drop of a single
// item as the server reads it; and which press and release take an entry.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "client/app/popup_menu.h"
#include "client/app/text_objects.h"
#include "client/data/item_model.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/hover_state.h"
#include "client/hero/hero.h"
#include "client/hero/hero_inventory_messages.h"
#include "client/hud/count_popup.h"
#include "client/net/messages/item_messages.h"
#include "client/net/net_services.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/ui/tooltip.h"
#include "testkit/item_writers.h"
#include "testkit/ui_surface.h"
#include "tests/client/hud/real_mouse.h"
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

// A stack asks first: the count popup opens for the slot with the drop's default 100 and
// maximum 0xffff, and nothing goes out before its answer.
TEST_F(PopupMenu, TheDropEntryOnAStackOpensTheCountPopupWithItsDefaultAndMaximum) {
    s_hero.m_bag[4] = testkit::makeItem({.templateIndex = kTorch, .count = 7});
    s_sceneContext.menuSlot = 4;
    runPopupMenuChoice(kDropEntry);
    ASSERT_TRUE(s_countPopup.isOpen());
    EXPECT_EQ(s_countPopup.m_iKind, 2);
    EXPECT_EQ(s_countPopup.m_iCallerA, 4);
    EXPECT_EQ(s_countPopup.m_iCallerValue, 100);
    EXPECT_EQ(s_countPopup.m_iCallerB, 0xFFFF);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x1034), 0);
    s_countPopup.close();
}

// The drop entry is refused for a template with flag bit 0, as the drop question's answer is;
// bit 13 is the drop question's own refusal and does not stop the menu's drop.
TEST_F(PopupMenu, TheDropEntryIsRefusedByTemplateFlagBitZero) {
    const struct {
        uint32_t flags;
        bool dropped;
    } cases[] = {{1u << 0, false}, {1u << 13, true}, {0, true}};
    constexpr uint16_t kStone = 42;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        itemTemplateTable()[kStone] = testkit::itemTemplate({.id = kStone, .name = "Stone", .flags = c.flags});
        s_hero.m_bag[6] = testkit::makeItem({.templateIndex = kStone, .count = 1});
        s_sceneContext.menuSlot = 6;
        server.clearReceived();
        s_agent.setItemRequestPending(0);
        runPopupMenuChoice(kDropEntry);
        if (c.dropped) {
            EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1034) == 1; }));
        } else {
            pumpRounds(server, 10);
            EXPECT_EQ(server.countOf(0x1034), 0);
        }
    }
}

}  // namespace

// The menu under the real input device and drawn on a picture, as a frame of play runs it:
// the choice first, then the draw.
class PopupMenuHand : public ::testing::Test {
protected:
    void SetUp() override {
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        s_mainText.SetFont(0, 1);
        ASSERT_EQ(setUpPopupMenu(), 1);
        s_actorManager.clearMarkedNames();
        resetSceneContext();
        resetHoverState();
        // The player menu's captions.
        messages.assign(1000, nullptr);
        for (int n : {313, 231, 352, 380, 425, 955}) messages[static_cast<size_t>(n)] = const_cast<char*>("Entry");
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
    }
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_popupMenu.Close();
        s_actorManager.clearMarkedNames();
        resetSceneContext();
        resetHoverState();
        resetInputDevice();
        s_popupMenu.Release();
        surface.reset();
        testkit::resetUiState();
    }
    static void frame() {
        handlePopupMenuChoice();
        // The chest's step closes an open menu on a press over the chest and lets go of the
        // menu's owner in that frame.
        if (pressOverChest && s_leftPressed) releaseHoverOwner(kHoverPopupMenu);
        drawPopupMenu();
    }
    // The middle of entry i's row.
    static int rowY(int i) { return s_popupMenu.RowTop(i) + s_popupMenu.m_desc.text->m_iFontHeight / 2; }

    std::unique_ptr<testkit::UiSurface> surface;
    std::vector<char*> messages;
    static inline bool pressOverChest = false;
};

// The press on an entry takes it, and that press stays the menu's until it is let go: the
// world and the windows (which stand back while another owner holds the mouse) see neither
// the held button nor its release. A press off the entries closes the menu the same way.
TEST_F(PopupMenuHand, ThePressThatTakesAnEntryKeepsTheMouseUntilItIsLetGo) {
    hudtest::RealMouse hand(frame);
    ASSERT_TRUE(hand.ok());
    constexpr int kLeft = 200, kTop = 150, kMarkRow = 4;  // ids 22-27: 26 (mark the name) is the fifth
    const struct {
        const char* what;
        bool onEntry;
        bool overChest;
        bool marked;
    } cases[] = {{"a press on an entry", true, false, true},
                 {"a press on an entry over a chest", true, true, true},
                 {"a press off the menu", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pressOverChest = c.overChest;
        s_actorManager.clearMarkedNames();
        openPlayerMenu(kLeft, kTop, "Ash");
        hand.moveTo(kLeft + 10, kTop + 300);  // a frame with the menu up: it is drawn
        ASSERT_NE(s_popupMenu.m_iWidth, 0);
        const int x = c.onEntry ? s_popupMenu.m_iLeft + 5 : 600, y = c.onEntry ? rowY(kMarkRow) : 500;
        hand.press(x, y);
        EXPECT_FALSE(isPopupMenuOpen());
        EXPECT_EQ(s_actorManager.isMarkedName("Ash") != 0, c.marked);
        for (int i = 0; i < 3; ++i) {
            hand.frame();
            EXPECT_EQ(s_hoverOwner, kHoverPopupMenu) << "held, frame " << i;
        }
        hand.releaseAt(x, y);
        EXPECT_EQ(s_leftClick, 1);
        EXPECT_EQ(s_hoverOwner, kHoverPopupMenu) << "the release is the menu's too";
        hand.frame();
        EXPECT_EQ(s_hoverOwner, kHoverNone) << "the next press is the world's";
    }
    pressOverChest = false;
}
