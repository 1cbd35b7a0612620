/*
 * Runs one shared amount box whose kind number decides its layout, its input and what its
 * confirmation means. open() stores the request, places the controls that build() made and runs a
 * first update(). Each update() then gathers typed text, slider, buttons and Enter into m_iAmount,
 * and rebuildResult() turns that into the line draw() prints. confirm() checks the amount and
 * closes the box, but the amount, option and second value stay in the object for the caller to
 * read. buildCountPopup() has to run before the first open().
 */
#include "client/hud/count_popup.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/hud/chat_input.h"
#include "client/state/config_record.h"
#include "client/state/world_input.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/tooltip.h"
#include "platform/input.h"

CCountPopup s_countPopup;

namespace {

constexpr int kBackgroundFrame = 143;
constexpr int kQuickNormalFrame = 145, kQuickHoverFrame = 150;
constexpr int kOptionNormalFrame = 189, kOptionCheckedFrame = 190;
constexpr int kCoinFrame = 155, kIconFrame = 71;
// OK and Cancel wear the interface set's plain button.
constexpr int kButtonNormal = 3, kButtonHover = 4, kButtonPressed = 5;
constexpr int kSliderFrames[14] = {99, 100, 101, 0xFFFF, 102, 103, 104, 0xFFFF, 105, 106, 107, 108, 109, 110};
constexpr int kOkX = 16, kOkY = 68, kCancelX = 88, kCancelY = 68;
// The five quick buttons stand at x 47, 69, 91, 113 and 135 inside the popup.
constexpr int kQuickX = 47, kQuickStep = 22, kQuickY = 53;
constexpr int kOptionX[2] = {45, 93};
constexpr int kOptionY = 26;
constexpr int kTextOk = 19, kTextCancel = 42, kTextOption0 = 2077, kTextOption1 = 2078;
constexpr int kTextAmount = 137, kTextPrice = 154, kTextPriceBox = 264, kTextPriceTitle = 266, kTextPriceCount = 267;
constexpr int kTextFrontEnd = 2126;
// Kind 14's lent box, relative to the popup's centre point.
constexpr int kEntryX = -33, kEntryY = 32, kEntryWidth = 66, kEntryHeight = 13, kEntryChars = 6;
constexpr int kKeyTab = 0x0F, kKeyPadEnter = 0x9C;
constexpr int kTemplateIconAt = 146;
constexpr int kMoneyTemplateA = 0, kMoneyTemplateB = 1834;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr int kFullAlpha = 32;
// The buttons moved out of the way where a kind does not use them.
constexpr int kAway = -1000;

// Turns a missing message into an empty text, so the result can go straight to "%s" and to width
// measurements.
const char* msg(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

// A width of 0 or 1 is taken as a frame that is not there, and the fallback keeps the layout
// usable.
int frameWidth(int frame, int fallback) {
    const int w = s_interfaceSprite.getFrameWidth(frame);
    return w > 1 ? w : fallback;
}
int frameHeight(int frame, int fallback) {
    const int h = s_interfaceSprite.getFrameHeight(frame);
    return h > 1 ? h : fallback;
}

bool inRange(int kind, int first, int last) { return kind >= first && kind <= last; }
const char* templateName(const ItemInstance& item) {
    const ItemTemplate* tpl = getItemTemplate(item, 1);
    return tpl ? tpl->name() : "";
}

// Covers 6 to 12: the typed amounts of 6 to 11 and the typed price of 12. Kind 14 is left out, as
// its box belongs to the caller.
bool typedKind(int kind) { return inRange(kind, kCountFirstTypedKind, kCountShopPriceKind); }

}  // namespace

// Builds the digits backwards and then copies them out in reverse. A buffer that is too small
// keeps the leading characters, so 123456 in 4 bytes comes out as "123".
void formatDigitGroups(int64_t value, char* out, int size) {
    if (!out || size <= 0) return;
    char digits[32];
    const bool negative = value < 0;
    // Through the unsigned form so that the most negative value has a magnitude too.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int n = 0;
    do {
        // Every fourth place in the reversed text is a comma. 1234567 is stored as "765,432,1",
        // with commas at places 3 and 7. The longest value needs 19 digits, 6 commas and a sign,
        // 26 characters of the 32.
        if (n % 4 == 3) digits[n++] = ',';
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (negative) digits[n++] = '-';
    int w = 0;
    while (n > 0 && w < size - 1) out[w++] = digits[--n];
    out[w] = '\0';
}

// A maximum of 0 gives 0 for five, ten and all, but 1 for one and half; confirm() refuses either.
// Half rounds down, so 7 gives 3.
int CCountPopup::quickAmount(int id, int maximum) {
    switch (id) {
    case kCountQuickFirst: return 1;
    case kCountQuickFirst + 1: return std::min(maximum, 5);
    case kCountQuickFirst + 2: return std::min(maximum, 10);
    case kCountQuickFirst + 3: return maximum > 3 ? maximum / 2 : 1;
    case kCountQuickFirst + 4: return maximum;
    default: return -1;
    }
}

// Skips leading blanks and stops at the first character that is not a digit: "12a3" gives 12, and
// null or empty text gives 0.
int CCountPopup::typedAmount(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ') ++p;
    // A minus sign counts as the limit, not as a small number, so confirm() refuses it wherever
    // the maximum is below that limit.
    if (*p == '-') return kCountTypedLimit;
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value >= kCountTypedLimit) return kCountTypedLimit;  // stops before any overflow
    }
    return static_cast<int>(value);
}

