// The personal shop (panel 11) on loopback: the owner view set up by 0x1204 and held open, its
// listing with the price limit and the refusals, the rows the server fills, moves and empties,
// opening for business with the title as typed and stopping, the visitor view filled from
// 0x120D and its purchase, and what purchases and sales do to the bag, the gold and the panel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/field_object_list.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/shop_message_links.h"
#include "client/hud/chat_input.h"
#include "client/hud/count_popup.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/npc_dialog.h"
#include "client/panels/panel_manager.h"
#include "client/panels/personal_shop.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "client/state/world_input.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/edit_box.h"
#include "platform/input.h"
#include "platform/window.h"
#include "testkit/item_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/npc_shop_writers.h"
#include "testkit/shop_message_writers.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/hero/item_fixtures.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;
using testkit::Frame;
constexpr int kWidth = 262;
constexpr uint16_t kSword = 5, kHerb = 6, kShopId = 0x0407;  // sign index 7
constexpr uint16_t kCurrency = kPersonalShopCurrencyTemplate;

class PersonalShopTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        resetPanelManager();
        initPanelWidgets();
        resetPersonalShopPanel();
        resetFieldObjects();
        resetInputDevice();
        resetHoverState();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetY = 0;
        messages.assign(2200, nullptr);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        const std::vector<std::pair<int, const char*>> texts = {
            {821, "%s's shop"},           {832, "%s paid %s for %s"}, {833, "%s sold %s for %s"},
            {2083, "%s paid %d for %s"},  {2084, "%s sold %d for %s"}, {855, "Buy for %s: %s?"},
            {2082, "Buy for %d: %s?"}};
        for (const auto& t : texts) messages[static_cast<size_t>(t.first)] = const_cast<char*>(t.second);
        std::vector<testkit::SolidFrame> frames(346, testkit::SolidFrame{1, 1, 0});
        frames[7] = {kWidth, 478, 0};
        frames[18] = {kWidth, 17, 0};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        itemfix::makeTemplate(kSword, 1);
        itemfix::makeTemplate(kHerb, 41).setU16(kTplMaxStack, 50);
        itemfix::makeTemplate(kCurrency, 41).setU16(kTplMaxStack, 100);
        std::strcpy(s_hero.m_name, "Wanderer");
        s_hero.m_shopRows = 9;
        installPanelManager();
        // the field-object list behind the shop messages
        installShopMessageLinks();
        connect();
        setUpChatInput(window, nullptr);
    }
    void TearDown() override {
        s_countPopup.close();
        releaseChatInput();
        resetPanelManager();
        resetPersonalShopPanel();
        resetPersonalShopServices();
        resetFieldObjects();
        s_windowOpenHooks = WindowOpenHooks{};
        s_interfaceSprite.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        HeroNetTest::TearDown();
    }
    // The frame the server got as the count-th of the opcode, check word zeroed; empty when it
    // did not come.
    Frame received(uint16_t opcode, int count) {
        pumpUntil(server, [&] { return server.countOf(opcode) >= count; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r || server.countOf(opcode) < count) return {};
        Frame f = r->plain;
        f[4] = f[5] = 0;
        return f;
    }
    // The last line's text, or "" when none was printed.
    static std::string lastLine() { return lines.empty() ? "" : lines.back().first; }
    void openOwner() {
        deliverFrame(testkit::makePersonalShopOwnerOpen(kShopId, 1200, 640));
        ASSERT_EQ(s_currentPanel, kPanelPersonalShop);
    }
    void putInBag(int slot, uint16_t tpl, uint8_t count = 1) {
        s_hero.m_bag[slot] = itemfix::makeItem(tpl);
        s_hero.m_bag[slot].setCount(count);
    }
    // Lists bag slot `slot` in entry `row` as the server would.
    void listed(uint16_t row, uint16_t slot, uint32_t price, uint8_t currency = 0) {
        deliverFrame(testkit::makePersonalShopRow(slot, row, price, currency));
    }
    // Types `text` into the title box as the keyboard would (a double-byte character arrives as
    // one character message, lead byte high) and lets the owner's update take it.
    static void typeTitle(const std::string& text) {
        cEDITBOX* box = s_chatEdit.Box(0);
        ASSERT_NE(box, nullptr);
        box->SelectAll();
        for (size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<uint8_t>(text[i]);
            const uintptr_t ch = byte >= 0x80 ? (static_cast<uintptr_t>(byte) << 8 | static_cast<uint8_t>(text[++i])) : byte;
            plat::sendMessage(box->m_hWnd, plat::kMsgChar, ch, 0);
        }
        updatePersonalShop();
    }
    // A press and its release at (x, y), a frame of the panel's update each.
    static void clickAt(int x, int y) {
        s_mousePos = {x, y};
        s_leftPressed = s_leftDown = 1;
        updatePersonalShop();
        s_leftPressed = s_leftDown = 0;
        updatePersonalShop();
    }
    int freeBagSlots() const {
        int n = 0;
        for (int i = 0; i < s_hero.m_bagSize; ++i) n += s_hero.m_bag[i].templateIndex() == kNoItem;
        return n;
    }
    std::vector<char*> messages;
    testkit::TempDir dir;
};

