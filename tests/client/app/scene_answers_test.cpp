// The in-game scene's answer table: each answered dialog id against the test server on
// loopback (the request as the server reads it), the boxes and mode changes some answers
// lead to, and the ids that have no row.
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>

#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/play_frame.h"
#include "client/app/popup_menu.h"
#include "client/app/scene_answers.h"
#include "client/net/messages/login_messages.h"
#include "client/app/world_entry.h"
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/chest_list.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/field/map_markers.h"
#include "client/field/unit_event.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/hero/hero.h"
#include "client/hero/party_links.h"
#include "client/hero/quick_slots.h"
#include "client/hud/chat_commands.h"
#include "client/hud/chat_input.h"
#include "client/hud/status_title_page.h"
#include "client/panels/party_info.h"
#include "client/panels/priced_item_list.h"
#include "client/panels/storage2_panel.h"
#include "client/panels/upgrade_shop.h"
#include "client/panels/warehouse.h"
#include "client/data/item_model.h"
#include "client/state/unit_event_words.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "testkit/item_writers.h"
#include "testkit/net_frames.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::commandBody;
using testkit::wordsLE;
using testkit::joinFrames;
using testkit::withNameField;

class SceneAnswers : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetGameModes();
        resetMessageBox();
        resetInGameScene();
        resetHero();
        resetMapMarkers();
        s_arcaList.clear();
        ASSERT_TRUE(connectTo(server));
        pumpRounds(server, 8);
        server.clearReceived();
        SceneContext& c = s_sceneContext;
        std::strcpy(c.targetName, "Ash");
        // the inviter the invitation's box answers, and the member the party window's box
        // asked about, whom 1017 expels and 1018 makes leader
        resetPartyInfo();
        std::strcpy(s_pendingInviterName, "Birch");
        std::strcpy(s_askedMemberName, "Cedar");
        c.targetUseSlot = 5;
        c.questionSlot = 9;
        c.questionExtra[0] = 31;
        c.questionExtra[1] = 32;
        for (int i = 0; i < kItemQuestionValues; ++i) c.questionValues[i] = 0x10000u + 100 + i;
        c.menuSlot = 3;
        s_fieldMessageState.answerObjectSlot = 44;
        s_fieldMessageState.answerChest = 71;
        s_mapMarkers.confirmed = 12;
        s_arcaList.currentChest = 70;
        s_pendingGuildFee = 250;
        std::strcpy(s_pendingGuildNotice, "meet at dusk");
        // What the windows and events that ask 1042, 1104, 1113, 1122 and 1126 keep for them.
        resetPricedItemList();
        s_panel12.listCount = 2;
        s_panel12.list[0] = 6;
        s_panel12.list[1] = 14;
        s_panel12.selectedIndex = 1;
        s_titleActionId = 77;
        resetUnitEventWords();
        s_unitEventWords.entry163 = 163;
        s_unitEventWords.kept206 = 206;
        resetUpgradeShop();
        s_upgradeShop.mainSlot = 11;
        s_upgradeShop.material1Slot = 12;
        s_upgradeShop.material2Slot = kUpgradeShopEmpty;
    }
    void TearDown() override {
        resetFieldMessages();
        resetInGameScene();
        resetHero();
        resetMapMarkers();
        s_arcaList.clear();
        resetMessageBox();
        resetGameModes();
        resetPartyInfo();
        resetPricedItemList();
        s_titleActionId = -1;
        resetUnitEventWords();
        resetUpgradeShop();
        NetTest::TearDown();
    }
    // The player pressed the button answering `id` in a frame in which the box was up.
    void answer(int id) {
        s_messageBox.open("", "question", "yes");
        s_messageBox.m_iResult = id;
        s_boxWasActive = 1;
        handleMessageBoxAnswer();
        s_boxWasActive = 0;
    }
    // The body of the last request of that opcode as the server read it, from `from` on.
    testkit::Frame bodyOf(uint16_t opcode, int count, size_t from) {
        pumpUntil(server, [&] { return server.countOf(opcode) >= count; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r || r->plain.size() < from) return {};
        EXPECT_TRUE(r->checkOk) << std::hex << opcode;
        return testkit::Frame(r->plain.begin() + static_cast<long>(from), r->plain.end());
    }
    testkit::TestServer server;
};

