// The guild level tracks and the guild storage on a real X display, in the demo world, with
// the hand of the frame driver, at 800 x 600 and 1219 x 897. After the entry the server sends
// the guild with its vault, the tracks, a crown and a lantern for the bag and the unit event
// that opens the tracks (panel 22); the crown dragged onto the first track asks first, and the
// yes feeds it (general request 27). The server then opens the guild storage (panel 25): the
// lantern dragged onto a free cell goes in (17), the storage's arrows dragged onto an empty bag
// cell come out (18), and the bag's gold dragged onto the grid asks an amount whose ten coins
// are deposited (19). The requests are compared byte for byte; each
// panel leaves a picture for a person. Skips itself when Xvfb or the demo data builder is
// missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "client/data/item_track_value.h"
#include "client/data/sprite_registry.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/count_popup.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/guild_track_panel.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/ui/button_group.h"
#include "platform/input.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_guild_storage.h"
#include "testkit/test_server_npc_shop.h"
#include "testkit/test_server_relay.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 5000;
constexpr int kSelectFrames = 30;
constexpr int kAnswerFrames = 1200;
constexpr int kPictureCount = 4;
constexpr uint16_t kStoreTo = 2;  // a free cell of the demo storage's first page
constexpr uint16_t kTakeFrom = 0;  // the demo storage's arrows
constexpr int kDeposit = 10;      // the popup's third quick amount

enum Stage {
    kWaiting, kTracks, kTrackTip, kOffer, kFed, kItemTip, kStored, kTaken, kGoldAsked, kDeposited, kDone, kFailed
};
Stage g_stage = kWaiting;
int g_stageFrames = 0;
int g_takeTo = -1;
uint64_t g_guildGold = 0;
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "guild storage scene: %s (stage %d, frame %d, panel %d, usable slots %d, vault %d, guild level %d)\n",
                 why, g_stage, g_stageFrames, s_currentPanel, g_guild.m_wLimit5, g_guild.getSkillLevel(2),
                 g_guild.m_wGuildLevel);
    g_stage = kFailed;
}
void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
}
testkit::FrameDriver& hand() {
    if (!g_hand) g_hand = std::make_unique<testkit::FrameDriver>(s_inputWindow);
    return *g_hand;
}
bool settled(int frames) { return g_stageFrames >= frames && hand().done(); }
bool picture(int n) {
    if (testkit::writeRenderTargetPng(g_pictures[n])) return true;
    fail("the picture could not be written");
    return false;
}
bool awaited(bool done, const char* why) {
    if (!done && g_stageFrames > kAnswerFrames) fail(why);
    return done;
}
// The bag cell holding a template (kNoItem: the first empty one), -1 when none.
int bagCellOf(uint16_t tpl) {
    for (int c = 0; c < inventoryBagSize(); ++c)
        if (s_inventory.bagView[c].templateIndex() == tpl) return c;
    return -1;
}
void bagCellCentre(int cell, int& x, int& y) {
    int ox, oy;
    inventoryItemsOrigin(ox, oy);
    const ItemRect r = bagCellRect(ox, oy, cell);
    x = (r.x0 + r.x1) / 2;
    y = (r.y0 + r.y1) / 2;
}
void dragFrom(int x0, int y0, int x1, int y1) { hand().moveTo(x0, y0).wait(3).drag(x0, y0, x1, y1, 6).wait(6); }
bool clickButton(cBUTTONGROUP& g, int id) {
    ButtonRect r{};
    if (!g.GetButtonRect(id, &r)) return false;
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    hand().moveTo(x, y).wait(3).click(x, y, 0, 3).wait(6);
    return true;
}
// The middle of a visible storage cell, as the grid's hit test places it.
void storageCellCentre(int cell, int& x, int& y) {
    const GuildStoragePanel& p = s_guildStoragePanel;
    x = p.x + 12 + 40 * (cell % 6) + 20;
    y = p.top + 9 + s_interfaceSprite.getFrameHeight(20) + 38 * (cell / 6) + 19;
}

