// The guild's list panels, the name and text forms and the duel ranking on a real X display,
// in the demo world, with the hand of the frame driver on the test's clock, at 800 x 600 and
// 1219 x 897. The server opens one panel after the last one's request: the guild hall list
// (0x1279; a hall, OK and yes send command 22, Cancel command 13), the map choice list (0x1283;
// a map, OK and yes send command 31), the travel list (0x121d; a map and OK send 0x109a), the
// name form (0x11ca; a typed name and OK send 0x106d, result 0 closes it and prints the
// founding line), the duel ranking (unit event 197; the demo set's ranking file gives it its
// tabs, and each tab asks with command 55) and, after the event tab, the guild ranking list
// (0x1284). Last the text form opens from the courier letter's menu in the bag, takes both
// texts through the chat line and sends 0x10bc, which unit event 43 answers. The requests are
// compared whole where the server read them; each panel leaves a picture for a person. Skips
// itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/field/duel_ranking.h"
#include "client/hud/chat_input.h"
#include "client/net/net_services.h"
#include "client/panels/duel_ranking.h"
#include "client/panels/guild_hall_list.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/name_forms.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/ui/tooltip.h"
#include "platform/input.h"
#include "platform/text_input.h"
#include "testkit/guild_list_writers.h"
#include "testkit/test_server.h"
#include "testkit/test_server_guild_halls.h"
#include "tests/display_x11/hand_scene.h"
#include "tests/display_x11/hud_panel.h"