// The two money templates carry their amount in the serial, other items in the count. The
// comparison is made in 64 bits, so a serial of 3000000000 is cut to 2147483647 and does not turn
// negative.
int CCountPopup::itemMaximum(const ItemInstance& item) {
    if (isSpecialItem(item, 0) || isTemplateFlag27Item(item)) return 1;
    const uint16_t tpl = item.templateIndex();
    const int64_t raw = tpl == kMoneyTemplateA || tpl == kMoneyTemplateB ? static_cast<int64_t>(item.serial())
                                                                          : static_cast<int64_t>(item.count());
    return static_cast<int>(std::min<int64_t>(raw, kCountMaxAmount));
}

// Looks up the button labels here, so the message texts must be loaded first. Quick button i has
// id 1000 + i, frame 145 + i at rest and 150 + i when hovered or pressed. open() moves the buttons
// to their real places later.
void CCountPopup::build() {
    m_slider.Init(&s_interfaceSprite, 1, kSliderFrames);
    m_buttons.Init(&s_interfaceSprite, 10, 0, 0, 0);
    m_buttons.AddButton(msg(kTextOk), kCountOk, kOkX, kOkY, kButtonNormal, kButtonHover, kButtonPressed, kNoFrame,
                        kNoFrame, nullptr);
    m_buttons.AddButton(msg(kTextCancel), kCountCancel, kCancelX, kCancelY, kButtonNormal, kButtonHover,
                        kButtonPressed, kNoFrame, kNoFrame, nullptr);
    for (int i = 0; i < kCountQuickCount; ++i)
        m_buttons.AddButton("", kCountQuickFirst + i, kQuickX + kQuickStep * i, kQuickY, kQuickNormalFrame + i,
                            kQuickHoverFrame + i, kQuickHoverFrame + i, kNoFrame, kNoFrame, nullptr);
    m_optionButtons.Init(&s_interfaceSprite, 2, 1, 0, 0);
    for (int i = 0; i < 2; ++i)
        m_optionButtons.AddButton(msg(i == 0 ? kTextOption0 : kTextOption1), i, kOptionX[i], kOptionY,
                                  kOptionNormalFrame, kOptionNormalFrame, kOptionNormalFrame, kOptionCheckedFrame,
                                  kNoFrame, nullptr);
}