void stepStage() {
    ++g_stageFrames;
    switch (g_stage) {
    case kWaiting:
        if (!awaited(s_currentPanel == kPanelGuildTrackPanel, "the unit event opened no track panel")) return;
        return next(kTracks);
    case kTracks: {
        if (!settled(10)) return;
        const int crown = bagCellOf(testkit::kDemoShopCrown);
        if (crown < 0) {
            if (g_stageFrames > kAnswerFrames) fail("the steward's crown never reached the bag");
            return;
        }
        if (getItemTrackValue(s_inventory.bagView[crown]) <= 0) return fail("the crown is worth nothing to a track");
        // The second list's second track under the pointer: its description for the picture.
        const GuildTrackPanel& p = s_guildTrackPanel;
        hand().moveTo(p.x + 120, p.top + 248 + 58 + 20).wait(6);
        return next(kTrackTip);
    }
    case kTrackTip: {
        if (!settled(4)) return;
        if (!awaited(s_guildTrackPanel.hoveredRow == 5, "the pointer over the track hovers no row")) return;
        if (g_stageFrames < 10) return;
        if (!picture(0)) return;
        const int crown = bagCellOf(testkit::kDemoShopCrown);
        int x0, y0;
        bagCellCentre(crown, x0, y0);
        const GuildTrackPanel& p = s_guildTrackPanel;
        dragFrom(x0, y0, p.x + 60, p.top + 36);
        return next(kOffer);
    }
    case kOffer:
        if (!settled(4)) return;
        if (!awaited(s_messageBox.m_bActive && s_messageBox.m_buttonIds[0] == kAnswerGuildTrackOffer,
                     "the drop on the first track asked nothing"))
            return;
        if (!picture(1)) return;
        g_guildGold = 0;
        if (!clickButton(s_messageBox.buttons, kAnswerGuildTrackOffer)) return fail("the question has no yes");
        return next(kFed);
    case kFed: {
        if (!settled(4)) return;
        if (!awaited(s_currentPanel == kPanelGuildStorage && bagCellOf(testkit::kDemoShopCrown) < 0,
                     "feeding the track opened no storage"))
            return;
        if (g_stageFrames < 10) return;
        // The tonic's description under the pointer for the picture.
        int x, y;
        storageCellCentre(1, x, y);
        hand().moveTo(x, y).wait(6);
        return next(kItemTip);
    }
    case kItemTip: {
        if (!settled(4)) return;
        if (!awaited(s_guildStoragePanel.hoveredSlot == 1, "the pointer over the tonic hovers no cell")) return;
        if (g_stageFrames < 10) return;
        const int lantern = bagCellOf(testkit::kDemoShopLantern);
        if (lantern < 0) return fail("the lantern is not in the bag");
        if (!picture(2)) return;
        int x0, y0, x1, y1;
        bagCellCentre(lantern, x0, y0);
        storageCellCentre(kStoreTo, x1, y1);
        dragFrom(x0, y0, x1, y1);
        return next(kStored);
    }
    case kStored: {
        if (!settled(4)) return;
        if (!awaited(g_guild.m_storage[kStoreTo].templateIndex() == testkit::kDemoShopLantern,
                     "the lantern never reached the storage"))
            return;
        if (bagCellOf(testkit::kDemoShopLantern) >= 0) return fail("the stored lantern stayed in the bag");
        if (s_currentPanel != kPanelGuildStorage) return fail("the storage closed on the server's answer");
        g_takeTo = bagCellOf(kNoItem);
        if (g_takeTo < 0) return fail("no empty bag cell for the withdrawal");
        int x0, y0, x1, y1;
        storageCellCentre(kTakeFrom, x0, y0);
        bagCellCentre(g_takeTo, x1, y1);
        dragFrom(x0, y0, x1, y1);
        return next(kTaken);
    }
    case kTaken: {
        if (!settled(4)) return;
        if (!awaited(s_inventory.bagView[g_takeTo].templateIndex() == testkit::kDemoArrows &&
                         g_guild.m_storage[kTakeFrom].templateIndex() == kNoItem,
                     "the arrows never came out of the storage"))
            return;
        g_guildGold = g_guild.m_qMoney;
        int ox, oy, x1, y1;
        inventoryItemsOrigin(ox, oy);
        const ItemRect gold = goldSlotRect(ox, oy);
        storageCellCentre(20, x1, y1);
        dragFrom((gold.x0 + gold.x1) / 2, (gold.y0 + gold.y1) / 2, x1, y1);
        return next(kGoldAsked);
    }
    case kGoldAsked:
        if (!settled(4)) return;
        if (!awaited(s_countPopup.isOpen() && s_countPopup.m_iKind == kCountGuildGoldDeposit,
                     "the gold dropped on the storage asked no amount"))
            return;
        if (!clickButton(s_countPopup.m_buttons, kCountQuickFirst + 2)) return fail("the popup has no quick amount");
        if (!clickButton(s_countPopup.m_buttons, kCountOk)) return fail("the popup has no OK");
        return next(kDeposited);
    case kDeposited:
        if (!settled(4)) return;
        if (!awaited(g_guild.m_qMoney == g_guildGold + kDeposit, "the deposit never reached the guild gold")) return;
        if (g_stageFrames < 10) return;
        if (!picture(3)) return;
        return next(kDone);
    default:
        return;
    }
}

