// The NPC dialogue box on loopback: the two tags of the speech (and what is not a tag), 0x115C
// opening the window or the bubble on its speaker (or only asking for an unknown one), answers
// going out as 0x1040 by key and click, and what closes the box.
#include "client/panels/npc_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/chat_input.h"
#include "client/hud/hud_bar.h"
#include "client/panels/friend_list.h"
#include "client/panels/game_menu.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/name_forms.h"
#include "client/hero/guild_links.h"
#include "client/hero/net_links.h"
#include "client/field/combat_services_install.h"
#include "client/net/messages/guild_messages.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/warehouse.h"
#include "client/state/config_record.h"
#include "client/state/world_input.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/scroll_bar.h"
#include "platform/window.h"
#include "tests/client/hud/real_mouse.h"
#include "testkit/guild_list_writers.h"
#include "testkit/npc_shop_writers.h"
#include "testkit/test_server_panels.h"
#include "testkit/mini_pet_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/panels/many_friends.h"

namespace {

using testkit::Frame;
constexpr uint16_t kNpc = 40;

class NpcDialogTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        resetPanelManager();
        resetInputDevice();
        resetHoverState();
        resetNpcDialog();
        initPanelWidgets();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetX = s_layoutOffsetY = 0;
        messages.assign(2300, nullptr);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        messages[kNpcTagHeroName] = const_cast<char*>("<Name>");
        messages[kNpcTagExtraLevel] = const_cast<char*>("<LV>");
        messages[677] = const_cast<char*>("Close");
        std::vector<testkit::SolidFrame> frames(200, testkit::SolidFrame{1, 1, 0});
        frames[0] = frames[1] = {60, 20, 0x1111};
        frames[7] = {270, 478, 0};  // the game menu's body, the panel the server opens beside the talk
        for (int f = 87; f <= 98; ++f) frames[f] = {12, 12, 0x2222};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        std::vector<testkit::SolidFrame> frames2(200, testkit::SolidFrame{4, 4, 0});
        frames2[136] = {328, 30, 0x3333};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), frames2));
        // The scroll bars take their arrows' size from the loaded interface pictures.
        initPanelScrollBars();
        installPanelManager();
        std::strcpy(s_hero.m_name, "Ayla");
        cACTOR& npc = place(kNpc, 430, 300);
        std::strcpy(npc.m_szName, "Elder");
        npc.m_wKind = 1;
        connect();
    }
    void TearDown() override {
        resetNpcDialog();
        resetStoragePanel();
        resetFriendList();
        resetGameMenu();
        resetNameForms();
        resetGuildServices();
        resetPanelManager();
        resetNpcQuestShopServices();
        s_interfaceSprite.Release();
        s_interface2Sprite.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        resetInputDevice();
        resetHoverState();
        surface.reset();
        testkit::resetUiState();
        HeroNetTest::TearDown();
    }
    std::string expand(const char* text, int size = 256) {
        std::vector<char> out(static_cast<size_t>(size), 'x');
        const int n = expandNpcText(text, out.data(), size);
        EXPECT_EQ(n, static_cast<int>(std::strlen(out.data())));
        return out.data();
    }
    static void talk(uint16_t kind, const std::string& text, const std::vector<std::string>& answers,
                     uint16_t value = 0xffff, uint16_t npc = kNpc) {
        nettest::deliverFrame(testkit::makeNpcDialog(npc, value, 77, kind, text, answers));
    }
    // A frame of input with the key given, then the box's update (and its first draw). A click
    // is two frames, as the device reports it: the button goes down (and is held), then comes up
    // where it went down.
    static void frame(int key = -1, bool click = false, int x = 0, int y = 0) {
        drawNpcDialog();
        std::memset(s_keyPressed, 0, sizeof s_keyPressed);
        if (key >= 0) s_keyPressed[key] = 1;
        s_mousePos = {x, y};
        if (click) {
            s_leftPressed = s_leftDown = 1;
            updateNpcDialog();
            s_leftPressed = s_leftDown = 0;
            std::memset(s_keyPressed, 0, sizeof s_keyPressed);
        }
        updateNpcDialog();
    }
    int choicesSent() { return server.countOf(0x1040); }
    Frame lastChoice(int count) {
        pumpUntil(server, [&] { return server.countOf(0x1040) >= count; });
        if (server.countOf(0x1040) < count) return {};
        Frame f = server.lastOf(0x1040)->plain;
        f[4] = f[5] = 0;
        return f;
    }
    std::unique_ptr<testkit::UiSurface> surface;
    std::vector<char*> messages;
    testkit::TempDir dir;
};