// The text writer and the parent window are kept for later: open() needs both whenever it creates
// the popup's own edit box.
int buildCountPopup(cTEXT* text, plat::WindowId parent) {
    s_countPopup.m_pText = text;
    s_countPopup.m_hParent = parent;
    s_countPopup.build();
    return 1;
}

// Turns the centre point into the top left corner and keeps the popup inside the playfield. With a
// width of 200 on an 800-pixel screen, x 750 becomes 650 and is then held to 600. The outer max
// makes a popup larger than the space start at 0.
void CCountPopup::placeInside() {
    const int w = frameWidth(kBackgroundFrame, 200), h = frameHeight(kBackgroundFrame, 95);
    m_iX = std::max(0, std::min(m_iX - w / 2, s_screenWidth - w));
    m_iY = std::max(0, std::min(m_iY - h / 2, s_playfieldHeight - h));
}

int CCountPopup::open(int x, int y, int callerA, const ItemInstance* item, int kind, int callerValue, int callerB,
                      cEDITBOX_GROUP* editBox, int boxIndex) {
    // A null group means the popup's own box, which is always number 0 of its group.
    m_pBox = editBox ? editBox : &m_ownBox;
    m_iBoxIndex = editBox ? boxIndex : 0;
    m_iKind = kind;
    m_iCallerValue = callerValue;
    m_iCallerA = callerA;
    m_iCallerB = callerB;
    m_option = 0;
    m_iSecondValue = 0;
    m_bHasItem = item != nullptr;
    // Without an item the maximum is left alone, so the caller must set m_iMaximum before open();
    // the slider range and the first update() already use it.
    if (item) {
        m_item = *item;
        m_iMaximum = itemMaximum(*item);
    }
    m_iAmount = 1;
    m_bOpen = 1;
    m_iX = x;
    m_iY = y;
    // Kind 14 keeps x and y as its centre point, and its offsets below are therefore partly
    // negative.
    if (kind != kCountFrontEndKind) placeInside();

    // Button places are relative to the popup; a kind that does not use some moves them away.
    auto place = [&](int id, int rx, int ry) { m_buttons.SetButtonPos(id, m_iX + rx, m_iY + ry); };
    place(kCountOk, kOkX, kOkY);
    place(kCountCancel, kCancelX, kCancelY);
    // Unused quick buttons are parked at -1000 and not removed, because the same button group
    // serves every later open().
    const bool quickAway = kind == kCountFrontEndKind || kind == kCountShopPriceKind;
    for (int i = 0; i < kCountQuickCount; ++i)
        m_buttons.SetButtonPos(kCountQuickFirst + i, quickAway ? kAway : m_iX + kQuickX + kQuickStep * i,
                               quickAway ? kAway : m_iY + kQuickY);

    if (kind != kCountShopPriceKind && kind != kCountFrontEndKind) {
        m_slider.SetPosition(m_iX + 46, m_iY + 38, kind == kCountPriceKind ? 76 : 111);
        // The slider counts from 0 while amounts count from 1, so amount 1 is position 0. The same
        // shift by one appears wherever the two meet.
        m_slider.SetRange(m_iMaximum, 1);
        m_slider.SetScroll(m_iAmount - 1);
    }
    hideChatInput();

    auto makeOwnBox = [&](int bx, int by, int bw) {
        m_ownBox.Create(nullptr, m_hParent, m_pText, 1);
        // The starting text "1" matches m_iAmount, so the first readTypedAmount() finds nothing to
        // change.
        m_ownBox.Init(0, 0, 0, bx, by, bw, 13, 12, "1", kEditNumber);
        m_ownBox.Show(0);
        m_ownBox.SetFocus(0, 1);
        // Tells close() that there is a box of the popup's own to release; a lent box leaves this
        // at 0.
        m_bOwnBoxMade = 1;
    };
    if (inRange(kind, kCountFirstTypedKind, kCountLastTypedKind)) makeOwnBox(m_iX + 52, m_iY + 23, 100);

    if (kind == kCountFrontEndKind) {
        copyTextDbcs(m_szResult, msg(kTextFrontEnd), sizeof m_szResult);
        if (cEDITBOX* box = m_pBox->Box(m_iBoxIndex)) {
            m_pBox->MoveBoxTo(m_iBoxIndex, m_iX + kEntryX, m_iY + kEntryY);
            m_pBox->SetLimit(m_iBoxIndex, kEntryChars);
            box->m_bDigitsOnly = 1;
            // The player types straight into the lent box.
            box->Show();
            m_pBox->SetFocus(m_iBoxIndex, 1);
        }
        place(kCountOk, -36, 52);
        // Cancel ends at +36 just as OK starts at -36. With the fallback width of 30, OK covers
        // -36 to -6 and Cancel 6 to 36.
        place(kCountCancel, 36 - frameWidth(kButtonNormal, 30), 52);
        m_frame[0] = m_iX - s_screenWidth / 6;
        m_frame[1] = m_iY - 4;
        m_frame[2] = m_iX + s_screenWidth / 6;
        m_frame[3] = m_iY + 82;
    }
    if (kind == kCountShopPriceKind) {
        // Replaces the item's stack size: the number typed for this kind is a price, so the stack
        // must not limit it.
        m_iMaximum = kCountMaxAmount;
        const int priceWidth = (m_pText ? m_pText->GetWidth(msg(kTextPriceBox)) : 40) + frameWidth(kCoinFrame, 12) + 82;
        const char* name = m_bHasItem ? templateName(m_item) : "";
        const int nameWidth = m_pText ? m_pText->GetWidth(name) : 0;
        const bool twoLines = nameWidth > priceWidth;
        m_bNameTwoLines = twoLines ? 1 : 0;
        // A long name gets half its width plus 4, but never less than the price row. With a price
        // row of 134 and a name of 300 the frame is 154 wide and, with the extra line, 124 high.
        m_iNameWidth = twoLines ? std::max(priceWidth, nameWidth / 2 + 4) : priceWidth;
        const int height = 109 + (twoLines ? 15 : 0);
        m_frame[0] = m_iX;
        m_frame[1] = m_iY;
        m_frame[2] = m_iX + m_iNameWidth;
        m_frame[3] = m_iY + height;
        makeOwnBox(m_frame[2] - 70, m_frame[3] - 46, 60);
        for (int i = 0; i < 2; ++i) m_optionButtons.SetButtonPos(i, m_frame[0] + kOptionX[i] - 40, m_frame[1] + 4);
        m_optionButtons.CheckOnly(0, 0, 1);
        // place() adds m_iX again, so the frame's right edge is first made relative to the popup.
        place(kCountOk, m_frame[2] - m_iX - 2 * frameWidth(kButtonNormal, 30) - 12, height - 22);
        place(kCountCancel, m_frame[2] - m_iX - frameWidth(kButtonNormal, 30) - 6, height - 22);
    }
    // Fills the result line and claims the mouse at once, so the popup can be drawn before its
    // next update().
    update();
    return 1;
}