TEST_F(SceneAnswers, EachRowSendsItsRequest) {
    uint16_t questionValues[12] = {5};
    for (int i = 0; i < kItemQuestionValues; ++i) questionValues[1 + i] = static_cast<uint16_t>(100 + i);
    testkit::Frame command63 = wordsLE({63});
    for (uint16_t v : questionValues) command63 = joinFrames(command63, wordsLE({v}));
    const uint16_t checksum = s_hero.getInventoryChecksum();
    const struct Case {
        int id;
        uint16_t opcode;
        testkit::Frame body;
        size_t from = 6;
    } cases[] = {
        // party invitation answers: the flag word, the answer, the inviter
        {1012, 0x104a, withNameField(wordsLE({0, 1}), "Birch")},
        {1013, 0x104a, withNameField(wordsLE({1, 1}), "Birch")},
        {1014, 0x104a, withNameField(wordsLE({0, 0}), "Birch")},
        {1015, 0x104a, withNameField(wordsLE({1, 0}), "Birch")},
        {1120, 0x104a, withNameField(wordsLE({2, 1}), "Birch")},
        {1121, 0x104a, withNameField(wordsLE({2, 0}), "Birch")},
        {1132, 0x104a, withNameField(wordsLE({4, 1}), "Birch")},
        {1133, 0x104a, withNameField(wordsLE({4, 0}), "Birch")},
        {1016, 0x104b, {}},
        {1017, 0x104c, withNameField(wordsLE({0}), "Cedar")},
        {1018, 0x104c, withNameField(wordsLE({1}), "Cedar")},
        // guild requests with the stored value, text or target name
        {1031, 0x1073, wordsLE({250})},
        {1033, 0x1074, withNameField({}, "Ash")},
        {1034, 0x1075, withNameField({}, "Ash")},
        {1035, 0x108b, withNameField({}, "Ash")},
        {1036, 0x108a, withNameField({}, "Ash")},
        {1037, 0x1077, {}},
        {1038, 0x1096, {}},
        {1039, 0x1076, withNameField({}, "Ash")},
        {1040, 0x1078, withNameField({}, "Ash")},
        {1041, 0x1079, withNameField({}, "Ash")},
        {1043, 0x107a, {}},
        {1078, 0x1087, wordsLE({0})},
        // map marker, popup answer, menu command, respawn choices
        {1045, 0x109b, wordsLE({12})},
        {1050, 0x109d, wordsLE({0})},
        {1051, 0x107e, {}},
        {1055, 0x104f, wordsLE({0})},
        {1056, 0x104f, wordsLE({2})},
        {1057, 0x104f, wordsLE({3})},
        {1058, 0x104f, wordsLE({1})},
        // generic commands with the item question's slots and values
        {1044, 0x10bf, commandBody(7)},
        {1067, 0x10bf, commandBody(41, {5, 9, 0})},
        {1068, 0x10bf, command63},
        {1069, 0x10bf, commandBody(64, {5, 9, 0})},
        {1070, 0x10bf, commandBody(40, {5, 9, 0})},
        {1071, 0x10bf, commandBody(40, {5, 9, 1})},
        {1083, 0x10bf, commandBody(39, {9})},
        {1103, 0x10bf, commandBody(2, {3, 0})},
        {1110, 0x10bf, commandBody(23)},
        {1111, 0x10bf, commandBody(24)},
        {1112, 0x10bf, commandBody(28)},
        {1114, 0x10bf, commandBody(36, {9, 31})},
        {1117, 0x10bf, commandBody(54)},
        {1118, 0x10bf, commandBody(57, {5, 9, 0})},
        {1119, 0x10bf, commandBody(57, {5, 9, 1})},
        {1123, 0x10bf, commandBody(59)},
        {1124, 0x10bf, commandBody(61, {9, 32})},
        {1128, 0x10bf, commandBody(69)},
        {1129, 0x10bf, commandBody(70)},
        {1134, 0x10bf, commandBody(73, {9, 5, 0})},
        {1135, 0x10bf, commandBody(74, {9, 5, 0})},
        {1136, 0x10bf, commandBody(75, {9, 5})},
        {1137, 0x10bf, commandBody(76)},
        {1138, 0x10bf, commandBody(77)},
        {1139, 0x10bf, commandBody(80, {checksum})},
        {1081, 0x109f, wordsLE({9, 2})},
        // the priced item list's chosen row and the bag slot it lists
        {1042, 0x1098, wordsLE({checksum, 1, 14})},
        // the title waiting for its action, the words unit events 163 and 206 kept, the
        // upgrade shop's main item and materials (the empty second one as it stands)
        {1104, 0x10bf, commandBody(0, {77, 0})},
        {1113, 0x10bf, commandBody(32, {163})},
        {1122, 0x10bf, commandBody(58, {206})},
        {1126, 0x10bf, commandBody(66, {11, 12, 0xffff})},
        // the dialogue's NPC and the chosen chest
        {1087, 0x10aa, wordsLE({44, 3})},
        {1088, 0x10aa, wordsLE({44, 5})},
        {1089, 0x10af, wordsLE({3, 71, 0})},
        {1090, 0x10af, wordsLE({1, 70, 0})},
        {1091, 0x10af, wordsLE({2, 70, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const int before = server.countOf(c.opcode);
        answer(c.id);
        EXPECT_EQ(bodyOf(c.opcode, before + 1, c.from), c.body);
        EXPECT_EQ(s_hoverOwner, kHoverMessageBox) << "the box held the mouse";
    }
}

// The duel clock's box: command 54, and the scene's three event timer values cleared.
TEST_F(SceneAnswers, TheDuelClockAnswerClearsTheJoinStepWords) {
    s_joinStepWords[0] = 3;
    s_joinStepWords[1] = 4;
    s_joinStepWords[2] = 5;
    const int before = server.countOf(0x10bf);
    answer(1117);
    EXPECT_EQ(bodyOf(0x10bf, before + 1, 6), commandBody(54));
    EXPECT_EQ(s_joinStepWords[0] | s_joinStepWords[1] | s_joinStepWords[2], 0u);
}

TEST_F(SceneAnswers, TheGuildNoticeCarriesTheStoredText) {
    answer(1032);
    const testkit::Frame body = bodyOf(0x1072, 1, 6);
    ASSERT_GE(body.size(), std::strlen("meet at dusk") + 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(body.data()), "meet at dusk");
}

TEST_F(SceneAnswers, TheDiscardAnswerClearsTheQuickSlotOnlyWhenSent) {
    // The item of bag slot 0 on a quick slot.
    s_hero.m_userData.m_wQuickSlots[0][4][0] = kQuickSlotItemBase;
    s_pendingDiscardSlot = 0;
    answer(kAnswerDiscardItem);
    EXPECT_EQ(bodyOf(0x1082, 1, 8), wordsLE({0}));
    EXPECT_EQ(s_hero.findQuickSlotOfItem(0), 0xffff) << "the quick slot is emptied";

    // No connection: nothing was sent and the quick slot stays.
    s_agent.closeAll();
    s_hero.m_userData.m_wQuickSlots[0][4][0] = kQuickSlotItemBase;
    answer(kAnswerDiscardItem);
    EXPECT_NE(s_hero.findQuickSlotOfItem(0), 0xffff);
}

// The discard question asked of a bag item (its drag onto the world): Yes sends 0x1082, unless
// the item's template forbids dropping it (flag bit 0), which the answer refuses with notice 1039
// over the hero, as the menu's drop does, and no chat line.
TEST_F(SceneAnswers, TheDiscardAnswerIsRefusedByTheTemplatesNoDropBit) {
    static std::string line;
    s_netServices.printSystemMessage = [](const char* text, uint32_t) { line = text ? text : ""; };
    cACTOR hero;
    s_pPlayerActor = &hero;
    constexpr uint16_t kStone = 42;
    const struct {
        uint32_t flags;
        bool sent;
    } cases[] = {{1u << 0, false}, {0, true}};
    s_hero.m_bagSize = 30;  // as every stats recompute sets it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        testkit::putItemTemplate(kStone, {.id = kStone, .name = "Stone", .flags = c.flags});
        s_hero.m_bag[6] = testkit::makeItem({.templateIndex = kStone, .count = 1});
        server.clearReceived();
        line.clear();
        resetCenterNotice();
        ASSERT_EQ(askDiscardItem(6), 1);
        ASSERT_EQ(s_messageBox.m_buttonIds[0], kAnswerDiscardItem);
        answer(kAnswerDiscardItem);
        const std::string notice = s_centerNotice.shown ? s_centerNotice.text : "";
        EXPECT_NE(line, "#1039") << "a refusal is no chat line";
        if (c.sent) {
            EXPECT_EQ(bodyOf(0x1082, 1, 8), wordsLE({6}));
            EXPECT_NE(notice, "#1039");
        } else {
            pumpRounds(server, 10);
            EXPECT_EQ(server.countOf(0x1082), 0);
            EXPECT_EQ(notice, "#1039");
        }
    }
    resetCenterNotice();
    s_pPlayerActor = nullptr;
    resetItemTables();
    s_netServices.printSystemMessage = nullptr;
}

TEST_F(SceneAnswers, AnswersThatChangeTheModeOrOpenTheNextBox) {
    // Back to the title at once (1010), leaving (1011, 1060), given up (1093).
    for (const auto& [id, phase, abandoned] : {std::tuple{1010, kPhaseFadeOut, 0}, std::tuple{1011, kPhaseLeave, 0},
                                               std::tuple{1060, kPhaseLeave, 0}, std::tuple{1093, kPhaseFadeOut, 1}}) {
        SCOPED_TRACE(id);
        resetGameModes();
        s_sceneAbandoned = 0;
        answer(id);
        EXPECT_EQ(s_gameModeState.nextMode, kModeTitle);
        EXPECT_EQ(s_gameModeState.nextPhase, phase);
        EXPECT_EQ(s_sceneAbandoned, abandoned);
        EXPECT_FALSE(s_messageBox.m_bActive);
    }

    // 1059 and 1061 take turns until the next world's message closes the box by itself.
    answer(kAnswerLeaveWait);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1060);
    EXPECT_EQ(s_messageBox.m_buttonIds[1], kAnswerLeaveCancel);
    EXPECT_EQ(s_messageBox.awaitedMessage, 0x11e4);
    s_messageBox.m_iResult = kAnswerLeaveCancel;
    s_boxWasActive = 1;
    handleMessageBoxAnswer();
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerLeaveWait);
    EXPECT_EQ(s_messageBox.awaitedMessage, 0x11e4);
    // The awaited message arrived: result 4 has no row and the box stays closed.
    s_messageBox.m_iResult = kMessageBoxAwaitedArrived;
    handleMessageBoxAnswer();
    EXPECT_FALSE(s_messageBox.m_bActive);

    // The respawn choices 2 and 3 leave a box without buttons up.
    answer(1056);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.buttonCount, 0);

    // 1052 and 1053 set and clear the item message's mark.
    answer(kAnswerChatItemSend);
    EXPECT_TRUE(s_hero.m_pendingFlags & 0x200000);
    answer(kAnswerChatItemCancel);
    EXPECT_FALSE(s_hero.m_pendingFlags & 0x200000);

    // 1022 is the friend list's Remove: without the relay the chosen friend stays (the relay
    // must hear of a removal), and no name is ever added by it.
    answer(1022);
    EXPECT_EQ(s_hero.isFriend("Ash"), 0);
    s_hero.addFriendEntry("Ash", 0, 1);
    answer(1022);
    EXPECT_EQ(s_hero.isFriend("Ash"), 1);
}