// The system lines the client printed, kept for a failing run's account.
void (*g_realPrint)(const char*, uint32_t) = nullptr;
void seeLine(const char* text, uint32_t colour) {
    std::fprintf(stderr, "guild storage scene: line \"%s\" (stage %d)\n", text ? text : "", g_stage);
    if (g_realPrint) g_realPrint(text, colour);
}

uint16_t g_relayPort = 0;

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port, uint16_t relayPort) {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        if (g_hand) g_hand->step();
    };
    g_relayPort = relayPort;
    script.started = [] {
        s_relayServerPort = g_relayPort;
        g_realPrint = s_netServices.printSystemMessage;
        s_netServices.printSystemMessage = seeLine;
    };
    x11test::runScriptedScene(display, folder, port, script);
}

testkit::Frame command(uint16_t code, uint16_t a, uint16_t b) {
    testkit::Frame f = testkit::makeFrame(0x10bf, 20);
    writeU16LE(f.data() + 6, code);
    writeU16LE(f.data() + 8, a);
    writeU16LE(f.data() + 10, b);
    return f;
}

template <typename Scene>
void runScene(Scene& t, const char* size) {
    // The relay keeps the quick slots the bag's changes touch, as in the real world.
    testkit::TestServer relay;
    ASSERT_TRUE(relay.listening());
    testkit::serveDemoRelay(relay, testkit::demoRelay());
    testkit::DemoWorld world;
    world.relayAddress = "127.0.0.1";
    testkit::serveDemoWorld(t.server, world);
    auto script = testkit::demoGuildStorageScript();
    auto log = std::make_shared<testkit::DemoGuildStorageLog>();
    testkit::serveDemoGuildStorage(t.server, world, script, log);
    static const char* const kNames[kPictureCount] = {"tracks", "track-offer", "storage", "deposited"};
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("guild-storage-") + size + "-" + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port(), relay.port());
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        t.server.poll(2);
        relay.poll(2);
    }
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    x11test::expectPictures("guild storage", g_pictures, kPictureCount);

    // The feeding of track 0, the lantern into cell 2, the arrows out, ten gold deposited:
    // nothing else.
    ASSERT_EQ(log->commands.size(), 4u);
    std::vector<testkit::Frame> got;
    for (testkit::Frame f : log->commands) {
        f[4] = f[5] = 0;
        got.push_back(f);
    }
    const uint16_t crownCell = readU16LE(got[0].data() + 10), lanternCell = readU16LE(got[1].data() + 8);
    const uint16_t arrowsCell = readU16LE(got[2].data() + 8);
    EXPECT_LT(crownCell, 30);
    EXPECT_LT(lanternCell, 30);
    EXPECT_LT(arrowsCell, 30);
    EXPECT_EQ(got[0], command(27, 0, crownCell));
    EXPECT_EQ(got[1], command(17, lanternCell, kStoreTo));
    EXPECT_EQ(got[2], command(18, arrowsCell, kTakeFrom));
    EXPECT_EQ(got[3], command(19, 0, kDeposit));
}

class X11GuildStorage : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11GuildStorage() : DemoWorldOnDisplay(800, 600) {}
};

class X11GuildStorageLarge : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11GuildStorageLarge() : DemoWorldOnDisplay(1219, 897) {}
};

TEST_F(X11GuildStorage, ATrackIsFedThenItemsAndGoldMoveBetweenBagAndStorage) { runScene(*this, "800"); }

TEST_F(X11GuildStorageLarge, ATrackIsFedThenItemsAndGoldMoveBetweenBagAndStorage) {
    x11test::chooseLargeLayout(dir.path());
    runScene(*this, "1219");
}

}  // namespace
