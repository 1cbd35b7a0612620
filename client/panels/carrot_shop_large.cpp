// Panel 30's large layout: a centred window with four top buttons, a search box with its
// drop-down, a row of tabs (all offers, featured, one per list), a grid of offer cards three to
// a row and four rows high, and a cart of up to ten items.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/data/item_names.h"
#include "client/data/sprite_registry.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/chat_input.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/hud/system_log.h"
#include "client/panels/carrot_shop.h"
#include "client/panels/inventory_items.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/item_icon.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/random.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/text_encoding.h"

namespace {

enum : int {
    kWindow = 244, kHeaderBand = 245, kSeparator = 246, kSearchLabel = 247, kSearchBoxFrame = 248,
    kDropDown = 249, kDropDownHighlight = 250, kTopButton = 251, kTopButtonHovered = 252, kTopButtonActive = 253,
    kTab = 259, kTabHovered = 260, kTabCurrent = 261, kSmallButton = 263, kSmallButtonHovered = 264,
    kCartButton = 267, kCartButtonHovered = 268, kCard = 271, kCardBand = 272, kCartItemHovered = 273,
    kFeaturedMark = 274, kCloseIdle = 277,
};
constexpr int kCloseHovered = 27, kClosePressed = 28, kCellFrame = 71, kCloseHitFrame = 165, kArrowFrame = 87;
constexpr int kPointsIcon = 6;
constexpr int kGap = 5;
constexpr int kResultRows = 5, kResultPitch = 17;
constexpr int kNameWidth = 130;
constexpr uint32_t kBlack = 0, kWhite = 0xFFFFFF, kYellow = 0x00FFFF;
constexpr uint32_t kCaptionColour = 0x81D7FF, kCartColour = 0xD17EFF, kBalanceColour = 0xFFB4B4,
                   kTotalColour = 0xE3B2FF;
constexpr int kGridScrollFrames[14] = {87, 89, 88, 0xFFFF, 90, 92, 91, 0xFFFF, 93, 94, 95, 96, 97, 98};
constexpr int kKeyUp = 0xC8, kKeyDown = 0xD0, kKeyEnter = 0x1C, kKeyPadEnter = 0x9C;
enum : int {
    kTextStorage2Question = 552,
    kTextNotYet = 2223,
    kTextCartFull = 2224,
    kTextTopFirst = 2208,
    kTextBuy = 2216,
    kTextSecond = 2217,
    kTextCart = 2218,
    kTextEmptyCart = 2219,
    kTextBalance = 2220,
    kTextTotal = 2221,
    kTextSuggestion = 2222,
    kTextAllOffers = 2225,
    kTextFeatured = 2226,
    kTextTopThird = 2240,
};
enum : int { kRectBuy = 0, kRectSecond, kRectCart, kRectCell, kRectCard };

CarrotShop& shop() { return s_carrotShop; }
int w2(int f) { return s_interface2Sprite.getFrameWidth(f); }
int h2(int f) { return s_interface2Sprite.getFrameHeight(f); }
int w1(int f) { return s_interfaceSprite.getFrameWidth(f); }
int h1(int f) { return s_interfaceSprite.getFrameHeight(f); }
bool in(const int* r) { return mouseIn(r[0], r[1], r[2], r[3]); }
void setRect(int* r, int x0, int y0, int x1, int y1) {
    r[0] = x0;
    r[1] = y0;
    r[2] = x1;
    r[3] = y1;
}
int wx() { return s_panelRect[0]; }
int wy() { return s_panelRect[1]; }

// The shown results are the drop-down and its scroll bar beside it: a press there is the
// search's, not the search box's "elsewhere" nor a press on the cards, tabs or cart under it.
bool onShownResults() {
    const CarrotShop& s = shop();
    if (!s.dropDownShown) return false;
    const cSCROLLBAR& bar = s.resultsScroll;
    const bool onBar = s.resultsScroll.m_iTotal > 0 &&
                       mouseIn(bar.m_iX, bar.m_iY, bar.m_iX + bar.m_iArrowWidth, bar.m_iY + bar.m_iLength);
    return onBar || in(s.dropDownRect);
}

bool featured(int list, int offer) { return (carrotOffer(list, offer).flags & kCarrotOfferFeatured) != 0; }

int tabCount() { return 2 + carrotListCount(); }
int tabRowCount() {
    const int lists = carrotListCount();
    return lists <= 5 ? 1 : lists <= 14 ? 2 : 3;
}
int tabRowOf(int tab) {
    if (tab < 2) return 0;
    const int list = tab - 2;
    return list < 5 ? 0 : list < 14 ? 1 : 2;
}

// Where the pieces stand, from the window's corner down.
int buttonsTop() { return wy() + h2(kWindow) + 5; }
int firstSeparatorTop() { return buttonsTop() + h2(kTopButton) + 2; }
int tabsTop() { return firstSeparatorTop() + h2(kSeparator) + 4; }
int gridTop() { return wy() + 106 - h2(kTab) + (tabRowCount() - 1) * (h2(kTab) + 4); }
int cardPitchY() { return h2(kCard) + kGap; }
int gridBottomSeparator() { return gridTop() + kCarrotRowsShown * cardPitchY(); }
int cartTop() { return gridBottomSeparator() + h2(kSeparator) + 6; }
int cartCellsTop() { return cartTop() + 20 + 15; }

int rowsOf(int offers) { return (offers + kCarrotCardsPerRow - 1) / kCarrotCardsPerRow; }

void nameCut(const char* name, int width, char* out, size_t size) {
    cTEXT& t = panelMainText();
    if (t.GetWidth(name) <= width) {
        std::snprintf(out, size, "%s", name);
        return;
    }
    // Cut on a character boundary until the name and "..." fit.
    const size_t len = std::strlen(name);
    size_t end = 0;
    for (size_t i = 0; i < len;) {
        const size_t next = i + (plat::isLeadByte(static_cast<uint8_t>(name[i])) && i + 1 < len ? 2 : 1);
        char trial[256];
        std::snprintf(trial, sizeof trial, "%.*s...", static_cast<int>(next), name);
        if (t.GetWidth(trial) > width) break;
        end = next;
        i = next;
    }
    std::snprintf(out, size, "%.*s...", static_cast<int>(end), name);
}

// The grid's offers in card order, after the search's view mode.
int gridOffers(CarrotOfferRef* out, int capacity) {
    const CarrotShop& s = shop();
    if (!s.resultsInGrid) return carrotTabOffers(s.currentTab, out, capacity);
    switch (s.viewMode) {
    case 1:
        if (s.resultCount > 0) out[0] = s.results[0].ref;
        return s.resultCount > 0 ? 1 : 0;
    case 2: {
        const int n = std::min(s.resultCount, capacity);
        for (int i = 0; i < n; ++i) out[i] = s.results[i].ref;
        return n;
    }
    case 3:
        if (s.chosenResult >= 0 && s.chosenResult < s.resultCount) {
            out[0] = s.results[s.chosenResult].ref;
            return 1;
        }
        return 0;
    default: return 0;
    }
}

constexpr int kAllOffers = kCarrotShopLists * kCarrotEntriesMax;

// The grid's scroll range, read from the cards the grid shows (the tab's offers, or the
// results the search put there): twelve cards or fewer do not scroll. `fromTop` starts the
// grid at its first row, as a new tab, a search's cards or their end do; a range that no
// longer fits the cards is set again from the top whatever road changed them.
void fitGridRange(bool fromTop) {
    CarrotShop& s = shop();
    static CarrotOfferRef offers[kAllOffers];
    const int n = gridOffers(offers, kAllOffers);
    const int range = n <= kCarrotCardsShown ? 0 : rowsOf(n);
    if (!fromTop && range == s.gridScroll.m_iTotal) return;
    s.gridScroll.SetRange(range, kCarrotRowsShown);
    s.gridScroll.SetScroll(0);
}

void layoutCards() {
    CarrotShop& s = shop();
    fitGridRange(false);
    static CarrotOfferRef offers[kAllOffers];
    const int n = gridOffers(offers, kAllOffers);
    const int first = std::max(0, s.gridScroll.m_iPosition) * kCarrotCardsPerRow;
    s.cardsShown = 0;
    for (int i = 0; i < kCarrotCardsShown && first + i < n; ++i) {
        const int cx = wx() + 26 + (i % kCarrotCardsPerRow) * (w2(kCard) + kGap);
        const int cy = gridTop() + (i / kCarrotCardsPerRow) * cardPitchY();
        auto& r = s.cardRects[i];
        const int bw = w2(kSmallButton), bh = h2(kSmallButton);
        setRect(r[kRectBuy], cx + 12, cy + 48, cx + 12 + bw, cy + 48 + bh);
        setRect(r[kRectSecond], cx + 54, cy + 48, cx + 54 + bw, cy + 48 + bh);
        setRect(r[kRectCart], cx + 96, cy + 48, cx + 96 + w2(kCartButton), cy + 48 + h2(kCartButton));
        setRect(r[kRectCell], cx + 5, cy + 5, cx + 5 + w1(kCellFrame), cy + 5 + h1(kCellFrame));
        setRect(r[kRectCard], cx, cy, cx + w2(kCard), cy + h2(kCard));
        s.cardOffers[i] = offers[first + i];
        ++s.cardsShown;
    }
}

void drawSmallButton(const int* r, int normal, int hovered, int caption) {
    s_interface2Sprite.Put(r[0], r[1], in(r) ? hovered : normal);
    panelMainText().PrintCenter((r[0] + r[2]) / 2, r[1] + 1, kCaptionColour, "%s", panelText(caption));
}

void drawCard(int i) {
    const CarrotShop& s = shop();
    const auto& r = s.cardRects[i];
    const int cx = r[kRectCard][0], cy = r[kRectCard][1];
    if (i == s.hoveredCard)
        fillRect(listHighlightColour(), cx + 1, cy + 1, cx + w2(kCard) - 2, cy + h2(kCard) - 2);
    s_interface2Sprite.Put(cx, cy, kCard);
    const CarrotOfferRef& ref = s.cardOffers[i];
    const CarrotOffer offer = carrotOffer(ref.list, ref.offer);
    ItemInstance item;
    s_interfaceSprite.Put(cx + 5, cy + 5, kCellFrame);
    if (makeCarrotOfferItem(offer, item)) {
        drawItemIcon(&item, cx + 5, cy + 5, kItemCountAboveOne, 0, kNoNewItemCounter, 0);
        char name[128];
        nameCut(carrotItemName(item), kNameWidth, name, sizeof name);
        cTEXT& t = panelMainText();
        const int w71 = w1(kCellFrame);
        t.Print(cx + w71 + 6, cy + 6, kWhite, "%s", name);
        s_interfaceJapanSprite.Put(cx + w71 + 6, cy + 27, kPointsIcon);
        t.Print(cx + w71 + 24, cy + 27, kWhite, "%d", offer.price);
    }
    if (offer.flags & kCarrotOfferFeatured) s_interface2Sprite.Put(cx - 10, cy, kFeaturedMark);
    s_interface2Sprite.Put(cx + 1, cy + 40, kCardBand);
    drawSmallButton(r[kRectBuy], kSmallButton, kSmallButtonHovered, kTextBuy);
    drawSmallButton(r[kRectSecond], kSmallButton, kSmallButtonHovered, kTextSecond);
    drawSmallButton(r[kRectCart], kCartButton, kCartButtonHovered, kTextCart);
}

void layoutCart() {
    CarrotShop& s = shop();
    const int w71 = w1(kCellFrame), h71 = h1(kCellFrame);
    for (int i = 0; i < kCarrotCartSize; ++i) {
        const int x = wx() + 20 + i * (w71 + 1);
        setRect(s.cartItemRects[i], x, cartCellsTop(), x + w71, cartCellsTop() + h71);
    }
    const int bx = wx() + 20 + 10 * w71 + 10, by = cartCellsTop() + 20;
    const int offsets[3] = {12, 54, 96};
    for (int b = 0; b < 3; ++b) {
        const int frame = b == 2 ? kCartButton : kSmallButton;
        setRect(s.cartButtonRects[b], bx + offsets[b], by, bx + offsets[b] + w2(frame), by + h2(frame));
    }
}

void drawCart() {
    const CarrotShop& s = shop();
    cTEXT& t = panelMainText();
    const int x = wx() + 26, y = cartTop();
    const int w71 = w1(kCellFrame);
    t.Print(x, y, kCartColour, "%s", panelText(kTextCart));
    const int bx = x + 10 * w71 + 20;
    t.Print(bx, y, kBalanceColour, "%s", panelText(kTextBalance));
    s_interfaceJapanSprite.Put(bx + 110, y, kPointsIcon);
    t.Print(bx + 128, y, kWhite, "%d", s.balance);
    t.Print(bx, y + 20, kTotalColour, "%s", panelText(kTextTotal));
    s_interfaceJapanSprite.Put(bx + 110, y + 20, kPointsIcon);
    t.Print(bx + 128, y + 20, kWhite, "%d", s.cartTotal);
    for (int i = 0; i < kCarrotCartSize; ++i) {
        const int* r = s.cartItemRects[i];
        s_interfaceSprite.Put(r[0], r[1], kCellFrame);
        if (i < s.cartCount) {
            ItemInstance item = s.cartItems[i];
            drawItemIcon(&item, r[0], r[1], kItemCountAboveOne, 0, kNoNewItemCounter, 0);
            if (in(r) && !s_messageBox.m_bActive) s_interface2Sprite.Put(r[0], r[1], kCartItemHovered);
        }
    }
    drawSmallButton(s.cartButtonRects[0], kSmallButton, kSmallButtonHovered, kTextBuy);
    drawSmallButton(s.cartButtonRects[1], kSmallButton, kSmallButtonHovered, kTextSecond);
    drawSmallButton(s.cartButtonRects[2], kCartButton, kCartButtonHovered, kTextEmptyCart);
}

void drawDropDown() {
    CarrotShop& s = shop();
    const int* r = s.dropDownRect;
    fillRect(packRGB(255, 255, 255), r[0], r[1], r[2], r[3]);
    s_interface2Sprite.Put(r[0], r[1], kDropDown);
    const int rowWidth = w2(kDropDown) - 8;
    for (int i = 0; i < kResultRows && s.firstShownResult + i < s.resultCount; ++i) {
        const int index = s.firstShownResult + i;
        const int y = r[1] + 2 + i * kResultPitch;
        if (index == s.highlightedResult) s_interface2Sprite.Put(r[0] + 1, y, kDropDownHighlight);
        char name[128];
        nameCut(carrotItemName(s.results[index].item), rowWidth, name, sizeof name);
        panelMainText().Print(r[0] + 4, y + 2, kBlack, "%s", name);
    }
    if (s.resultsScroll.m_iTotal > 0) s.resultsScroll.Draw();
}

void layoutTopAndTabs() {
    CarrotShop& s = shop();
    int x = wx() + 20;
    for (int b = 0; b < kCarrotTopButtons; ++b) {
        setRect(s.topButtonRects[b], x, buttonsTop(), x + w2(kTopButton), buttonsTop() + h2(kTopButton));
        x += w2(kTopButton) + kGap;
    }
    x += 10 - kGap + w2(kSearchLabel) + 5;
    setRect(s.searchRect, x, buttonsTop(), x + w2(kSearchBoxFrame), buttonsTop() + h2(kSearchBoxFrame));
    int row = -1, tx = 0;
    for (int tab = 0; tab < kCarrotTabs; ++tab) {
        if (tab >= tabCount()) {
            setRect(s.largeTabRects[tab], 0, 0, 0, 0);
            continue;
        }
        if (tabRowOf(tab) != row) {
            row = tabRowOf(tab);
            tx = wx() + 26;
        }
        const int ty = tabsTop() + row * (h2(kTab) + 4);
        setRect(s.largeTabRects[tab], tx, ty, tx + w2(kTab), ty + h2(kTab));
        tx += w2(kTab) + 7;
    }
    const int w244 = w2(kWindow);
    setRect(s.closeRect, wx() + w244 - w1(kCloseHitFrame) - 2, wy() + 2, wx() + w244 - 2, wy() + 2 + h1(kCloseHitFrame));
    const int ddy = 40 + (s_screenWidth != 800 ? (s_screenHeight - 600) / 2 : 0);
    const int ddx = wx() + 421;
    if (s.dropDownShown) setRect(s.dropDownRect, ddx, ddy, ddx + w2(kDropDown), ddy + h2(kDropDown));
}

void makeSearchBox() {
    CarrotShop& s = shop();
    if (s.searchBoxCreated) return;
    const int* r = s.searchRect;
    s.searchBox.Create(nullptr, s_inputWindow, &panelMainText(), 1);
    s.searchBox.Init(0, 0, 0, r[0] + 2, r[1] + 2, r[2] - r[0] - 4, r[3] - r[1] - 4, kCarrotSearchBytes - 1,
                     s.suggestion, 0);
    s.searchBoxCreated = 1;
}

void dropSearchBox() {
    CarrotShop& s = shop();
    if (!s.searchBoxCreated) return;
    s.searchBox.Release();
    s.searchBoxCreated = 0;
}

void topButtonPressed(int b) {
    CarrotShop& s = shop();
    s.activeTopButton = b;
    // Results shown in the grid had set its range to theirs; the tab's offers come back with
    // their own, or a chosen result's range of 0 would leave them past the fourth row unreachable.
    const bool gridHeldResults = s.resultsInGrid != 0;
    endCarrotShopSearch();
    if (gridHeldResults) fitGridRange(true);
    switch (b) {
    case 1:
        closeCarrotShopWhole();
        openQuestionBox("", panelText(kTextStorage2Question), kCarrotStorage2Answer);
        return;
    case 2:
        openNoticeBox("", panelText(kTextNotYet), -1);
        s.activeTopButton = 0;
        return;
    case 3:
        openNoticeBox("", panelText(kTextTopThird), -1);
        s.activeTopButton = 0;
        return;
    default: return;
    }
}

void cardPressed(int i) {
    CarrotShop& s = shop();
    const auto& r = s.cardRects[i];
    const CarrotOfferRef ref = s.cardOffers[i];
    if (in(r[kRectBuy])) askCarrotShopPurchase(ref.list, ref.offer, false);
    else if (in(r[kRectSecond])) openNoticeBox("", panelText(kTextNotYet), -1);
    else if (in(r[kRectCart])) addToCarrotCart(ref);
}

void cardTooltip() {
    const CarrotShop& s = shop();
    for (int i = 0; i < s.cardsShown; ++i) {
        const int* cell = s.cardRects[i][kRectCell];
        if (!in(cell)) continue;
        ItemInstance item;
        if (!makeCarrotOfferItem(carrotOffer(s.cardOffers[i].list, s.cardOffers[i].offer), item)) return;
        showPanelItemTip(item, cell[0], cell[1], cell[2], cell[3], true);
        // A long description from a low card would run over the HUD bar: it moves up to end above it.
        s_frameBox.keepAbove(s_screenHeight - s_hudSprites.getFrameHeight(0));
        return;
    }
}

int charCount(const char* text) {
    int n = 0;
    for (size_t i = 0; text[i]; ++i, ++n)
        if (plat::isLeadByte(static_cast<uint8_t>(text[i])) && text[i + 1]) ++i;
    return n;
}

void showResultsInGrid(int mode, int chosen) {
    CarrotShop& s = shop();
    s.viewMode = mode;
    s.chosenResult = chosen;
    s.resultsInGrid = 1;
    s.dropDownShown = 0;
    setRect(s.dropDownRect, 0, 0, 0, 0);
}

void updateSearchInput() {
    CarrotShop& s = shop();
    // Without the edit box the typed text stays what it last was, and the results and their
    // scroll bar still answer the mouse and the keys.
    if (s.searchBoxCreated) {
        s.searchBox.Update(s_mousePos.x, s_mousePos.y, s_leftClick, 0, 1);
        s.searchBox.GetText(0, s.typedText, sizeof s.typedText);
    }
    if (!takeCarrotSearchText(s.typedText)) return;
    if (s.dropDownShown) {
        const int* r = s.dropDownRect;
        for (int i = 0; i < kResultRows && s.firstShownResult + i < s.resultCount; ++i) {
            const int y = r[1] + 2 + i * kResultPitch;
            if (mouseIn(r[0], y, r[2], y + kResultPitch)) {
                s.highlightedResult = s.firstShownResult + i;
                if (s_leftPressed && s.searchBoxCreated) {
                    const int chosen = s.highlightedResult;
                    showResultsInGrid(s.resultCount == 1 ? 1 : 3, chosen);
                    fitGridRange(true);
                    return;
                }
            }
        }
    }
    if (takeCarrotSearchKeys(s_keyPressed[kKeyUp] != 0, s_keyPressed[kKeyDown] != 0,
                             s_keyPressed[kKeyEnter] || s_keyPressed[kKeyPadEnter]))
        return;
    if (s.resultCount > 0 && s.resultsScroll.m_iTotal > 0) {
        s.resultsScroll.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown);
        s.firstShownResult = std::clamp(s.resultsScroll.m_iPosition, 0, std::max(0, s.resultCount - kResultRows));
    }
}

}  // namespace

