// The count popup with its real buttons, slider and edit box on a headless main window: the
// quick buttons against the maximum, typed amounts that saturate, the confirmation rules per
// kind, the item's maximum, the shop sale's price line, and the place the popup takes on the
// screen.
#include "client/hud/count_popup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/field/hover_state.h"
#include "client/state/config_record.h"
#include "client/state/world_input.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "testkit/item_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"

namespace {

// The sprite loader, the placement arithmetic and the clamping cases all share this size. Half of
// it, 100 by 47 in whole pixels, is the offset from the point given to open to the popup's top
// left corner.
constexpr int kPopupW = 200, kPopupH = 95;
// A confirmed popup answers with its kind, so these two numbers are also the expected results.
// Kind 8 opens with the popup's own edit box, which the typing tests need.
constexpr int kKindMove = 2, kKindTyped = 8;
// Indices of the templates SetUp writes: one without flags, and two with one flag each that hold
// the maximum to 1 whatever the item's count.
constexpr uint16_t kStackTemplate = 10, kSpecialTemplate = 11, kFlag27Template = 12;

// Drives the global s_countPopup as the game loop would: a test opens it, feeds input through the
// global mouse and key state, calls update and reads the public fields. The popup, item table,
// hover owner and window list are all globals that outlive a test, so SetUp and TearDown both
// reset them.
class CountPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::resetWindows();
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        // Indices 0 to 190 all get a one-pixel frame first, so that only the frames whose size
        // matters to the tests need to be given below.
        std::vector<testkit::SolidFrame> frames(191, testkit::SolidFrame{1, 1, 0});
        // Frame 143 gives the popup its width and height; the placement test's expected corners
        // follow from it.
        frames[143] = {kPopupW, kPopupH, 0x0010};
        for (int f : {3, 4, 5}) frames[f] = {30, 16, 0x7FFF};
        for (int f = 145; f < 155; ++f) frames[f] = {20, 12, 0x03E0};
        for (int f = 99; f <= 110; ++f) frames[f] = {8, 8, 0x7C00};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        plat::WindowDesc d;
        d.title = "count";
        d.clientWidth = 800;
        d.clientHeight = 600;
        d.proc = plat::defaultWindowProc;
        window = plat::createWindow(d);
        // An id of 0 means no window. The fatal assertion ends SetUp, and the test body is then
        // not run.
        ASSERT_NE(window, 0u);
        s_screenWidth = 800;
        s_screenHeight = 600;
        // The playfield ends above the bottom of the 600 pixel screen, so a test can tell which of
        // the two limits holds the popup up.
        s_playfieldHeight = 480;
        // The tables are emptied before the templates go in, because setTemplate only ever raises
        // the template count.
        resetItemTables();
        setTemplate(kStackTemplate, {});
        setTemplate(kSpecialTemplate, 0x4000000);
        setTemplate(kFlag27Template, 0x8000000);
        resetInputDevice();
        resetButtonCapture();
        s_hoverOwner = kHoverNone;
        // The popup is reset before it is built on this test's window, so nothing refers to a
        // window of an earlier test. The null text object is enough for tests that don't draw; the
        // drawing test builds the popup again with a real one.
        resetCountPopup();
        buildCountPopup(nullptr, window);
        installCountPopupHooks();
    }
    // The popup goes first, while its window and sprite still exist; the windows and then the
    // surface follow.
    void TearDown() override {
        resetCountPopup();
        // Default hooks replace the ones SetUp installed, so a later test's open-window check
        // doesn't ask this popup.
        s_windowOpenHooks = WindowOpenHooks{};
        resetItemTables();
        s_interfaceSprite.Release();
        resetInputDevice();
        resetButtonCapture();
        s_hoverOwner = kHoverNone;
        plat::resetWindows();
        surface.reset();
        testkit::resetUiState();
    }
    // Writes the table entry directly and keeps the count above the highest index used: index 12
    // gives a count of at least 13. The stack limit of 200 lies below the count of 250 used in the
    // maximum test.
    static void setTemplate(uint16_t index, uint32_t flags) {
        testkit::TemplateSpec form;
        form.id = index;
        form.name = "Lamp oil";
        form.maxStack = 200;
        form.flags = flags;
        itemTemplateTable()[index] = testkit::itemTemplate(form);
        if (g_itemTemplateCount <= index) g_itemTemplateCount = index + 1;
    }
    static ItemInstance stack(uint16_t tpl, uint8_t count) { return testkit::makeItem(testkit::itemOf(tpl, count)); }

    // One frame of the popup with the input as given; the edges last one frame. Enter is the
    // game's key code in play; the front end's entry runs in the title, whose keys are
    // virtual-key codes (its input devices released).
    static int frame(int x, int y, int pressed, int down, int enter = 0, int enterKey = plat::kKeyReturn) {
        s_mousePos = {x, y};
        s_leftPressed = pressed;
        s_leftDown = down;
        // The key table is indexed by the code passed in, so the same helper can press Enter under
        // either numbering.
        s_keyPressed[enterKey] = static_cast<uint8_t>(enter);
        const int r = s_countPopup.update();
        // Only the press and key edges are cleared. The position and the held state stay until the
        // next call sets them.
        s_leftPressed = 0;
        s_keyPressed[enterKey] = 0;
        return r;
    }
    // A press and a release on the middle of the button; the release's result.
    static int click(int id) {
        // Zeroed so that the point is still defined when the lookup fails, since the check below
        // doesn't stop the helper.
        ButtonRect r{};
        EXPECT_TRUE(s_countPopup.m_buttons.GetButtonRect(id, &r)) << id;
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        // The press alone must answer 0; a button acts on the release over it, so both frames are
        // needed.
        EXPECT_EQ(frame(x, y, 1, 1), 0);
        return frame(x, y, 0, 0);
    }
    // Selecting everything makes the first character replace the old text. The characters go
    // through the window's messages, so the box's own digit filter and length limit apply. An
    // empty text sends nothing and leaves the box as it was.
    static void type(const char* text) {
        cEDITBOX* box = s_countPopup.m_ownBox.Box(0);
        ASSERT_NE(box, nullptr);
        box->SelectAll();
        // The cast keeps a byte above 127 from being sign-extended into a different character
        // code.
        for (const char* p = text; *p; ++p) plat::sendMessage(box->m_hWnd, plat::kMsgChar, static_cast<uint8_t>(*p), 0);
    }
    static std::string boxText() {
        // Starts as an empty string, so there is terminated text to return even if nothing is
        // written to it.
        char text[kEditTextSize] = "";
        s_countPopup.m_ownBox.GetText(0, text, sizeof text);
        return text;
    }

    std::unique_ptr<testkit::UiSurface> surface;
    testkit::TempDir dir;
    plat::WindowId window = 0;
};

