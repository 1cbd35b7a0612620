/*
 * Holds the shop's state and turns server messages and mouse input into changes of it; the drawing
 * code reads the same s_costumeShop. Opening the shop or choosing a job empties the list, marks it
 * pending and sends the job to the server; the list that arrives selects its first row, which
 * loads the preview. On each update the mouse position becomes a part number, and a finished click
 * on that part is carried out. Buying takes two steps: the button opens a question box, and its
 * answer runs buyCostume, which tests the state again. The preview borrows its body from
 * s_costumeManager, so its palette must be put back while s.costume still names the costume.
 */
#include "client/hud/costume_shop.h"

#include <algorithm>
#include <cstdio>

#include "client/data/item_model.h"
#include "client/data/text_table.h"
#include "client/field/actor_set.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/costume_bag.h"
#include "client/hud/costume_data.h"
#include "client/hud/costume_texts.h"
#include "client/hud/hud_bar.h"
#include "client/hud/system_log.h"
#include "client/net/agent.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"

CostumeShop s_costumeShop;

const int kCostumePreviewActions[4] = {2, 0, 1, 8};

namespace {

constexpr uint32_t kGreen = 0x00FF00, kYellow = 0x00FFFF;

// The job menu has entries 0 to 25, so a job of 25 stays 25 and one of 26 becomes 0.
int heroShopJob() { return s_hero.m_job > 25 ? 0 : s_hero.m_job; }

// Being inside the list is not enough: a slot there can still hold kNoCostumeItem, which cannot be
// bought. The range tests come first because they guard the array access.
bool validRow(const CostumeShop& s) {
    return s.selected >= 0 && s.selected < s.length && s.list[s.selected] != kNoCostumeItem;
}

// The previewed body is the one the field draws for every actor in that costume: a palette
// picked in the preview goes with the preview, and the body gets its first one back.
void releasePreview(CostumeShop& s) {
    // Must run before the costume index and palette are cleared below, as both decide whether and
    // where to restore. With palette 0 the body already has its first palette.
    if (s.costume >= 0 && s.palette != 0) s_costumeManager.applyBodyPalette(s.costume, 0, 0);
    s.palette = 0;
    s.body = nullptr;
    s.costume = -1;
    s.previewCentreKnown = 0;
}

// The corners are inclusive, hence the -1 on the far edges. On an 800x600 screen the window is
// 560x500 and covers x 120 to 679 and y 50 to 549. On a screen smaller than the window the top
// left corner stays at 4,4, and the rest runs off the far side.
void layOut(CostumeShop& s) {
    const int width = s_screenWidth > 599 ? 560 : 520, height = width - 60;
    const int x = std::max(4, (s_screenWidth - width) / 2), y = std::max(4, (s_screenHeight - height) / 2);
    s.window = {x, y, x + width - 1, y + height - 1};
    s.close = {x + width - 22, y + 4, x + width - 6, y + 20};
    s.jobBox = {x + 12, y + 30, x + 212, y + 50};
    s.listBox = {x + 12, y + 56, x + 272, y + height - 12};
    s.previewBox = {x + 284, y + 56, x + width - 12, y + 56 + 220};
    // Leaves room for the palette buttons, which start 6 pixels under the preview box.
    const int below = s.previewBox.y1 + 56;
    s.turnLeft = {s.previewBox.x0, below, s.previewBox.x0 + 24, below + 20};
    s.turnRight = {s.previewBox.x0 + 30, below, s.previewBox.x0 + 54, below + 20};
    for (int i = 0; i < 4; ++i) {
        const int bx = s.previewBox.x0 + 64 + i * 50;
        s.actionButtons[i] = {bx, below, bx + 46, below + 20};
    }
    // The job menu's width follows its texts once drawn; until then the narrowest.
    s.jobMenu = {s.jobBox.x0, s.jobBox.y1 + 1, s.jobBox.x0 + std::max(s.jobMenuWidth, 120) - 1,
                 s.jobBox.y1 + kCostumeJobCount * kCostumeJobMenuRowHeight};
    s.buy = {s.previewBox.x0 + 40, y + height - 40, s.previewBox.x1 - 40, y + height - 16};
}

}  // namespace

