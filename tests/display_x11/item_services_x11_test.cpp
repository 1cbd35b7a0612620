// The item-service panels on a real X display, in the demo world, with the hand of the frame
// driver on the test's clock, at 800 x 600 and 1219 x 897. The hero carries the demo service
// items; the server opens one panel after each confirmation: the choice list (0x1285; a row
// and OK send command 34, the chosen item arrives and the list closes), the marked list (event
// 34; 0x10b8), the piece combiner (event 35; the set is whole: 0x10b9), the option remover
// (event 37; 0x10b7), the option editor taking out and copying (event 232; commands 72 and 71)
// and the upgrade shop (event 221; the blade and two materials dragged into their cells,
// command 67, closed by event 222). The requests are compared whole where the server read
// them; each panel leaves a picture for a person. Skips itself when Xvfb or the demo data
// builder is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/hud/hud_bar.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_choice_list.h"
#include "client/panels/item_fusion.h"
#include "client/panels/marked_item_list.h"
#include "client/panels/option_editor.h"
#include "client/panels/option_remover.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/piece_combiner.h"
#include "client/panels/select_list.h"
#include "client/panels/upgrade_shop.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "testkit/frame_driver.h"
#include "testkit/item_service_writers.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_inventory.h"
#include "testkit/test_server_item_services.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 6000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 30;
constexpr int kAnswerFrames = 600;
const testkit::DemoServiceBag& kBag = testkit::kDemoServiceBag;

enum Picture { kPicChoice, kPicMarked, kPicPieces, kPicRemover, kPicTakeOut, kPicCopy, kPicUpgrade,
               kPicUpgradeClosed, kPictureCount };
enum Stage {
    kChoice, kChoiceOk, kMarked, kPieces, kRemover, kTakeOut, kCopy, kUpgrade, kShopMain, kShopGem,
    kShopOre, kUpgradeSent, kDone, kFailed
};
Stage g_stage = kChoice;
int g_stageFrames = 0;
bool g_asked = false;  // the current panel's button was pressed; its box is awaited
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "item services scene: %s (stage %d, frame %d, panel %d)\n", why, g_stage, s_frameCounter,
                 s_currentPanel);
    g_stage = kFailed;
}
void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
    g_asked = false;
}
testkit::FrameDriver& hand() {
    if (!g_hand) g_hand = std::make_unique<testkit::FrameDriver>(s_inputWindow);
    return *g_hand;
}
bool settled(int frames) { return g_stageFrames >= frames && hand().done(); }
bool picture(Picture n) {
    if (testkit::writeRenderTargetPng(g_pictures[n])) return true;
    fail("the picture could not be written");
    return false;
}
bool waitedOut(const char* why) {
    if (g_stageFrames > kAnswerFrames) fail(why);
    return false;
}

void clickAt(int x, int y, int button = 0) { hand().moveTo(x, y).wait(2).click(x, y, button, 2).wait(4); }
bool clickButton(cBUTTONGROUP& group, int id) {
    ButtonRect r{};
    if (!group.IsVisible(id) || !group.GetButtonRect(id, &r)) return false;
    clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}
// The middle of the box's button with this id.
bool clickBoxButton(int id) {
    if (!s_messageBox.m_bActive || id < 0) return false;
    const TextRect& r = s_messageBox.rect;
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (int py = r.top - 80; py < r.bottom + 120; py += 2)
        for (int px = r.left - 80; px < r.right + 80; px += 2)
            if (s_messageBox.buttons.GetIdAt(px, py) == id) {
                x0 = std::min(x0, px);
                y0 = std::min(y0, py);
                x1 = std::max(x1, px);
                y1 = std::max(y1, py);
            }
    if (x1 < 0) return false;
    clickAt((x0 + x1) / 2, (y0 + y1) / 2);
    return true;
}
// A box that only tells goes with its one button.
void dismissBox() {
    if (!clickBoxButton(s_messageBox.m_buttonIds[0])) fail("the box's button is not on the screen");
}
bool boxAsks(int answer) { return s_messageBox.m_bActive && s_messageBox.m_buttonIds[0] == answer; }
void bagCellCentre(int slot, int& x, int& y) {
    int ox, oy;
    inventoryItemsOrigin(ox, oy);
    const ItemRect r = bagCellRect(ox, oy, slot);
    x = (r.x0 + r.x1) / 2;
    y = (r.y0 + r.y1) / 2;
}
void dragBagTo(int slot, int x1, int y1) {
    int x0, y0;
    bagCellCentre(slot, x0, y0);
    hand().moveTo(x0, y0).wait(3).drag(x0, y0, x1, y1, 6).wait(6);
}
void dragToShopCell(int slot, int cell) {
    const int* c = s_upgradeShop.cells[cell];
    dragBagTo(slot, s_upgradeShop.x + (c[0] + c[2]) / 2, s_upgradeShop.y + (c[1] + c[3]) / 2);
}