TEST_F(PersonalShopTest, TheOwnerViewOpensWithItsSignAndTitleBoxAndRefusesToClose) {
    // A bystander in actor slot 0: the own sign names no owning actor, so it is not bound to it.
    cACTOR& bystander = place(0, 100, 100);
    bystander.m_wFieldObject = 0xffff;
    openOwner();
    EXPECT_EQ(bystander.m_wFieldObject, 0xffff) << "the own sign was bound to actor 0";
    const PersonalShopState& s = s_personalShop;
    EXPECT_EQ(s.visitor, 0);
    EXPECT_EQ(s.shopId, kShopId);
    EXPECT_EQ(s.x0, 800 - 2 * kWidth);
    EXPECT_EQ(s.y0, 17);
    // The sign stands at the message's place under the id's low ten bits.
    const FieldObjectEntry& sign = s_fieldObjects.entries[7];
    EXPECT_EQ(sign.index, 7);
    EXPECT_EQ(sign.x, 1200);
    EXPECT_EQ(sign.y, 640);
    EXPECT_EQ(sign.owner(), -1);
    // The chat line is the title box, greeting with the hero's name.
    ASSERT_TRUE(isChatInputOpen());
    EXPECT_STREQ(chatInputText(), "Wanderer's shop");
    EXPECT_EQ(isPersonalShopTitleBoxShown(), 1);
    EXPECT_EQ(isAnyWindowOpen(), 1);
    // The close chain refuses the owner view; nothing goes out.
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_EQ(s_currentPanel, kPanelPersonalShop);
    EXPECT_EQ(server.countOf(0x1095), 0);
}

// An owner's shop the server opens where it cannot be shown is closed again at once, by its own
// id; the same shop opened again over its own view is still shown and stays open.
TEST_F(PersonalShopTest, AnOwnersShopThatCannotBeShownIsClosedAgain) {
    openOwner();
    deliverFrame(testkit::makePersonalShopOwnerOpen(kShopId, 1200, 640));
    pumpRounds(server, 3);
    EXPECT_EQ(server.countOf(0x1095), 0);

    constexpr uint16_t kOtherShop = kShopId + 1;
    deliverFrame(testkit::makePersonalShopOwnerOpen(kOtherShop, 1000, 600));
    EXPECT_EQ(s_personalShop.shopId, kShopId);
    const Frame close = received(0x1095, 1);
    ASSERT_EQ(close.size(), 8u);
    EXPECT_EQ(readU16LE(close.data() + 6), kOtherShop);
}

// A talk begun while the owner's shop is open is refused with the shop's close and lays out
// nothing over it: the shop keeps its buttons, and its leave button still asks.
TEST_F(PersonalShopTest, ATalkBegunOverTheOwnersShopLeavesItsButtonsToIt) {
    openOwner();
    cACTOR& npc = place(40, 430, 300);
    npc.m_wKind = 1;
    deliverFrame(testkit::makeNpcDialog(40, 0xffff, 77, 0, "Welcome", {"ok"}));
    drawNpcDialog();
    updateNpcDialog();
    EXPECT_FALSE(isNpcDialogShown());
    ASSERT_EQ(s_currentPanel, kPanelPersonalShop);
    ButtonRect r{};
    ASSERT_EQ(s_itemPanelButtons.GetButtonRect(2, &r), 1);
    s_mousePos = {r.left + 1, r.top + 1};
    s_leftPressed = s_leftDown = 1;
    updatePersonalShop();
    s_leftPressed = s_leftDown = 0;
    updatePersonalShop();
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerPersonalShopLeave);
    resetNpcDialog();
}

TEST_F(PersonalShopTest, ALongTitleNeedsItsBit) {
    EXPECT_EQ(personalShopTitleLimit(), 30);
    s_hero.m_pendingFlags |= 0x20000;
    EXPECT_EQ(personalShopTitleLimit(), 60);
}