// The bytes are Shift-JIS. Some literals are split because a hex escape swallows any hex digit
// after it: a second byte written as a letter from A to F, in either case, has to start a new
// literal. Series 0, which the list passes for a costume without a record, gets the default label.
const char* costumeSeriesLabel(uint32_t series) {
    switch (series) {
        case 1: return "\x92\xca\x8f\xed";                                    // 通常
        case 2: return "\x90\x85\x92\x85";                                    // 水着
        case 3: return "\x83n\x83\x8d\x83" "E\x83" "B\x83\x93";               // ハロウィン
        case 5: return "\x83" "f\x83U\x83R\x83\x93";                          // デザコン
        case 6: return "\x83t\x83H\x81[\x83}\x83\x8b";                        // フォーマル
        case 7: return "\x83|\x83\x8a\x83X";                                  // ポリス
        case 9: return "\x83T\x83\x93\x83^";                                  // サンタ
        case 10: return "\x8d\x95\x8bR\x8em/\x94\x92\x8bR\x8em";              // 黒騎士/白騎士
        case 13: return "\x90\xaf\x82\xcc\x97" "a\x8c\xbe\x8e\xd2";           // 星の預言者
        case 14: return "DV\x83p\x83X";                                       // DVパス
        case 15: return "\x83\x81\x83J\x83" "E\x83" "F\x83" "A";              // メカウェア
        case 16: return "\x90\xb8\x97\xec\x82\xcc\x8ex\x94z\x8e\xd2";         // 精霊の支配者
        case 17: return "\x83s\x83N\x83Z\x83\x8b";                            // ピクセル
        case 18: return "\x83u\x83\x8d\x83" "b\x83N";                         // ブロック
        case 19: return "\x83N\x83\x8a\x83v\x83" "e\x83" "B\x83" "b\x83h";    // クリプティッド
        case 4: case 8: case 11: case 12: return "\x83R\x83\x89\x83{";       // コラボ
        default: return "\x82\xbb\x82\xcc\x91\xbc";                           // その他
    }
}

// Direction 6 stays 6 for 8 directions, becomes 4 for 5 and 0 for 3. For a direction of 0 or more
// and n of at least 1, the result is a direction the action has.
int costumeKeptDirection(int direction, int n) { return direction < n ? direction : (n >= 5 ? 4 : 0); }

// The 4 is a margin of 2 pixels above and below the rows. In the 500 pixel high window the box is
// 433 pixels high, so (433 - 4) / 38 gives 11 rows. The minimum of 1 also covers a box that has
// not been laid out yet.
int costumeShopVisibleRows() {
    const ShopRect& l = s_costumeShop.listBox;
    return std::max(1, (l.y1 - l.y0 + 1 - 4) / kCostumeShopRowHeight);
}

// Buttons sit 22 pixels apart, eleven to a row, so the 11 palettes selectCostumeRow allows at most
// fit on the first row.
ShopRect costumePaletteButton(int i) {
    const ShopRect& p = s_costumeShop.previewBox;
    const int x = p.x0 + (i % 11) * 22, y = p.y1 + 6 + (i / 11) * 22;
    return {x, y, x + 19, y + 18};
}

// An unknown balance is -1 and so fails the price test like one that is too small. The drawing
// code uses this to grey the button; the click itself is tested in askToBuy.
bool costumeBuyEnabled() {
    const CostumeShop& s = s_costumeShop;
    return !s.requestPending && !s.listPending && !s.referenceView && s.balance >= kCostumePrice && validRow(s);
}

// The list is filled separately because a new CostumeShop holds zeros there, while validRow looks
// for kNoCostumeItem.
void resetCostumeShop() {
    s_costumeShop = CostumeShop();
    for (uint16_t& v : s_costumeShop.list) v = kNoCostumeItem;
}