void CCountPopup::showAmountInBox() {
    if (!m_pBox || !m_pBox->Box(m_iBoxIndex)) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_iAmount);
    m_pBox->SetText(m_iBoxIndex, text);
}

// Writes back only when the number changed, which also tidies the text: an emptied box becomes
// amount 0 and shows "0".
void CCountPopup::readTypedAmount() {
    if (!m_pBox || !m_pBox->Box(m_iBoxIndex)) return;
    char text[kEditTextSize];
    m_pBox->GetText(m_iBoxIndex, text, sizeof text);
    const int typed = typedAmount(text);
    if (typed != m_iAmount) {
        m_iAmount = typed;
        m_slider.SetScroll(m_iAmount - 1);
        showAmountInBox();
    }
}

// close() leaves the amount and the kind in place, so both can still be checked after it. With a
// maximum of 20 a typed 25 returns 1 with the amount set to 0, while 20 returns the kind.
int CCountPopup::confirm() {
    close();
    if (m_iKind == kCountFrontEndKind) return kCountFrontEndKind;
    if (m_iAmount > m_iMaximum || m_iAmount < 1) {
        m_iAmount = 0;
        return 1;
    }
    return m_iKind;
}

void CCountPopup::rebuildResult() {
    char amount[32];
    switch (m_iKind) {
    case 2:
    case 4:
    case 5:
    case 13: copyTextDbcs(m_szResult, msg(kTextAmount), sizeof m_szResult); break;
    case kCountPriceKind: {
        int64_t price = 0;
        if (m_bHasItem) {
            // The value is asked for the whole chosen amount, so the percentage is applied once to
            // the total and rounded once: 333 at 50 percent gives 166.
            price = getItemValue(m_item, m_iAmount);
            // m_iCallerValue is the percentage for this kind. Special items keep their full value.
            if (!isSpecialItem(m_item, 0)) {
                // The shop's percentage only: no shop message or table gives a per-unit price
                // limit to hold the line below. In 128 bits, as the product may pass 64.
                const __int128 byPercent = static_cast<__int128>(price) * m_iCallerValue / 100;
                price = static_cast<int64_t>(std::clamp<__int128>(byPercent, INT64_MIN, INT64_MAX));
            }
        }
        formatDigitGroups(price, amount, sizeof amount);
        std::snprintf(m_szResult, sizeof m_szResult, "%s %s G", msg(kTextPrice), amount);
        break;
    }
    // Kinds outside the typed range keep the line they have; for kind 14 that is the text open()
    // copied in.
    default:
        if (typedKind(m_iKind)) {
            formatDigitGroups(m_iAmount, amount, sizeof amount);
            std::snprintf(m_szResult, sizeof m_szResult, "<c:LTYELLOW>%s %s<n>", amount,
                          msg(m_option == 1 ? kTextOption1 : kTextOption0));
        }
        break;
    }
}