// Buttons 1000 to 1002 choose 1, 5 and 10, 1003 half and 1004 everything, each held to the
// maximum. The amount is set, not added: the popup opens on 1, and 1001 gives 5, not 6.
TEST_F(CountPopupTest, QuickButtonsChooseFromTheMaximumAndTheChoiceIsConfirmed) {
    struct Case {
        int stackCount, button, amount;
    };
    // Half rounds down, so 7 gives 3 and 3 gives 1. With 7 in the stack, the 10 of button 1002
    // becomes 7; with 20 it stays 10.
    const Case cases[] = {{7, 1000, 1}, {7, 1001, 5}, {7, 1002, 7}, {7, 1003, 3}, {7, 1004, 7},
                          {3, 1003, 1}, {4, 1003, 2}, {20, 1002, 10}, {1, 1001, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stackCount << " / " << c.button);
        const ItemInstance item = stack(kStackTemplate, static_cast<uint8_t>(c.stackCount));
        // The 5 and the 9 are the caller's own values, which the popup keeps untouched in
        // m_iCallerA and m_iCallerB for use after the answer.
        s_countPopup.open(400, 240, 5, &item, kKindMove, 0, 9, nullptr);
        EXPECT_EQ(s_countPopup.m_iMaximum, c.stackCount);
        EXPECT_EQ(click(c.button), 0);
        EXPECT_EQ(s_countPopup.m_iAmount, c.amount);
        // A quick button only changes the amount; the popup waits for a confirmation.
        EXPECT_TRUE(s_countPopup.isOpen());
        EXPECT_EQ(click(kCountOk), kKindMove);
        EXPECT_FALSE(s_countPopup.isOpen());
        EXPECT_EQ(s_countPopup.m_iAmount, c.amount);  // readable after the close
        EXPECT_EQ(s_countPopup.m_iCallerA, 5);
        EXPECT_EQ(s_countPopup.m_iCallerB, 9);
    }
}