TEST_F(SceneAnswers, TheSecondStorageQuestionsCarryTheListAndTheEntryBeingTaken) {
    resetStorage2Panel();
    answer(1063);
    answer(1064);
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x107c) + server.countOf(0x1081), 0) << "no list, nothing to move";
    uint8_t entries[2 * kExchangeEntryBytes] = {7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0};
    s_exchangeList.set(entries, 2, 0x0321);
    s_storage2Panel.taking = 1;
    const uint32_t check = static_cast<uint32_t>(s_exchangeList.checksum());
    const testkit::Frame expected = joinFrames(wordsLE({0x0321, 1}), testkit::Frame{0, 0, uint8_t(check), uint8_t(check >> 8),
                                                                                   uint8_t(check >> 16), uint8_t(check >> 24)});
    answer(1063);
    testkit::Frame move = joinFrames(wordsLE({0x0321, 1, 0}),
                                     testkit::Frame{uint8_t(check), uint8_t(check >> 8), uint8_t(check >> 16), uint8_t(check >> 24)});
    EXPECT_EQ(bodyOf(0x107c, 1, 6), move);
    s_hero.m_pendingFlags &= ~0x40u;  // the list's reply took the wait down
    answer(1064);
    EXPECT_EQ(bodyOf(0x1081, 1, 6), expected);
    resetStorage2Panel();
}

