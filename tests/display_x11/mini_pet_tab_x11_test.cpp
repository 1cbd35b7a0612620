// The mini-pet tab on a real X display, in the demo world, with the hand of the frame driver on
// the test's clock: the HUD's inventory button opens the inventory and the tab beside it with
// the hero's two pets from the server; a click selects the second pet; dismiss and summon send
// command 35, the left arrow command 42 (the server swaps the places), a raise button command
// 37 (held until the server's update with code 3), an item dropped on the tab asks and the yes
// feeds it (command 36), a right click asks for the attribute service (command 61) and the pet
// service button for 0x109f. Every answer is a pet update (0x1286) that rebuilds the tab. The
// requests are compared whole where the server read them; pictures for a person at the start
// and the end. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/hero/mini_pet.h"
#include "client/hud/hud_bar.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "testkit/item_writers.h"
#include "engine/display/input_device.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "testkit/app_writers.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_inventory.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 30;
constexpr int kAnswerFrames = 600;
constexpr int kInventoryHudButton = kHudFirstPanelButton + 1;
constexpr int kSecondPet = 1;  // Ripple, active second; Cinder lies in place 0
constexpr uint16_t kFeedSlot = 12;   // the sword the scene's hero carries to feed
constexpr uint16_t kShortSword = 100;
constexpr int kMiniPetOption = 0x100;

enum Picture { kPicTab, kPicMoved, kPicFed, kPicDone, kPictureCount };
enum Stage {
    kWaiting, kOpened, kSelected, kDismissed, kSummoned, kMoved, kRaised, kFeedAsked, kFed, kAttributeAsked,
    kAttributeServed, kPetServiceAsked, kPetServed, kDone, kFailed
};
Stage g_stage = kWaiting;
int g_stageFrames = 0;
int g_clicks = 0;
int g_raised = -1;          // the skill word whose raise button was clicked
uint16_t g_raisedWord = 0;  // its word before
bool g_pendingSeen = false;
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "mini-pet scene: %s (stage %d, frame %d, panel %d)\n", why, g_stage, s_frameCounter,
                 s_currentPanel);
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
bool picture(Picture n) {
    if (testkit::writeRenderTargetPng(g_pictures[n])) return true;
    fail("the picture could not be written");
    return false;
}
bool waitedOut(const char* why) {
    if (g_stageFrames > kAnswerFrames) fail(why);
    return false;
}

bool clickButton(cBUTTONGROUP& group, int id, int button = 0) {
    ButtonRect r{};
    if (!group.IsVisible(id) || !group.GetButtonRect(id, &r)) return false;
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    hand().moveTo(x, y).wait(2).click(x, y, button, 2).wait(4);
    return true;
}
void placeCentre(int place, int& x, int& y) {
    x = s_miniPetTab.x + 12 + 31 * (place % kMiniPetGridColumns) + 14;
    y = s_miniPetTab.y + 8 + 31 * (place / kMiniPetGridColumns) + 14;
}
bool isActive(int pet) { return s_hero.m_activePet == pet || s_hero.m_activePet2 == pet; }
const char* petName(int place) {
    const MiniPetRecord* p = s_hero.getMiniPet(place);
    return p ? p->getName() : "";
}
// A point on the box's first button (yes).
bool answerYes(int answer) {
    if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != answer) return false;
    const TextRect& r = s_messageBox.rect;
    for (int py = r.top - 80; py < r.bottom + 120; py += 2)
        for (int px = r.left - 80; px < r.right + 80; px += 2)
            if (s_messageBox.buttons.GetIdAt(px, py) == answer) {
                hand().moveTo(px, py).wait(3).click(px, py, 0, 3).wait(4);
                return true;
            }
    return false;
}