TEST_F(PersonalShopTest, DropsOnTheListAskForAPriceOrAreRefused) {
    openOwner();
    putInBag(0, kSword);
    putInBag(1, kHerb, 5);
    s_hero.m_equip[0] = itemfix::makeItem(kSword);
    PersonalShopState& s = s_personalShop;
    s.hoverRow = kPersonalShopNoRow;
    dropOnPersonalShop(0);
    EXPECT_FALSE(s_countPopup.isOpen()) << "no row under the mouse";
    s.hoverRow = 4;
    dropOnPersonalShop(kInventoryGoldSlot);
    EXPECT_FALSE(s_countPopup.isOpen());
    dropOnPersonalShop(kInventoryFirstEquipSlot);
    EXPECT_EQ(lastLine(), "#265");
    EXPECT_EQ(lines.back().second, 0x00FF00u);
    dropOnPersonalShop(0);
    ASSERT_TRUE(s_countPopup.isOpen());
    EXPECT_EQ(s_countPopup.m_iKind, kPersonalShopCountPopupKind);
    EXPECT_EQ(s_countPopup.m_iCallerA, 0);
    EXPECT_EQ(s.targetRow, 4);
    EXPECT_EQ(s_hoverOwner, kHoverCountPopup);
    s_countPopup.close();
    // Open for business, the list takes nothing and says so in a box.
    s.open = 1;
    dropOnPersonalShop(0);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_STREQ(s_messageBox.m_text, "#828");
    EXPECT_FALSE(s_countPopup.isOpen());
}

// A bag item dropped on a row asks for its price; the price typed in the popup and confirmed
// with Enter is the one the listing sends, for that row.
TEST_F(PersonalShopTest, TheTypedPriceOfTheCountPopupIsTheListingsPrice) {
    buildCountPopup(nullptr, window);
    openOwner();
    putInBag(3, kSword);
    s_personalShop.hoverRow = 2;
    dropOnPersonalShop(3);
    ASSERT_TRUE(s_countPopup.isOpen());
    cEDITBOX* box = s_countPopup.m_ownBox.Box(0);
    ASSERT_NE(box, nullptr);
    box->SelectAll();
    for (const char* p = "2500"; *p; ++p) plat::sendMessage(box->m_hWnd, plat::kMsgChar, static_cast<uint8_t>(*p), 0);
    s_keyPressed[plat::kKeyReturn] = 1;
    updateInventory();
    s_keyPressed[plat::kKeyReturn] = 0;
    EXPECT_FALSE(s_countPopup.isOpen());
    const Frame f = received(0x108f, 1);
    ASSERT_EQ(f.size(), 20u);
    EXPECT_EQ(readU16LE(f.data() + 8), 3);
    EXPECT_EQ(readU16LE(f.data() + 10), 2);
    EXPECT_EQ(readU32LE(f.data() + 12), 2500u);
    resetCountPopup();
}

TEST_F(PersonalShopTest, ListingSendsUpToTheLimitInGoldAndAnyPriceInCurrency) {
    openOwner();
    putInBag(3, kSword);
    s_personalShop.targetRow = 2;
    const struct {
        int64_t price;
        int currency;
        bool sent;
        const char* line;
    } cases[] = {
        {1000000000, 0, true, ""},        {1000000001, 0, false, "#2081"}, {1000000001, 1, true, ""},
        {-1, 0, false, ""},               {0, 0, true, ""},
    };
    int count = 0;
    for (const auto& c : cases) {
        lines.clear();
        listPersonalShopItem(3, c.price, c.currency);
        EXPECT_EQ(lastLine(), c.line) << c.price;
        if (!c.sent) continue;
        const Frame f = received(0x108f, ++count);
        ASSERT_EQ(f.size(), 20u) << c.price;
        EXPECT_EQ(readU16LE(f.data() + 6), kShopId);
        EXPECT_EQ(readU16LE(f.data() + 8), 3);
        EXPECT_EQ(readU16LE(f.data() + 10), 2);
        EXPECT_EQ(readU32LE(f.data() + 12), static_cast<uint32_t>(c.price)) << c.price;
        EXPECT_EQ(f[16], c.currency);
    }
    // A slot outside the bag is not listed.
    listPersonalShopItem(s_hero.m_bagSize, 10, 0);
    pumpRounds(server, 4);
    EXPECT_EQ(server.countOf(0x108f), count);
}

TEST_F(PersonalShopTest, TheServersRowsFillMoveAndEmptyEntriesAndHideTheListedItem) {
    openOwner();
    putInBag(2, kHerb, 7);
    putInBag(5, kSword);
    listed(0, 2, 100);
    listed(3, 5, 900, 1);
    listed(12, 6, 1);       // past the twelve entries: ignored
    listed(0xffff, 6, 1);
    const PersonalShopState& s = s_personalShop;
    EXPECT_EQ(s.entries[0].slot(), 2);
    EXPECT_EQ(s.entries[0].price(), 100u);
    EXPECT_EQ(s.entries[3].currency(), 1);
    EXPECT_EQ(isSlotListedInShop(2), 1);
    EXPECT_EQ(isSlotListedInShop(6), 0);
    // A listed bag item is offered: no count, no drag.
    EXPECT_EQ(isItemOffered(2), 1);
    EXPECT_EQ(inventoryShownCount(2, s_hero.m_bag[2]), 0);
    EXPECT_EQ(inventoryShownCount(5, s_hero.m_bag[5]), 0);
    deliverFrame(testkit::makePersonalShopSwap(0, 3));
    EXPECT_EQ(s.entries[0].slot(), 5);
    EXPECT_EQ(s.entries[3].slot(), 2);
    deliverFrame(testkit::makePersonalShopSwap(3, 12));  // one side outside: nothing moves
    EXPECT_EQ(s.entries[3].slot(), 2);
    deliverFrame(testkit::makePersonalShopWord(0x1206, 3));
    EXPECT_TRUE(s.entries[3].empty());
    EXPECT_EQ(isItemOffered(2), 0);
    EXPECT_EQ(inventoryShownCount(2, s_hero.m_bag[2]), 7);
}