int CCountPopup::update() {
    if (!m_bOpen) return 0;
    const int mx = s_mousePos.x, my = s_mousePos.y;
    // Kind 14 is not handled here, so its lent box has to be updated by its owner. The Tab key is
    // passed on for kind 12 alone.
    if (typedKind(m_iKind) && m_pBox) {
        m_pBox->Update(mx, my, s_leftClick, m_iKind == kCountShopPriceKind ? s_keyPressed[kKeyTab] : 0, 0);
        readTypedAmount();
        if (m_iKind == kCountShopPriceKind) {
            // For kind 12 the typed price ends up in both places: m_iAmount, which confirm()
            // checks, and m_iSecondValue, which the caller reads.
            char text[kEditTextSize];
            m_pBox->GetText(m_iBoxIndex, text, sizeof text);
            m_iSecondValue = typedAmount(text);
        }
    }
    // Claimed again on every open frame, so windows that test the hover owner leave the mouse to
    // the popup until close() gives it back.
    s_hoverOwner = kHoverCountPopup;
    if (m_iKind != kCountShopPriceKind && m_iKind != kCountFrontEndKind) {
        const int before = m_slider.m_iPosition;
        m_slider.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown);
        // Taken over only when the slider really moved. Otherwise a typed number beyond the
        // slider's range would be replaced before confirm() could refuse it.
        if (m_slider.m_iPosition != before) {
            m_iAmount = m_slider.m_iPosition + 1;
            // The box must follow the new amount, or the next readTypedAmount() would bring the
            // old number back. Where there is no box, showAmountInBox() does nothing.
            if (m_iKind > 5) showAmountInBox();
        }
    }
    const int id = m_buttons.Process(mx, my, nullptr, s_leftPressed, s_leftDown, 0);
    // Enter as this frame's keys number it. The front end's entry is the title's, which keeps
    // the input devices released for its login boxes: its keys are virtual-key codes, where
    // both Enter keys are 13 and 0x1C is another key.
    const bool enter = m_iKind == kCountFrontEndKind ? s_keyPressed[plat::kVkReturn] != 0
                                                     : s_keyPressed[plat::kKeyReturn] || s_keyPressed[kKeyPadEnter];
    if (enter || id == kCountOk) return confirm();
    if (id == kCountCancel) {
        close();
        m_iAmount = 0;
        return 1;
    }
    // Any other button id, or none, gives -1. A quick amount of 0 still counts as a choice.
    const int quick = quickAmount(id, m_iMaximum);
    if (quick >= 0) {
        m_iAmount = quick;
        if (m_iKind > 5) showAmountInBox();
    } else if (m_iKind == kCountShopPriceKind) {
        const int option = m_optionButtons.Process(mx, my, nullptr, s_leftPressed, s_leftDown, 0);
        if (option == 0 || option == 1) {
            m_option = static_cast<uint8_t>(option);
            m_optionButtons.CheckOnly(option, 0, 1);
        }
    }
    rebuildResult();
    // Brings the slider to an amount that came from a quick button or from typing.
    m_slider.SetScroll(m_iAmount - 1);
    return 0;
}