// An update answers 0 while the popup stays open, 1 when it is cancelled or refused, and otherwise
// the kind. After a 1 the amount is 0, so a caller that reads only the amount moves nothing.
TEST_F(CountPopupTest, ConfirmationAnswersByKindAndAmount) {
    const ItemInstance item = stack(kStackTemplate, 7);
    // Cancel: 1 with amount 0.
    s_countPopup.open(400, 240, 0, &item, kKindMove, 0, 0, nullptr);
    EXPECT_EQ(click(kCountCancel), 1);
    EXPECT_EQ(s_countPopup.m_iAmount, 0);
    // Enter on a valid amount: the kind.
    s_countPopup.open(400, 240, 0, &item, kKindMove, 0, 0, nullptr);
    EXPECT_EQ(frame(0, 0, 0, 0, 1), kKindMove);
    // The popup opens on an amount of 1, so Enter straight away confirms a single item.
    EXPECT_EQ(s_countPopup.m_iAmount, 1);
    // An amount above the maximum: 1 with amount 0; kind 14 answers 14 without the check.
    s_countPopup.open(400, 240, 0, &item, kKindMove, 0, 0, nullptr);
    // Written into the field because the quick buttons stop at the maximum, which is 7 here.
    s_countPopup.m_iAmount = 8;
    EXPECT_EQ(frame(0, 0, 0, 0, 1), 1);
    EXPECT_EQ(s_countPopup.m_iAmount, 0);
    cEDITBOX_GROUP callerBox;
    callerBox.Create(nullptr, window, nullptr, 1);
    callerBox.Init(0, 0, 0, 10, 10, 66, 13, 6, "", kEditNumber);
    s_countPopup.open(400, 240, 0, nullptr, kCountFrontEndKind, 0, 0, &callerBox);
    // Zero would be no valid amount for an ordinary kind, which shows that this kind skips the
    // check.
    s_countPopup.m_iAmount = 0;
    EXPECT_EQ(frame(0, 0, 0, 0, 1, plat::kKeyReturn), 0) << "0x1C is another key in the title";
    // The wrong key left the popup open, so the same opening can still be confirmed here.
    EXPECT_EQ(frame(0, 0, 0, 0, 1, plat::kVkReturn), kCountFrontEndKind);
    EXPECT_NE(callerBox.Box(0), nullptr) << "the caller's box stays the caller's";
}

// The shop sale's line: the item's value for the chosen amount at the shop's percentage, in
// grouped digits; a special item shows its whole value.
TEST_F(CountPopupTest, AShopSaleShowsTheShopsShareOfTheValueForTheAmount) {
    // One item at 40 percent of 2500 is 1000, and seven are 7000.
    itemTemplateTable()[kStackTemplate].setU32(kTplBaseValue, 2500);
    itemTemplateTable()[kSpecialTemplate].setU32(kTplBaseValue, 2500);
    const ItemInstance item = stack(kStackTemplate, 7);
    s_countPopup.open(400, 240, 0, &item, kCountPriceKind, 40, 0, nullptr);
    // The line is filled by open itself, before any update. The leading space in the pattern keeps
    // a longer number such as 11,000 from matching.
    EXPECT_NE(std::string(s_countPopup.m_szResult).find(" 1,000 G"), std::string::npos) << s_countPopup.m_szResult;
    EXPECT_EQ(click(1004), 0);
    EXPECT_NE(std::string(s_countPopup.m_szResult).find(" 7,000 G"), std::string::npos) << s_countPopup.m_szResult;
    EXPECT_EQ(click(kCountOk), kCountPriceKind);
    EXPECT_EQ(s_countPopup.m_iAmount, 7);
    const ItemInstance special = stack(kSpecialTemplate, 1);
    s_countPopup.open(400, 240, 0, &special, kCountPriceKind, 40, 0, nullptr);
    // The percentage is 40 here too, so a price of 1,000 would mean the special item had been
    // treated like an ordinary one.
    EXPECT_NE(std::string(s_countPopup.m_szResult).find(" 2,500 G"), std::string::npos) << s_countPopup.m_szResult;
}