void openCostumeShop() {
    // When the panel is refused, nothing has been changed and no request goes out.
    if (!openPanel(kCostumeShopPanel)) return;
    startPanelOpen();
    // Nothing stays held over the shop: the held item and skill go with the other hover and
    // selection words (the close above already let go of a trade entry).
    resetHudSelection();
    s_dragFromQuickSlot = 0;
    CostumeShop& s = s_costumeShop;
    layOut(s);
    s.clicks.forget();
    // The inclusive far corner becomes one past the edge here.
    setPanelRect(s.window.x0, s.window.y0, s.window.x1 + 1, s.window.y1 + 1);
    s.open = 1;
    s.job = heroShopJob();
    for (uint16_t& v : s.list) v = kNoCostumeItem;
    s.length = s.scroll = 0;
    s.selected = -1;
    // The balance is unknown until the list arrives, which keeps buying off together with
    // listPending.
    s.balance = -1;
    s.listPending = 1;
    s.requestPending = s.referenceView = 0;
    s.jobMenuOpen = 0;
    // Has to come before s.palette is zeroed below: a preview can be left over when another panel
    // took the shop's place without closing it, and its body would then keep the picked palette.
    releasePreview(s);
    s_costumeManager.releaseSprites();
    s.direction = 4;
    s.action = 2;
    s.palette = s.paletteCount = s.directions = 0;
    s_agent.sendByteOption(static_cast<uint8_t>(s.job));
}

// The panel manager has this as the close step of panel 45, so the toggle and the close button go
// through the manager instead of calling it directly.
void closeCostumeShop() {
    CostumeShop& s = s_costumeShop;
    s.open = 0;
    s.jobMenuOpen = 0;
    releasePreview(s);
    endPanel(kCostumeShopPanel);
}

int isCostumeShopOpen() { return s_costumeShop.open && s_currentPanel == kCostumeShopPanel ? 1 : 0; }

void toggleCostumeShop() {
    if (isCostumeShopOpen()) closeCurrentPanel();
    else openCostumeShop();
}

// Unlike opening, this keeps the known balance, direction and action. listPending blocks buying
// until onCostumeList has filled the list again.
void selectCostumeJob(int job) {
    if (job < 0 || job >= kCostumeJobCount) return;
    CostumeShop& s = s_costumeShop;
    s.job = job;
    for (uint16_t& v : s.list) v = kNoCostumeItem;
    s.length = s.scroll = 0;
    s.selected = -1;
    s.listPending = 1;
    releasePreview(s);
    s_costumeManager.releaseSprites();
    s_agent.sendByteOption(static_cast<uint8_t>(job));
}

// Rebuilds the preview for s.selected, which the caller sets first. The old preview is released
// before the palette is zeroed, since releasePreview needs the old number to know that a restore
// is due.
void selectCostumeRow() {
    CostumeShop& s = s_costumeShop;
    releasePreview(s);
    s_costumeManager.releaseSprites();
    s.palette = s.paletteCount = s.directions = 0;
    if (s.selected < 0 || s.selected >= s.length) return;
    const uint16_t id = costumeIdOfItem(s.list[s.selected]);
    // The row stays selected although there is no costume to show for it.
    if (id == kNoCostumeItem) return;
    s.costume = id;
    s.body = s_costumeManager.getBodyAnimation(id, 0);
    s.paletteCount = std::min(s_costumeManager.countPalettes(id, 0), kCostumeMaxPalettes);
    // When the body lacks the current action, directions stays 0, which takes the turn buttons out
    // of shopPartAt; the drawing then falls back to another action.
    if (s.body && getSetAction(s.body, s.action)) {
        s.directions = std::max(1, getActionDirections(s.body, s.action));
        s.direction = costumeKeptDirection(s.direction, s.directions);
    }
}

void onCostumeList(const CostumeListMessage& m) {
    CostumeShop& s = s_costumeShop;
    s.balance = m.balance;
    // A list also ends a purchase still waiting for its answer.
    s.requestPending = s.listPending = 0;
    for (uint16_t& v : s.list) v = kNoCostumeItem;
    // A count above the capacity is cut, so the copy stays inside s.list.
    s.length = std::min<int>(m.count, kCostumeShopListCapacity);
    for (int i = 0; i < s.length; ++i) s.list[i] = m.items[i];
    s.scroll = 0;
    s.selected = s.length > 0 ? 0 : -1;
    selectCostumeRow();
}

// The list and selection stay as they are. A negative balance in the message leaves the known one
// in place.
void onCostumeBought(const CostumeBoughtMessage& m) {
    CostumeShop& s = s_costumeShop;
    s.requestPending = 0;
    if (m.balance >= 0) s.balance = m.balance;
    if (m.result) {
        printSystemMessage(kGreen, "%s", costume_text::kBought);
        s_agent.sendInventoryOpened();
    } else {
        printSystemMessage(kYellow, "%s", costume_text::kBuyFailed);
    }
}

