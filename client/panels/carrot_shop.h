#pragma once
// Panel 30, the carrot shop: goods in up to 20 named lists of up to 99 offers, each an item of
// the item listing at a price in the shop's own points. The lists are the block of
// carrot_shop_messages.h (the server's transfer, kept in "data/carrotShop.dat"); the balance
// comes with each opening. Two layouts, chosen by the settings word gameOption33: the compact
// column beside the inventory, and the large centred window with tabs, a card grid, a cart
// and a search box (carrot_shop_large.cpp). A purchase is asked (answer 1086), sent as 0x10a5
// and answered by 0x1242 (onPurchaseResult). Main thread only.
#include <cstdint>
#include <vector>

#include "client/data/item_model.h"
#include "client/net/messages/carrot_shop_messages.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/scroll_bar.h"

constexpr int kCarrotNone = 0xFFFF;
constexpr int kCarrotTopButtons = 4;
constexpr int kCarrotCardsPerRow = 3, kCarrotRowsShown = 4, kCarrotCardsShown = 12;
constexpr int kCarrotCartSize = 10;
constexpr int kCarrotResultsMax = 49;
constexpr int kCarrotSearchBytes = 50;
constexpr int kCarrotTabs = 2 + kCarrotShopLists;  // all offers, featured, then one per list
constexpr int kCarrotPurchaseAnswer = 1086;
constexpr int kCarrotStorage2Answer = 1046;
// The mouse owners of the compact layout: its scroll bar, and the rows and buttons.
constexpr int kCarrotScrollOwner = 20, kCarrotRowsOwner = 7;

// One offer addressed in the block.
struct CarrotOfferRef {
    int list = -1, offer = -1;
};

struct CarrotSearchResult {
    CarrotOfferRef ref;
    ItemInstance item;
};

class CarrotShop {
public:
    int balance = 0;
    int currentList = 0;
    int selectedOffer = -1;
    int hoveredOffer = kCarrotNone;
    int hoveredTab = kCarrotNone;
    uint16_t purchasePending = 0;
    int questionList = -1, questionOffer = -1;
    int tabRows = 0;
    int tabRects[kCarrotShopLists][4] = {};
    int x = 0, y = 0;
    int scroll = 0;  // the first offer row shown (compact layout)
    int large = 0;   // the large layout was set up at the opening

    // ---- the large layout ----
    int activeTopButton = 0, hoveredTopButton = kCarrotNone;
    int topButtonRects[kCarrotTopButtons][4] = {};
    int currentTab = 0, hoveredLargeTab = kCarrotNone;
    int largeTabRects[kCarrotTabs][4] = {};
    int featuredCount = 0, offerTotal = 0;
    cSCROLLBAR gridScroll;
    int gridScrollMade = 0;
    // Per shown card: buy, second button, cart button, item cell and the card.
    int cardRects[kCarrotCardsShown][5][4] = {};
    CarrotOfferRef cardOffers[kCarrotCardsShown];
    int cardsShown = 0;
    int hoveredCard = kCarrotNone;
    int cartCount = 0;
    ItemInstance cartItems[kCarrotCartSize] = {};
    int cartPrices[kCarrotCartSize] = {};
    int cartTotal = 0;
    cEDITBOX_GROUP searchBox;
    int searchBoxCreated = 0;
    char typedText[kCarrotSearchBytes] = {};
    char lastSearched[kCarrotSearchBytes] = {};
    char suggestion[kCarrotSearchBytes] = {};
    CarrotSearchResult results[kCarrotResultsMax];
    int resultCount = 0;
    cSCROLLBAR resultsScroll;
    int firstShownResult = 0;
    int highlightedResult = kCarrotNone;
    int dropDownShown = 0;
    int viewMode = 0;  // 0 none, 1 one result, 2 all results as cards, 3 one chosen result
    int resultsInGrid = 0;
    int chosenResult = 0;
    int dropDownRect[4] = {};
    int closeRect[4] = {};
    int closeHeld = 0;  // a press began on the close mark and the button is still down
    int windowWidth = 0, windowHeight = 0;
    int searchRect[4] = {};
    int cartItemRects[kCarrotCartSize][4] = {};
    int cartButtonRects[3][4] = {};

    // 0x1242: the pending flag cleared, then by result: 0 the purchase done (balance, message
    // 1032, the item into the first free bag slot, or the panel closed when none is free),
    // 1 notice 1030, 2 the balance and notice 1031, 3 notice 157; others nothing more.
    void onPurchaseResult(int result, int balance, const ItemInstance& item);
};
extern CarrotShop s_carrotShop;

// The offer's item made from its listing row; 0 (and nothing made) for a row outside the
// listing table or without a template.
int makeCarrotOfferItem(const CarrotOffer& offer, ItemInstance& out);
// The item's name for the shop (its template's name), "" for none.
const char* carrotItemName(const ItemInstance& item);

// Reads "data/carrotShop.dat" whole into the block and drops the removed lists and offers
// (unless the server-kind flag is set). A missing file leaves the block; a file shorter than
// the block, or whose counts exceed 20 lists of 99 offers, is discarded and logged and the
// block stays as it was. 1 when the file was taken.
int loadCarrotShopFile();
// The same for the file's bytes once read.
int takeCarrotShopFileBytes(const std::vector<uint8_t>& bytes);

// Opens panel 30 with the point balance (the list transfer's end, unit event 40).
void openCarrotShop(int balance);
// The close chain's step of panel 30: the search ended, no owner, no panel, the cart emptied.
void closeCarrotShop();
// The panel's own closes (its close mark, a purchase without a free slot), through the close
// chain.
void closeCarrotShopWhole();
void drawCarrotShop();
void updateCarrotShop();
int isCarrotShopOpen();

// The purchase question for an offer (list and offer index in the block): refused with message
// 1034 while a purchase is pending; `compact` applies the two carried-item tests. 1 when the
// question was asked.
int askCarrotShopPurchase(int list, int offer, bool compact);
// Answer 1086: the pending flag set and 0x10a5 sent with the remembered list and offer.
void confirmCarrotShopPurchase();

// The top of the compact column's visible row (40 pixels each, below the tab rows).
int carrotCompactRowTop(int visible);

// ---- the large layout (carrot_shop_large.cpp) ----
void setupCarrotShopLarge();
void drawCarrotShopLarge();
void updateCarrotShopLarge();
// The search ended: results, view mode, drop-down and typed text cleared.
void endCarrotShopSearch();
// The offers of a tab in grid order (tab 0: featured first, then the rest; 1: featured; 2 + n:
// list n).
int carrotTabOffers(int tab, CarrotOfferRef* out, int capacity);
// Searches the typed text (2 or more characters, upper-cased) in the current tab's scope;
// the result count.
int searchCarrotShop(const char* typed);
// The typed text of a frame: fewer than 2 characters end the search (0); a changed text is
// searched. 1 while a search runs.
int takeCarrotSearchText(const char* typed);
// The drop-down's keys: Up and Down move the highlight, Enter shows the results in the grid
// and closes the edit box (1 when Enter was taken).
int takeCarrotSearchKeys(bool up, bool down, bool enter);
// The cart: the offer added (message 2224 when it is full), an item taken out.
int addToCarrotCart(const CarrotOfferRef& ref);
void removeFromCarrotCart(int index);

// Start-up: panel 30 in the panel manager, the transfer's opening, the unit event, 0x1242.
void installCarrotShop();
// Tests: the panel's state back to program start (the block is the messages' own).
void resetCarrotShop();