// Also works on a popup that is already closed, as resetCountPopup() relies on. A lent box is
// neither released nor hidden.
void CCountPopup::close() {
    m_bOpen = 0;
    if (m_bOwnBoxMade) {
        m_ownBox.Release();
        m_bOwnBoxMade = 0;
    }
    releaseHoverOwner(kHoverCountPopup);
}

void CCountPopup::draw() {
    if (!m_bOpen || !m_pText) return;
    cTEXT& t = *m_pText;
    const int x = m_iX, y = m_iY;
    auto drawIcon = [&](int ix, int iy) {
        if (!m_bHasItem) return;
        if (const ItemTemplate* tpl = getItemTemplate(m_item, 1)) s_itemIcons.Put(tpl->u16(kTemplateIconAt), ix, iy);
    };
    // These two kinds draw a frame sized by open(). The others share one background picture and
    // the slider.
    if (m_iKind == kCountShopPriceKind || m_iKind == kCountFrontEndKind) {
        const TextRect frame{m_frame[0], m_frame[1], m_frame[2], m_frame[3]};
        s_frameBox.DrawFrame(frame, 0, kFullAlpha, 1, 0);
        if (m_iKind == kCountFrontEndKind) {
            // For kind 14, x is the centre of the frame and not its left edge.
            t.PrintCenter(x, y + 7, kWhite, "%s", m_szResult);
            // Where open() put the lent box (the box keeps the rectangle it was made with).
            if (m_pBox && m_pBox->Box(m_iBoxIndex))
                fillRect(0, x + kEntryX - 2, y + kEntryY - 2, x + kEntryX + kEntryWidth + 2, y + kEntryY + kEntryHeight + 2);
            m_buttons.Draw();
            return;
        }
        drawNameLines(m_frame[0] + 40, m_frame[1] + 30);
        s_interfaceSprite.Put(m_frame[0] + 4, m_frame[1] + 26, kIconFrame);
        drawIcon(m_frame[0] + 5, m_frame[1] + 27);
        t.PrintRight(x + 198, m_frame[3] - 66, kWhite, "%s", m_szResult);
        t.Print(m_frame[0] + 8, m_frame[3] - 44, kWhite, "%s", msg(kTextPriceBox));
        s_interfaceSprite.Put(m_frame[2] - 84, m_frame[3] - 46, kCoinFrame);
        m_optionButtons.Draw();
        m_buttons.Draw();
        return;
    }
    s_interfaceSprite.Put(x, y, kBackgroundFrame);
    if (m_iKind == kCountPriceKind) {
        t.Print(x + 50, y + 24, kBlack, "%s", m_szResult);
        char line[128];
        formatMessage(line, sizeof line, kTextPriceCount, "d", m_iAmount);
        t.PrintRight(x + 155, y + 39, kWhite, "%s", line);
        t.Print(x + 6, y + 7, kWhite, "%s", msg(kTextPriceTitle));
    } else if (typedKind(m_iKind)) {
        t.Print(x + 6, y + 7, kWhite, "%s", m_szResult);
    } else {
        t.PrintCenter(x + 100, y + 24, kBlack, "%d", m_iAmount);
        t.Print(x + 6, y + 7, kWhite, "%s", m_szResult);
    }
    m_slider.Draw();
    m_buttons.Draw();
    drawIcon(x + 7, y + 26);
}

