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

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/hero/item_use.h"
#include "client/hero/mini_pet.h"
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
#include "testkit/test_server.h"
#include "testkit/test_server_inventory.h"
#include "tests/display_x11/hand_scene.h"
#include "tests/display_x11/hud_panel.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kSecondPet = 1;  // Ripple, active second; Cinder lies in place 0
constexpr uint16_t kFeedSlot = 12;   // the sword the scene's hero carries to feed
constexpr uint16_t kShortSword = 100;

enum Picture { kPicTab, kPicMoved, kPicFed, kPicDone, kPictureCount };
enum Stage {
    kWaiting, kSelected, kDismissed, kSummoned, kMoved, kRaised, kFeedAsked, kFed, kAttributeAsked,
    kAttributeServed, kPetServiceAsked, kPetServed, kDone, kFailed
};
Stage g_stage = kWaiting;
x11test::HandScene<Stage> g_scene("mini-pet", g_stage, kFailed, kPictureCount);
x11test::HudPanelOpening<Stage> g_bag(g_scene, x11test::kInventoryHudButton, isInventoryOpen,
                                      "the HUD has no inventory button", "the HUD button did not open the inventory");
int g_raised = -1;          // the skill word whose raise button was clicked
uint16_t g_raisedWord = 0;  // its word before
bool g_pendingSeen = false;
int g_updates = 0;          // the server's pet updates that reached the tab
int g_updatesAsked = 0;     // those that had come when the last service was asked
void (*g_realUpdated)(int, int) = nullptr;

void seeUpdate(int code, int hadPetsBefore) {
    ++g_updates;
    if (g_realUpdated) g_realUpdated(code, hadPetsBefore);
}
bool clickPetButton(int id) { return g_scene.clickButton(s_itemPanelButtons, id); }
void placeCentre(int place, int& x, int& y) {
    x = s_miniPetTab.x + 12 + 31 * (place % kMiniPetGridColumns) + 14;
    y = s_miniPetTab.y + 8 + 31 * (place / kMiniPetGridColumns) + 14;
}
bool isActive(int pet) { return s_hero.m_activePet == pet || s_hero.m_activePet2 == pet; }
const char* petName(int place) {
    const MiniPetRecord* p = s_hero.getMiniPet(place);
    return p ? p->getName() : "";
}
// The yes of the box that asks with `answer`, with the updates counted up to it.
bool answerYes(int answer) {
    g_updatesAsked = g_updates;
    return g_scene.answerYes(answer);
}
// The server's update to the service asked last has rebuilt the tab.
bool served() { return g_updates > g_updatesAsked && !s_messageBox.m_bActive; }