TEST_F(PersonalShopTest, OpeningForBusinessChecksTheTitleAndTheListThenWaitsForTheServer) {
    openOwner();
    PersonalShopState& s = s_personalShop;
    typeTitle("A");
    EXPECT_EQ(openPersonalShopForBusiness(), 0);
    EXPECT_EQ(lastLine(), "#827");
    typeTitle("Fine wares");
    EXPECT_EQ(openPersonalShopForBusiness(), 0);
    EXPECT_EQ(lastLine(), "#826");
    putInBag(4, kSword);
    listed(1, 4, 50);
    s.chosenSign = 3;
    s.chosenColour = 0xf800;
    s.optionA = 1;
    ASSERT_EQ(openPersonalShopForBusiness(), 1);
    EXPECT_EQ(s.requestPending, 1);
    const Frame f = received(0x1091, 1);
    ASSERT_EQ(f.size(), 74u);
    EXPECT_EQ(readU16LE(f.data() + 6), kShopId);
    EXPECT_EQ(readU16LE(f.data() + 8), 0xf800);
    EXPECT_EQ(readU16LE(f.data() + 10), 1 | 1 << 2 | 3 << 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(f.data() + 12), "Fine wares");
    // The server's word on its own sign: open for business, the list takes the inventory's place.
    testkit::FieldObjectWriter info{7, 3, 0xf800, static_cast<uint16_t>(1 | 1 << 2), -1, 1200, 640, "Fine <wares>"};  // only '<' opens a tag
    deliverFrame(testkit::makePersonalShopInfo(info));
    EXPECT_EQ(s.requestPending, 0);
    EXPECT_EQ(s.open, 1);
    EXPECT_EQ(s.lookWord & 0x30f, 0x100 | 3);
    EXPECT_STREQ(s.title, "Fine [wares>");
    EXPECT_EQ(s.x0, 800 - kWidth);
    EXPECT_EQ(s_itemPanelButtons.IsVisible(1), 1);
    EXPECT_EQ(s_itemPanelButtons.IsVisible(0), 0);
    EXPECT_EQ(s_closeChatInput, 1);
    // Stopping sends what the server last reported, not the owner's choices.
    s.chosenSign = 0;
    s.chosenColour = 0;
    ASSERT_EQ(stopPersonalShopSelling(), 1);
    const Frame stop = received(0x1091, 2);
    ASSERT_EQ(stop.size(), 74u);
    EXPECT_EQ(readU16LE(stop.data() + 8), 0xf800);
    EXPECT_EQ(readU16LE(stop.data() + 10), 1 | 0 << 2 | 3 << 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(stop.data() + 12), "Fine [wares>");
}

// The chat line is the owner's title box only while the shop is set up: once the shop opens
// for business, or the owner's view closes, the line the player opens next to chat holds no
// title to be sent as a chat line.
TEST_F(PersonalShopTest, TheChatLineOpenedAfterTheTitleBoxHoldsNoTitle) {
    putInBag(4, kSword);
    for (const bool openForBusiness : {true, false}) {
        SCOPED_TRACE(openForBusiness ? "open for business" : "the owner's view closed");
        openOwner();
        listed(1, 4, 50);
        typeTitle("Fine wares");
        if (openForBusiness) {
            ASSERT_EQ(openPersonalShopForBusiness(), 1);
            testkit::FieldObjectWriter info{7, 0, 0, static_cast<uint16_t>(1 << 2), -1, 1200, 640, "Fine wares"};
            deliverFrame(testkit::makePersonalShopInfo(info));
            ASSERT_EQ(s_personalShop.open, 1);
        } else {
            closePersonalShop();
        }
        applyChatInputCloseRequest();
        ASSERT_FALSE(isChatInputOpen());
        openChatInput(0, -1);  // what Enter does with the line shut
        EXPECT_STREQ(chatInputText(), "");
        if (openForBusiness) {
            // Open for business the line is the owner's chat: the server's next word on the shop
            // and the shop's end leave what is typed.
            setChatInputText("hello");
            testkit::FieldObjectWriter again{7, 0, 0, static_cast<uint16_t>(1 << 2), -1, 1200, 640, "Fine wares"};
            deliverFrame(testkit::makePersonalShopInfo(again));
            closePersonalShop();
            applyChatInputCloseRequest();
            openChatInput(0, -1);
            EXPECT_STREQ(chatInputText(), "hello");
        }
        setChatInputText("");
        s_closeChatInput = 1;
        applyChatInputCloseRequest();
    }
}