void CCountPopup::drawNameLines(int x, int y) {
    if (!m_bHasItem || !m_pText) return;
    const char* name = templateName(m_item);
    // The name goes on two lines exactly when the frame was sized for two: a split the frame
    // has no room for would put the second line over the price.
    if (!m_bNameTwoLines) {
        m_pText->Print(x, y, kWhite, "%s", name);
        return;
    }
    // Split at the blank nearest the middle; a colour tag in force there starts the second
    // line again.
    const int length = static_cast<int>(std::strlen(name));
    // For "Iron Sword of Dawn" the length is 18 and the middle 9. The blanks stand at 4, 10 and
    // 13, so 10 wins and the lines are "Iron Sword" and "of Dawn". On a tie the earlier blank
    // stays.
    int split = -1;
    for (int i = 0; i < length; ++i)
        if (name[i] == ' ' && !isTrailByteAt(name, i) && (split < 0 || std::abs(i - length / 2) < std::abs(split - length / 2)))
            split = i;
    if (split < 0) {
        m_pText->Print(x, y, kWhite, "%s", name);
        return;
    }
    char tag[32] = "";
    // Walks the first line only and remembers the latest colour tag: a later "<c" tag replaces it
    // and "<n" clears it.
    for (int i = 0; i < split; ++i) {
        if (name[i] != '<') continue;
        const char* end = std::strchr(name + i, '>');
        if (!end || end - (name + i) >= static_cast<long>(sizeof tag)) continue;
        if (name[i + 1] == 'n') tag[0] = '\0';
        else if (name[i + 1] == 'c') std::snprintf(tag, sizeof tag, "%.*s", static_cast<int>(end - (name + i) + 1), name + i);
    }
    m_pText->Print(x, y, kWhite, "%.*s", split, name);
    // The + 1 drops the blank at the split, so the second line does not start indented.
    m_pText->Print(x, y + 15, kWhite, "%s%s", tag, name + split + 1);
}

void installCountPopupHooks() {
    // The state is asked for on each call, so the hook can be installed before the popup is built.
    s_windowOpenHooks.countPopupOpen = [] { return s_countPopup.isOpen(); };
}

void resetCountPopup() {
    // Comes first, while the own box and its flag are still intact. Afterwards the text pointer is
    // null, so draw() does nothing until buildCountPopup() runs again.
    s_countPopup.close();
    s_countPopup.m_buttons.Release();
    s_countPopup.m_optionButtons.Release();
    s_countPopup.m_iAmount = 1;
    s_countPopup.m_iMaximum = 0;
    s_countPopup.m_iKind = 0;
    s_countPopup.m_bHasItem = 0;
    s_countPopup.m_bNameTwoLines = 0;
    s_countPopup.m_pBox = nullptr;
    s_countPopup.m_iBoxIndex = 0;
    s_countPopup.m_pText = nullptr;
    s_countPopup.m_hParent = 0;
}