// Tests everything again because a new list or balance may have arrived while the question stood
// open. A balance of 999 stops here and 1000 passes, the same limit kCostumePrice sets for the
// button. requestPending is set before sending, so a second answer cannot send another request
// until a reply clears it.
void buyCostume() {
    CostumeShop& s = s_costumeShop;
    if (!validRow(s) || s.requestPending || s.listPending || s.referenceView || s.balance <= 999) return;
    s.requestPending = 1;
    s_agent.sendCostumeBuy(s.list[s.selected]);
}

void onCostumeListFrame(const uint8_t* frame) {
    CostumeListMessage m;
    // A frame that does not decode changes nothing, so listPending stays set and buying stays off.
    if (decodeCostumeList(frame, m)) onCostumeList(m);
}

void onCostumeBoughtFrame(const uint8_t* frame) {
    CostumeBoughtMessage m;
    if (decodeCostumeBought(frame, m)) onCostumeBought(m);
}

// ---- Input ----

namespace {

void askToBuy(CostumeShop& s) {
    if (s.referenceView || s.requestPending || s.listPending || !validRow(s)) return;
    if (s.balance < kCostumePrice) {
        printSystemMessage(kYellow, "%s", costume_text::kNotEnoughGem);
        return;
    }
    const uint16_t item = s.list[s.selected];
    // The item number indexes the template table, so one past its end gets an empty name instead
    // of a read outside the table.
    const char* name = item < kItemTemplateCapacity ? itemTemplateTable()[item].name() : "";
    char text[256];
    formatText(text, sizeof text, costume_text::kBuyQuestion, "s", name);
    // The box hands back kAnswerCostumeBuy, which leads to buyCostume; nothing is sent to the
    // server here.
    openQuestionBox("", text, kAnswerCostumeBuy);
}

// Recording the number in s.palette is what later makes releasePreview restore the shared body.
// The parts take the same palette number as the body, so the whole costume changes together.
void choosePalette(CostumeShop& s, int i) {
    s.palette = i;
    s_costumeManager.applyBodyPalette(s.costume, 0, i);
    const int parts = s_costumeManager.getPartCount(s.costume);
    for (int n = 0; n < parts; ++n) s_costumeManager.loadPartWithPalette(s.costume, n, i);
}

// An action the body lacks leaves the preview as it was. A direction that is too high is cut to
// the last one here, so 6 becomes 2 for an action of 3 directions, where costumeKeptDirection
// would give 0.
void chooseAction(CostumeShop& s, int action) {
    if (!getSetAction(s.body, action)) return;
    s.action = action;
    s.directions = std::max(1, getActionDirections(s.body, action));
    s.direction = std::min(s.direction, s.directions - 1);
}

// A left click; true when a control took it.
// The parts a left click acts on, in the order they are tried.
enum : int {
    kPartClose = 0, kPartJobBox = 1, kPartBuy = 2, kPartTurnLeft = 3, kPartTurnRight = 4, kPartListElsewhere = 5,
    kPartMenuElsewhere = 6, kPartFirstPalette = 10, kPartFirstAction = 20, kPartFirstJob = 30, kPartFirstRow = 100,
};

// Gives the part under the mouse, or -1 for none, and changes nothing. The order matters: the open
// job menu lies over the list, so it has to be tried before the controls beneath it.
int shopPartAt(const CostumeShop& s, int mx, int my) {
    if (s.close.contains(mx, my)) return kPartClose;
    // Any click closes an open job menu; one on a row chooses that job.
    if (s.jobMenuOpen) {
        // Rows are 16 pixels high, so 40 pixels below the menu's top is row 2.
        const int r = s.jobMenu.contains(mx, my) ? (my - s.jobMenu.y0) / kCostumeJobMenuRowHeight : -1;
        return r >= 0 && r < kCostumeJobCount ? kPartFirstJob + r : kPartMenuElsewhere;
    }
    if (s.jobBox.contains(mx, my)) return kPartJobBox;
    if (s.buy.contains(mx, my)) return kPartBuy;
    // The turn buttons count only with more than one direction, which also keeps leftClick from
    // taking a remainder by zero.
    if (s.directions > 1 && s.turnLeft.contains(mx, my)) return kPartTurnLeft;
    if (s.directions > 1 && s.turnRight.contains(mx, my)) return kPartTurnRight;
    if (s.paletteCount > 1)
        for (int i = 0; i < s.paletteCount; ++i)
            if (costumePaletteButton(i).contains(mx, my)) return kPartFirstPalette + i;
    for (int i = 0; i < 4; ++i)
        if (s.actionButtons[i].contains(mx, my)) return kPartFirstAction + i;
    if (!s.listBox.contains(mx, my)) return -1;
    // Uses the 2 pixel margin and row height that drawList draws with. With scroll 3, a point 80
    // pixels below the box's top gives 3 + 78 / 38, row 5.
    const int row = s.scroll + (my - s.listBox.y0 - 2) / kCostumeShopRowHeight;
    // The strip under the last whole row and the space after the last item become
    // kPartListElsewhere, on which leftClick does nothing.
    return row - s.scroll < costumeShopVisibleRows() && row < s.length ? kPartFirstRow + row : kPartListElsewhere;
}

void leftClick(CostumeShop& s, int part) {
    if (part == kPartMenuElsewhere || (part >= kPartFirstJob && part < kPartFirstJob + kCostumeJobCount)) {
        s.jobMenuOpen = 0;
        if (part != kPartMenuElsewhere) selectCostumeJob(part - kPartFirstJob);
    } else if (part == kPartJobBox) {
        s.jobMenuOpen = 1;
    } else if (part == kPartBuy) {
        askToBuy(s);
    } else if (part == kPartTurnLeft || part == kPartTurnRight) {
        const int step = part == kPartTurnLeft ? -1 : 1;
        // Adding the count before the second remainder makes the turn wrap below zero: from 0 with
        // 8 directions, a step of -1 gives -1, then 7.
        s.direction = ((s.direction + step) % s.directions + s.directions) % s.directions;
    } else if (part >= kPartFirstPalette && part < kPartFirstPalette + s.paletteCount) {
        choosePalette(s, part - kPartFirstPalette);
    } else if (part >= kPartFirstAction && part < kPartFirstAction + 4) {
        chooseAction(s, kCostumePreviewActions[part - kPartFirstAction]);
    } else if (part >= kPartFirstRow && part - kPartFirstRow != s.selected) {
        // Clicking the row already selected does not get here, so it keeps the palette picked in
        // the preview.
        s.selected = part - kPartFirstRow;
        selectCostumeRow();
    }
}

}  // namespace

