// The pop-up menu's choices on the demo data set: every text a choice shows (the centre
// notice, a question box, a system line, the line it puts into the chat box) is the demo
// message table's own, never the "message N" stand-in of a missing entry, with the hero
// held back after a fight and free; the group entry puts the rename command into the chat.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/app/popup_menu.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/hero/hero.h"
#include "client/hud/chat_commands.h"
#include "client/hud/chat_input.h"
#include "client/hud/chat_pane.h"
#include "client/net/net_services.h"
#include "client/panels/friend_list.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/display/input_device.h"
#include "engine/ui/edit_box.h"
#include "testkit/net_frames.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/net_fixture.h"
#include "tests/road/seen_texts.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

// Runs pop-up menu choices against text tables built fresh for each test and checks what the
// player would read. The fixture builds and loads the tables, resets the client's global state,
// places an active hero and brings up two local connections, the second through a relay handshake.
// The tests then call the menu's choice handler directly and read the results from the notice,
// message box, chat input and a captured list of system lines. Those globals outlive a test, so
// setup and teardown both reset them.
constexpr uint16_t kHeroActor = 5;

// A file-level list, because the hook that fills it is a plain function pointer and can carry no
// fixture state.
std::vector<std::string> g_systemLines;
void recordSystemLine(const char* text, uint32_t) { g_systemLines.emplace_back(text ? text : ""); }

// A text the client formats for an entry its table lacks: "message N", or "#N" past the table.
bool standsIn(const std::string& text) {
    if (roadtest::isStandIn(text)) return true;
    return text.size() > 1 && text[0] == '#' && text[1] >= '0' && text[1] <= '9';
}

class DemoPopupTexts : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        const databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
        ASSERT_TRUE(databuild::runStep(ctx, "text data"));
        resetTextTables();
        // The loader must find the tables just built, so the start folder is set before the load.
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        ASSERT_EQ(s_loadTextData.load(), 1);
        resetHero();
        resetActorTable();
        resetCenterNotice();
        resetChatPane();
        resetMessageBox();
        resetInputDevice();
        resetSceneContext();
        s_netServices.printSystemMessage = recordSystemLine;
        cACTOR& a = s_actors[kHeroActor];
        a.m_wId = kHeroActor;
        a.m_wState = kActorActive;
        std::strcpy(a.m_szName, "Wanderer");
        s_pPlayerActor = &a;
        s_hero.m_actorIndex = kHeroActor;
        std::strcpy(s_hero.m_name, "Wanderer");
        ASSERT_TRUE(connectTo(server));
        s_agent.setRelayNames("demo", "Wanderer");
        ASSERT_EQ(s_agent.connectRelay("127.0.0.1", relay.port(), 9), 1);
        // The relay has to see the client's 0x7001 before it answers with 0x7008; the link counts
        // as up only once that answer has been queued and dispatched.
        ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7001) == 1; }));
        testkit::Frame accepted = testkit::makeFrame(0x7008, 12);
        writeU16LE(accepted.data() + 6, 2);
        relay.send(0, accepted);
        pumpUntil(relay, [] { return s_agent.m_queue.count() > 0; });
        s_agent.dispatchPackets();
        ASSERT_EQ(s_agent.m_relayUp, 1);
        setUpChatInput(window, nullptr);
        hideChatInput();
        ASSERT_EQ(setUpPopupMenu(), 1);
        std::strcpy(s_sceneContext.targetName, "Ash");
    }
    // GoogleTest runs this even after a failed ASSERT in SetUp, so it may meet a half-built
    // fixture.
    void TearDown() override {
        s_agent.closeRelay();
        releaseChatInput();
        closePopupMenu();
        resetChatPane();
        resetCenterNotice();
        resetMessageBox();
        resetInputDevice();
        resetSceneContext();
        // Cleared before the actor table is reset, since it points into that table.
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetHero();
        s_netServices.printSystemMessage = nullptr;
        s_friendList = FriendListWindow{};
        resetTextTables();
        NetTest::TearDown();
    }

    testkit::TempDir dir;
    testkit::TestServer server;
    testkit::TestServer relay;
};

TEST_F(DemoPopupTexts, TheGroupEntryPutsTheRenameCommandIntoTheChat) {
    const char* word = messageText(1388);
    ASSERT_NE(word, nullptr);
    s_friendList.m_popupGroup = 2;
    runPopupMenuChoice(80);
    const std::string line = chatInputText();
    EXPECT_EQ(line, std::string("@") + word + " ");
    ASSERT_NE(s_chatEdit.Box(0), nullptr);
    // The caret stands after the "@", the word and the space, hence length plus 2: a six-letter
    // word gives 8.
    EXPECT_EQ(s_chatEdit.Box(0)->Caret(), static_cast<int>(std::strlen(word)) + 2);
    // Running the finished line proves that the word is a command the chat accepts, and that the
    // new name lands in group 2, the one picked above.
    EXPECT_EQ(runChatCommand((line + "Harbour").c_str()), 1);
    EXPECT_STREQ(s_hero.m_userData.m_szGroupNames[2], "Harbour");
}

TEST_F(DemoPopupTexts, NoChoiceShowsAStandInForAMissingText) {
    // 83 + 11 + 7 + 10 = 111 choices, each run under both waits, so 222 runs.
    std::vector<int> ids;
    for (int id = 0; id <= 82; ++id) ids.push_back(id);
    for (int id = 1000; id <= 1010; ++id) ids.push_back(id);
    for (int id = 2001; id <= 2007; ++id) ids.push_back(id);
    for (int id : {4000, 4012, 6000, 6100, 6200, 6250, 6301, 6302, 7000, 7012}) ids.push_back(id);
    std::vector<std::string> problems;
    for (const uint16_t wait : {uint16_t{10}, uint16_t{0}}) {
        for (const int id : ids) {
            // Set again for every choice, so that no earlier choice can influence the wait this
            // one sees.
            s_hero.m_hitCounter = s_hero.m_hitCounter2 = wait;
            resetCenterNotice();
            resetMessageBox();
            g_systemLines.clear();
            s_chatEdit.SetText(0, "");
            hideChatInput();
            runPopupMenuChoice(id);
            std::vector<std::string> shown = g_systemLines;
            if (s_centerNotice.shown) shown.emplace_back(s_centerNotice.text);
            if (s_messageBox.m_bActive) {
                shown.emplace_back(s_messageBox.m_title);
                shown.emplace_back(s_messageBox.m_text);
            }
            shown.emplace_back(chatInputText());
            for (const std::string& text : shown)
                if (standsIn(text))
                    roadtest::addOnce(problems, "choice " + std::to_string(id) + " (wait " + std::to_string(wait) +
                                                    "): \"" + text + "\"");
            s_messageBox.close();
            closePopupMenu();
        }
    }
    // Problems are gathered and compared once, so a failure lists every bad choice with its wait
    // instead of only the first.
    EXPECT_EQ(roadtest::joinLines(problems), "");
}

}  // namespace