TEST_F(SceneAnswers, AnswersWhoseValueIsGoneSendNothing) {
    // No row chosen in the priced item list, or a chosen row beyond its list; no title waiting.
    for (int selected : {-1, 2}) {
        s_panel12.selectedIndex = selected;
        answer(1042);
    }
    s_titleActionId = -1;
    answer(kTitleConfirmAnswer);
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x1098), 0);
    EXPECT_EQ(server.countOf(0x10bf), 0);
}

TEST_F(SceneAnswers, IdsWithoutARowDoNothing) {
    const size_t before = server.received().size();
    for (int id : {1019, 1076, 1077, 1079, 1092, 1097, 1102, 1115, 4, 999, 1141, 2000}) {
        SCOPED_TRACE(id);
        answer(id);
        EXPECT_FALSE(s_messageBox.m_bActive);
        EXPECT_EQ(s_gameModeState.nextMode, s_gameModeState.currentMode);
    }
    pumpRounds(server, 20);
    EXPECT_EQ(server.received().size(), before);
}

// The storage's refusals are notices: their OK answers no row, so neither the item message's
// mark nor its question follows, and nothing goes out.
TEST_F(SceneAnswers, TheStoragesNoticesAnswerNothing) {
    resetItemTables();
    constexpr uint16_t kOneOfAKind = 60, kFewOfAKind = 61;
    for (uint16_t t : {kOneOfAKind, kFewOfAKind}) {
        testkit::TemplateSpec charm;
        charm.id = t;
        charm.name = "Charm";
        charm.flags = t == kOneOfAKind ? kItemFlagOneInBag : kItemFlagThreeInBag;
        itemTemplateTable()[t] = testkit::itemTemplate(charm);
    }
    s_hero.m_bagSize = 42;
    s_hero.m_bag[0] = testkit::makeItem(testkit::itemOf(kOneOfAKind, 1));
    for (int i = 1; i <= 3; ++i) s_hero.m_bag[i] = testkit::makeItem(testkit::itemOf(kFewOfAKind, 1));
    const uint8_t record[kStorageRecordBytes] = {};
    s_warehouse.init(record, 1, 10, 0);
    *s_warehouse.storageItem(0) = testkit::makeItem(testkit::itemOf(kOneOfAKind, 1));
    *s_warehouse.storageItem(1) = testkit::makeItem(testkit::itemOf(kFewOfAKind, 1));
    s_hero.m_pendingFlags = 0x200000;
    const size_t before = server.received().size();
    for (uint16_t storageSlot : {0, 1}) {
        SCOPED_TRACE(storageSlot);
        EXPECT_EQ(s_warehouse.withdrawItem(10, storageSlot, 0, 1), 0);
        ASSERT_TRUE(s_messageBox.m_bActive);
        // The player presses OK: the box gives its button's answer.
        s_messageBox.m_iResult = s_messageBox.m_buttonIds[0];
        s_boxWasActive = 1;
        handleMessageBoxAnswer();
        s_boxWasActive = 0;
        EXPECT_FALSE(s_messageBox.m_bActive);
        EXPECT_EQ(s_hero.m_pendingFlags & 0x200000, 0x200000u);
    }
    pumpRounds(server, 20);
    EXPECT_EQ(server.received().size(), before);
    s_warehouse.reset();
    resetItemTables();
}