TEST_F(NpcDialogTest, TagsAreExpandedAndEverythingElsePassesThrough) {
    s_hero.m_level = 120;
    const std::string longTag = "<" + std::string(70, 'a') + ">";
    const struct {
        std::string in, out;
    } cases[] = {
        {"Hello <name>!", "Hello Ayla!"},                 // case does not matter
        {"Hello <NAME>", "Hello Ayla"},
        {"<c:RED>red<n> and <b>bold<b>", "<c:RED>red<n> and <b>bold<b>"},
        {"level [<lv>]", "level [ ]"},                     // below level 600: one blank
        {"a > b <name", "a > b <name"},                    // an unfinished tag stays as written
        {"x" + longTag + "<name>", "x" + longTag + "Ayla"},  // too long for a tag: text
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(expand(c.in.c_str()), c.out) << c.in;
    s_hero.m_level = 650;
    const int rebirth = s_hero.getRebirthLevelEquivalent();
    ASSERT_NE(rebirth, 0xffff);
    EXPECT_EQ(expand("<LV>"), std::to_string(rebirth));
}

TEST_F(NpcDialogTest, ExpansionStopsAtTheBufferOnACharacterBoundary) {
    // "ab" then a double-byte character: five bytes do not hold all of it with the terminator.
    EXPECT_EQ(expand("ab\x82\xa0" "c", 4), "ab");
    EXPECT_EQ(expand("ab\x82\xa0" "c", 5), "ab\x82\xa0");
    // The name goes in whole or as far as it fits, and nothing follows a cut.
    EXPECT_EQ(expand("<name>xyz", 3), "Ay");
    EXPECT_EQ(expand("hello", 1), "");
    char out[4] = "zz";
    EXPECT_EQ(expandNpcText(nullptr, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
}

TEST_F(NpcDialogTest, TheTalkOpensOnALiveSpeakerOnly) {
    talk(0, "Greetings <name>.", {"Yes", "No"});
    ASSERT_TRUE(isNpcDialogShown());
    const NpcDialog& d = s_npcDialog;
    EXPECT_EQ(d.m_npc, kNpc);
    EXPECT_EQ(d.m_dialogId, 77);
    EXPECT_EQ(d.m_value, 0xffff);
    EXPECT_EQ(d.m_choiceCount, 2);
    EXPECT_STREQ(d.m_choices[1], "<b>2<b>) No");
    EXPECT_EQ(d.m_playerX, 400);
    // The dialogue window: the panel rectangle spans from 471 pixels left of the design edge.
    EXPECT_EQ(s_panelRect[0], 800 - 471);
    EXPECT_EQ(s_panelRect[2], 800);
    // A speaker the client has not seen: the box stays as it is and the actor is asked for.
    resetNpcDialog();
    talk(0, "Who am I?", {}, 0xffff, 900);
    EXPECT_FALSE(isNpcDialogShown());
    EXPECT_EQ(s_actorManager.m_infoQueue.contains(900), 1);
    // Past the actor table nothing is asked.
    talk(0, "Nobody", {}, 0xffff, 2048);
    EXPECT_FALSE(isNpcDialogShown());
}

// A talk for a speaker the client has not seen asks for the speaker and leaves the open box
// as it was: its text, its answers and the words its answer goes out with.
TEST_F(NpcDialogTest, ATalkThatOpensNothingLeavesTheOpenBoxAlone) {
    nettest::deliverFrame(testkit::makeNpcDialog(kNpc, 3, 77, 0, "Pick one", {"a", "b"}));
    ASSERT_TRUE(isNpcDialogShown());
    frame();  // laid out
    nettest::deliverFrame(testkit::makeNpcDialog(900, 0xffff, 88, 0, "Who am I?", {"x", "y", "z"}));
    EXPECT_EQ(s_actorManager.m_infoQueue.contains(900), 1);
    ASSERT_TRUE(isNpcDialogShown());
    EXPECT_STREQ(s_npcDialog.m_text, "Pick one");
    EXPECT_EQ(s_npcDialog.m_choiceCount, 2);
    frame(0x02);  // key 1
    EXPECT_EQ(lastChoice(1), (Frame{14, 0, 0x40, 0x10, 0, 0, kNpc, 0, 77, 0, 0, 0, 3, 0}));
}

// A talk that opens its box leaves no item or skill under the mouse from before it.
TEST_F(NpcDialogTest, OpeningClearsTheHoverAndSelectionWords) {
    uint16_t* words[] = {&s_selectedInventorySlot, &s_hoveredEquipSlot, &s_hoveredSkillSlot, &s_selectedSkillSlot,
                         &s_hoveredInventorySlot};
    for (uint16_t* w : words) *w = 3;
    talk(0, "Greetings.", {"Yes"});
    ASSERT_TRUE(isNpcDialogShown());
    for (const uint16_t* w : words) EXPECT_EQ(*w, 0xFFFF);
}

TEST_F(NpcDialogTest, KindTwoWithoutAnswersSpeaksOverTheActor) {
    talk(0, "first", {"ok"});
    ASSERT_TRUE(isNpcDialogShown());
    s_actors[kNpc].m_wSpeechFlags = 1;
    talk(2, "Nice day, <name>.", {});
    EXPECT_FALSE(isNpcDialogShown());
    EXPECT_EQ(s_actors[kNpc].m_wSpeechFlags, 0);
    EXPECT_STREQ(s_actors[kNpc].m_szSpeech, "Nice day, Ayla.");
    EXPECT_EQ(s_actors[kNpc].m_wSpeechTimer, 320);
}

TEST_F(NpcDialogTest, TheShownBoxHoldsThePlayersInput) {
    EXPECT_EQ(isAnyWindowOpen(), 0);
    for (const uint16_t kind : {0, 2}) {  // the window and the bubble
        talk(kind, "Over here", {"a"});
        ASSERT_TRUE(isNpcDialogShown());
        EXPECT_EQ(isAnyWindowOpen(), 1) << kind;
        nettest::deliverFrame(testkit::makeNpcDialogClose());
        EXPECT_EQ(isAnyWindowOpen(), 0) << kind;
    }
    // A speech over the actor's head is no window.
    talk(2, "Nice day.", {});
    EXPECT_EQ(isAnyWindowOpen(), 0);
}

// The hovered answer lies on the one list highlight the list panels use, half-blended over
// what the window drew there.
TEST_F(NpcDialogTest, TheHoveredAnswerLiesOnTheListHighlight) {
    talk(0, "Pick one", {"a", "b"});
    frame();  // laid out
    const NpcDialogRect r = s_npcDialog.m_choiceRects[1];
    frame(-1, false, r.left + 2, r.top + 2);
    ASSERT_EQ(s_npcDialog.m_hoverChoice, 1);
    surface->clear(0);
    drawNpcDialog();
    const uint16_t shown = surface->at(r.right - 3, r.top + 1);
    fillRect(0, 0, 0, 0, 0);
    halfFillRect(listHighlightColour(), 0, 0, 0, 0);
    EXPECT_EQ(shown, surface->at(0, 0)) << surface->savePng("answer");
}

TEST_F(NpcDialogTest, NumberKeysAnswerOnlyTheAnswersThatExist) {
    talk(0, "Pick one", {"a", "b", "c", "d", "e", "f", "g"});
    frame();  // laid out
    for (int k = 0; k < 9; ++k) frame(0x02 + k);
    ASSERT_EQ(lastChoice(7).size(), 14u);
    EXPECT_EQ(lastChoice(7), (Frame{14, 0, 0x40, 0x10, 0, 0, kNpc, 0, 77, 0, 6, 0, 0xff, 0xff}));
    frame(0x0A);  // key 9
    pumpRounds(server, 20);
    EXPECT_EQ(choicesSent(), 7);
    // Typing in the chat input sends nothing.
    setUpChatInput(window, nullptr);
    ASSERT_EQ(openChatInput(0, -1), 0);
    ASSERT_TRUE(isChatInputOpen());
    frame(0x02);
    pumpRounds(server, 20);
    EXPECT_EQ(choicesSent(), 7);
    releaseChatInput();
    // Nor does a name typed into the guild form's box under the talk ("Clan2").
    installGuildServices();
    plat::showWindow(window, true);
    setUpNameChoiceForm(window, nullptr);
    nettest::deliverFrame(testkit::makeNameChoices({"", "Aldo"}));
    ASSERT_TRUE(isNameChoiceFormOpen());
    talk(0, "Name it", {"a", "b"});
    frame();
    ASSERT_TRUE(isNpcDialogShown());
    frame(0x03);
    pumpRounds(server, 20);
    EXPECT_EQ(choicesSent(), 7);
    closeNameChoiceForm();
    frame(0x03);
    EXPECT_EQ(lastChoice(8).size(), 14u) << "the keys answer again once the form is gone";
}

TEST_F(NpcDialogTest, AClickNeedsTheButtonToGoDownAfterTheBoxOpened) {
    talk(3, "Where to?", {"North", "South"}, 12);
    frame();
    const NpcDialogRect r = s_npcDialog.m_choiceRects[1];
    // The window's answers start 37 pixels under the text area.
    EXPECT_EQ(s_npcDialog.m_choiceRects[0].top, s_npcDialog.m_textRect.bottom + 37);
    EXPECT_EQ(r.top, s_npcDialog.m_choiceRects[0].bottom);
    // A click whose press came before the box: the button held over the answer and let go
    // there does not answer.
    s_mousePos = {r.left + 2, r.top + 2};
    s_leftDown = 1;
    updateNpcDialog();
    s_leftDown = 0;
    updateNpcDialog();
    EXPECT_EQ(s_npcDialog.m_hoverChoice, 1);
    pumpRounds(server, 10);
    EXPECT_EQ(choicesSent(), 0);
    frame(-1, true, r.left + 2, r.top + 2);
    EXPECT_EQ(lastChoice(1), (Frame{14, 0, 0x40, 0x10, 0, 0, kNpc, 0, 77, 0, 1, 0, 12, 0}));
    EXPECT_EQ(choicesSent(), 1);
}

// An answer is clicked by the release over the answer the press began on, wherever on it: a
// hand that moves a pixel still answers; a press dragged to the next answer answers nothing.
TEST_F(NpcDialogTest, AnAnswerIsClickedByTheReleaseOverItsPress) {
    hudtest::RealMouse hand([] {
        drawNpcDialog();
        updateNpcDialog();
    });
    ASSERT_TRUE(hand.ok());
    talk(3, "Where to?", {"North", "South"}, 12);
    hand.frame();
    const NpcDialogRect a = s_npcDialog.m_choiceRects[0], b = s_npcDialog.m_choiceRects[1];
    hand.click(a.left + 4, a.top + 2, b.left + 4, b.top + 2);
    pumpRounds(server, 10);
    EXPECT_EQ(choicesSent(), 0);
    hand.click(b.left + 4, b.top + 2, b.left + 6, b.top + 3);
    EXPECT_EQ(lastChoice(1), (Frame{14, 0, 0x40, 0x10, 0, 0, kNpc, 0, 77, 0, 1, 0, 12, 0}));
    // Without answers the release closes the box wherever it comes.
    talk(0, "Just news.", {});
    hand.frame();
    hand.click(5, 5, 9, 7);
    EXPECT_FALSE(isNpcDialogShown());
}

TEST_F(NpcDialogTest, WhatClosesTheBox) {
    // Walking away.
    talk(0, "Stay", {"ok"});
    frame();
    s_pPlayerActor->setPosition(410, 300);
    frame();
    EXPECT_FALSE(isNpcDialogShown());
    s_pPlayerActor->setPosition(400, 300);
    // An armed click without answers.
    talk(0, "Just news.", {});
    frame();
    frame(-1, true, 5, 5);
    EXPECT_FALSE(isNpcDialogShown());
    // The server's close, and a shop opening.
    talk(0, "Bye", {"x"});
    nettest::deliverFrame(testkit::makeNpcDialogClose());
    EXPECT_FALSE(isNpcDialogShown());
    EXPECT_EQ(s_panelRect[2], 0);
    // Closing the panels closes the box, unless a server-opened panel stands beside it.
    talk(0, "again", {"x"});
    EXPECT_EQ(closeCurrentPanel(), 0);
    EXPECT_FALSE(isNpcDialogShown());
    talk(0, "again", {"x"});
    openPanelByType(7, 0, 0);
    EXPECT_EQ(s_npcDialog.m_onTop, 1);
    EXPECT_EQ(closeCurrentPanel(), 0);
    EXPECT_TRUE(isNpcDialogShown());
}

TEST_F(NpcDialogTest, ALongSpeechScrollsInTheWindow) {
    std::string speech;
    for (int i = 0; i < 40; ++i) speech += "line " + std::to_string(i) + "\n";
    talk(0, speech, {"ok"});
    frame();
    const NpcDialog& d = s_npcDialog;
    EXPECT_EQ(d.m_scrolls, 1);
    EXPECT_EQ(d.m_textRect.bottom - d.m_textRect.top, 140);
    EXPECT_GE(s_talkScrollBar.m_iTotal, 40);
    EXPECT_LT(s_talkScrollBar.m_iVisible, s_talkScrollBar.m_iTotal);
    // A short one does not, and is at least 70 pixels high.
    talk(0, "short", {});
    frame();
    EXPECT_EQ(d.m_scrolls, 0);
    EXPECT_EQ(d.m_layoutHeight, 70);
}

// The wheel over the window scrolls the speech, but not while a box or a menu holds the mouse.
TEST_F(NpcDialogTest, TheWheelScrollsTheSpeechOnlyWhenNothingHoldsTheMouse) {
    std::string speech;
    for (int i = 0; i < 40; ++i) speech += "line " + std::to_string(i) + "\n";
    talk(0, speech, {"ok"});
    frame();
    ASSERT_EQ(s_npcDialog.m_scrolls, 1);
    const NpcDialog& d = s_npcDialog;
    for (const int owner : {static_cast<int>(kHoverMessageBox), static_cast<int>(kHoverPopupMenu), static_cast<int>(kHoverNone)}) {
        SCOPED_TRACE(owner);
        s_talkScrollBar.SetScroll(0);
        s_hoverOwner = owner;
        s_mousePos = {d.m_boxRect.left + 40, d.m_boxRect.top + 60};
        s_wheel = -1;
        updateNpcDialog();
        s_wheel = 0;
        EXPECT_EQ(s_talkScrollBar.m_iPosition > 0, owner == kHoverNone);
    }
}

// A panel the server opens beside the talk stays when the talk ends, and keeps its rectangle:
// the world takes no click or hover through it, and the camera still centres beside it.
TEST_F(NpcDialogTest, APanelOpenedBesideTheTalkKeepsItsRectangleWhenTheTalkEnds) {
    installGameMenu();
    const std::function<void()> enders[] = {
        [] { nettest::deliverFrame(testkit::makeNpcDialogClose()); },
        [] {
            s_pPlayerActor->setPosition(410, 300);
            frame();
            s_pPlayerActor->setPosition(400, 300);
        },
    };
    for (const auto& end : enders) {
        talk(0, "Have a look", {"ok"});
        frame();
        openPanelByType(8, 0, 0);
        ASSERT_EQ(s_currentPanel, kPanelGameMenu);
        const std::vector<int32_t> menu(s_panelRect, s_panelRect + 4);
        ASSERT_EQ(menu[0], 800 - 270);
        end();
        EXPECT_FALSE(isNpcDialogShown());
        EXPECT_EQ(s_currentPanel, kPanelGameMenu);
        EXPECT_EQ(std::vector<int32_t>(s_panelRect, s_panelRect + 4), menu);
        EXPECT_EQ(isPointInPanel(menu[0] + 10, menu[1] + 10), 1);
        closeCurrentPanel();
    }
    // With no panel beside it the window's own rectangle goes with it.
    talk(0, "Bye", {"x"});
    ASSERT_NE(s_panelRect[2], 0);
    nettest::deliverFrame(testkit::makeNpcDialogClose());
    EXPECT_EQ(std::vector<int32_t>(s_panelRect, s_panelRect + 4), std::vector<int32_t>(4, 0));
}

// A talk closes the NPC shop, and whatever panel closeCurrentPanel closes; a panel that
// refuses to close (the name form) and one the server opened beside a shown talk stay open,
// their own steps never skipped.
TEST_F(NpcDialogTest, ATalkClosesTheShopButNotAPanelThatStays) {
    testkit::NpcShopWriter shop;
    shop.rows = {testkit::shopItem(1, 1, 7)};
    nettest::deliverFrame(testkit::makeNpcShop(shop));
    ASSERT_EQ(s_currentPanel, kPanelNpcShop);
    talk(0, "Come back soon", {"ok"});
    EXPECT_TRUE(isNpcDialogShown());
    EXPECT_EQ(s_currentPanel, kPanelNone);
    nettest::deliverFrame(testkit::makeNpcDialogClose());

    installGameMenu();
    talk(0, "Have a look", {"ok"});
    frame();
    openPanelByType(8, 0, 0);
    ASSERT_EQ(s_currentPanel, kPanelGameMenu);
    talk(0, "And another thing", {"ok"});
    EXPECT_TRUE(isNpcDialogShown());
    EXPECT_EQ(s_currentPanel, kPanelGameMenu);
    nettest::deliverFrame(testkit::makeNpcDialogClose());
    closeCurrentPanel();

    installGuildServices();
    nettest::deliverFrame(testkit::makeNameChoices({"", "Aldo", "Maren"}));
    ASSERT_TRUE(isNameChoiceFormOpen());
    talk(0, "Choose well", {"ok"});
    frame();
    EXPECT_TRUE(isNpcDialogShown());
    EXPECT_TRUE(isNameChoiceFormOpen());
}

// The name form refuses to close, so a talk begun while it is open stands over it with the
// window's own rectangle. When the talk ends, by the server or by walking away, the form gets
// its rectangle back: the world takes clicks beside the form again and none through it. A
// second talk that replaces the first gives back the same.
TEST_F(NpcDialogTest, APanelUnderTheTalkGetsItsRectangleBackWhenTheTalkEnds) {
    const std::function<void()> enders[] = {
        [] { nettest::deliverFrame(testkit::makeNpcDialogClose()); },
        [] {
            s_pPlayerActor->setPosition(410, 300);
            frame();
            s_pPlayerActor->setPosition(400, 300);
        },
    };
    installGuildServices();
    nettest::deliverFrame(testkit::makeNameChoices({"", "Aldo", "Maren"}));
    ASSERT_TRUE(isNameChoiceFormOpen());
    const std::vector<int32_t> form(s_panelRect, s_panelRect + 4);
    ASSERT_EQ(form[0], 800 - 270);
    for (int talks = 1; talks <= 2; ++talks)
        for (const auto& end : enders) {
            for (int t = 0; t < talks; ++t) {
                talk(0, "Choose well", {"ok"});
                frame();
            }
            ASSERT_TRUE(isNpcDialogShown());
            ASSERT_EQ(s_panelRect[0], 800 - 471);  // the window's own
            end();
            EXPECT_FALSE(isNpcDialogShown());
            ASSERT_TRUE(isNameChoiceFormOpen());
            EXPECT_EQ(std::vector<int32_t>(s_panelRect, s_panelRect + 4), form);
            EXPECT_EQ(isPointInPanel(form[0] - 100, 300), 0);
            EXPECT_EQ(isPointInPanel(form[0] + 10, 300), 1);
        }
}

// A long speech in a bubble scrolls; while a panel stands beside the bubble, the bar stays at
// the bubble's right edge where the bubble is drawn, and takes the wheel there.
TEST_F(NpcDialogTest, TheBubblesScrollBarStaysOnTheBubbleBesideAPanel) {
    installGameMenu();
    std::string speech;
    for (int i = 0; i < 30; ++i) speech += "line " + std::to_string(i) + "\n";
    talk(2, speech, {"ok"});
    frame();
    const NpcDialog& d = s_npcDialog;
    ASSERT_EQ(d.m_scrolls, 1);
    const int barX = d.m_boxRect.right - 16;
    EXPECT_EQ(s_talkScrollBar.m_iX, barX);
    openPanelByType(8, 0, 0);
    ASSERT_EQ(d.m_onTop, 1);
    frame();
    frame();
    ASSERT_NE(d.m_shiftX, 0);  // the camera's shift is kept, the bubble drawn where it stood
    EXPECT_EQ(s_talkScrollBar.m_iX, barX);
    // A press low on the bar, where the bubble shows it, scrolls the speech on.
    s_mousePos = {barX + 4, s_talkScrollBar.m_iY + s_talkScrollBar.m_iLength - 8};
    s_leftPressed = s_leftDown = 1;
    updateNpcDialog();
    s_leftPressed = s_leftDown = 0;
    updateNpcDialog();
    EXPECT_GT(s_talkScrollBar.m_iPosition, 0);
}

// What a talk does to the panel open when it begins: the friend list, scrolled down, closes
// and keeps its place for its next opening; the storage, waiting for its confirm's result,
// refuses to close and keeps its own buttons, and no talk is laid out over it.
TEST_F(NpcDialogTest, ATalkLeavesTheOpenPanelsControlsToThatPanel) {
    paneltest::carryFriendsInOpenGroup(30);
    openFriendList();
    ASSERT_TRUE(isFriendListOpen());
    for (int i = 0; i < 6; ++i) {
        s_mousePos = {s_panelRect[0] + 40, s_panelRect[1] + 120};
        s_wheel = -1;
        updateFriendList();
        s_wheel = 0;
    }
    const int scrolled = s_panelScrollA.m_iPosition;
    ASSERT_GT(scrolled, 0);
    talk(0, "Welcome", {"ok"});
    frame();
    EXPECT_TRUE(isNpcDialogShown());
    EXPECT_FALSE(isFriendListOpen());
    nettest::deliverFrame(testkit::makeNpcDialogClose());
    openFriendList();
    EXPECT_EQ(s_panelScrollA.m_iPosition, scrolled) << "the friend list opens where it was left";
    closeCurrentPanel();

    installStoragePanel();
    const uint8_t record[kStorageRecordBytes] = {};
    openStorage(record, 0x0a0b, 66, 0);
    ASSERT_EQ(s_currentPanel, kPanelStorage);
    pressStorageConfirm();
    ASSERT_EQ(s_storagePanel.confirmPending, 1);
    const int buttons = s_itemPanelButtons.m_uCount;
    const int confirmId = buttons ? s_itemPanelButtons.m_pEntries[0].m_iId : -1;
    const int confirmX = buttons ? s_itemPanelButtons.m_pEntries[0].m_iX : -1;
    talk(0, "Welcome", {"ok"});
    frame();
    EXPECT_EQ(s_currentPanel, kPanelStorage);
    EXPECT_FALSE(isNpcDialogShown());
    ASSERT_EQ(s_itemPanelButtons.m_uCount, buttons);
    EXPECT_EQ(s_itemPanelButtons.m_pEntries[0].m_iId, confirmId);
    EXPECT_EQ(s_itemPanelButtons.m_pEntries[0].m_iX, confirmX);
}

// The server opens the inventory beside a shown talk, and the mini-pet tab lays its buttons
// out; the talk's next line lays out its own close button without taking those, and that
// close button still ends the talk.
TEST_F(NpcDialogTest, TheTalksCloseButtonLeavesThePanelBesideItsButtons) {
    const testkit::Bytes pet = testkit::writeMiniPetRecord({.level = 3, .kind = 1, .endYear = 30, .endMonth = 1, .endDay = 1, .name = "Rex"});
    std::memcpy(s_hero.m_miniPets[0], pet.data(), pet.size());
    installInventoryPanel();
    talk(0, "Show me your bag", {"ok"});
    frame();
    openPanelByType(kPanelInventory, 0, 0);
    ASSERT_EQ(s_currentPanel, kPanelInventory);
    ButtonRect rename{};
    ASSERT_EQ(s_itemPanelButtons.GetButtonRect(kPetButtonRename, &rename), 1);
    talk(0, "Thank you", {});
    frame();
    ASSERT_TRUE(isNpcDialogShown());
    ASSERT_EQ(s_currentPanel, kPanelInventory);
    ButtonRect after{};
    ASSERT_EQ(s_itemPanelButtons.GetButtonRect(kPetButtonRename, &after), 1);
    EXPECT_EQ(after.left, rename.left);
    EXPECT_EQ(after.top, rename.top);
    // The close button stands centred under the text, 466 below the window's top.
    const NpcDialog& d = s_npcDialog;
    frame(-1, true, (d.m_textRect.left + d.m_textRect.right) / 2, d.m_boxRect.top + 466 + 5);
    EXPECT_FALSE(isNpcDialogShown());
    EXPECT_EQ(s_currentPanel, kPanelInventory);
    resetMiniPetTab();
    resetInventoryPanel();
    resetInventoryItems();
}

// Each panel the server may open beside a shown talk keeps its shared controls through the
// talk's next line, whether the line comes as a window or as a bubble, and through the talk's
// scrolling: the talk scrolls on a bar of its own.
TEST_F(NpcDialogTest, ATalkLineLeavesThePanelOpenedBesideItItsSharedControls) {
    installWorldNetServices();
    installCombatServices();
    installInventoryPanel();
    std::string speech;
    for (int i = 0; i < 40; ++i) speech += "line " + std::to_string(i) + "\n";
    const auto bar = [](const cSCROLLBAR& b) {
        return std::to_string(b.m_iX) + "," + std::to_string(b.m_iY) + "," + std::to_string(b.m_iLength) + " " +
               std::to_string(b.m_iPosition) + "/" + std::to_string(b.m_iTotal) + "/" + std::to_string(b.m_iVisible) +
               "; ";
    };
    const auto group = [](const cBUTTONGROUP& g) {
        std::string out = std::to_string(g.m_uCount) + ":";
        for (int i = 0; i < g.m_uCount; ++i)
            out += " " + std::to_string(g.m_pEntries[i].m_iId) + "@" + std::to_string(g.m_pEntries[i].m_iX) + "," +
                   std::to_string(g.m_pEntries[i].m_iY);
        return out + "; ";
    };
    const auto controls = [&] {
        return bar(s_panelScrollA) + bar(s_panelScrollB) + group(s_panelButtons) + group(s_itemPanelButtons) +
               group(s_panelListButtons) + group(s_panelTabGroup) + group(s_checkButtons);
    };
    paneltest::carryFriendsInOpenGroup(30);
    for (int type = kPanelInventory; type <= kPanelGameMenu; ++type)
        for (const uint16_t kind : {uint16_t{0}, uint16_t{2}}) {
            // The status window opens on the HUD's sprite sets, which its own tests load; it
            // holds no shared bar or button group.
            if (type == kPanelIntegratedStatus) continue;
            SCOPED_TRACE("panel " + std::to_string(type) + ", talk kind " + std::to_string(kind));
            talk(0, "Have a look", {"ok"});
            frame();
            nettest::deliverFrame(testkit::makeOpenPanelByType({static_cast<uint32_t>(type), 0, 0}));
            if (s_currentPanel != type) {
                ADD_FAILURE() << "the server's open-by-type opened nothing";
                continue;
            }
            if (type == kPanelFriendList) {
                for (int i = 0; i < 6; ++i) {
                    s_mousePos = {s_panelRect[0] + 40, s_panelRect[1] + 120};
                    s_wheel = -1;
                    updateFriendList();
                    s_wheel = 0;
                }
                ASSERT_GT(s_panelScrollA.m_iPosition, 0);
            }
            const std::string was = controls();
            talk(kind, speech, {"ok"});
            frame();
            frame();
            ASSERT_TRUE(isNpcDialogShown());
            ASSERT_EQ(s_currentPanel, type);
            ASSERT_EQ(s_npcDialog.m_scrolls, 1);
            const NpcDialog& d = s_npcDialog;
            s_mousePos = {d.m_boxRect.left + 20, d.m_boxRect.top + 40};
            s_wheel = -1;
            updateNpcDialog();
            s_wheel = 0;
            frame();
            EXPECT_GT(s_talkScrollBar.m_iPosition, 0) << "the speech scrolls on the talk's own bar";
            EXPECT_EQ(controls(), was);
            nettest::deliverFrame(testkit::makeNpcDialogClose());
            closeCurrentPanel();
            s_panelInputLock = 0;
        }
    resetInventoryPanel();
    resetMiniPetTab();
}

// A talk line the open panel refuses (the storage waits for its confirm's result) writes
// nothing: the talk still shown answers with its own speaker and dialogue.
TEST_F(NpcDialogTest, ARefusedTalkLineLeavesTheShownTalkItsOwnIds) {
    installWorldNetServices();
    installCombatServices();
    installStoragePanel();
    talk(0, "First", {"a", "b"});
    frame();
    nettest::deliverFrame(testkit::makeOpenPanelByType({0, 0, 0}));
    ASSERT_EQ(s_npcDialog.m_onTop, 1);
    const uint8_t record[kStorageRecordBytes] = {};
    openStorage(record, 0x0a0b, 66, 0);
    ASSERT_EQ(s_currentPanel, kPanelStorage);
    ASSERT_TRUE(isNpcDialogShown());
    pressStorageConfirm();
    ASSERT_EQ(s_storagePanel.confirmPending, 1);
    cACTOR& other = place(41, 450, 300);
    std::strcpy(other.m_szName, "Smith");
    other.m_wKind = 1;
    nettest::deliverFrame(testkit::makeNpcDialog(41, 0xffff, 88, 0, "Second", {"x", "y", "z"}));
    EXPECT_EQ(s_npcDialog.m_speaker, kNpc);
    EXPECT_EQ(s_npcDialog.m_choiceCount, 2);
    EXPECT_STREQ(s_npcDialog.m_text, "First");
    frame(0x02);
    EXPECT_EQ(lastChoice(1), (Frame{14, 0, 0x40, 0x10, 0, 0, kNpc, 0, 77, 0, 0, 0, 0xff, 0xff}));
}

}  // namespace