// A title typed into the title box and sent by the open button: the box holds 30 bytes, or 60
// with the long-title bit; the message's field carries 59 and its end, and never the first half
// of a double-byte character.
TEST_F(PersonalShopTest, ATypedTitleGoesOutAsMuchAsTheBoxAndTheMessageHold) {
    putInBag(4, kSword);
    const std::string kana = "\x82\xa0";  // one double-byte character
    const struct {
        bool longTitle;
        std::string typed, sent;
        bool chatLineOpen = false;  // the player was chatting when the shop opened
    } cases[] = {
        {false, std::string(40, 'a'), std::string(30, 'a')},
        {true, std::string(70, 'b'), std::string(59, 'b')},
        {true, std::string(57, 'c') + kana + "d", std::string(57, 'c') + kana},
        {true, std::string(58, 'e') + kana, std::string(58, 'e')},
        {false, std::string(40, 'f'), std::string(30, 'f'), true},
    };
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        s_hero.m_pendingFlags = c.longTitle ? 0x20000u : 0u;
        if (c.chatLineOpen) openChatInput(0, -1);
        openOwner();
        listed(1, 4, 50);
        typeTitle(c.typed);
        // The open button, pressed and released over it while the title box takes the keys.
        ButtonRect r{};
        ASSERT_TRUE(s_itemPanelButtons.GetButtonRect(0, &r));
        s_mousePos = {r.left, r.top};
        s_leftPressed = s_leftDown = 1;
        updatePersonalShop();
        s_leftPressed = s_leftDown = 0;
        updatePersonalShop();
        const Frame f = received(0x1091, ++sent);
        ASSERT_EQ(f.size(), 74u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + 12)), c.sent);
        EXPECT_EQ(f[71], 0) << "the field keeps its end";
        // Closed, and the chat line with it, so the next opening sets the box's limit afresh.
        closePersonalShop();
        applyChatInputCloseRequest();
        ASSERT_FALSE(isChatInputOpen());
    }
}

// Open for business, the list stands in the inventory's place and the set-up controls (the
// chosen tab's sign strip, palette and option buttons) are not drawn: a press where they would
// be changes neither the owner's choices nor the own sign.
TEST_F(PersonalShopTest, TheSetUpControlsRestWhileTheShopIsOpenForBusiness) {
    s_hero.m_pendingFlags = 0x200 | 0x10000;  // sign kind 1 (and the sign tab) and the options tab
    openOwner();
    putInBag(4, kSword);
    listed(1, 4, 50);
    typeTitle("Fine wares");
    PersonalShopState& s = s_personalShop;
    const int optionBX = s.x0 + 160, optionBY = 64;  // placed once, at the opening
    clickAt(s.x0 + 14, 59);                           // tab button 4: the sign strip
    ASSERT_EQ(s.ownerTab, 1);
    clickAt(optionBX, optionBY);
    ASSERT_EQ(s.optionB, 1) << "the option's place while the shop is set up";
    clickAt(optionBX, optionBY);
    ASSERT_EQ(s.optionB, 0);
    deliverFrame(testkit::makePersonalShopInfo({7, 0, 0, static_cast<uint16_t>(1 << 2), -1, 1200, 640, "Fine wares"}));
    ASSERT_EQ(s.open, 1);
    clickAt(s.x0 + 18 + 41 + 1, 100);  // where the strip's sign kind 1 would be
    clickAt(optionBX, optionBY);
    EXPECT_EQ(s.chosenSign, 0);
    EXPECT_EQ(s.optionB, 0);
    const FieldObjectEntry& sign = s_fieldObjects.entries[kShopId & 0x3ff];
    EXPECT_EQ(sign.kind, 0);
    EXPECT_EQ(sign.flags & 2, 0);
    // Set up again, the options answer; a press held on one as the shop opens lets the mouse go.
    deliverFrame(testkit::makePersonalShopInfo({7, 0, 0, 0, -1, 1200, 640, "Fine wares"}));
    ASSERT_EQ(s.open, 0);
    clickAt(s.x0 + 85, 59);  // tab button 6: option A
    ASSERT_EQ(s.ownerTab, 3);
    s_mousePos = {s.x0 + 99, 96};
    s_leftPressed = s_leftDown = 1;
    updatePersonalShop();
    ASSERT_EQ(s_hoverOwner, kPersonalShopHoverOwner);
    deliverFrame(testkit::makePersonalShopInfo({7, 0, 0, static_cast<uint16_t>(1 << 2), -1, 1200, 640, "Fine wares"}));
    s_leftPressed = 0;
    updatePersonalShop();
    s_leftDown = 0;
    updatePersonalShop();
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    EXPECT_EQ(s.optionA, 0);
}

