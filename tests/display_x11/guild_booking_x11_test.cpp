// The guild timetable and the guild emblem editor on a real X display, in the demo world, at
// 800 x 600 and 1219 x 897. After the entry the server opens the timetable (0x11eb) and
// answers its table request; a click on the first free row's apply button asks, and the
// question's first button books the row (0x1085), which the server's row message shows as
// the demo guild's. The panel's own close button sends 0x1086; the server then opens the
// emblem editor (0x11f2). A badge, a base shape and a pattern are picked, OK asks, the first
// button sends the emblem (0x1088) and the server's result closes the editor with its box.
// Every request is checked byte for byte; each panel is left as a picture for a person.
// Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/field/hover_state.h"
#include "client/panels/guild_emblem_panel.h"
#include "client/panels/guild_timetable.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "testkit/test_server.h"
#include "testkit/test_server_guild_booking.h"
#include "testkit/test_server_guild_show.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kPictureCount = 3;
constexpr int kBookedRow = 0;

enum Stage {
    kWaiting, kBooking, kAnswering, kClosing, kEmblemOpen, kShapePage, kShapePicked, kPatternPage, kPatternPicked,
    kSubmitting, kConfirming, kDone, kFailed
};
Stage g_stage = kWaiting;
x11test::HandScene<Stage> g_scene("guild booking", g_stage, kFailed, kPictureCount,
                                  [] { return ", mouse owner " + std::to_string(s_hoverOwner); });

bool pending() { return (s_hero.m_pendingFlags & 0x80) != 0; }
// Waits for the hand and then for a state; past the stage's answer frames the scene ends with
// the reason.
bool reached(bool state, const char* why) {
    if (!g_scene.hand().done()) return false;
    if (!state) g_scene.waitFor(why);
    return state;
}
// A cell of the editor's grid, found by scanning the page for the point that names it.
bool clickCell(int page, int cell) {
    for (int y = 40; y < 460; y += 2)
        for (int x = s_screenWidth / 3 + 240; x < s_screenWidth / 3 + 530; x += 2)
            if (emblemCellAt(page, x, y) == cell) {
                g_scene.clickAt(x + 3, y + 3);
                return true;
            }
    return false;
}
void clickPage(int page) { g_scene.clickAt(s_screenWidth / 3 + 12 + 100, 257 + 39 * page - 15); }
// The yes of the question the panel asked.
void answerYes(int answer, const char* why, Stage then) {
    if (!reached(x11test::boxAsks(answer), why)) return;
    if (!g_scene.answerYes(answer)) return g_scene.fail("the box's yes is not on the screen");
    g_scene.next(then);
}