// A panel opened by the server: once it is current, its picture, then its button 1 and the
// yes of the box it asks with; the next panel follows the confirmation.
void confirmPanel(int panel, bool (*ready)(), cBUTTONGROUP& buttons, int answer, Picture pic, Stage then) {
    if (!g_asked) {
        if (s_currentPanel != panel || !ready()) return void(waitedOut("the server's panel did not open"));
        if (!settled(kSettleFrames / 3)) return;
        // The last request's result may still stand in its box.
        if (s_messageBox.m_bActive) return dismissBox();
        if (!picture(pic)) return;
        if (!clickButton(buttons, 1)) return fail("the panel shows no confirming button");
        g_asked = true;
        return;
    }
    if (!settled(4)) return;
    if (!boxAsks(answer)) return fail("the panel's button did not ask its question");
    if (!clickBoxButton(answer)) return fail("the box's yes is not on the screen");
    next(then);
}
bool always() { return true; }
bool takingOut() { return s_optionEditor.mode == 1; }
bool copying() { return s_optionEditor.mode == 0; }


void stepStage() {
    ++g_stageFrames;
    switch (g_stage) {
    case kChoice: {
        // The server sends the choice block after the entry.
        if (s_currentPanel != kPanelItemChoiceList) return void(waitedOut("the choice block opened no list"));
        if (!settled(kSettleFrames)) return;
        if (!picture(kPicChoice)) return;
        const ItemChoiceList& l = s_itemChoiceList;
        clickAt(l.x + 120, l.y + 4 + 20);
        return next(kChoiceOk);
    }
    case kChoiceOk:
        if (!settled(2)) return;
        if (s_itemChoiceList.selectedRow != 0) return fail("the click did not pick the first row");
        if (!clickButton(s_itemPanelButtons, 1)) return fail("the list shows no OK");
        return next(kMarked);
    case kMarked:
        if (!g_asked && s_hero.getItem(kBag.freeSlot, 1, 0) == nullptr) return void(waitedOut("the chosen item never came"));
        return confirmPanel(kPanelMarkedItemList, always, s_markedItemList.buttons, kMarkedItemAnswer, kPicMarked, kPieces);
    case kPieces:
        return confirmPanel(kPanelPieceCombiner, always, s_pieceCombiner.buttons, kPieceCombinerAnswer, kPicPieces,
                            kRemover);
    case kRemover:
        return confirmPanel(kPanelOptionRemover, always, s_optionRemover.buttons, kOptionRemoverAnswer, kPicRemover,
                            kTakeOut);
    case kTakeOut:
        return confirmPanel(kPanelOptionEditor, takingOut, s_optionEditor.buttons, kOptionEditorTakeOutAnswer,
                            kPicTakeOut, kCopy);
    case kCopy:
        return confirmPanel(kPanelOptionEditor, copying, s_optionEditor.buttons, kOptionEditorCopyAnswer, kPicCopy,
                            kUpgrade);
    case kUpgrade:
        if (s_currentPanel != kPanelUpgradeShop) return void(waitedOut("event 221 opened no upgrade shop"));
        if (!settled(kSettleFrames / 3)) return;
        dragToShopCell(kBag.blade, kUpgradeMain);
        return next(kShopMain);
    case kShopMain:
        if (!settled(2)) return;
        if (s_upgradeShop.mainSlot != kBag.blade) return fail("the blade did not take the main cell");
        dragToShopCell(kBag.gem, kUpgradeMaterial1);
        return next(kShopGem);
    case kShopGem:
        if (!settled(2)) return;
        if (s_upgradeShop.material1Slot != kBag.gem) return fail("the gem did not take the first material cell");
        dragToShopCell(kBag.ore, kUpgradeMaterial2);
        return next(kShopOre);
    case kShopOre:
        if (!settled(2)) return;
        if (s_upgradeShop.material2Slot != kBag.ore) return fail("the ore did not take the second material cell");
        if (!picture(kPicUpgrade)) return;
        if (!clickButton(s_itemPanelButtons, 0)) return fail("the shop shows no upgrade button");
        return next(kUpgradeSent);
    case kUpgradeSent:
        if (!settled(2)) return;
        if (s_currentPanel == kPanelUpgradeShop) return void(waitedOut("event 222 did not close the shop"));
        if (!picture(kPicUpgradeClosed)) return;
        return next(kDone);
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    // The frames advance the test's clock as they pace themselves; nothing reads the machine's.
    plat::useManualClock(1'000'000);
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        if (g_hand) g_hand->step();
    };
    x11test::runScriptedScene(display, folder, port, script);
}