void stepStage() {
    ++g_stageFrames;
    MiniPetTabState& t = s_miniPetTab;
    switch (g_stage) {
    case kWaiting: {
        if (g_stageFrames < kSettleFrames) return;
        if (!clickButton(s_hudButtons, kInventoryHudButton)) return fail("the HUD has no inventory button");
        return next(kOpened);
    }
    case kOpened: {
        if (!settled(6)) return;
        if (!isInventoryOpen()) {
            if (g_clicks++ < 2) return next(kWaiting);
            return fail("the HUD button did not open the inventory");
        }
        if (!t.selected || t.selectedPet != 0) return fail("the tab did not start on the first active pet");
        if (std::strcmp(petName(0), "Cinder") != 0 || std::strcmp(petName(kSecondPet), "Ripple") != 0)
            return fail("the server's pets are not in their places");
        if (!picture(kPicTab)) return;
        int x, y;
        placeCentre(kSecondPet, x, y);
        hand().moveTo(x, y).wait(3).click(x, y, 0, 2).wait(4);
        return next(kSelected);
    }
    case kSelected:
        if (!settled(2)) return;
        if (t.selectedPet != kSecondPet) return fail("the click did not select the second pet");
        if (!clickButton(s_itemPanelButtons, kPetButtonDismiss)) return fail("an active pet shows no dismiss");
        return next(kDismissed);
    case kDismissed:
        if (!settled(2)) return;
        if (isActive(kSecondPet)) return void(waitedOut("the dismissed pet stayed active"));
        if (!clickButton(s_itemPanelButtons, kPetButtonSummon)) return fail("a resting pet shows no summon");
        return next(kSummoned);
    case kSummoned:
        if (!settled(2)) return;
        if (!isActive(kSecondPet)) return void(waitedOut("the summoned pet did not come"));
        if (!clickButton(s_itemPanelButtons, kPetButtonLeft)) return fail("no left arrow");
        return next(kMoved);
    case kMoved:
        if (!settled(2)) return;
        if (std::strcmp(petName(0), "Ripple") != 0 || std::strcmp(petName(kSecondPet), "Cinder") != 0)
            return void(waitedOut("the move did not swap the places"));
        if (!picture(kPicMoved)) return;
        if (!t.selected || t.selected != s_hero.getMiniPet(kSecondPet)) return fail("the rebuilt tab lost its pet");
        for (int i = 0; i < 11 && g_raised < 0; ++i)
            if (s_panelListButtons.IsVisible(i)) g_raised = i;
        if (g_raised < 0) return fail("Cinder shows no raise button");
        g_raisedWord = t.selected->skillWord(g_raised);
        clickButton(s_panelListButtons, g_raised);
        return next(kRaised);
    case kRaised: {
        if (t.raisePending) g_pendingSeen = true;
        if (!settled(2)) return;
        const MiniPetRecord* cinder = s_hero.getMiniPet(kSecondPet);
        if (t.raisePending || petSkillLevel(cinder->skillWord(g_raised)) != petSkillLevel(g_raisedWord) + 1)
            return void(waitedOut("the raise was not answered"));
        if (!g_pendingSeen) return fail("the raise was not held pending");
        int x0, y0, x1, y1;
        inventoryItemsOrigin(x0, y0);
        const ItemRect cell = bagCellRect(x0, y0, kFeedSlot);
        x0 = (cell.x0 + cell.x1) / 2;
        y0 = (cell.y0 + cell.y1) / 2;
        x1 = (t.x + t.x1) / 2;
        y1 = t.y + 130;
        hand().moveTo(x0, y0).wait(3).drag(x0, y0, x1, y1, 6).wait(6);
        return next(kFeedAsked);
    }
    case kFeedAsked:
        if (!settled(4)) return;
        if (!answerYes(kAnswerPetFeed)) return fail("the item dropped on the tab did not ask to feed");
        return next(kFed);
    case kFed: {
        if (!settled(2)) return;
        if (s_hero.getMiniPet(kSecondPet)->level() != 25) return void(waitedOut("the fed pet did not grow"));
        if (!picture(kPicFed)) return;
        // Right of the details, clear of every button.
        const int x = t.x + 200, y = t.y + 130;
        hand().moveTo(x, y).wait(3).click(x, y, 1, 2).wait(4);
        return next(kAttributeAsked);
    }
    case kAttributeAsked:
        if (!settled(2)) return;
        if (!answerYes(kAnswerPetAttribute)) return fail("the right click did not ask for the attribute service");
        return next(kAttributeServed);
    case kAttributeServed:
        if (!settled(2)) return;
        if (s_messageBox.m_bActive) return void(waitedOut("the box stayed open"));
        if (!clickButton(s_itemPanelButtons, kPetButtonPetService)) return fail("no pet service button");
        return next(kPetServiceAsked);
    case kPetServiceAsked:
        if (!settled(2)) return;
        if (!answerYes(kAnswerPetService)) return fail("the pet service did not ask");
        return next(kPetServed);
    case kPetServed:
        if (!settled(30)) return;
        if (s_messageBox.m_bActive || !t.selected) return void(waitedOut("the tab did not come back"));
        if (!picture(kPicDone)) return;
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

// The player turned the mini-pet tab on in the settings.
void chooseMiniPetTab(const std::string& folder) {
    const std::string path = folder + "/config.cfg";
    std::vector<uint8_t> file;
    ASSERT_TRUE(plat::readWholeFile(path, file));
    ASSERT_GE(file.size(), static_cast<size_t>(kConfigRecordSize));
    ClientConfig c;
    decodeClientConfig(file.data(), c);
    c.flags |= kMiniPetOption;
    const testkit::Bytes bytes = testkit::writeConfigFile(c, {file.begin() + kConfigRecordSize, file.end()});
    ASSERT_TRUE(plat::writeFileAtomically(path, bytes.data(), bytes.size()));
}

std::vector<const testkit::ReceivedFrame*> framesOf(const testkit::TestServer& server, uint16_t opcode) {
    std::vector<const testkit::ReceivedFrame*> out;
    for (const testkit::ReceivedFrame& f : server.received())
        if (f.opcode == opcode) out.push_back(&f);
    return out;
}

class X11MiniPetTab : public x11test::DemoWorldOnDisplay {
protected:
    X11MiniPetTab() : DemoWorldOnDisplay(800, 600) {}
};

TEST_F(X11MiniPetTab, SelectsSummonsMovesRaisesFeedsAndServesThePets) {
    chooseMiniPetTab(dir.path());
    testkit::DemoWorld world;
    // Something to feed: a sword in the bag.
    for (testkit::DemoCarried& c : world.carried)
        if (c.character == "Wanderer") c.items.push_back({kFeedSlot, testkit::itemOf(kShortSword)});
    testkit::serveDemoWorld(server, world);
    static const char* const kNames[kPictureCount] = {"tab", "moved", "fed", "served"};
    for (int i = 0; i < kPictureCount; ++i) g_pictures[i] = testkit::failurePngPath(std::string("mini-pet-tab-") + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    EXPECT_EQ(x11test::serveUntilExit(server, pid), 0);
    x11test::expectPictures("mini-pet tab", g_pictures, kPictureCount);

    // The pet commands in their order, each a whole 20-byte 0x10bf: the code, the pet as the
    // tab named it (Cinder is pet 1 after the swap), the value.
    std::vector<const testkit::ReceivedFrame*> commands;
    for (const testkit::ReceivedFrame* f : framesOf(server, 0x10bf))
        if (f->plain.size() >= 8 && readU16LE(f->plain.data() + 6) != 0) commands.push_back(f);
    struct Sent {
        uint16_t code, pet, value;
    };
    ASSERT_GE(commands.size(), 6u);
    const Sent expected[6] = {{kPetCommandSummon, 1, 0}, {kPetCommandSummon, 1, 1}, {kPetCommandMove, 1, 0},
                              {kPetCommandRaiseSkill, 1, 0xffff}, {kPetCommandFeed, 1, kFeedSlot},
                              {kPetCommandAttribute, 1, 1}};
    size_t at = 0;
    for (const Sent& e : expected) {
        while (at < commands.size() && readU16LE(commands[at]->plain.data() + 6) != e.code) ++at;
        ASSERT_LT(at, commands.size()) << "command " << e.code;
        const testkit::ReceivedFrame& f = *commands[at++];
        EXPECT_TRUE(f.checkOk);
        const uint16_t value = e.value == 0xffff ? readU16LE(f.plain.data() + 10) : e.value;
        if (e.code == kPetCommandRaiseSkill) EXPECT_LT(value, 11) << "a raise names a skill word";
        EXPECT_EQ(f.plain, testkit::expectedItemRequest(f, 20, {{6, e.code}, {8, e.pet}, {10, value}})) << e.code;
    }
    const std::vector<const testkit::ReceivedFrame*> service = framesOf(server, 0x109f);
    ASSERT_EQ(service.size(), 1u);
    EXPECT_EQ(service[0]->plain, testkit::expectedItemRequest(*service[0], 10, {{6, 1}, {8, 2}}));
}

}  // namespace