TEST_F(PersonalShopTest, AnotherShopsWordChangesOnlyItsSign) {
    openOwner();
    deliverFrame(testkit::makePersonalShopInfo({9, 2, 0x001f, static_cast<uint16_t>(1 << 2), -1, 10, 20, "Other"}));
    EXPECT_EQ(s_personalShop.open, 0);
    EXPECT_STREQ(s_fieldObjects.entries[9].title, "Other");
    EXPECT_EQ(s_currentPanel, kPanelPersonalShop);
}

// With see-through panels only the black backing is blended; the frame is drawn whole.
TEST_F(PersonalShopTest, TheFrameStaysWholeOverASeeThroughBacking) {
    testkit::UiSurface surface(800, 600);
    constexpr uint16_t kFrameGreen = 0x03E0;
    std::vector<testkit::SolidFrame> frames(346, testkit::SolidFrame{1, 1, 0});
    frames[7] = {kWidth, 478, kFrameGreen};
    frames[18] = {kWidth, 17, 0};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface_green.sd"), frames));
    s_clientConfig.translucentPanels = 1;
    openOwner();
    surface.clear(0);
    drawPersonalShop();
    EXPECT_EQ(surface.at(s_personalShop.x0 + 2, s_personalShop.y0 + 300), kFrameGreen) << surface.savePng("shop");
}

TEST_F(PersonalShopTest, AShopOfCapacityZeroShowsOnlyLockedRows) {
    s_hero.m_shopRows = 0;
    openOwner();
    const int x = s_personalShop.x0 + 20;
    for (int y = 0; y < 600; y += 7) EXPECT_EQ(hitTestOwnerShopRow(x, y), kPersonalShopNoRow) << y;
    s_hero.m_shopRows = 2;
    EXPECT_EQ(hitTestOwnerShopRow(x, 126 + 38 + 5), 1);
    EXPECT_EQ(hitTestOwnerShopRow(x, 126 + 2 * 38 + 5), kPersonalShopNoRow);
}

// ---- The visitor ----

testkit::ItemBytes itemBytes(uint16_t tpl, uint8_t count) {
    testkit::ItemBytes b{};
    testkit::writeItemBytes(b.data(), testkit::itemOf(tpl, count));
    return b;
}

TEST_F(PersonalShopTest, AVisitFillsOnlyTheRowsItsEntriesName) {
    testkit::PersonalShopContentsWriter c;
    c.shopId = 3;
    c.title = "Odds";
    c.owner = "Lantern";
    c.offers = {{itemBytes(kSword, 1), 1200, 5, 0}, {itemBytes(kHerb, 4), 30, 0, 1}, {itemBytes(kHerb, 2), 9, 2, 0},
                {itemBytes(kSword, 1), 1, 12, 0}};
    c.lookWord = 3 << 4;  // three announced: the fourth is not read
    deliverFrame(testkit::makePersonalShopContents(c));
    ASSERT_EQ(s_currentPanel, kPanelPersonalShop);
    const PersonalShopState& s = s_personalShop;
    EXPECT_EQ(s.visitor, 1);
    EXPECT_STREQ(s.ownerName, "Lantern");
    EXPECT_STREQ(s.title, "Odds");
    for (int row = 0; row < kPersonalShopEntries; ++row) {
        const bool filled = row == 0 || row == 2 || row == 5;
        EXPECT_EQ(s_personalShop.entries[row].item().templateIndex() != kNoItem, filled) << row;
    }
    EXPECT_EQ(s.entries[5].price(), 1200u);
    EXPECT_EQ(s.entries[0].currency(), 1);
    // The visitor's view closes through the close chain and sends nothing.
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(s_personalShop.shopId, 0xffff);
    pumpRounds(server, 4);
    EXPECT_EQ(server.countOf(0x1095), 0);
}

