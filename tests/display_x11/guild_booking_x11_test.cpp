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
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/field/hover_state.h"
#include "client/panels/guild_emblem_panel.h"
#include "client/panels/guild_timetable.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/ui/button_group.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_guild_booking.h"
#include "testkit/test_server_guild_show.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kPictureCount = 3;
constexpr int kWaitLimit = 600;
constexpr int kBookedRow = 0;

enum Stage {
    kWaiting, kBooking, kAnswering, kBooked, kClosing, kEmblemOpen, kBadgePicked, kShapePage, kShapePicked,
    kPatternPage, kPatternPicked, kSubmitting, kConfirming, kDone, kFailed
};
Stage g_stage = kWaiting;
int g_stageFrames = 0;
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "guild booking scene: %s (stage %d, frame %d, panel %d, mouse owner %d)\n", why, g_stage,
                 s_frameCounter, s_currentPanel, s_hoverOwner);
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
// Waits for a state; past the limit the scene ends with the reason.
bool waitFor(bool state, const char* why) {
    if (state) return true;
    if (g_stageFrames > kWaitLimit) fail(why);
    return false;
}
bool pending() { return (s_hero.m_pendingFlags & 0x80) != 0; }

void clickAt(int x, int y) { hand().moveTo(x, y).wait(3).click(x, y, 0, 2).wait(6); }
bool clickButton(cBUTTONGROUP& group, int id) {
    ButtonRect r{};
    if (!group.GetButtonRect(id, &r)) return false;
    clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}
// A cell of the editor's grid, found by scanning the page for the point that names it.
bool clickCell(int page, int cell) {
    for (int y = 40; y < 460; y += 2)
        for (int x = s_screenWidth / 3 + 240; x < s_screenWidth / 3 + 530; x += 2)
            if (emblemCellAt(page, x, y) == cell) {
                clickAt(x + 3, y + 3);
                return true;
            }
    return false;
}
void clickPage(int page) { clickAt(s_screenWidth / 3 + 12 + 100, 257 + 39 * page - 15); }

void stepStage() {
    ++g_stageFrames;
    switch (g_stage) {
    case kWaiting:
        if (!waitFor(isGuildTimetableOpen() && !pending() && s_guildTimetable.rows[kBookedRow].guildA == 0xFFFF,
                     "the timetable did not open with its table"))
            return;
        if (!settled(20)) return;
        if (!s_guildTimetable.rowButtons.IsVisible(kTimetableApplyA + kBookedRow)) return fail("no apply button on a free row");
        clickButton(s_guildTimetable.rowButtons, kTimetableApplyA + kBookedRow);
        return next(kBooking);
    case kBooking:
        if (!settled(4) || !waitFor(s_messageBox.m_bActive && s_messageBox.m_buttonIds[0] == kTimetableApplyAnswer,
                                    "the apply button did not ask"))
            return;
        clickButton(s_messageBox.buttons, s_messageBox.buttons.m_pEntries[0].m_iId);
        return next(kAnswering);
    case kAnswering:
        if (!settled(4) || !waitFor(s_guildTimetable.rows[kBookedRow].guildA == testkit::kDemoGuildId,
                                    "the booking did not come back as the guild's"))
            return;
        return next(kBooked);
    case kBooked:
        if (!settled(6)) return;
        if (!testkit::writeRenderTargetPng(g_pictures[0])) return fail("the picture could not be written");
        clickButton(s_guildTimetable.rowButtons, kTimetableCloseButton);
        return next(kClosing);
    case kClosing:
        if (!settled(4) || !waitFor(isGuildEmblemOpen(), "closing the timetable did not lead to the emblem editor"))
            return;
        if (!clickCell(kEmblemPageBadge, 13)) return fail("no badge cell 13");
        return next(kEmblemOpen);
    case kEmblemOpen:
        if (!settled(4) || !waitFor(s_guildEmblemPanel.record.badge == 13, "the badge click did not pick it")) return;
        return next(kBadgePicked);
    case kBadgePicked:
        if (!settled(4)) return;
        if (!testkit::writeRenderTargetPng(g_pictures[1])) return fail("the picture could not be written");
        clickPage(kEmblemPageShape);
        return next(kShapePage);
    case kShapePage:
        if (!settled(4) || !waitFor(s_guildEmblemPanel.page == kEmblemPageShape, "the shape page did not open")) return;
        if (!clickCell(kEmblemPageShape, 2)) return fail("no shape cell 2");
        return next(kShapePicked);
    case kShapePicked:
        if (!settled(4) || !waitFor(s_guildEmblemPanel.record.baseShape == 2, "the shape click did not pick it")) return;
        if (!testkit::writeRenderTargetPng(g_pictures[2])) return fail("the picture could not be written");
        clickPage(kEmblemPagePattern);
        return next(kPatternPage);
    case kPatternPage:
        if (!settled(4) || !waitFor(s_guildEmblemPanel.page == kEmblemPagePattern, "the pattern page did not open")) return;
        if (!clickCell(kEmblemPagePattern, 7)) return fail("no pattern cell 7");
        return next(kPatternPicked);
    case kPatternPicked:
        if (!settled(4) || !waitFor(s_guildEmblemPanel.record.pattern == 7, "the pattern click did not pick it")) return;
        clickButton(s_panelButtons, 0);
        return next(kSubmitting);
    case kSubmitting:
        if (!settled(4) || !waitFor(s_messageBox.m_bActive && s_messageBox.m_buttonIds[0] == kEmblemSubmitAnswer,
                                    "OK did not ask"))
            return;
        clickButton(s_messageBox.buttons, s_messageBox.buttons.m_pEntries[0].m_iId);
        return next(kConfirming);
    case kConfirming:
        if (!settled(4) || !waitFor(!isGuildEmblemOpen() && s_messageBox.m_bActive, "the result did not close the editor"))
            return;
        return next(kDone);
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        if (g_hand) g_hand->step();
    };
    x11test::runScriptedScene(display, folder, port, script);
}