void stepStage() {
    g_scene.count();
    switch (g_stage) {
    case kWaiting:
        if (!reached(isGuildTimetableOpen() && !pending() && s_guildTimetable.rows[kBookedRow].guildA == 0xFFFF,
                     "the timetable did not open with its table"))
            return;
        if (!g_scene.clickButton(s_guildTimetable.rowButtons, kTimetableApplyA + kBookedRow))
            return g_scene.fail("no apply button on a free row");
        return g_scene.next(kBooking);
    case kBooking:
        return answerYes(kTimetableApplyAnswer, "the apply button did not ask", kAnswering);
    case kAnswering:
        if (!reached(s_guildTimetable.rows[kBookedRow].guildA == testkit::kDemoGuildId,
                     "the booking did not come back as the guild's"))
            return;
        if (!g_scene.picture(0)) return;
        if (!g_scene.clickButton(s_guildTimetable.rowButtons, kTimetableCloseButton))
            return g_scene.fail("the timetable shows no close button");
        return g_scene.next(kClosing);
    case kClosing:
        if (!reached(isGuildEmblemOpen(), "closing the timetable did not lead to the emblem editor")) return;
        if (!clickCell(kEmblemPageBadge, 13)) return g_scene.fail("no badge cell 13");
        return g_scene.next(kEmblemOpen);
    case kEmblemOpen:
        if (!reached(s_guildEmblemPanel.record.badge == 13, "the badge click did not pick it")) return;
        if (!g_scene.picture(1)) return;
        clickPage(kEmblemPageShape);
        return g_scene.next(kShapePage);
    case kShapePage:
        if (!reached(s_guildEmblemPanel.page == kEmblemPageShape, "the shape page did not open")) return;
        if (!clickCell(kEmblemPageShape, 2)) return g_scene.fail("no shape cell 2");
        return g_scene.next(kShapePicked);
    case kShapePicked:
        if (!reached(s_guildEmblemPanel.record.baseShape == 2, "the shape click did not pick it")) return;
        if (!g_scene.picture(2)) return;
        clickPage(kEmblemPagePattern);
        return g_scene.next(kPatternPage);
    case kPatternPage:
        if (!reached(s_guildEmblemPanel.page == kEmblemPagePattern, "the pattern page did not open")) return;
        if (!clickCell(kEmblemPagePattern, 7)) return g_scene.fail("no pattern cell 7");
        return g_scene.next(kPatternPicked);
    case kPatternPicked:
        if (!reached(s_guildEmblemPanel.record.pattern == 7, "the pattern click did not pick it")) return;
        if (!g_scene.clickButton(s_panelButtons, 0)) return g_scene.fail("the editor shows no OK");
        return g_scene.next(kSubmitting);
    case kSubmitting:
        return answerYes(kEmblemSubmitAnswer, "OK did not ask", kConfirming);
    case kConfirming:
        if (!reached(!isGuildEmblemOpen() && s_messageBox.m_bActive, "the result did not close the editor")) return;
        return g_scene.next(kDone);
    default:
        return;
    }
}

// The request as the server got it, less the check word.
std::vector<uint8_t> request(const testkit::DemoGuildBookingLog& log, uint16_t opcode) {
    const testkit::ReceivedFrame* r = log.lastOf(opcode);
    if (!r) return {};
    std::vector<uint8_t> p = r->plain;
    if (p.size() >= 6) p[4] = p[5] = 0;
    return p;
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::ServedWorld w(t.server);
    auto log = std::make_shared<testkit::DemoGuildBookingLog>();
    testkit::serveDemoGuildBooking(t.server, w.world, std::make_shared<testkit::DemoGuildBookingScript>(), log);
    g_scene.namePictures(t.size(), "guild-booking", {"timetable", "emblem-badges", "emblem-shapes"});
    EXPECT_EQ(t.play(w, x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames)), 0);
    g_scene.expectPictures();
    EXPECT_EQ(log->countOf(0x1084), 1) << "one table request";
    EXPECT_EQ(request(*log, 0x1084), (std::vector<uint8_t>{8, 0, 0x84, 0x10, 0, 0, 0, 0}));
    EXPECT_EQ(request(*log, 0x1085), (std::vector<uint8_t>{10, 0, 0x85, 0x10, 0, 0, 0, 0, kBookedRow, 0}));
    EXPECT_EQ(request(*log, 0x1086), (std::vector<uint8_t>{6, 0, 0x86, 0x10, 0, 0}));
    EXPECT_EQ(log->countOf(0x1088), 1) << "one emblem";
    EXPECT_EQ(request(*log, 0x1088), (std::vector<uint8_t>{24, 0, 0x88, 0x10, 0, 0, 0, 0, 13, 0, 0, 2, 7, 0, 0, 0,
                                                           0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

using X11GuildBooking = x11test::SmallScene;
using X11GuildBookingLarge = x11test::LargeScene;

TEST_F(X11GuildBooking, TheTimetableBooksARowAndTheEditorSendsAnEmblem) { runScene(*this); }
TEST_F(X11GuildBookingLarge, TheTimetableBooksARowAndTheEditorSendsAnEmblem) { runScene(*this); }

}  // namespace