int takeCarrotSearchText(const char* typed) {
    CarrotShop& s = shop();
    if (charCount(typed) < 2) {
        // The grid gets its tab's range again when results existed, and whenever it held
        // results: a refinement that matched nothing leaves none, but a chosen one's range.
        const bool refit = s.resultCount > 0 || s.resultsInGrid;
        s.viewMode = 0;
        s.resultsInGrid = 0;
        // A value no typed text equals: the next text of two characters is searched again.
        std::memset(s.lastSearched, 0, sizeof s.lastSearched);
        s.lastSearched[0] = '\x01';
        s.resultCount = 0;
        s.highlightedResult = kCarrotNone;
        s.dropDownShown = 0;
        if (refit) fitGridRange(true);
        return 0;
    }
    if (std::strcmp(typed, s.lastSearched) != 0) {
        std::snprintf(s.lastSearched, sizeof s.lastSearched, "%s", typed);
        searchCarrotShop(typed);
    }
    return 1;
}

int takeCarrotSearchKeys(bool up, bool down, bool enter) {
    CarrotShop& s = shop();
    // Up from no highlight does nothing; from the first shown row it scrolls up, or clears.
    if (up && s.resultCount > 0 && s.highlightedResult != kCarrotNone) {
        if (s.highlightedResult == s.firstShownResult) {
            if (s.firstShownResult > 0) {
                --s.firstShownResult;
                --s.highlightedResult;
            } else {
                s.highlightedResult = kCarrotNone;
            }
        } else {
            --s.highlightedResult;
        }
    }
    if (down && s.resultCount > 0) {
        if (s.highlightedResult == kCarrotNone) {
            s.highlightedResult = s.firstShownResult;
        } else if (s.highlightedResult + 1 < s.resultCount) {
            ++s.highlightedResult;
            if (s.highlightedResult >= s.firstShownResult + kResultRows) ++s.firstShownResult;
        }
    }
    // The scroll bar holds the first shown result: the keys move it with the list.
    if (up || down) s.resultsScroll.SetScroll(s.firstShownResult);
    if (!enter) return 0;
    if (s.resultCount == 1) showResultsInGrid(1, 0);
    else if (s.resultCount > 1 && s.highlightedResult == kCarrotNone) showResultsInGrid(2, 0);
    else if (s.resultCount > 1) showResultsInGrid(3, s.highlightedResult);
    s.resultsInGrid = 1;
    fitGridRange(true);
    dropSearchBox();
    layoutCards();
    return 1;
}