TEST_F(PersonalShopTest, APurchaseIsAskedSentAndAppliedAsTheServerSays) {
    // A whole-traded item has only a coloured name: the question and the line must still name it.
    std::strcpy(reinterpret_cast<char*>(itemTemplateTable()[kSword].b + kTplName), "Old Sword");
    itemTemplateTable()[kSword].setU32(kTplNoExtendedData, 1);
    testkit::PersonalShopContentsWriter c;
    c.shopId = 3;
    c.owner = "Lantern";
    c.offers = {{itemBytes(kSword, 1), 1200, 4, 0}};
    deliverFrame(testkit::makePersonalShopContents(c));
    const int x0 = s_personalShop.x0, y0 = s_personalShop.y0;
    clickAt(x0 + 20, y0 + 50 + 44 * 4 + 5);  // row 4
    ASSERT_EQ(s_personalShop.selectedRow, 4);
    ButtonRect r{};
    ASSERT_EQ(s_itemPanelButtons.GetButtonRect(3, &r), 1);
    s_mousePos = {r.left + 1, r.top + 1};
    s_leftPressed = s_leftDown = 1;
    updatePersonalShop();
    s_leftPressed = s_leftDown = 0;
    updatePersonalShop();
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_NE(std::strstr(s_messageBox.m_text, "Old Sword"), nullptr) << s_messageBox.m_text;
    EXPECT_EQ(s_personalShop.rowToBuy, 4);
    s_messageBox.close();
    confirmPersonalShopPurchase();
    EXPECT_EQ(s_personalShop.requestPending, 1);
    const Frame f = received(0x1092, 1);
    ASSERT_EQ(f.size(), 44u);
    EXPECT_EQ(readU16LE(f.data() + 6), 3);
    EXPECT_EQ(readU16LE(f.data() + 8), 4);
    EXPECT_EQ(readU32LE(f.data() + 12), 1200u);
    EXPECT_EQ(readU16LE(f.data() + 17 + 4), kSword);
    // An empty row asks nothing.
    s_personalShop.rowToBuy = 1;
    confirmPersonalShopPurchase();
    s_hero.m_gold = 1000;  // less than the price: the gold stops at 0
    for (int i = 0; i < 10; ++i) putInBag(i, kHerb);
    deliverFrame(testkit::makePersonalShopPurchase(4, itemBytes(kSword, 1), 1200, 0, "Lantern"));
    EXPECT_EQ(s_personalShop.requestPending, 0);
    EXPECT_TRUE(s_personalShop.entries[4].empty());
    EXPECT_EQ(s_hero.m_bag[10].templateIndex(), kSword);
    EXPECT_EQ(s_hero.m_gold, 0u);
    EXPECT_EQ(std::string(s_messageBox.m_text).rfind("Lantern sold 1200 for ", 0), 0u) << s_messageBox.m_text;
    EXPECT_NE(std::strstr(s_messageBox.m_text, "Old Sword"), nullptr) << s_messageBox.m_text;
    pumpRounds(server, 4);
    EXPECT_EQ(server.countOf(0x1092), 1);
    // The bought row is empty: its selection goes with it at the next frame, pressed or not.
    s_messageBox.close();
    s_mousePos = {x0 - 50, y0};
    updatePersonalShop();
    EXPECT_EQ(s_personalShop.selectedRow, -1);
}

// ---- Sales ----

TEST_F(PersonalShopTest, ASaleInGoldPaysAndTheLastSaleClosesTheShop) {
    openOwner();
    putInBag(0, kSword);
    putInBag(1, kHerb, 3);
    listed(0, 0, 500);
    listed(6, 1, 40);
    s_hero.m_gold = 0xffffff00u;
    deliverFrame(testkit::makePersonalShopSale("Corvin", 0, 500, 0));
    EXPECT_EQ(s_hero.m_gold, 0xffffffffu) << "held at the u32 range";
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kNoItem);
    EXPECT_TRUE(s_personalShop.entries[0].empty());
    EXPECT_EQ(s_currentPanel, kPanelPersonalShop);
    deliverFrame(testkit::makePersonalShopSale("Corvin", 6, 40, 0));
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_STREQ(s_messageBox.m_text, "#856");
    const Frame close = received(0x1095, 1);
    ASSERT_EQ(close.size(), 8u);
    EXPECT_EQ(readU16LE(close.data() + 6), kShopId);
}

TEST_F(PersonalShopTest, ACurrencySaleIsPaidInStacksUntilTheBagIsFull) {
    openOwner();
    putInBag(0, kSword);
    putInBag(1, kSword);
    listed(0, 0, 250, 1);
    listed(1, 1, 250, 1);
    deliverFrame(testkit::makePersonalShopSale("Corvin", 0, 250, 1));
    std::vector<int> stacks;
    for (int i = 0; i < s_hero.m_bagSize; ++i)
        if (s_hero.m_bag[i].templateIndex() == kCurrency) stacks.push_back(s_hero.m_bag[i].count());
    EXPECT_EQ(stacks, (std::vector<int>{100, 100, 50}));
    // One free cell and the sold item's own for three stacks: the third is not written, and
    // the shop stays open although nothing is listed any more.
    for (int i = 0; i < s_hero.m_bagSize; ++i)
        if (s_hero.m_bag[i].templateIndex() == kNoItem && freeBagSlots() > 1) putInBag(i, kHerb);
    ASSERT_EQ(freeBagSlots(), 1);
    deliverFrame(testkit::makePersonalShopSale("Corvin", 1, 250, 1));
    EXPECT_EQ(freeBagSlots(), 0);
    int currencyStacks = 0;
    for (int i = 0; i < s_hero.m_bagSize; ++i) currencyStacks += s_hero.m_bag[i].templateIndex() == kCurrency;
    EXPECT_EQ(currencyStacks, 5);
    EXPECT_EQ(s_currentPanel, kPanelPersonalShop);
}