// A front end lends one box of its own group: the popup places, limits and focuses that box
// and reads nothing from, and writes nothing to, the group's other boxes.
TEST_F(CountPopupTest, TheFrontEndLendsTheBoxItNames) {
    cEDITBOX_GROUP login;
    login.Create(nullptr, window, nullptr, 3);
    login.Init(0, 0, 0, 100, 100, 180, 13, 18, "account", 0);
    login.Init(0, 0, 1, 100, 130, 180, 12, 18, "secret", kEditPassword);
    // The lent box starts far off the screen, with a limit of twelve and no digits-only flag. The
    // place, the limit of six and the digit filter seen below must therefore come from the popup.
    login.Init(-2000, -2000, 2, 0, 0, 66, 13, 12, "", kEditPassword);
    const plat::Rect accountBefore = plat::clientRectOnScreen(login.Box(0)->m_hWnd);
    s_countPopup.open(400, 300, 0, nullptr, kCountFrontEndKind, 0, 0, &login, 2);
    cEDITBOX& lent = *login.Box(2);
    const plat::Rect placed = plat::clientRectOnScreen(lent.m_hWnd);
    // Both rectangles are in screen coordinates, so the main window's origin is taken off to get
    // the position inside it.
    const plat::Rect main = plat::clientRectOnScreen(window);
    // The box is 66 wide and centred on the given x: 400 less 33 is 367.
    EXPECT_EQ(placed.left - main.left, 400 - 33);
    EXPECT_EQ(placed.top - main.top, 300 + 32);
    EXPECT_TRUE(lent.HasFocus());
    // The letter falls to the digit filter and the 7 to the limit, which leaves 123456.
    for (const char* p = "12a34567"; *p; ++p) plat::sendMessage(lent.m_hWnd, plat::kMsgChar, static_cast<uint8_t>(*p), 0);
    char typed[kEditTextSize] = "";
    login.GetText(2, typed, sizeof typed);
    EXPECT_STREQ(typed, "123456") << "digits only, six at most";
    EXPECT_EQ(frame(0, 0, 0, 0, 1, plat::kVkReturn), kCountFrontEndKind);
    char account[kEditTextSize] = "";
    login.GetText(0, account, sizeof account);
    EXPECT_STREQ(account, "account");
    EXPECT_EQ(plat::clientRectOnScreen(login.Box(0)->m_hWnd).left, accountBefore.left);
    login.GetText(2, typed, sizeof typed);
    EXPECT_STREQ(typed, "123456") << "the answer stays for the caller to read";
}

// The typed text is read into the amount by an update, not as it is typed, so each typing below is
// followed by a frame. The maximum isn't applied while typing, only on confirmation.
TEST_F(CountPopupTest, TypedNumbersSaturateAndAreShownBack) {
    const ItemInstance item = stack(kStackTemplate, 7);
    s_countPopup.open(400, 240, 0, &item, kKindTyped, 0, 0, nullptr);
    EXPECT_EQ(boxText(), "1");
    // Eleven digits don't fit a 32-bit int, so the sum has to stop at the limit instead of
    // wrapping.
    type("99999999999");
    EXPECT_EQ(frame(0, 0, 0, 0), 0);
    EXPECT_EQ(s_countPopup.m_iAmount, kCountTypedLimit);
    EXPECT_EQ(boxText(), "2000000000");
    EXPECT_NE(std::string(s_countPopup.m_szResult).find("2,000,000,000"), std::string::npos);
    // Confirmed against a stack of 7: refused.
    EXPECT_EQ(frame(0, 0, 0, 0, 1), 1);
    EXPECT_EQ(s_countPopup.m_iAmount, 0);
    EXPECT_EQ(s_countPopup.m_ownBox.Box(0), nullptr) << "the own box goes with the close";

    // The close destroyed the own box, so it takes a new opening before anything can be typed
    // again.
    s_countPopup.open(400, 240, 0, &item, kKindTyped, 0, 0, nullptr);
    type("6");
    frame(0, 0, 0, 0);
    EXPECT_EQ(s_countPopup.m_iAmount, 6);
    // The slider counts from 0 and the amount from 1, so an amount of 6 is position 5.
    EXPECT_EQ(s_countPopup.m_slider.m_iPosition, 5) << "the slider follows the box";
    EXPECT_EQ(click(1004), 0);
    EXPECT_EQ(boxText(), "7") << "a quick button writes the box";
    EXPECT_EQ(frame(0, 0, 0, 0, 1), kKindTyped);
    EXPECT_EQ(s_countPopup.m_iAmount, 7);
}

