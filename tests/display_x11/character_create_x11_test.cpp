// Character create on a real X display, from the demo data set, against the test server, in
// both layouts: from character select the player opens the create screen, types names
// (through the window system's text input), picks a job and presses create; a forbidden word
// and each of the server's refusals show their box, and a created character is back on the
// select screen in its new slot. The large layout's screen is written to a PNG for a person
// to look at. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/app/character_create.h"
#include "client/app/character_select.h"
#include "client/data/text_table.h"
#include "client/net/messages/login_messages.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/ui/button_group.h"
#include "engine/ui/edit_box.h"
#include "platform/fs.h"
#include "platform/text_input.h"
#include "testkit/app_writers.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "testkit/test_server_create.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/display_x11/demo_login.h"
#include "tests/display_x11/scripted_scene.h"
#include "tests/display_x11/xvfb_server.h"

namespace {

constexpr int kMaxFrames = 4000;

// One move of the player.
enum class Act {
    OpenCreate,  // on the character list: the create button
    Type,        // the name box emptied, then the text typed
    PickJob,     // a job button
    PressCreate,
    AnswerBox,   // the box that follows shows message `number`; its button (answer `value`) is clicked
    Picture,     // the screen to the PNG
    NewSlot,     // back on the list: slot `value` holds the character named `text`, job `number`
};

struct Move {
    Act act;
    const char* text = "";
    int number = 0;
    int value = 0;
};

std::vector<Move> g_moves;
size_t g_at = 0;
int g_waited = 0;
int g_clickedAt = 0;  // the frame of the move in which the box's button was clicked
bool g_failed = false;
std::string g_pngPath;
x11test::MouseHand g_hand;
void (*g_realPoll)() = nullptr;
void (*g_realPresent)() = nullptr;

void fail(const char* what) {
    std::fprintf(stderr, "failed at move %zu: %s\n", g_at, what);
    g_failed = true;
}

bool running(int mode) {
    return s_gameModeState.currentMode == mode && s_gameModeState.phase == kPhaseRun && s_gameModeState.nextMode == mode;
}

// Clicks the middle of a button; true once the click has had its frames.
bool clickButton(cBUTTONGROUP& group, int id) {
    if (g_waited == 1) {
        ButtonRect r{};
        if (!group.GetButtonRect(id, &r)) {
            fail("no such button");
            return false;
        }
        const ButtonEntry& e = group.m_pEntries[group.FindIndex(id)];
        g_hand.click((r.left + r.right) / 2 + e.m_iOffsetX, (r.top + r.bottom) / 2 + e.m_iOffsetY, 3);
    }
    return g_waited >= 8;
}

bool boxText(int number) {
    const char* t = messageText(number);
    return t && std::strcmp(s_messageBox.m_text, t) == 0;
}

bool step(const Move& m) {
    ++g_waited;
    switch (m.act) {
        case Act::OpenCreate: {
            if (g_waited > 20 && (s_gameModeState.nextMode == kModeCharacterCreate ||
                                  s_gameModeState.currentMode == kModeCharacterCreate))
                return true;
            if (!running(kModeCharacterSelect) || s_awaitCharacterList || s_lastCharacterSlot < 0) {
                g_waited = 0;
                return false;
            }
            if (g_waited < 20) return false;  // the list has been shown for a while
            if (g_waited == 20) {
                int used = 0;
                for (int i = 0; i < kCharacterSlots; ++i) used += slotIsUsed(i);
                // The create button stands below the rows (its plate is 240 x 50).
                g_hand.click(characterListX() + 550 + 120, kRowHeight * used + 180 + 25, 3);
            }
            return false;
        }
        case Act::Type:
            if (!running(kModeCharacterCreate) || s_messageBox.m_bActive || !createNameBoxUp()) {
                g_waited = 0;
                return false;
            }
            if (g_waited == 1) {
                createNameBox().SetText(0, "");
                createNameBox().SetFocus(0, 0);
                plat::injectTextInput(m.text);
            }
            if (g_waited < 4) return false;
            {
                char typed[32] = {};
                createNameBox().GetText(0, typed, sizeof typed);
                if (std::strcmp(typed, m.text) == 0) return true;
            }
            if (g_waited > 60) fail("the typed name did not reach the name box");
            return false;
        case Act::PickJob:
            if (!clickButton(createJobButtons(), m.value)) return false;
            if (s_chosenJob != m.value) fail("the job was not checked");
            return true;
        case Act::PressCreate:
            if (!clickButton(createMenuButtons(), kCreateConfirm)) return false;
            return true;
        case Act::AnswerBox: {
            // The wait box (it awaits the answer) is passed over; the box after it is read.
            const bool shown = s_messageBox.m_bActive && s_messageBox.awaitedMessage == -1 && !s_messageBox.firstFrame;
            if (!g_clickedAt) {
                if (!shown) {
                    if (g_waited > 600) fail("no box");
                    return false;
                }
                if (!boxText(m.number)) {
                    std::fprintf(stderr, "box says \"%s\"\n", s_messageBox.m_text);
                    fail("the box shows another message");
                }
                if (s_messageBox.buttons.m_uCount < 1 || s_messageBox.buttons.m_pEntries[0].m_iId != m.value)
                    fail("the box answers another id");
                // A refused name gives the name box the focus again.
                if (m.number == 49 && !createNameBox().Box(0)->HasFocus()) fail("the name box has no focus");
                const ButtonEntry& b = s_messageBox.buttons.m_pEntries[0];
                g_hand.click((b.m_iLeft + b.m_iRight) / 2, (b.m_iTop + b.m_iBottom) / 2, 3);
                g_clickedAt = g_waited;
            }
            return g_waited > g_clickedAt + 10 && !s_messageBox.m_bActive;
        }
        case Act::Picture:
            if (g_waited < 40) return false;
            testkit::writeRenderTargetPng(g_pngPath);
            return true;
        case Act::NewSlot:
            if (!running(kModeCharacterSelect) || s_lastCharacterSlot < 0) {
                if (g_waited > 600) fail("not back on the character list");
                return false;
            }
            if (!slotIsUsed(m.value) || std::strcmp(s_characterList[m.value].name(), m.text) != 0 ||
                readU16LE(s_characterList[m.value].bytes + 20) != m.number) {
                fail("the new slot is not filled");
                return false;
            }
            return g_waited > 30;  // the list shows it for a moment
    }
    return false;
}

void scenePoll() {
    g_realPoll();
    if (!g_failed && g_at < g_moves.size() && step(g_moves[g_at])) {
        ++g_at;
        g_waited = 0;
        g_clickedAt = 0;
    }
    g_hand.apply();
}

void scenePresent() { g_realPresent(); }

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::startDemoClient(display, folder, port, scenePresent, &g_realPresent, scenePoll, &g_realPoll);
    x11test::playWithDemoLogin([] { return !g_failed && g_at < g_moves.size() && s_frameCounter < kMaxFrames; });
    std::fprintf(stderr, "ended at move %zu of %zu, mode %d, frame %d\n", g_at, g_moves.size(),
                 s_gameModeState.currentMode, s_frameCounter);
    shutdownClient(0);
    const int code = clientShutdown();
    _exit(!g_failed && g_at == g_moves.size() ? code : 102);
}

