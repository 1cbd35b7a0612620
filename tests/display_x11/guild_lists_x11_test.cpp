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
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/field/duel_ranking.h"
#include "client/hud/chat_input.h"
#include "client/hud/hud_bar.h"
#include "client/net/net_services.h"
#include "client/panels/duel_ranking.h"
#include "client/panels/guild_hall_list.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/name_forms.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "testkit/frame_driver.h"
#include "testkit/guild_list_writers.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_guild_halls.h"
#include "tests/display_x11/demo_login.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 12000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 20;
constexpr int kAnswerFrames = 900;
constexpr int kInventoryHudButton = kHudFirstPanelButton + 1;
constexpr int kTextFounded = 473, kTextLetterSent = 1268, kTextEventTab = 1931;
constexpr const char* kTypedGuild = "Lanterns";
constexpr const char* kHeading = "To the harbour";
constexpr const char* kMessage = "Meet me at the lamp at dusk.";

enum Picture {
    kPicHalls, kPicMapChoice, kPicTravel, kPicNameForm, kPicDuel, kPicDuelEvent, kPicRanking, kPicTextForm,
    kPictureCount
};
enum Stage {
    kHalls, kHallRow, kHallOk, kHallYes, kHallCancel, kMapChoice, kMapRow, kMapOk, kMapYes, kTravel, kTravelRow,
    kTravelOk, kNameForm, kNameTyped, kNameOk, kNameSent, kDuel, kDuelEvent, kDuelOverall, kRanking, kRankingClosed,
    kBag, kLetterMenu, kLetterEntry, kHeadingTyped, kHeadingEnter, kMessageTyped, kMessageEnter, kSent, kDone,
    kFailed
};
Stage g_stage = kHalls;
int g_stageFrames = 0;
int g_bagClicks = 0;
std::unique_ptr<testkit::FrameDriver> g_hand;
x11test::KeyHand g_keys;
std::string g_pictures[kPictureCount];
std::vector<std::string> g_lines;  // the system lines the client printed
void (*g_realPrint)(const char*, uint32_t) = nullptr;

