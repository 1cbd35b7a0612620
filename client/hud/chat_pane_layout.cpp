// Where the chat pane stands for the screen and the HUD, its buttons, and its draw.
#include <string>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hud_cover_hooks.h"
#include "client/hud/chat_input.h"
#include "client/hud/chat_pane.h"
#include "client/state/config_record.h"
#include "engine/core/error_box.h"
#include "engine/ui/tooltip.h"
#include "platform/fs.h"

namespace {

// Corners are inclusive and the index is the stored pane size. Sizes 0 to 3 only grow upward,
// while 4 to 6 also widen. setUpChat shifts the working copy s_chatPaneRects in place, so this
// constant copy is what resetChatPane restores from.
constexpr ChatPaneRect kDesignRects[kChatPaneSizes] = {
    {5, 414, 266, 488}, {5, 394, 266, 488}, {5, 364, 266, 488}, {5, 300, 266, 488},
    {5, 200, 350, 488}, {5, 100, 450, 488}, {5, 5, 522, 488},
};
constexpr int kDesignWidth = 800;
// On a screen 768 high the shift is 768 - 494 = 274, so the common bottom of 488 becomes 762.
constexpr int kLargeShiftBase = 494;  // rectangles move down by the screen height less this
// At a width of 1024 the right edge is 1024 - 805 = 219 for all seven sizes, so there they differ
// in height only.
constexpr int kLargeRightInset = 805;
constexpr int kHudHiddenDrop = 80;  // the pane sits lower while the HUD is hidden
constexpr int kChatLogGap = 1;
constexpr int kTabBottomBelow = 3;
// These are screen positions, not offsets from the pane's left edge, unlike the tabs, which start
// at the rectangle's x0.
constexpr int kSizeButtonX[3] = {104, 119, 134};
constexpr int kScrollBarWidth = 12;  // when the arrow frame is not loaded
constexpr int kDefaultButtonSize = 15;

// Tab frames: normal, hover, selected; tooltips are message texts 383..386.
constexpr int kTabFrames[kChatTabCount][3] = {{213, 217, 221}, {214, 218, 222}, {215, 219, 223}, {216, 220, 224}};
constexpr int kTabTooltipText = 383;
// Size buttons: normal, hover, pressed; the hide button shows its second row while hidden.
constexpr int kSizeFrames[3][3] = {{171, 173, 172}, {174, 176, 175}, {165, 167, 166}};
constexpr int kShowFrames[3] = {168, 170, 169};
constexpr int kOptionFrames[3] = {371, 370, 370};
constexpr int kStripLeftFrame = 225, kStripRightFrame = 226, kStripFillFrame = 116;
// Scroll bar: both arrows (normal, hover, pressed, unused), then the thumb's pieces.
constexpr int kScrollFrames[14] = {kChatScrollFirstFrame,     kChatScrollFirstFrame + 1, kChatScrollFirstFrame + 2,
                                   0xFFFF,                    kChatScrollFirstFrame + 3, kChatScrollFirstFrame + 4,
                                   kChatScrollFirstFrame + 5, 0xFFFF,                    kChatScrollFirstFrame + 6,
                                   kChatScrollFirstFrame + 7, kChatScrollFirstFrame + 8, kChatScrollFirstFrame + 9,
                                   kChatScrollFirstFrame + 10, kChatScrollFirstFrame + 11};
// While hidden on the two standard heights only a small box beside the HUD remains.
constexpr ChatPaneRect kHiddenBox600 = {5, 584, 219, 594};
// Right edge and bottom equal those of the shown pane at 1024 by 768 (219 and 762), so the box
// sits on the pane's lowest rows.
constexpr ChatPaneRect kHiddenBox768 = {5, 752, 219, 762};
constexpr int kGreetingYellow[2] = {344, 394};
constexpr int kGreetingWhite[2] = {343, 342};
// The colour word has red in its low byte, so 0x00FFFF is red plus green.
constexpr uint32_t kYellow = 0x00FFFF, kWhite = 0xFFFFFF;

// The values are at once button ids, indexes into kSizeFrames and kSizeButtonX, and the order in
// which buildButtons adds the buttons, so they must change together.
enum SizeButton : int { kSizeLarger = 0, kSizeSmaller = 1, kSizeHide = 2 };

// setUpChat runs for every map but adds the screen shift to the rectangles in place. Without this
// mark a second map at 768 lines would push the pane down another 274 pixels.
bool s_rectsPlaced = false;

// The configured size without its hidden bit, kept inside the rectangle table: 0x8003 gives 3, and
// a stored 9 falls back to 0 instead of indexing past the end.
int sizeIndex() {
    const int size = chatPaneSize() & ~kChatPaneHiddenBit;
    return size >= 0 && size < kChatPaneSizes ? size : 0;
}

// A width of zero or less counts as a frame that is not there. Callers pass a usable size to keep
// the layout going, or 0 to leave the piece out of the sum.
int frameWidthOr(int frame, int fallback) {
    const int w = s_interfaceSprite.getFrameWidth(frame);
    return w > 0 ? w : fallback;
}

int frameHeightOr(int frame, int fallback) {
    const int h = s_interfaceSprite.getFrameHeight(frame);
    return h > 0 ? h : fallback;
}

// The strips beside and below the pane where its edge controls sit; only they keep the mouse
// from the world's actors, the pane's text lets it through.
constexpr int kChatEdgeStrip = 15, kChatEdgeUnderWidth = 135;

bool inside(const ChatPaneRect& r, int x, int y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

// Null for other screen heights. Drawing then keeps the full pane even while hidden, and the hit
// test accepts only the buttons.
const ChatPaneRect* hiddenBox() {
    if (s_screenHeight == 600) return &kHiddenBox600;
    if (s_screenHeight == 768) return &kHiddenBox768;
    return nullptr;
}

void addGreeting(int number, uint32_t colour) {
    const char* text = messageText(number);
    if (text && text[0]) addChatLine(colour, text, nullptr);
}

// All buttons are added at 0,0 and get their real places from placeChatPane, which therefore has
// to run afterwards. The hidden bit is in the configuration and outlives a map change, so the hide
// button's frames are picked from it here.
void buildButtons() {
    s_chatTabs.Init(&s_interfaceSprite, kChatTabCount, 1, 0, 0);
    for (int tab = 0; tab < kChatTabCount; ++tab) {
        const int* f = kTabFrames[tab];
        // A tab has no pressed frame; its third picture goes into the checked slot, which SetCheck
        // switches on for the current tab. The size buttons fill the pressed slot instead.
        s_chatTabs.AddButton(nullptr, tab, 0, 0, f[0], f[1], 0xFFFF, f[2], 0xFFFF,
                             messageText(kTabTooltipText + tab));
    }
    s_chatSizeButtons.Init(&s_interfaceSprite, 3, 2, 0, 0);
    for (int b = 0; b < 3; ++b) {
        const int* f = b == kSizeHide && isChatPaneHidden() ? kShowFrames : kSizeFrames[b];
        s_chatSizeButtons.AddButton(nullptr, b, 0, 0, f[0], f[1], f[2], 0xFFFF, 0xFFFF, nullptr);
    }
    s_chatOptionSwitch.Init(&s_interfaceSprite, 1, 2, 0, 0);
    s_chatOptionSwitch.AddButton(nullptr, 0, 0, 0, kOptionFrames[0], kOptionFrames[1], kOptionFrames[2], 0xFFFF,
                                 0xFFFF, nullptr);
}

// The tab strip: its two ends and the fill tiled between them.
void drawTabStrip(const ChatPaneRect& r) {
    // With a bottom of 488 the strip covers rows 474 to 488, directly below the text area, which
    // ends at 473.
    const int y = r.y1 - kChatTabStrip + 1;
    const int right = r.x1 + 1 - frameWidthOr(kStripRightFrame, 0);
    const int fill = frameWidthOr(kStripFillFrame, 0);
    int x = r.x0 + frameWidthOr(kStripLeftFrame, 0);
    s_interfaceSprite.Put(r.x0, y, kStripLeftFrame);
    // A fill of zero width would never advance x and the loop would not end. The last tile is
    // clipped to what is left, so it does not run under the right end piece.
    if (fill > 0)
        for (; x < right; x += fill)
            s_interfaceSprite.PutClipWidth(x, y, kStripFillFrame, right - x < fill ? right - x : fill, 100, 100, 7,
                                           32, 0);
    s_interfaceSprite.Put(right, y, kStripRightFrame);
}

int isPointOnButtons(int x, int y) {
    return s_chatTabs.HitTest(x, y) >= 0 || s_chatSizeButtons.HitTest(x, y) >= 0;
}

}  // namespace

// The working rectangles, in place for the current screen once setUpChat has run. The drop for a
// hidden HUD is never written here; layoutChatPane adds it to a copy.
ChatPaneRect s_chatPaneRects[kChatPaneSizes] = {
    {5, 414, 266, 488}, {5, 394, 266, 488}, {5, 364, 266, 488}, {5, 300, 266, 488},
    {5, 200, 350, 488}, {5, 100, 450, 488}, {5, 5, 522, 488},
};
ChatPaneRect s_chatPaneRect = kDesignRects[0];
TextRect s_chatTextRect = {};

// Only the hidden bit changes, so the size in the lower bits survives and the pane comes back as
// large as it was. The current tab loses its check while hidden, although s_chatMode still
// remembers it.
void toggleChatPaneHidden() {
    if (!isChatPaneHidden()) {
        chatPaneSize() |= kChatPaneHiddenBit;
        s_chatSizeButtons.SetFrames(kSizeHide, kShowFrames[0], kShowFrames[1], kShowFrames[2], 0xFFFF, 0xFFFF);
        s_chatTabs.SetCheck(s_chatMode, 0);
        return;
    }
    chatPaneSize() &= ~kChatPaneHiddenBit;
    const int* f = kSizeFrames[kSizeHide];
    s_chatSizeButtons.SetFrames(kSizeHide, f[0], f[1], f[2], 0xFFFF, 0xFFFF);
    s_chatTabs.SetCheck(s_chatMode, 1);
    // Showing the pane puts these whispers before the player, so their mark goes out when the
    // whisper tab is current or the whispersEverywhere setting is on.
    if (s_chatMode == kChatTabWhisper || whispersEverywhere()) chatUnread(kChatTabWhisper) = 0;
    if (s_chatMode == kChatTabParty || s_chatMode == kChatTabGuild) chatUnread(kChatTabGuild) = 0;
    chatUnread(kChatTabAll) = 0;
    // A hidden pane takes no new lines, so its view has to be refreshed when it returns.
    refreshChatView();
}

// Fits the text area to whole rows and puts the scroll bar at its left. Size 0 with a 12 pixel bar
// and font: rows 414 to 473 are 60 pixels, the pitch is 13, so 4 rows fit and the top moves down
// to 474 - 52 = 422. The spare 8 pixels stay above the text.
void layoutChatPane(int refresh) {
    ChatPaneRect r = s_chatPaneRects[sizeIndex()];
    if (s_hudHidden) {
        r.y0 += kHudHiddenDrop;
        r.y1 += kHudHiddenDrop;
    }
    s_chatPaneRect = r;
    const int barWidth = frameWidthOr(kScrollFrames[0], kScrollBarWidth);
    // The fallback height keeps the pitch above zero for the division below when the font has no
    // height yet.
    const int pitch = (s_chatText.m_iFontHeight > 0 ? s_chatText.m_iFontHeight : kChatFontHeight) + kChatLogGap;
    TextRect text{r.x0 + barWidth, r.y0, r.x1, r.y1 - kChatTabStrip};
    const int rows = (text.bottom - text.top + 1) / pitch;
    text.top = text.bottom + 1 - rows * pitch;
    s_chatTextRect = text;
    s_chatLog.SetRect(text, 0);
    // The refresh comes before the scroll bar is set, because the bar copies its range and
    // position from the log, and the refresh can change both.
    if (refresh) refreshChatView();
    s_chatScrollBar.SetPosition(r.x0, text.top, text.bottom - text.top + 1);
    s_chatScrollBar.SetRange(s_chatLog.m_iTotalRows, s_chatLog.m_iVisibleRows);
    s_chatScrollBar.SetScroll(s_chatLog.m_iPosition);
}

// Lays out the pane, then hangs the buttons on its rectangle, so layoutChatPane must come first.
// The argument decides only whether the chat box is made again; the lines are not refreshed here.
void placeChatPane(int refresh) {
    layoutChatPane(0);
    const ChatPaneRect& r = s_chatPaneRect;
    int x = r.x0;
    for (int tab = 0; tab < kChatTabCount; ++tab) {
        const int frame = kTabFrames[tab][0];
        // Tabs are aligned by their bottoms, whatever their height: a 15 pixel tab under a bottom
        // of 488 starts at 476 and ends at 490, two rows below the pane.
        s_chatTabs.SetButtonPos(tab, x, r.y1 + kTabBottomBelow - frameHeightOr(frame, kDefaultButtonSize));
        x += frameWidthOr(frame, kDefaultButtonSize * 2);
    }
    for (int b = 0; b < 3; ++b) {
        const int frame = kSizeFrames[b][0];
        s_chatSizeButtons.SetButtonPos(b, kSizeButtonX[b],
                                       r.y1 + kTabBottomBelow - frameHeightOr(frame, kDefaultButtonSize));
    }
    // The chat box follows the pane to its new place.
    if (refresh) recreateChatInputBox();
}

void createChatFont() {
    std::string fontFlag;
    // Only the file's presence counts; its contents are not read. A path that cannot be joined
    // selects the usual face.
    const bool alternative = plat::joinInside(s_startDir, "change_font.dat", fontFlag) && plat::fileExists(fontFlag);
    s_chatText.CreateFont(kChatFontHeight, g_fontFaceNames[alternative ? 3 : 2], kChatFontWeight, 0, 0, 0, 1);
    s_chatText.m_bColourOnly = 1;
}

// The order matters: the log needs its columns before layout sets its rectangle, the buttons must
// exist before they are placed, and the greetings need a log to go into.
void setUpChat() {
    // At 1024 by 768, size 0 turns from 5, 414, 266, 488 into 5, 688, 219, 762. A width of 800
    // keeps the design values.
    if (!s_rectsPlaced && s_screenWidth != kDesignWidth) {
        for (ChatPaneRect& r : s_chatPaneRects) {
            r.y0 += s_screenHeight - kLargeShiftBase;
            r.y1 += s_screenHeight - kLargeShiftBase;
            r.x0 = 5;
            r.x1 = s_screenWidth - kLargeRightInset;
        }
    }
    s_rectsPlaced = true;
    for (int tab = 0; tab < kChatTabCount; ++tab) chatUnread(tab) = 0;

    s_chatText.m_bColourOnly = 1;

    ChatPaneRect first = s_chatPaneRects[0];
    // A provisional rectangle, always that of size 0; placeChatPane replaces it with the
    // configured size a few steps later.
    if (s_hudHidden) first.y0 += kHudHiddenDrop, first.y1 += kHudHiddenDrop;
    // Column 0 is the line's text and column 1 its sender, the column that clicks on a line read
    // the name from.
    const int logColumns[2] = {kChatLogTextSize, kChatPaneNameSize};
    s_chatLog.InitColumns(TextRect{first.x0, first.y0, first.x1, first.y1}, &s_chatText, kChatLogLines, 2, logColumns,
                          0);
    s_chatLog.SetLineGap(kChatLogGap);
    const int storeColumns[2] = {kChatStoreTextSize, kChatPaneNameSize};
    s_chatStore.Init(kChatStoreLines, 2, storeColumns, 3);
    resetChatInputHistory();
    s_chatScrollBar.Init(&s_interfaceSprite, 0, kScrollFrames);
    buildButtons();
    placeChatPane(0);
    for (int n : kGreetingYellow) addGreeting(n, kYellow);
    for (int n : kGreetingWhite) addGreeting(n, kWhite);
    s_chatMode = kChatTabAll;
    // A hidden pane shows no checked tab, the same state toggleChatPaneHidden leaves; showing the
    // pane sets the check.
    if (!isChatPaneHidden()) s_chatTabs.SetCheck(s_chatMode, 1);
}

void drawChatPane() {
    if (s_chatHidden) return;
    const ChatPaneRect* small = isChatPaneHidden() ? hiddenBox() : nullptr;
    const ChatPaneRect& r = small ? *small : s_chatPaneRect;
    s_frameBox.DrawFrameOutset(TextRect{r.x0, r.y0, r.x1, r.y1}, 0, chatBackground() ? 16 : 32);
    if (!small) {
        // Without the small box of the two standard heights, a hidden pane still shows what it
        // holds; it only takes no new lines.
        drawTabStrip(r);
        s_chatLog.Draw();
        s_chatScrollBar.Draw();
    }
    updateChatTabBlink();
    // Tabs and size buttons are drawn for a hidden pane too, since the hide button is also what
    // brings it back.
    s_chatTabs.Draw();
    s_chatSizeButtons.Draw();
}

int isPointOnChatPane(int x, int y) {
    if (s_chatHidden) return 0;
    // The buttons are tested first because they reach below the pane's rectangle and stay usable
    // while it is hidden.
    if (isPointOnButtons(x, y)) return 1;
    if (isChatPaneHidden()) {
        const ChatPaneRect* small = hiddenBox();
        return small && inside(*small, x, y) ? 1 : 0;
    }
    return inside(s_chatPaneRect, x, y) ? 1 : 0;
}

// The left strip counts only while the pane is shown, the lower one also while it is hidden. For
// size 0 the lower strip is x 0 to 140 and y 489 to 503, starting just under the pane's last row.
int isPointOnChatPaneEdge(int x, int y) {
    if (s_chatHidden) return 0;
    const ChatPaneRect& r = s_chatPaneRect;
    if (!isChatPaneHidden() && x >= 0 && x <= kChatEdgeStrip && y >= r.y0 && y <= r.y1) return 1;
    return x >= 0 && x <= r.x0 + kChatEdgeUnderWidth && y > r.y1 && y <= r.y1 + kChatEdgeStrip ? 1 : 0;
}

void installChatPaneServices() { s_hudCoverHooks.isPointOnChatPaneEdge = isPointOnChatPaneEdge; }

void resetChatPane(int keepPartners) {
    s_chatLog.Release();
    s_chatStore.Release();
    s_chatTabs.Release();
    s_chatSizeButtons.Release();
    s_chatOptionSwitch.Release();
    // The bar is made again with the pane; until then it draws nothing.
    s_chatScrollBar.m_arrows.Release();
    s_chatScrollBar.m_pSprite = nullptr;
    for (int i = 0; i < kChatPaneSizes; ++i) s_chatPaneRects[i] = kDesignRects[i];
    s_chatPaneRect = kDesignRects[0];
    s_chatTextRect = {};
    // Cleared together with restoring the design rectangles, so that the next setUpChat shifts
    // them exactly once for its screen.
    s_rectsPlaced = false;
    s_chatMode = kChatTabAll;
    for (int& mark : s_chatUnread) mark = 0;
    // The cursor and the last whisperer's name belong to the lists, so they are kept or cleared
    // with them.
    if (!keepPartners) {
        for (cSTRLIST& list : s_whisperPartners) list.clear();
        s_whisperCursor = 0;
        s_lastWhisperFrom[0] = 0;
    }
    s_restrictedField = s_chatHidden = 0;
    // The handle is zeroed after the font is destroyed, so a second reset does not destroy it
    // again. createChatFont has to run before the chat has its own font again.
    if (s_chatText.m_hOwnFont) plat::destroyFont(s_chatText.m_hOwnFont);
    s_chatText.m_hOwnFont = 0;
    s_chatText.m_bColourOnly = 1;
}