TEST_F(PersonalShopTest, ACurrencyWithoutAStackSizeWritesNothingAndAsksForTheBag) {
    itemTemplateTable()[kCurrency].setU16(kTplMaxStack, 0);
    openOwner();
    putInBag(0, kSword);
    putInBag(1, kSword);
    listed(0, 0, 250, 1);
    listed(1, 1, 250, 1);
    deliverFrame(testkit::makePersonalShopSale("Corvin", 0, 250, 1));
    for (int i = 0; i < s_hero.m_bagSize; ++i) EXPECT_NE(s_hero.m_bag[i].templateIndex(), kCurrency) << i;
    EXPECT_FALSE(received(0x1031, 1).empty());
}

TEST_F(PersonalShopTest, ResultsThatCloseEndTheOwnersShop) {
    openOwner();
    deliverFrame(testkit::makePersonalShopWord(0x120e, 2));
    EXPECT_EQ(s_currentPanel, kPanelPersonalShop);
    deliverFrame(testkit::makePersonalShopWord(0x120e, 9));
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(lastLine(), "#807");
    EXPECT_FALSE(received(0x1095, 1).empty());
    // The sign's removal closes only the open shop; a removal of 0xffff with none open says nothing.
    lines.clear();
    deliverFrame(testkit::makeFieldObjectRemoved(0xffff));
    EXPECT_TRUE(lines.empty());
}

// A visitor's shop whose sign the server takes away: another sign changes nothing; the shop's
// own sign tells the visitor (message 825) and closes the panel.
TEST_F(PersonalShopTest, TheOpenShopsSignGoneClosesTheVisit) {
    testkit::PersonalShopContentsWriter c;
    c.shopId = 3;
    c.title = "Odds";
    c.owner = "Lantern";
    deliverFrame(testkit::makePersonalShopContents(c));
    ASSERT_EQ(s_currentPanel, kPanelPersonalShop);
    lines.clear();
    deliverFrame(testkit::makeFieldObjectRemoved(4));
    EXPECT_EQ(s_currentPanel, kPanelPersonalShop);
    EXPECT_TRUE(lines.empty());
    deliverFrame(testkit::makeFieldObjectRemoved(3));
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(lastLine(), "#825");
}

// A row is the set-up's to grab: none is taken while the owner's "open" waits for its answer,
// and one held when the answer opens the shop is let go with the set-up, with nothing sent
// and the mouse free for the owner's buttons.
TEST_F(PersonalShopTest, ARowHeldAcrossTheShopsOpeningIsLetGo) {
    const struct {
        const char* what;
        bool askFirst;  // the owner's "open" went out before the press
    } cases[] = {{"pressed while the answer is awaited", true}, {"held when the server opens the shop", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_hero.m_shopRows = 9;  // the server's rows, which the last case's play ended
        openOwner();
        putInBag(4, kSword);
        listed(1, 4, 50);
        typeTitle("Fine wares");
        PersonalShopState& s = s_personalShop;
        if (c.askFirst) {
            ASSERT_EQ(openPersonalShopForBusiness(), 1);
        }
        s_mousePos = {s.x0 + 100, 126 + 38 + 20};  // owner row 1
        s_leftPressed = s_leftDown = 1;
        updatePersonalShop();
        EXPECT_EQ(s.grabbedRow == 1, !c.askFirst);
        deliverFrame(testkit::makePersonalShopInfo({7, 0, 0, static_cast<uint16_t>(1 << 2), -1, 1200, 640, "Fine wares"}));
        ASSERT_EQ(s.open, 1);
        s_leftPressed = 0;
        updatePersonalShop();
        EXPECT_EQ(s.grabbedRow, kPersonalShopNoRow);
        EXPECT_EQ(s_hoverOwner, kHoverNone);
        // Let go over the list's other rows: no drop and no move for a list open for business.
        s_mousePos = {s.x0 + 100, 126 + 20};
        updatePersonalShop();
        s_leftDown = 0;
        updatePersonalShop();
        pumpRounds(server, 10);
        EXPECT_EQ(server.countOf(0x1090), 0);
        EXPECT_EQ(server.countOf(0x1094), 0);
        EXPECT_EQ(s_hoverOwner, kHoverNone);
        s_personalShop.visitor = 0;
        s_personalShop.open = 0;
        resetPanelState();
    }
}

}  // namespace