int carrotTabOffers(int tab, CarrotOfferRef* out, int capacity) {
    int n = 0;
    const auto add = [&](int list, int offer) {
        if (n < capacity) out[n] = {list, offer};
        ++n;
    };
    const int lists = carrotListCount();
    if (tab == 0 || tab == 1) {
        for (int l = 0; l < lists; ++l)
            for (int k = 0; k < carrotOfferCount(l); ++k)
                if (featured(l, k)) add(l, k);
        if (tab == 0)
            for (int l = 0; l < lists; ++l)
                for (int k = 0; k < carrotOfferCount(l); ++k)
                    if (!featured(l, k)) add(l, k);
    } else if (tab - 2 < lists) {
        for (int k = 0; k < carrotOfferCount(tab - 2); ++k) add(tab - 2, k);
    }
    return std::min(n, capacity);
}

int searchCarrotShop(const char* typed) {
    CarrotShop& s = shop();
    char upper[kCarrotSearchBytes];
    std::snprintf(upper, sizeof upper, "%s", typed);
    for (size_t i = 0; upper[i]; ++i) {
        const uint8_t c = static_cast<uint8_t>(upper[i]);
        if (plat::isLeadByte(c) && upper[i + 1]) {
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z') upper[i] = static_cast<char>(c - 'a' + 'A');
    }
    static CarrotOfferRef scope[kAllOffers];
    const int lists = carrotListCount();
    int n = 0;
    if (s.currentTab >= 2) {
        n = carrotTabOffers(s.currentTab, scope, kAllOffers);
    } else {
        // In list and offer order, all offers or the featured ones.
        for (int l = 0; l < lists; ++l)
            for (int k = 0; k < carrotOfferCount(l); ++k)
                if (s.currentTab == 0 || featured(l, k)) scope[n++] = {l, k};
    }
    s.resultCount = 0;
    for (int i = 0; i < n && s.resultCount < kCarrotResultsMax; ++i) {
        ItemInstance item;
        if (!makeCarrotOfferItem(carrotOffer(scope[i].list, scope[i].offer), item)) continue;
        if (!std::strstr(carrotItemName(item), upper)) continue;
        s.results[s.resultCount++] = {scope[i], item};
    }
    s.firstShownResult = 0;
    s.highlightedResult = kCarrotNone;
    s.dropDownShown = s.resultCount > 0 ? 1 : 0;
    const int range = s.resultCount >= kResultRows ? 2 * s.resultCount - 10 : 0;
    s.resultsScroll.SetRange(range, s.resultCount >= kResultRows ? s.resultCount - kResultRows : 0);
    s.resultsScroll.SetScroll(0);
    return s.resultCount;
}

int addToCarrotCart(const CarrotOfferRef& ref) {
    CarrotShop& s = shop();
    if (s.cartCount >= kCarrotCartSize) {
        printSystemMessage(kYellow, "%s", panelText(kTextCartFull));
        openNoticeBox("", panelText(kTextCartFull), -1);
        return 0;
    }
    const CarrotOffer offer = carrotOffer(ref.list, ref.offer);
    ItemInstance item;
    if (!makeCarrotOfferItem(offer, item)) return 0;
    s.cartItems[s.cartCount] = item;
    s.cartPrices[s.cartCount] = offer.price;
    s.cartTotal += offer.price;
    ++s.cartCount;
    return 1;
}

void removeFromCarrotCart(int index) {
    CarrotShop& s = shop();
    if (index < 0 || index >= s.cartCount) return;
    s.cartTotal -= s.cartPrices[index];
    for (int i = index; i + 1 < s.cartCount; ++i) {
        s.cartItems[i] = s.cartItems[i + 1];
        s.cartPrices[i] = s.cartPrices[i + 1];
    }
    --s.cartCount;
}

void endCarrotShopSearch() {
    CarrotShop& s = shop();
    s.resultCount = 0;
    s.viewMode = 0;
    s.resultsInGrid = 0;
    s.dropDownShown = 0;
    setRect(s.dropDownRect, 0, 0, 0, 0);
    std::memset(s.typedText, 0, sizeof s.typedText);
    std::memset(s.lastSearched, 0, sizeof s.lastSearched);
    if (s.searchBoxCreated) s.searchBox.SetText(0, "");
    s.highlightedResult = kCarrotNone;
}

void setupCarrotShopLarge() {
    CarrotShop& s = shop();
    // The window brings its own close mark: a shared button the compact layout built under the
    // same panel id would close the shop from an empty corner.
    s_panelCloseButton.Reset();
    s.activeTopButton = 0;
    s.hoveredTopButton = kCarrotNone;
    s.currentTab = 0;
    s.hoveredLargeTab = 0;
    s.cartCount = 0;
    s.cartTotal = 0;
    s.resultCount = 0;
    s.highlightedResult = kCarrotNone;
    s.viewMode = 0;
    s.resultsInGrid = 0;
    s.dropDownShown = 0;
    s.hoveredCard = kCarrotNone;
    // A press on the close mark whose release the shop never saw (it closed by another road,
    // or the play ended) is not this opening's.
    s.closeHeld = 0;
    s.featuredCount = s.offerTotal = 0;
    for (int l = 0; l < carrotListCount(); ++l)
        for (int k = 0; k < carrotOfferCount(l); ++k) {
            ++s.offerTotal;
            if (featured(l, k)) ++s.featuredCount;
        }
    s.windowWidth = w2(kWindow);
    s.windowHeight = h2(kWindow) + h2(kHeaderBand);
    const int x = (s_screenWidth - s.windowWidth) / 2;
    const int y = (s_screenHeight - s_hudSprites.getFrameHeight(0)) / 2 - s.windowHeight / 2;
    setPanelRect(x, y, x + s.windowWidth, y + s.windowHeight);
    layoutTopAndTabs();
    // The suggestion: one featured offer drawn at random, in list and offer order.
    std::snprintf(s.suggestion, sizeof s.suggestion, "%s", panelText(kTextSuggestion));
    if (s.featuredCount > 0) {
        static CarrotOfferRef featuredOffers[kAllOffers];
        const int n = carrotTabOffers(1, featuredOffers, kAllOffers);
        const CarrotOfferRef pick = featuredOffers[randomInt(n)];
        ItemInstance item;
        if (makeCarrotOfferItem(carrotOffer(pick.list, pick.offer), item)) {
            // Held to the box's 50 bytes without splitting a double-byte character.
            const std::string joined = std::string(s.suggestion) + carrotItemName(item);
            copyTextDbcs(s.suggestion, joined.c_str(), sizeof s.suggestion);
        }
    }
    dropSearchBox();
    // With no list the window is not drawn: a search box would stand alone over the world.
    if (carrotListCount() > 0) makeSearchBox();
    if (!s.gridScrollMade) {
        s.gridScroll.Init(&s_interfaceSprite, 0, kGridScrollFrames);
        s.resultsScroll.Init(&s_interfaceSprite, 0, kGridScrollFrames);
        s.gridScrollMade = 1;
    }
    fitGridRange(true);
    s.gridScroll.SetPosition(x + s.windowWidth - w1(kArrowFrame) - 3, gridTop(), 305);
    s.resultsScroll.SetPosition(s.searchRect[2], s.searchRect[3], h2(kDropDown) + 2);
    layoutCart();
    layoutCards();
}

void drawCarrotShopLarge() {
    CarrotShop& s = shop();
    if (carrotListCount() == 0) return;
    layoutTopAndTabs();
    layoutCards();
    layoutCart();
    const int x = wx(), y = wy();
    const int w244 = w2(kWindow), h244 = h2(kWindow);
    s_interface2Sprite.Put(x, y, kWindow);
    // The mark stands where its hovered frame does, whichever frame shows.
    const int closeFrame = in(s.closeRect) ? (s_leftDown ? kClosePressed : kCloseHovered) : -1;
    const int closeX = x + w244 - w1(kCloseHovered) - 2;
    if (closeFrame >= 0) s_interfaceSprite.Put(closeX, y, closeFrame);
    else s_interface2Sprite.Put(closeX, y, kCloseIdle);
    fillRect(packRGB(0, 0, 0), x, y + h244, x + w2(kHeaderBand), y + h244 + h2(kHeaderBand) - 7);
    s_interface2Sprite.Put(x, y + h244, kHeaderBand);
    s.gridScroll.Draw();
    cTEXT& t = panelMainText();
    for (int b = 0; b < kCarrotTopButtons; ++b) {
        const int* r = s.topButtonRects[b];
        const int frame = b == s.activeTopButton ? kTopButtonActive : b == s.hoveredTopButton ? kTopButtonHovered : kTopButton;
        s_interface2Sprite.Put(r[0], r[1], frame);
        t.PrintCenter((r[0] + r[2]) / 2, r[1] + 4, kBlack, "%s", panelText(kTextTopFirst + b));
    }
    s_interface2Sprite.Put(s.searchRect[0] - 5 - w2(kSearchLabel), buttonsTop(), kSearchLabel);
    s_interface2Sprite.Put(s.searchRect[0], s.searchRect[1], kSearchBoxFrame);
    if (!s.searchBoxCreated) t.Print(s.searchRect[0] + 2, s.searchRect[1] + 2, kBlack, "%s", s.lastSearched[0] == '\x01' ? "" : s.lastSearched);
    s_interface2Sprite.Put(x + 6, firstSeparatorTop(), kSeparator);
    for (int tab = 0; tab < tabCount(); ++tab) {
        const int* r = s.largeTabRects[tab];
        const bool current = tab == s.currentTab;
        s_interface2Sprite.Put(r[0], r[1], current ? kTabCurrent : tab == s.hoveredLargeTab ? kTabHovered : kTab);
        char name[kCarrotListNameBytes + 1];
        const char* caption = name;
        if (tab == 0) caption = panelText(kTextAllOffers);
        else if (tab == 1) caption = panelText(kTextFeatured);
        else carrotListName(tab - 2, name);
        t.PrintCenter((r[0] + r[2]) / 2, r[1] + 3, current ? kBlack : kWhite, "%s", caption);
    }
    s_interface2Sprite.Put(x + 6, tabsTop() + tabRowCount() * (h2(kTab) + 4), kSeparator);
    for (int i = 0; i < s.cardsShown; ++i) drawCard(i);
    s_interface2Sprite.Put(x + 6, gridBottomSeparator(), kSeparator);
    drawCart();
    if (s.dropDownShown) drawDropDown();
}

void updateCarrotShopLarge() {
    CarrotShop& s = shop();
    s_closeChatInput = 1;
    // Not drawn with no list, so nothing of it takes a press: only the close chain closes it.
    if (carrotListCount() == 0) return;
    layoutTopAndTabs();
    layoutCards();
    layoutCart();
    // The close mark takes a click: a press on it, then the release over it.
    if (s_leftPressed && in(s.closeRect)) s.closeHeld = 1;
    if (s.closeHeld && !s_leftDown) {
        s.closeHeld = 0;
        if (in(s.closeRect)) {
            closeCarrotShopWhole();
            return;
        }
    }
    s.hoveredTopButton = kCarrotNone;
    for (int b = 0; b < kCarrotTopButtons; ++b)
        if (in(s.topButtonRects[b])) s.hoveredTopButton = b;
    s.hoveredLargeTab = kCarrotNone;
    for (int tab = 0; tab < tabCount(); ++tab)
        if (in(s.largeTabRects[tab])) s.hoveredLargeTab = tab;
    cardTooltip();
    const bool boxOpen = s_messageBox.m_bActive != 0;
    const bool pressOnResults = s_leftPressed && onShownResults();
    if (s_leftPressed && !boxOpen) {
        if (s.hoveredTopButton != kCarrotNone) {
            topButtonPressed(s.hoveredTopButton);
            if (!isCarrotShopOpen()) return;
        } else if (s.hoveredLargeTab != kCarrotNone && !pressOnResults) {
            s.currentTab = s.hoveredLargeTab;
            endCarrotShopSearch();
            fitGridRange(true);
            layoutCards();
        }
    }
    s.gridScroll.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown);
    if (s_leftPressed && !boxOpen && !pressOnResults) {
        for (int i = 0; i < s.cardsShown; ++i)
            if (in(s.cardRects[i][kRectCard])) cardPressed(i);
        if (in(s.cartButtonRects[0]) || in(s.cartButtonRects[1])) openNoticeBox("", panelText(kTextNotYet), -1);
        else if (in(s.cartButtonRects[2])) s.cartCount = s.cartTotal = 0;
        for (int i = 0; i < s.cartCount; ++i)
            if (in(s.cartItemRects[i])) {
                removeFromCarrotCart(i);
                break;
            }
    }
    if (s_leftPressed) {
        if (in(s.searchRect)) {
            if (s.searchBoxCreated) {
                char text[kCarrotSearchBytes];
                s.searchBox.GetText(0, text, sizeof text);
                if (std::strcmp(text, s.suggestion) == 0) s.searchBox.SetText(0, "");
            } else {
                makeSearchBox();
                s.searchBox.SetText(0, "");
            }
        } else if (!pressOnResults) {
            dropSearchBox();
        }
    }
    if (s_wheel && mouseIn(wx(), wy(), wx() + s.windowWidth, wy() + s.windowHeight)) {
        // One row per notch; a turn of less than a notch still moves one.
        const int notches = s_wheel / 120 != 0 ? s_wheel / 120 : (s_wheel > 0 ? 1 : -1);
        s.gridScroll.SetScroll(s.gridScroll.m_iPosition - notches);
    }
    layoutCards();
    s.hoveredCard = kCarrotNone;
    for (int i = 0; i < s.cardsShown; ++i)
        if (in(s.cardRects[i][kRectCard])) s.hoveredCard = i;
    updateSearchInput();
    // What the search put in the grid is what the next draw and click see.
    layoutCards();
}