TEST_F(CountPopupTest, TypedAmountRulesWithoutOverflow) {
    // Digits are read up to the first other character, so 12ab gives 12 and leading zeros don't
    // count. 2147483648 is one more than an int can hold. A text starting with a minus sign gives
    // the limit, which a confirmation against a smaller maximum then refuses.
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"0", 0}, {"12", 12}, {"007", 7}, {"1999999999", 1999999999}, {"2000000000", kCountTypedLimit},
        {"2147483648", kCountTypedLimit}, {"99999999999999999999999999", kCountTypedLimit}, {"-5", kCountTypedLimit},
        {"12ab", 12}};
    for (const auto& [text, amount] : cases) EXPECT_EQ(CCountPopup::typedAmount(text), amount) << text;
}

TEST_F(CountPopupTest, TheMaximumComesFromMoneyStackOrSpecialFlags) {
    struct Case {
        testkit::ItemSpec form;
        int maximum;
    };
    // Three thousand million is more than a signed 32-bit int holds, so the amount must be capped
    // before it becomes the int maximum.
    testkit::ItemSpec bigGold = testkit::goldOf(3000000000u);
    testkit::ItemSpec otherMoney = testkit::goldOf(1234);
    // Template 1834 counts as money too, so its maximum is the sum it carries.
    otherMoney.templateIndex = 1834;
    // The plain stack gives its own count of 250, although its template allows 200. The flagged
    // items give 1 in spite of a count of 40.
    const Case cases[] = {{bigGold, kCountMaxAmount},
                          {otherMoney, 1234},
                          {testkit::itemOf(kStackTemplate, 250), 250},
                          {testkit::itemOf(kSpecialTemplate, 40), 1},
                          {testkit::itemOf(kFlag27Template, 40), 1}};
    for (const Case& c : cases) EXPECT_EQ(CCountPopup::itemMaximum(testkit::makeItem(c.form)), c.maximum);
    // Without an item the maximum stays as the last opening left it.
    const ItemInstance item = stack(kStackTemplate, 9);
    s_countPopup.open(400, 240, 0, &item, kKindMove, 0, 0, nullptr);
    s_countPopup.close();
    s_countPopup.open(400, 240, 0, nullptr, kKindMove, 0, 0, nullptr);
    EXPECT_EQ(s_countPopup.m_iMaximum, 9);
}

TEST_F(CountPopupTest, ThePopupIsCentredAndKeptOnTheScreenAboveTheHud) {
    struct Case {
        int x, y, left, top;
    };
    // 400 less 100 is 300, and 240 less 47 is 193. From 790 the left edge would be 690 and is
    // pulled back to 600; from 5, 5 both edges would be negative and become 0. From 470 the top
    // would be 423 and is held at 385, so the popup ends at the playfield's edge.
    const Case cases[] = {{400, 240, 300, 193}, {790, 240, 800 - kPopupW, 193}, {5, 5, 0, 0},
                          {400, 470, 300, 480 - kPopupH}};
    const ItemInstance item = stack(kStackTemplate, 3);
    for (const Case& c : cases) {
        s_countPopup.open(c.x, c.y, 0, &item, kKindMove, 0, 0, nullptr);
        EXPECT_EQ(s_countPopup.m_iX, c.left) << c.x;
        EXPECT_EQ(s_countPopup.m_iY, c.top) << c.y;
        ButtonRect ok{};
        s_countPopup.m_buttons.GetButtonRect(kCountOk, &ok);
        // Checked for each opening, since button rectangles left from the previous place would
        // take clicks beside the drawn popup.
        EXPECT_EQ(ok.left, c.left + 16) << "the buttons move with the popup";
        s_countPopup.close();
    }
}

