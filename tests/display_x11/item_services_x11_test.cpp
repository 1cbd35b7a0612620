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

#include <memory>
#include <string>
#include <vector>

#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_choice_list.h"
#include "client/panels/marked_item_list.h"
#include "client/panels/option_editor.h"
#include "client/panels/option_remover.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/piece_combiner.h"
#include "client/panels/upgrade_shop.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "testkit/item_service_writers.h"
#include "testkit/test_server.h"
#include "testkit/test_server_inventory.h"
#include "testkit/test_server_item_services.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 6000;
constexpr int kSelectFrames = 30;
const testkit::DemoServiceBag& kBag = testkit::kDemoServiceBag;

enum Picture { kPicChoice, kPicMarked, kPicPieces, kPicRemover, kPicTakeOut, kPicCopy, kPicUpgrade,
               kPicUpgradeClosed, kPictureCount };
enum Stage {
    kChoice, kChoiceOk, kMarked, kPieces, kRemover, kTakeOut, kCopy, kUpgrade, kShopMain, kShopGem,
    kShopOre, kUpgradeSent, kDone, kFailed
};
Stage g_stage = kChoice;
x11test::HandScene<Stage> g_scene("item services", g_stage, kFailed, kPictureCount);
bool g_asked = false;  // the current panel's button was pressed; its box is awaited

void next(Stage s) {
    g_scene.next(s);
    g_asked = false;
}
void dragToShopCell(int slot, int cell) {
    int ox, oy, x0, y0;
    inventoryItemsOrigin(ox, oy);
    x11test::centreOf(bagCellRect(ox, oy, slot), x0, y0);
    const int* c = s_upgradeShop.cells[cell];
    const int x1 = s_upgradeShop.x + (c[0] + c[2]) / 2, y1 = s_upgradeShop.y + (c[1] + c[3]) / 2;
    g_scene.hand().moveTo(x0, y0).wait(3).drag(x0, y0, x1, y1, 6).wait(2);
}

// A panel opened by the server: once it is current, its picture, then its button 1 and the
// yes of the box it asks with; the next panel follows the confirmation.
void confirmPanel(int panel, bool (*ready)(), cBUTTONGROUP& buttons, int answer, Picture pic, Stage then) {
    if (!g_asked) {
        if (!g_scene.serverOpened(panel, "the server's panel did not open")) return;
        if (!ready()) return g_scene.waitFor("the server's panel did not open");
        // The last request's result may still stand in its box.
        if (s_messageBox.m_bActive) {
            if (!g_scene.clickBoxYes())
                g_scene.fail("the box's button is not on the screen");
            return;
        }
        if (!g_scene.picture(pic)) return;
        if (!g_scene.clickButton(buttons, 1)) return g_scene.fail("the panel shows no confirming button");
        g_asked = true;
        return;
    }
    if (!g_scene.hand().done()) return;
    if (!x11test::boxAsks(answer)) return g_scene.fail("the panel's button did not ask its question");
    if (!g_scene.answerYes(answer)) return g_scene.fail("the box's yes is not on the screen");
    next(then);
}
bool always() { return true; }
bool takingOut() { return s_optionEditor.mode == 1; }
bool copying() { return s_optionEditor.mode == 0; }

void stepStage() {
    g_scene.count();
    switch (g_stage) {
    case kChoice: {
        // The server sends the choice block after the entry.
        if (!g_scene.serverOpened(kPanelItemChoiceList, "the choice block opened no list")) return;
        if (!g_scene.picture(kPicChoice)) return;
        const ItemChoiceList& l = s_itemChoiceList;
        g_scene.clickAt(l.x + 120, l.y + 4 + 20);
        return next(kChoiceOk);
    }
    case kChoiceOk:
        if (!g_scene.hand().done()) return;
        if (s_itemChoiceList.selectedRow != 0) return g_scene.fail("the click did not pick the first row");
        if (!g_scene.clickButton(s_itemPanelButtons, 1)) return g_scene.fail("the list shows no OK");
        return next(kMarked);
    case kMarked:
        if (!g_asked && s_hero.getItem(kBag.freeSlot, 1, 0) == nullptr)
            return g_scene.waitFor("the chosen item never came");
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
        if (!g_scene.serverOpened(kPanelUpgradeShop, "event 221 opened no upgrade shop")) return;
        dragToShopCell(kBag.blade, kUpgradeMain);
        return next(kShopMain);
    case kShopMain:
        if (!g_scene.hand().done()) return;
        if (s_upgradeShop.mainSlot != kBag.blade) return g_scene.fail("the blade did not take the main cell");
        dragToShopCell(kBag.gem, kUpgradeMaterial1);
        return next(kShopGem);
    case kShopGem:
        if (!g_scene.hand().done()) return;
        if (s_upgradeShop.material1Slot != kBag.gem)
            return g_scene.fail("the gem did not take the first material cell");
        dragToShopCell(kBag.ore, kUpgradeMaterial2);
        return next(kShopOre);
    case kShopOre:
        if (!g_scene.hand().done()) return;
        if (s_upgradeShop.material2Slot != kBag.ore)
            return g_scene.fail("the ore did not take the second material cell");
        if (!g_scene.picture(kPicUpgrade)) return;
        if (!g_scene.clickButton(s_itemPanelButtons, 0))
            return g_scene.fail("the shop shows no upgrade button");
        return next(kUpgradeSent);
    case kUpgradeSent:
        if (!g_scene.hand().done()) return;
        if (s_currentPanel == kPanelUpgradeShop) return g_scene.waitFor("event 222 did not close the shop");
        if (!g_scene.picture(kPicUpgradeClosed)) return;
        return next(kDone);
    default:
        return;
    }
}

// The first request with the opcode (and, for 0x10bf, the command code); null when none.
const testkit::ReceivedFrame* firstOf(const testkit::TestServer& server, uint16_t opcode, int code = -1) {
    for (const testkit::ReceivedFrame& f : server.received())
        if (f.opcode == opcode && (code < 0 || (f.plain.size() >= 8 && readU16LE(f.plain.data() + 6) == code)))
            return &f;
    return nullptr;
}

template <typename Scene>
void runScene(Scene& t) {
    // The removal's result box would stand over the panels that follow; the next opening
    // closes the remover instead (its closing by 0x1262 is the unit tests').
    auto script = testkit::demoItemServiceScript();
    script->answerRemoval = false;
    x11test::ServedWorld w(t.server, [](testkit::DemoWorld& world) {
        testkit::addDemoItemServiceBag(world);
    });
    testkit::serveItemServices(t.server, script);
    g_scene.namePictures(t.size(), "item-services",
                         {"choice", "marked", "pieces", "remover", "take-out", "copy", "upgrade", "upgrade-closed"});
    EXPECT_EQ(t.play(w, x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames),
                     x11test::useTestClock),
              0);
    g_scene.expectPictures();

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

using X11ItemServices = x11test::SmallScene;
using X11ItemServicesLarge = x11test::LargeScene;

TEST_F(X11ItemServices, EachPanelOpensByTheServerAndItsConfirmationGoesOut) { runScene(*this); }
TEST_F(X11ItemServicesLarge, EachPanelOpensByTheServerAndItsConfirmationGoesOut) { runScene(*this); }

}  // namespace