// Unit event 218 offers the upgrade and keeps its count; the offer's Yes (1125) sends command
// 65 with that count, and the in-game reset of the storage clears it.
TEST_F(SceneAnswers, TheUpgradeOffersYesSendsTheCountTheOfferKept) {
    UnitEventRecord offer;
    offer.subCode = 218;
    offer.p[0] = 0x10002;  // the low word is the count
    offer.p[1] = 50;
    onUnitEvent(offer);
    ASSERT_TRUE(s_messageBox.m_bActive);
    ASSERT_EQ(s_messageBox.m_buttonIds[0], 1125);
    s_boxWasActive = 1;
    s_messageBox.m_iResult = 1125;
    handleMessageBoxAnswer();
    s_boxWasActive = 0;
    EXPECT_EQ(bodyOf(0x10bf, 1, 6), commandBody(65, {2}));
    s_warehouse.reset();
    EXPECT_EQ(s_unitEventWords.upgradeCount218, 0);
}

// The title page remembers a title id for its menu entry 66 and for box 1107: the entry asks
// about the hero's companion while the hero owns the item of that id, and the box's Yes sends
// the item's slot as command 6. Without the item (or a companion) nothing is asked or sent.
TEST_F(SceneAnswers, TheTitleMenuAsksAboutTheCompanionAndItsYesNamesTheItemsSlot) {
    constexpr uint16_t kTitleItem = 2;
    s_titleActionId = kTitleItem;
    runPopupMenuChoice(kTitleMenuEntry);
    EXPECT_FALSE(s_messageBox.m_bActive) << "the hero owns no such item";
    answer(kAnswerCompanionItem);

    s_hero.m_bagSize = 30;
    ItemInstance& held = s_hero.m_bag[4];
    held.clear();
    held.setTemplateIndex(kTitleItem);
    held.setCount(1);
    runPopupMenuChoice(kTitleMenuEntry);
    EXPECT_FALSE(s_messageBox.m_bActive) << "no companion to ask about";
    const uint8_t name[kCompanionNameSize] = {'W', 'i', 's', 'p'};
    s_hero.m_companions[1].setName(name);
    s_hero.m_companions[1].setFlags(1);  // the record holds
    runPopupMenuChoice(kTitleMenuEntry);
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerCompanionItem);
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10bf), 0) << "no item, no command";
    answer(kAnswerCompanionItem);
    EXPECT_EQ(bodyOf(0x10bf, 1, 6), commandBody(6, {4}));
}

TEST_F(SceneAnswers, TheFriendInvitationStillGoesToItsInviter) {
    EXPECT_EQ(runSceneAnswer(kAnswerFriendInviteAccept), 1) << "the friend invitation keeps its row";
    EXPECT_EQ(runSceneAnswer(1115), 0);
}

}  // namespace