void fail(const char* why) {
    std::fprintf(stderr, "guild lists scene: %s (stage %d, frame %d, panel %d)\n", why, g_stage, s_frameCounter,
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
bool settled(int frames) { return g_stageFrames >= frames && hand().done() && g_keys.idle(); }
bool picture(Picture n) {
    if (testkit::writeRenderTargetPng(g_pictures[n])) return true;
    fail("the picture could not be written");
    return false;
}
// A wait for the server or the client: it ends the scene with its reason when it runs too long.
void waitFor(const char* why) {
    if (g_stageFrames > kAnswerFrames) fail(why);
}
void seeLine(const char* text, uint32_t colour) {
    g_lines.emplace_back(text ? text : "");
    if (g_realPrint) g_realPrint(text, colour);
}
bool printed(const std::string& line) { return std::find(g_lines.begin(), g_lines.end(), line) != g_lines.end(); }
void clickAt(int x, int y, int button = 0) { hand().moveTo(x, y).wait(2).click(x, y, button, 2).wait(4); }
bool clickButton(cBUTTONGROUP& group, int id) {
    ButtonRect r{};
    if (!group.IsVisible(id) || !group.GetButtonRect(id, &r)) return false;
    clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}
bool clickBoxButton(int id) {
    ButtonRect r{};
    if (!s_messageBox.m_bActive || !s_messageBox.buttons.GetButtonRect(id, &r)) return false;
    clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}
bool boxAsks(int answer) { return s_messageBox.m_bActive && s_messageBox.m_buttonIds[0] == answer; }
bool clickPopupEntry(int id) {
    for (int i = 0; i < s_popupMenu.m_iCount; ++i)
        if (s_popupMenu.m_pItems[i].id == id) {
            clickAt(s_popupMenu.m_iLeft + 12, s_popupMenu.RowTop(i) + 4);
            return true;
        }
    return false;
}
// A panel the server opened: current and settled, with no box left standing over it.
bool panelReady(int panel, const char* why) {
    if (s_currentPanel != panel) return waitFor(why), false;
    if (!settled(kSettleFrames)) return false;
    if (s_messageBox.m_bActive) {
        if (!clickBoxButton(s_messageBox.m_buttonIds[0])) fail("a box stands over the panel without its button");
        return false;
    }
    return true;
}
// The yes of the question the panel asked.
void answerYes(int answer, Stage then) {
    if (!settled(4)) return;
    if (!boxAsks(answer)) return fail("the panel's OK did not ask its question");
    if (!clickBoxButton(answer)) return fail("the box's yes is not on the screen");
    next(then);
}
void clickInventoryButton() {
    ButtonRect r{};
    if (!s_hudButtons.GetButtonRect(kInventoryHudButton, &r)) return fail("the HUD has no inventory button");
    clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
std::string message(int number, const char* text) {
    char out[256];
    formatMessage(out, sizeof out, number, "s", text);
    return out;
}

void stepStage() {
    ++g_stageFrames;
    switch (g_stage) {
    case kHalls: {
        if (!panelReady(kPanelGuildHallList, "0x1279 opened no hall list")) return;
        if (!picture(kPicHalls)) return;
        const GuildHallList& l = s_guildHallList;
        clickAt(l.rect.x + 60, l.rect.top + 8 + 11 + 4);  // the second hall
        return next(kHallRow);
    }
    case kHallRow:
        if (!settled(2)) return;
        if (s_guildHallList.selected != 1) return fail("the click did not pick the second hall");
        if (!clickButton(s_panelButtons, 1)) return fail("the hall list shows no OK");
        return next(kHallOk);
    case kHallOk: return answerYes(kAnswerEnterGuildHall, kHallYes);
    case kHallYes:
        if (!settled(6)) return;
        if (!clickButton(s_panelButtons, 2)) return fail("the hall list shows no Cancel");
        return next(kHallCancel);
    case kHallCancel:
        if (!settled(2)) return;
        if (isGuildHallListOpen()) return fail("Cancel left the hall list open");
        return next(kMapChoice);
    case kMapChoice: {
        if (!panelReady(kPanelMapChoiceList, "Cancel's command 13 brought no map choice list")) return;
        if (!picture(kPicMapChoice)) return;
        const MapChoiceList& l = s_mapChoiceList;
        clickAt(l.rect.x + 60, l.rect.top + 16 + 18 + 4);  // the second shown map, entry 2
        return next(kMapRow);
    }
    case kMapRow:
        if (!settled(2)) return;
        if (s_mapChoiceList.selected != 2) return fail("the click did not pick the second shown map");
        if (!clickButton(s_panelButtons, 1)) return fail("the map list shows no OK");
        return next(kMapOk);
    case kMapOk: return answerYes(kAnswerChooseMap, kMapYes);
    case kMapYes: return next(kTravel);
    case kTravel: {
        if (!panelReady(kPanelMapTravelList, "command 31 brought no travel list")) return;
        if (!picture(kPicTravel)) return;
        const MapTravelList& l = s_mapTravelList;
        clickAt(l.rect.x + 60, l.rect.top + 26 + 14 * 2 + 4);  // the third map
        return next(kTravelRow);
    }
    case kTravelRow:
        if (!settled(2)) return;
        if (s_mapTravelList.selected != 2) return fail("the click did not pick the third travel map");
        if (!clickButton(s_panelButtons, 1)) return fail("the travel list shows no OK");
        return next(kTravelOk);
    case kTravelOk:
        if (!settled(2)) return;
        if (isMapTravelListOpen()) return fail("OK left the travel list open");
        return next(kNameForm);
    case kNameForm:
        if (!panelReady(kPanelNameChoiceForm, "0x109a brought no name form")) return;
        g_keys.type(kTypedGuild);
        return next(kNameTyped);
    case kNameTyped: {
        if (!settled(6)) return;
        char typed[kNameChoiceTypedSize] = {};
        s_nameChoiceForm.edit.GetText(0, typed, sizeof typed);
        if (std::strcmp(typed, kTypedGuild) != 0) return waitFor("the typed name did not reach the form's box");
        clickAt(s_nameChoiceForm.x + 40, s_nameChoiceForm.y + 184 + 16 + 4);  // the second name
        return next(kNameOk);
    }
    case kNameOk:
        if (!settled(2)) return;
        if (s_nameChoiceForm.selected != 2) return fail("the click did not pick the second name");
        if (!picture(kPicNameForm)) return;
        if (!clickButton(s_panelButtons, 1)) return fail("the name form shows no OK");
        return next(kNameSent);
    case kNameSent:
        // Result 0 closes the form and prints the founding line with the guild's name.
        if (isNameChoiceFormOpen() || !printed(message(kTextFounded, kTypedGuild)))
            return waitFor("result 0 did not close the name form with the founding line");
        return next(kDuel);
    case kDuel:
        if (!panelReady(kPanelDuelRanking, "the founded guild brought no duel ranking")) return;
        // The demo set's file gives the window its tabs and keeps the tabs not asked for yet.
        if (s_panelTabGroup.m_uCount != 3) return fail("the duel ranking set up no tabs from the demo file");
        if (s_duelRanking.counts[1] <= 0) return fail("the demo file's overall ranking was not read");
        if (s_duelRanking.counts[0] != 28) return waitFor("tab 0's rows did not come");
        if (!picture(kPicDuel)) return;
        if (!clickButton(s_panelTabGroup, 2)) return fail("the ranking shows no event tab");
        return next(kDuelEvent);
    case kDuelEvent:
        if (!settled(2)) return;
        if (s_duelRankingWindow.tab != 2) return fail("the click did not make the event tab current");
        // The file kept eight rows there; the server's answer has five.
        if (s_duelRanking.counts[2] != 5) return waitFor("the event tab's rows did not come");
        if (!settled(kSettleFrames)) return;
        if (std::strcmp(s_duelRankingWindow.title, message(kTextEventTab, testkit::kDemoDuelEventName).c_str()) != 0)
            return fail("the event tab is not titled with the event's name");
        if (!picture(kPicDuelEvent)) return;
        if (!clickButton(s_panelTabGroup, 1)) return fail("the ranking shows no overall tab");
        return next(kDuelOverall);
    case kDuelOverall:
        if (!settled(2)) return;
        if (isDuelRankingOpen() && s_duelRankingWindow.tab != 1) return fail("the click did not make tab 1 current");
        return next(kRanking);
    case kRanking:
        if (!panelReady(kPanelRankingList, "the request after the event tab brought no guild ranking")) return;
        if (!picture(kPicRanking)) return;
        if (!clickButton(s_panelButtons, 2)) return fail("the ranking list shows no close button");
        return next(kRankingClosed);
    case kRankingClosed:
        if (!settled(4)) return;
        if (isRankingListOpen()) return fail("the ranking list did not close");
        clickInventoryButton();
        return next(kBag);
    case kBag: {
        if (!settled(6)) return;
        if (!isInventoryOpen()) {
            // The first click may only take the focus from the chat line.
            if (g_bagClicks++ < 2) {
                clickInventoryButton();
                return next(kBag);
            }
            return fail("the HUD button did not open the inventory");
        }
        if (!settled(kSettleFrames)) return;
        int ox, oy;
        inventoryItemsOrigin(ox, oy);
        const ItemRect r = bagCellRect(ox, oy, testkit::kDemoCourierLetterSlot);
        clickAt((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2, 1);
        return next(kLetterMenu);
    }
    case kLetterMenu:
        if (!settled(4)) return;
        if (!clickPopupEntry(3)) return fail("the letter's menu offers no text form");
        return next(kLetterEntry);
    case kLetterEntry:
        if (!settled(4)) return;
        if (!isTextFormOpen()) return fail("the menu entry opened no text form");
        if (!isChatInputOpen()) return fail("the chat line did not open for the first text");
        g_keys.type(kHeading);
        return next(kHeadingTyped);
    case kHeadingTyped:
        if (!settled(4)) return;
        if (std::strcmp(chatInputText(), kHeading) != 0) return waitFor("the heading did not reach the chat line");
        g_keys.press(plat::kKeyReturn);
        return next(kHeadingEnter);
    case kHeadingEnter:
        if (!settled(4)) return;
        if (s_textForm.field != 1) return waitFor("Enter did not move to the second text");
        g_keys.type(kMessage);
        return next(kMessageTyped);
    case kMessageTyped:
        if (!settled(4)) return;
        if (std::strcmp(chatInputText(), kMessage) != 0) return waitFor("the message did not reach the chat line");
        g_keys.press(plat::kKeyReturn);
        return next(kMessageEnter);
    case kMessageEnter:
        if (!settled(4)) return;
        if (std::strcmp(s_textForm.second, kMessage) != 0) return waitFor("Enter did not keep the message");
        if (!picture(kPicTextForm)) return;
        if (!clickButton(s_panelButtons, 3)) return fail("the text form shows no send button");
        return next(kSent);
    case kSent: {
        const char* sent = messageText(kTextLetterSent);
        if (isTextFormOpen() || !sent || !printed(sent)) return waitFor("event 43 did not close the text form");
        return next(kDone);
    }
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    plat::useManualClock(1'000'000);
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        if (g_hand) g_hand->step();
        g_keys.apply();
    };
    script.started = [] {
        g_realPrint = s_netServices.printSystemMessage;
        s_netServices.printSystemMessage = seeLine;
    };
    x11test::runScriptedScene(display, folder, port, script);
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
void runScene(Scene& t, const char* size) {
    testkit::DemoWorld world;
    testkit::addDemoCourierLetters(world);
    testkit::serveDemoWorld(t.server, world);
    testkit::serveGuildHalls(t.server, testkit::demoGuildHallScript());
    static const char* const kNames[kPictureCount] = {"halls",        "map-choice", "travel",  "name-form",
                                                      "duel-ranking", "duel-event", "ranking", "text-form"};
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("guild-lists-") + size + "-" + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port());
    EXPECT_EQ(x11test::serveUntilExit(t.server, pid), 0);
    x11test::expectPictures("guild lists", g_pictures, kPictureCount);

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

class X11GuildLists : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11GuildLists() : DemoWorldOnDisplay(800, 600) {}
};

class X11GuildListsLarge : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11GuildListsLarge() : DemoWorldOnDisplay(1219, 897) {}
};

TEST_F(X11GuildLists, EachPanelOpensByItsMessageAndSendsItsRequest) { runScene(*this, "800"); }

TEST_F(X11GuildListsLarge, EachPanelOpensByItsMessageAndSendsItsRequest) {
    x11test::chooseLargeLayout(dir.path());
    runScene(*this, "1219");
}

}  // namespace