// The request as the server got it, less the check word.
std::vector<uint8_t> request(const testkit::DemoGuildBookingLog& log, uint16_t opcode) {
    const testkit::ReceivedFrame* r = log.lastOf(opcode);
    if (!r) return {};
    std::vector<uint8_t> p = r->plain;
    if (p.size() >= 6) p[4] = p[5] = 0;
    return p;
}

template <class T>
void runScene(T& t, const char* size) {
    testkit::DemoWorld world;
    testkit::serveDemoWorld(t.server, world);
    auto log = std::make_shared<testkit::DemoGuildBookingLog>();
    testkit::serveDemoGuildBooking(t.server, world, std::make_shared<testkit::DemoGuildBookingScript>(), log);
    static const char* const kNames[kPictureCount] = {"timetable", "emblem-badges", "emblem-shapes"};
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("guild-booking-") + size + "-" + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port());
    const int exitCode = x11test::serveUntilExit(t.server, pid);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(log->countOf(0x1084), 1) << "one table request";
    EXPECT_EQ(request(*log, 0x1084), (std::vector<uint8_t>{8, 0, 0x84, 0x10, 0, 0, 0, 0}));
    EXPECT_EQ(request(*log, 0x1085), (std::vector<uint8_t>{10, 0, 0x85, 0x10, 0, 0, 0, 0, kBookedRow, 0}));
    EXPECT_EQ(request(*log, 0x1086), (std::vector<uint8_t>{6, 0, 0x86, 0x10, 0, 0}));
    EXPECT_EQ(log->countOf(0x1088), 1) << "one emblem";
    EXPECT_EQ(request(*log, 0x1088), (std::vector<uint8_t>{24, 0, 0x88, 0x10, 0, 0, 0, 0, 13, 0, 0, 2, 7, 0, 0, 0,
                                                           0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    x11test::expectPictures("guild booking", g_pictures, kPictureCount);
}

class X11GuildBooking : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11GuildBooking() : DemoWorldOnDisplay(800, 600) {}
};

class X11GuildBookingLarge : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11GuildBookingLarge() : DemoWorldOnDisplay(1219, 897) {}
};

TEST_F(X11GuildBooking, TheTimetableBooksARowAndTheEditorSendsAnEmblem) { runScene(*this, "800"); }

TEST_F(X11GuildBookingLarge, TheTimetableBooksARowAndTheEditorSendsAnEmblem) {
    x11test::chooseLargeLayout(dir.path());
    runScene(*this, "1219");
}

}  // namespace