TEST_F(CountPopupTest, AnOpenPopupHoldsTheMouseAndCountsAsAnOpenWindow) {
    const ItemInstance item = stack(kStackTemplate, 3);
    // A baseline: the popup is built and its hooks are installed, yet nothing counts as open
    // before open is called.
    EXPECT_EQ(isAnyWindowOpen(), 0);
    s_countPopup.open(400, 240, 0, &item, kKindMove, 0, 0, nullptr);
    EXPECT_EQ(s_hoverOwner, kHoverCountPopup);
    EXPECT_EQ(isAnyWindowOpen(), 1);
    EXPECT_EQ(click(kCountCancel), 1);
    // Cancel must give the hover back; a popup that kept it would hold the mouse after it had
    // gone.
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    EXPECT_EQ(isAnyWindowOpen(), 0);
}

// The personal shop's price popup sizes its frame for a name on one line or two, and draws
// the name the same way: a name that fits the frame stays on one line, above the price.
TEST_F(CountPopupTest, AShopPriceNameThatFitsTheFrameStaysOnOneLine) {
    testkit::useCellFontSlots();
    cTEXT text;
    text.SetFont(0, 1);
    // SetUp built the popup without a text object, so it is built again with one that can measure
    // and draw the name.
    resetCountPopup();
    buildCountPopup(&text, window);
    // A template of its own, because setTemplate gives a fixed name that is too short for this
    // case.
    constexpr uint16_t kNamed = 13;
    testkit::TemplateSpec form;
    form.id = kNamed;
    form.name = "Lamp oil jars";
    form.maxStack = 200;
    itemTemplateTable()[kNamed] = testkit::itemTemplate(form);
    g_itemTemplateCount = kNamed + 1;
    const int nameWidth = text.GetWidth("Lamp oil jars");
    const ItemInstance item = stack(kNamed, 1);
    s_countPopup.open(400, 240, 0, &item, kCountShopPriceKind, 0, 0, nullptr);
    // The frame is stored as left, top, right, bottom.
    const int frameWidth = s_countPopup.m_frame[2] - s_countPopup.m_frame[0];
    // A name a little narrower than the frame, with the frame at its least width.
    ASSERT_LE(nameWidth, frameWidth);
    // The name must be within 44 pixels of the frame's width. A shorter one would fit under a
    // stricter rule too, and the test would no longer tell the rules apart.
    ASSERT_GT(nameWidth, frameWidth - 44);
    EXPECT_EQ(s_countPopup.m_frame[3] - s_countPopup.m_frame[1], 109) << "the frame holds one name line";

    // Cleared so that the white pixels counted below can only come from this draw.
    surface->clear();
    s_countPopup.draw();
    const uint16_t white = testkit::uiPixel(0xFFFFFF);
    const int nameX = s_countPopup.m_frame[0] + 40, nameY = s_countPopup.m_frame[1] + 30;
    EXPECT_GT(surface->count(nameX, nameY, nameX + nameWidth, nameY + 13, white), 0) << "the name's line";
    // A second line would start 15 pixels below the first, so that band must hold no white at all.
    EXPECT_EQ(surface->count(nameX, nameY + 15, nameX + nameWidth, nameY + 28, white), 0)
        << "no second name line over the price";
}

TEST(CountPopupText, DigitGroups) {
    // 999 and 1000 lie on either side of the first comma. The smallest 64-bit value has no
    // positive counterpart in its type, so simply negating it would overflow.
    const std::pair<int64_t, const char*> cases[] = {{0, "0"},           {999, "999"},       {1000, "1,000"},
                                                     {1234567, "1,234,567"}, {-1234, "-1,234"},
                                                     {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const auto& [value, text] : cases) {
        char out[40];
        formatDigitGroups(value, out, sizeof out);
        EXPECT_STREQ(out, text);
    }
    // Six bytes hold five characters and the terminator, so 1,234,567 ends after the 4.
    char small[6];
    formatDigitGroups(1234567, small, sizeof small);
    EXPECT_STREQ(small, "1,234") << "cut to the buffer, terminated";
}

}  // namespace