// The first request with the opcode (and, for 0x10bf, the command code); null when none.
const testkit::ReceivedFrame* firstOf(const testkit::TestServer& server, uint16_t opcode, int code = -1) {
    for (const testkit::ReceivedFrame& f : server.received())
        if (f.opcode == opcode && (code < 0 || (f.plain.size() >= 8 && readU16LE(f.plain.data() + 6) == code)))
            return &f;
    return nullptr;
}

template <typename Scene>
void runScene(Scene& t, const char* size) {
    testkit::DemoWorld world;
    testkit::addDemoItemServiceBag(world);
    testkit::serveDemoWorld(t.server, world);
    // The removal's result box would stand over the panels that follow; the next opening
    // closes the remover instead (its closing by 0x1262 is the unit tests').
    auto script = testkit::demoItemServiceScript();
    script->answerRemoval = false;
    testkit::serveItemServices(t.server, script);
    static const char* const kNames[kPictureCount] = {"choice", "marked", "pieces", "remover", "take-out",
                                                      "copy", "upgrade", "upgrade-closed"};
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("item-services-") + size + "-" + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port());
    EXPECT_EQ(x11test::serveUntilExit(t.server, pid), 0);
    x11test::expectPictures("item services", g_pictures, kPictureCount);

    // Each confirmation as the server read it: the frame's length, the check word the server
    // expected at 4-7, and every word of the body.
    struct Expected {
        uint16_t opcode;
        int code;
        uint16_t length;
        std::vector<std::pair<int, uint16_t>> words;
    };
    const std::vector<Expected> expected = {
        {0x10bf, 34, 20, {{6, 34}, {8, 0x0101}, {10, 0}, {12, 0xffff}}},
        {0x10b8, -1, 10, {{6, kBag.locket}, {8, 0x0102}}},
        {0x10b9, -1, 10, {{6, kBag.shards[0]}, {8, 0x0103}}},
        {0x10b7, -1, 12, {{6, 0}, {8, kBag.oil}, {10, kBag.fangSturdy}}},
        {0x10bf, 72, 20, {{6, 72}, {8, kBag.editorOil}, {10, kBag.fangGleaming}, {12, 0}}},
        {0x10bf, 71, 20, {{6, 71}, {8, kBag.editorOil}, {10, kBag.fangGleaming}, {12, 0}}},
        {0x10bf, 67, 20, {{6, 67}, {8, 3}}},
    };
    for (const Expected& e : expected) {
        const testkit::ReceivedFrame* f = firstOf(t.server, e.opcode, e.code);
        ASSERT_NE(f, nullptr) << std::hex << e.opcode << " " << std::dec << e.code;
        EXPECT_TRUE(f->checkOk);
        testkit::Frame want = testkit::makeFrame(e.opcode, e.length);
        if (f->plain.size() >= 8) std::copy(f->plain.begin() + 4, f->plain.begin() + 8, want.begin() + 4);
        for (const auto& [at, v] : e.words) writeU16LE(want.data() + at, v);
        EXPECT_EQ(f->plain, want) << std::hex << e.opcode << " " << std::dec << e.code;
        // each went out once: one yes, one request
        int sent = 0;
        for (const testkit::ReceivedFrame& r : t.server.received())
            if (r.opcode == e.opcode && (e.code < 0 || readU16LE(r.plain.data() + 6) == e.code)) ++sent;
        EXPECT_EQ(sent, 1) << std::hex << e.opcode << " " << std::dec << e.code;
    }
}

class X11ItemServices : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11ItemServices() : DemoWorldOnDisplay(800, 600) {}
};

class X11ItemServicesLarge : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11ItemServicesLarge() : DemoWorldOnDisplay(1219, 897) {}
};

TEST_F(X11ItemServices, EachPanelOpensByTheServerAndItsConfirmationGoesOut) { runScene(*this, "800"); }

TEST_F(X11ItemServicesLarge, EachPanelOpensByTheServerAndItsConfirmationGoesOut) {
    x11test::chooseLargeLayout(dir.path());
    runScene(*this, "1219");
}

}  // namespace