void updateCostumeShopInput(int mx, int my, int leftPressed, int leftDown, int wheel, int itemDragged) {
    CostumeShop& s = s_costumeShop;
    // A shop whose panel another took without closing it is gone: it takes no click unseen.
    if (!isCostumeShopOpen()) {
        s.clicks.forget();
        return;
    }
    // The list of a job other than the hero's is for looking only. This is worked out again on
    // each update, so it follows a change of either job.
    s.referenceView = s.job != heroShopJob() ? 1 : 0;
    // While its buy question (or any box or menu) holds the mouse, no press of it is the
    // shop's: a row picked meanwhile would change what Yes buys, and the press on Yes would
    // also pick the row under it.
    if (itemDragged || s_hoverOwner != kHoverNone) {
        s.clicks.forget();
        return;
    }
    // Every part acts on a click: the press and the release on the same one.
    const int part = s.clicks.update(shopPartAt(s, mx, my), leftPressed, leftDown);
    if (part == kPartClose) {
        closePanel(kCostumeShopPanel);
        return;
    }
    if (wheel && s.listBox.contains(mx, my)) {
        const int most = std::max(0, s.length - costumeShopVisibleRows());
        // One row per update whatever the wheel's size, upwards for a positive value. With 30
        // items and 11 visible rows the scroll stops at 19. A click handled below still hits the
        // row it was aimed at, because part holds the row's place in the list, not on the screen.
        s.scroll = std::clamp(s.scroll + (wheel > 0 ? -1 : 1), 0, most);
    }
    if (part >= 0) leftClick(s, part);
}

void updateCostumeShop() {
    // The slot word holds 0xFFFF while no item is dragged.
    updateCostumeShopInput(s_mousePos.x, s_mousePos.y, s_leftPressed, s_leftDown, s_wheel,
                           s_selectedInventorySlot != 0xFFFF);  // the inventory's dragged slot
}