namespace {

constexpr int kMaxFrames = 12000;
constexpr int kSelectFrames = 30;
constexpr int kTextFounded = 473, kTextLetterSent = 1268, kTextEventTab = 1931;
constexpr const char* kTypedGuild = "Lanterns";
constexpr const char* kHeading = "To the harbour";
constexpr const char* kMessage = "Meet me at the lamp at dusk.";

enum Picture {
    kPicHalls, kPicMapChoice, kPicTravel, kPicNameForm, kPicDuel, kPicDuelEvent, kPicRanking, kPicTextForm,
    kPictureCount
};
enum Stage {
    kHalls, kHallRow, kHallOk, kHallYes, kHallCancel, kMapChoice, kMapRow, kMapOk, kTravel, kTravelRow,
    kTravelOk, kNameForm, kNameTyped, kNameOk, kNameSent, kDuel, kDuelEvent, kDuelOverall, kRanking, kRankingClosed,
    kBag, kLetterMenu, kLetterEntry, kHeadingTyped, kHeadingEnter, kMessageTyped, kMessageEnter, kSent, kDone,
    kFailed
};
Stage g_stage = kHalls;
x11test::HandScene<Stage> g_scene("guild lists", g_stage, kFailed, kPictureCount);
x11test::HudPanelOpening<Stage> g_bag(g_scene, x11test::kInventoryHudButton, isInventoryOpen,
                                      "the HUD has no inventory button", "the HUD button did not open the inventory");
// A panel the server opened, with no box left standing over it.
bool panelReady(int panel, const char* why) {
    if (!g_scene.serverOpened(panel, why)) return false;
    if (s_messageBox.m_bActive) {
        if (!g_scene.clickBoxYes())
            g_scene.fail("a box stands over the panel without its button");
        return false;
    }
    return true;
}
// The yes of the question the panel asked.
void answerYes(int answer, Stage then) {
    if (!g_scene.hand().done()) return;
    if (!x11test::boxAsks(answer)) return g_scene.fail("the panel's OK did not ask its question");
    if (!g_scene.answerYes(answer)) return g_scene.fail("the box's yes is not on the screen");
    g_scene.next(then);
}
// The panel's button `id`, or the failure that names it.
void clickPanelButton(int id, const char* missing, Stage then) {
    if (!g_scene.clickButton(s_panelButtons, id)) return g_scene.fail(missing);
    g_scene.next(then);
}
std::string message(int number, const char* text) {
    char out[256];
    formatMessage(out, sizeof out, number, "s", text);
    return out;
}
// Text typed as an input method hands it over, into the window with the focus.
void type(const char* text, Stage then) {
    plat::injectTextInput(text);
    g_scene.next(then);
}
void pressEnter(Stage then) {
    g_scene.hand().key(plat::kKeyReturn, 0, 2);
    g_scene.next(then);
}

void stepStage() {
    g_scene.count();
    switch (g_stage) {
    case kHalls: {
        if (!panelReady(kPanelGuildHallList, "0x1279 opened no hall list")) return;
        if (!g_scene.picture(kPicHalls)) return;
        const GuildHallList& l = s_guildHallList;
        g_scene.clickAt(l.rect.x + 60, l.rect.top + 8 + 11 + 4);  // the second hall
        return g_scene.next(kHallRow);
    }
    case kHallRow:
        if (!g_scene.hand().done()) return;
        if (s_guildHallList.selected != 1) return g_scene.fail("the click did not pick the second hall");
        return clickPanelButton(1, "the hall list shows no OK", kHallOk);
    case kHallOk: return answerYes(kAnswerEnterGuildHall, kHallYes);
    case kHallYes:
        if (!g_scene.hand().done()) return;
        return clickPanelButton(2, "the hall list shows no Cancel", kHallCancel);
    case kHallCancel:
        if (!g_scene.hand().done()) return;
        if (isGuildHallListOpen()) return g_scene.fail("Cancel left the hall list open");
        return g_scene.next(kMapChoice);
    case kMapChoice: {
        if (!panelReady(kPanelMapChoiceList, "Cancel's command 13 brought no map choice list")) return;
        if (!g_scene.picture(kPicMapChoice)) return;
        const MapChoiceList& l = s_mapChoiceList;
        g_scene.clickAt(l.rect.x + 60, l.rect.top + 16 + 18 + 4);  // the second shown map, entry 2
        return g_scene.next(kMapRow);
    }
    case kMapRow:
        if (!g_scene.hand().done()) return;
        if (s_mapChoiceList.selected != 2) return g_scene.fail("the click did not pick the second shown map");
        return clickPanelButton(1, "the map list shows no OK", kMapOk);
    case kMapOk: return answerYes(kAnswerChooseMap, kTravel);
    case kTravel: {
        if (!panelReady(kPanelMapTravelList, "command 31 brought no travel list")) return;
        if (!g_scene.picture(kPicTravel)) return;
        const MapTravelList& l = s_mapTravelList;
        g_scene.clickAt(l.rect.x + 60, l.rect.top + 26 + 14 * 2 + 4);  // the third map
        return g_scene.next(kTravelRow);
    }
    case kTravelRow:
        if (!g_scene.hand().done()) return;
        if (s_mapTravelList.selected != 2) return g_scene.fail("the click did not pick the third travel map");
        return clickPanelButton(1, "the travel list shows no OK", kTravelOk);
    case kTravelOk:
        if (!g_scene.hand().done()) return;
        if (isMapTravelListOpen()) return g_scene.fail("OK left the travel list open");
        return g_scene.next(kNameForm);
    case kNameForm:
        if (!panelReady(kPanelNameChoiceForm, "0x109a brought no name form")) return;
        return type(kTypedGuild, kNameTyped);
    case kNameTyped: {
        char typed[kNameChoiceTypedSize] = {};
        s_nameChoiceForm.edit.GetText(0, typed, sizeof typed);
        if (std::strcmp(typed, kTypedGuild) != 0) return g_scene.waitFor("the typed name did not reach the form's box");
        g_scene.clickAt(s_nameChoiceForm.x + 40, s_nameChoiceForm.y + 184 + 16 + 4);  // the second name
        return g_scene.next(kNameOk);
    }
    case kNameOk:
        if (!g_scene.hand().done()) return;
        if (s_nameChoiceForm.selected != 2) return g_scene.fail("the click did not pick the second name");
        if (!g_scene.picture(kPicNameForm)) return;
        return clickPanelButton(1, "the name form shows no OK", kNameSent);
    case kNameSent:
        // Result 0 closes the form and prints the founding line with the guild's name.
        if (isNameChoiceFormOpen() || !x11test::printedSystemLine(message(kTextFounded, kTypedGuild)))
            return g_scene.waitFor("result 0 did not close the name form with the founding line");
        return g_scene.next(kDuel);
    case kDuel:
        if (!panelReady(kPanelDuelRanking, "the founded guild brought no duel ranking")) return;
        // The demo set's file gives the window its tabs and keeps the tabs not asked for yet.
        if (s_panelTabGroup.m_uCount != 3) return g_scene.fail("the duel ranking set up no tabs from the demo file");
        if (s_duelRanking.counts[1] <= 0) return g_scene.fail("the demo file's overall ranking was not read");
        if (s_duelRanking.counts[0] != 28) return g_scene.waitFor("tab 0's rows did not come");
        if (!g_scene.picture(kPicDuel)) return;
        if (!g_scene.clickButton(s_panelTabGroup, 2)) return g_scene.fail("the ranking shows no event tab");
        return g_scene.next(kDuelEvent);
    case kDuelEvent:
        if (!g_scene.hand().done()) return;
        if (s_duelRankingWindow.tab != 2) return g_scene.fail("the click did not make the event tab current");
        // The file kept eight rows there; the server's answer has five.
        if (s_duelRanking.counts[2] != 5) return g_scene.waitFor("the event tab's rows did not come");
        if (std::strcmp(s_duelRankingWindow.title, message(kTextEventTab, testkit::kDemoDuelEventName).c_str()) != 0)
            return g_scene.fail("the event tab is not titled with the event's name");
        if (!g_scene.picture(kPicDuelEvent)) return;
        if (!g_scene.clickButton(s_panelTabGroup, 1)) return g_scene.fail("the ranking shows no overall tab");
        return g_scene.next(kDuelOverall);
    case kDuelOverall:
        if (!g_scene.hand().done()) return;
        if (isDuelRankingOpen() && s_duelRankingWindow.tab != 1)
            return g_scene.fail("the click did not make tab 1 current");
        return g_scene.next(kRanking);
    case kRanking:
        if (!panelReady(kPanelRankingList, "the request after the event tab brought no guild ranking")) return;
        if (!g_scene.picture(kPicRanking)) return;
        return clickPanelButton(2, "the ranking list shows no close button", kRankingClosed);
    case kRankingClosed:
        if (!g_scene.hand().done()) return;
        if (isRankingListOpen()) return g_scene.fail("the ranking list did not close");
        return g_scene.next(kBag);
    case kBag: {
        if (!g_bag.opened()) return;
        int x, y;
        x11test::centreOf(x11test::bagCell(testkit::kDemoCourierLetterSlot), x, y);
        g_scene.hand().moveTo(x, y).wait(2).click(x, y, 1, 2).wait(2);
        return g_scene.next(kLetterMenu);
    }
    case kLetterMenu:
        if (!g_scene.hand().done()) return;
        if (!g_scene.clickPopupEntry(3)) return g_scene.fail("the letter's menu offers no text form");
        return g_scene.next(kLetterEntry);
    case kLetterEntry:
        if (!g_scene.hand().done()) return;
        if (!isTextFormOpen()) return g_scene.fail("the menu entry opened no text form");
        if (!isChatInputOpen()) return g_scene.fail("the chat line did not open for the first text");
        return type(kHeading, kHeadingTyped);
    case kHeadingTyped:
        if (std::strcmp(chatInputText(), kHeading) != 0)
            return g_scene.waitFor("the heading did not reach the chat line");
        return pressEnter(kHeadingEnter);
    case kHeadingEnter:
        if (!g_scene.hand().done()) return;
        if (s_textForm.field != 1) return g_scene.waitFor("Enter did not move to the second text");
        return type(kMessage, kMessageTyped);
    case kMessageTyped:
        if (std::strcmp(chatInputText(), kMessage) != 0)
            return g_scene.waitFor("the message did not reach the chat line");
        return pressEnter(kMessageEnter);
    case kMessageEnter:
        if (!g_scene.hand().done()) return;
        if (std::strcmp(s_textForm.second, kMessage) != 0) return g_scene.waitFor("Enter did not keep the message");
        if (!g_scene.picture(kPicTextForm)) return;
        return clickPanelButton(3, "the text form shows no send button", kSent);
    case kSent: {
        const char* sent = messageText(kTextLetterSent);
        if (isTextFormOpen() || !sent || !x11test::printedSystemLine(sent)) return g_scene.waitFor("event 43 did not close the text form");
        return g_scene.next(kDone);
    }
    default:
        return;
    }
}

const testkit::ReceivedFrame* firstOf(const testkit::TestServer& server, uint16_t opcode, int code = -1, int value = -1) {
    for (const testkit::ReceivedFrame& f : server.received()) {
        if (f.opcode != opcode) continue;
        if (code >= 0 && (f.plain.size() < 8 || readU16LE(f.plain.data() + 6) != code)) continue;
        if (value >= 0 && (f.plain.size() < 10 || readU16LE(f.plain.data() + 8) != value)) continue;
        return &f;
    }
    return nullptr;
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::ServedWorld w(t.server, [](testkit::DemoWorld& world) {
        testkit::addDemoCourierLetters(world);
    });
    testkit::serveGuildHalls(t.server, testkit::demoGuildHallScript());
    g_scene.namePictures(t.size(), "guild-lists",
                         {"halls", "map-choice", "travel", "name-form", "duel-ranking", "duel-event", "ranking",
                          "text-form"});
    x11test::SceneScript played =
        x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    played.started = [] { x11test::watchSystemLines(false); };
    EXPECT_EQ(t.play(w, played, x11test::useTestClock), 0);
    g_scene.expectPictures();

    // Each request as the server read it: the length, the check word the server expected at
    // 4-7, and every byte of the body.
    struct Expected {
        uint16_t opcode;
        int code;   // a general request's command, -1 for other requests
        int value;  // its first argument where two requests share the command, else -1
        uint16_t length;
        std::vector<std::pair<int, uint16_t>> words;
        std::vector<std::pair<int, std::string>> texts;
    };
    const std::vector<Expected> expected = {
        {0x10bf, 22, -1, 20, {{6, 22}, {8, 0x0103}}, {}},  // the second hall's id
        {0x10bf, 13, -1, 20, {{6, 13}}, {}},
        {0x10bf, 31, -1, 20, {{6, 31}, {8, 2}}, {}},  // the received entry the second shown row names
        {0x109a, -1, -1, 8, {{6, 3}}, {}},
        {0x106d, -1, -1, 58, {}, {{6, kTypedGuild}, {40, "Lantern"}}},
        {0x10bf, 55, 0, 20, {{6, 55}, {8, 0}}, {}},
        {0x10bf, 55, 2, 20, {{6, 55}, {8, 2}}, {}},
        {0x10bf, 55, 1, 20, {{6, 55}, {8, 1}}, {}},
        {0x10bc, -1, -1, 140, {{10, testkit::kDemoCourierLetterSlot}}, {{12, kHeading}, {38, kMessage}}},
    };
    for (const Expected& e : expected) {
        const testkit::ReceivedFrame* f = firstOf(t.server, e.opcode, e.code, e.value);
        ASSERT_NE(f, nullptr) << std::hex << e.opcode << " " << std::dec << e.code << " " << e.value;
        testkit::Frame want = testkit::makeFrame(e.opcode, e.length);
        if (f->plain.size() >= 8) std::copy(f->plain.begin() + 4, f->plain.begin() + 8, want.begin() + 4);
        // The hero's place is the server's own; the letter's request carries it as the hero stands.
        if (e.opcode == 0x10bc && f->plain.size() >= 10) std::copy(f->plain.begin() + 6, f->plain.begin() + 10, want.begin() + 6);
        for (const auto& [at, v] : e.words) writeU16LE(want.data() + at, v);
        for (const auto& [at, text] : e.texts) std::copy(text.begin(), text.end(), want.begin() + at);
        EXPECT_EQ(f->plain, want) << std::hex << e.opcode << " " << std::dec << e.code << " " << e.value;
    }
    // Each tab was asked for once, the hall entered once, the guild founded once: the pending
    // bits and the confirmations let no click through twice.
    int tabs[3] = {}, halls = 0;
    for (const testkit::ReceivedFrame& r : t.server.received()) {
        if (r.opcode != 0x10bf || r.plain.size() < 10) continue;
        const uint16_t code = readU16LE(r.plain.data() + 6), value = readU16LE(r.plain.data() + 8);
        if (code == 55 && value < 3) ++tabs[value];
        if (code == 22) ++halls;
    }
    EXPECT_EQ(tabs[0], 1);
    EXPECT_EQ(tabs[1], 1);
    EXPECT_EQ(tabs[2], 1);
    EXPECT_EQ(halls, 1);
    EXPECT_EQ(x11test::countRequests(t.server, 0x106d), 1);
    EXPECT_EQ(x11test::countRequests(t.server, 0x10bc), 1);
}

using X11GuildLists = x11test::SmallScene;
using X11GuildListsLarge = x11test::LargeScene;

TEST_F(X11GuildLists, EachPanelOpensByItsMessageAndSendsItsRequest) { runScene(*this); }
TEST_F(X11GuildListsLarge, EachPanelOpensByItsMessageAndSendsItsRequest) { runScene(*this); }

}  // namespace