class X11CharacterCreate : public x11test::DemoWorldOnDisplay {
protected:
    X11CharacterCreate(int width = 1024, int height = 768) : DemoWorldOnDisplay(width, height) {}
    void play() {
        testkit::serveDemoWorld(server, world);
        const pid_t pid = fork();
        if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
        EXPECT_EQ(x11test::serveUntilExit(server, pid), 0);
    }
    // Every create request the server saw, as the client must build it for the name and job.
    void expectRequests(int count, uint16_t job, const char* name) {
        EXPECT_EQ(server.countOf(0x1004), count);
        for (const testkit::ReceivedFrame& f : server.received()) {
            if (f.opcode != 0x1004) continue;
            std::vector<uint8_t> got = f.plain;
            writeU16LE(got.data() + 4, 0);  // the check word is the send path's
            EXPECT_EQ(got, testkit::makeCreateRequest(job, world.loginSeed, name));
        }
    }

    testkit::DemoWorld world;
};

// The large layout wants the larger display.
class X11CharacterCreateLarge : public X11CharacterCreate {
protected:
    X11CharacterCreateLarge() : X11CharacterCreate(1280, 1024) {}
    void SetUp() override {
        X11CharacterCreate::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        x11test::chooseLargeLayout(dir.path());
    }
};

TEST_F(X11CharacterCreate, CompactLayoutShowsTheForbiddenWordAndEveryRefusalThenCreates) {
    // The server refuses the first four requests with results 1, 4, 2 and 3, then decides.
    world.createResults = {1, 4, 2, 3};
    g_moves = {
        {Act::OpenCreate},
        {Act::Type, "swindler9"},  // the demo's forbidden-word list holds "swindler"
        {Act::PressCreate},
        {Act::AnswerBox, "", 361, 1},
        {Act::Type, "Moonpetal"},
        {Act::PickJob, "", 0, 2},
        {Act::PressCreate},
        {Act::AnswerBox, "", 21, 1},  // result 1
        {Act::PressCreate},
        {Act::AnswerBox, "", 21, 1},  // result 4
        {Act::PressCreate},
        {Act::AnswerBox, "", 49, 1},  // result 2: the name box has the focus again
        {Act::PressCreate},
        {Act::AnswerBox, "", 50, kAnswerCreatedToSelect},  // result 3: back to the list
        {Act::OpenCreate},
        {Act::Type, "Moonpetal"},
        {Act::PickJob, "", 0, 2},
        {Act::PressCreate},
        {Act::AnswerBox, "", 48, kAnswerCreatedToSelect},
        {Act::NewSlot, "Moonpetal", 2, 4},
    };
    g_pngPath = testkit::failurePngPath("character-create-compact");
    play();
    expectRequests(5, 2, "Moonpetal");
}

TEST_F(X11CharacterCreateLarge, LargeLayoutShowsTheJobInformationAndCreates) {
    g_moves = {
        {Act::OpenCreate},
        {Act::Type, "goldseller"},  // the other forbidden word
        {Act::PressCreate},
        {Act::AnswerBox, "", 361, 1},
        {Act::Type, "Starling"},
        {Act::PickJob, "", 0, 4},
        {Act::Picture},
        {Act::PressCreate},
        {Act::AnswerBox, "", 48, kAnswerCreatedToSelect},
        {Act::NewSlot, "Starling", 4, 4},
    };
    g_pngPath = testkit::failurePngPath("character-create-large");
    play();
    expectRequests(1, 4, "Starling");
    std::printf("character create picture: %s\n", g_pngPath.c_str());
    EXPECT_TRUE(plat::fileExists(g_pngPath));
}

}  // namespace