void stepStage() {
    g_scene.count();
    MiniPetTabState& t = s_miniPetTab;
    switch (g_stage) {
    case kWaiting: {
        if (!g_bag.opened()) return;
        if (!t.selected || t.selectedPet != 0) return g_scene.fail("the tab did not start on the first active pet");
        if (std::strcmp(petName(0), "Cinder") != 0 || std::strcmp(petName(kSecondPet), "Ripple") != 0)
            return g_scene.fail("the server's pets are not in their places");
        if (!g_scene.picture(kPicTab)) return;
        int x, y;
        placeCentre(kSecondPet, x, y);
        g_scene.clickAt(x, y);
        return g_scene.next(kSelected);
    }
    case kSelected:
        if (!g_scene.hand().done()) return;
        if (t.selectedPet != kSecondPet) return g_scene.fail("the click did not select the second pet");
        if (!clickPetButton(kPetButtonDismiss)) return g_scene.fail("an active pet shows no dismiss");
        return g_scene.next(kDismissed);
    case kDismissed:
        if (!g_scene.hand().done()) return;
        if (isActive(kSecondPet)) return g_scene.waitFor("the dismissed pet stayed active");
        if (!clickPetButton(kPetButtonSummon)) return g_scene.fail("a resting pet shows no summon");
        return g_scene.next(kSummoned);
    case kSummoned:
        if (!g_scene.hand().done()) return;
        if (!isActive(kSecondPet)) return g_scene.waitFor("the summoned pet did not come");
        if (!clickPetButton(kPetButtonLeft)) return g_scene.fail("no left arrow");
        return g_scene.next(kMoved);
    case kMoved:
        if (!g_scene.hand().done()) return;
        if (std::strcmp(petName(0), "Ripple") != 0 || std::strcmp(petName(kSecondPet), "Cinder") != 0)
            return g_scene.waitFor("the move did not swap the places");
        if (!g_scene.picture(kPicMoved)) return;
        if (!t.selected || t.selected != s_hero.getMiniPet(kSecondPet))
            return g_scene.fail("the rebuilt tab lost its pet");
        for (int i = 0; i < 11 && g_raised < 0; ++i)
            if (s_panelListButtons.IsVisible(i)) g_raised = i;
        if (g_raised < 0) return g_scene.fail("Cinder shows no raise button");
        g_raisedWord = t.selected->skillWord(g_raised);
        g_scene.clickButton(s_panelListButtons, g_raised);
        return g_scene.next(kRaised);
    case kRaised: {
        if (t.raisePending) g_pendingSeen = true;
        if (!g_scene.hand().done()) return;
        const MiniPetRecord* cinder = s_hero.getMiniPet(kSecondPet);
        if (t.raisePending || petSkillLevel(cinder->skillWord(g_raised)) != petSkillLevel(g_raisedWord) + 1)
            return g_scene.waitFor("the raise was not answered");
        if (!g_pendingSeen) return g_scene.fail("the raise was not held pending");
        int x0, y0, x1, y1;
        inventoryItemsOrigin(x0, y0);
        x11test::centreOf(bagCellRect(x0, y0, kFeedSlot), x0, y0);
        x1 = (t.x + t.x1) / 2;
        y1 = t.y + 130;
        g_scene.hand().moveTo(x0, y0).wait(3).drag(x0, y0, x1, y1, 6).wait(2);
        return g_scene.next(kFeedAsked);
    }
    case kFeedAsked:
        if (!g_scene.hand().done()) return;
        if (!answerYes(kAnswerPetFeed)) return g_scene.fail("the item dropped on the tab did not ask to feed");
        return g_scene.next(kFed);
    case kFed: {
        if (!g_scene.hand().done()) return;
        if (s_hero.getMiniPet(kSecondPet)->level() != 25) return g_scene.waitFor("the fed pet did not grow");
        if (!g_scene.picture(kPicFed)) return;
        // Right of the details, clear of every button.
        const int x = t.x + 200, y = t.y + 130;
        g_scene.hand().moveTo(x, y).wait(3).click(x, y, 1, 2).wait(2);
        return g_scene.next(kAttributeAsked);
    }
    case kAttributeAsked:
        if (!g_scene.hand().done()) return;
        if (!answerYes(kAnswerPetAttribute))
            return g_scene.fail("the right click did not ask for the attribute service");
        return g_scene.next(kAttributeServed);
    case kAttributeServed:
        if (!g_scene.hand().done()) return;
        if (!served()) return g_scene.waitFor("the attribute service was not answered");
        if (!clickPetButton(kPetButtonPetService)) return g_scene.fail("no pet service button");
        return g_scene.next(kPetServiceAsked);
    case kPetServiceAsked:
        if (!g_scene.hand().done()) return;
        if (!answerYes(kAnswerPetService)) return g_scene.fail("the pet service did not ask");
        return g_scene.next(kPetServed);
    case kPetServed:
        if (!g_scene.hand().done()) return;
        if (!served() || !t.selected) return g_scene.waitFor("the tab did not come back");
        if (!g_scene.picture(kPicDone)) return;
        return g_scene.next(kDone);
    default:
        return;
    }
}

using X11MiniPetTab = x11test::SmallScene;

TEST_F(X11MiniPetTab, SelectsSummonsMovesRaisesFeedsAndServesThePets) {
    x11test::ServedWorld w(server, [](testkit::DemoWorld& world) {
        // Something to feed: a sword in the bag.
        for (testkit::DemoCarried& c : world.carried)
            if (c.character == "Wanderer") c.items.push_back({kFeedSlot, testkit::itemOf(kShortSword)});
    });
    g_scene.namePictures(size(), "mini-pet-tab", {"tab", "moved", "fed", "served"});
    x11test::SceneScript played = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    played.started = [] {
        // The player turned the mini-pet tab on in the settings.
        s_clientConfig.flags |= kConfigMiniPetTab;
        g_realUpdated = s_itemUseHooks.miniPetTabUpdated;
        s_itemUseHooks.miniPetTabUpdated = seeUpdate;
    };
    EXPECT_EQ(play(w, played, x11test::useTestClock), 0);
    g_scene.expectPictures();

    // The pet commands in their order, each a whole 20-byte 0x10bf: the code, the pet as the
    // tab named it (Cinder is pet 1 after the swap), the value.
    std::vector<const testkit::ReceivedFrame*> commands;
    for (const testkit::ReceivedFrame& f : server.received())
        if (f.opcode == 0x10bf && f.plain.size() >= 8 && readU16LE(f.plain.data() + 6) != 0) commands.push_back(&f);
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
        if (e.code == kPetCommandRaiseSkill) { EXPECT_LT(value, 11) << "a raise names a skill word"; }
        EXPECT_EQ(f.plain, testkit::expectedItemRequest(f, 20, {{6, e.code}, {8, e.pet}, {10, value}})) << e.code;
    }
    ASSERT_EQ(server.countOf(0x109f), 1);
    const testkit::ReceivedFrame* service = server.lastOf(0x109f);
    EXPECT_EQ(service->plain, testkit::expectedItemRequest(*service, 10, {{6, 1}, {8, 2}}));
}

}  // namespace
