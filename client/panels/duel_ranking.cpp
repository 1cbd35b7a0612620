/*
 * Shows the duel ranking, a window of three tabs whose rows live in s_duelRanking, apart from the
 * window's own state. Opening it in mode 0 reads the ranking file, asks the server for tab 0 and
 * builds the tabs; any other mode draws just the frame and title. Choosing a tab sets that list's
 * count to 0 and sends a new request, so its old rows stay hidden until the count is filled again.
 * The scroll bar and the tab group are shared with other panels and must be set up on each
 * opening.
 */
#include "client/panels/duel_ranking.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/duel_timer.h"
#include "client/field/hover_state.h"
#include "client/field/form_panel_hooks.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "platform/fs.h"

DuelRanking s_duelRankingWindow;

namespace {

constexpr const char* kRankingFile = "data/duelRanking.dat";
constexpr int kFrameTab = 189, kFrameTabChecked = 190;
constexpr int kTextRank = 1928, kTextName = 258, kTextEventName = 1943, kTextJob = 259, kTextScore = 1294,
              kTextValues = 851, kTextRowValues = 1904, kTextTab0 = 1929, kTextTab1 = 1930, kTextTab2 = 1931,
              kTextTitle0 = 1938, kTextTitle1 = 1939;
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080;
constexpr int kRowPitch = 14;

DuelRanking& w() { return s_duelRankingWindow; }

// Tab 2's caption and title: message 1931 with the current duel's name.
void eventCaption(char* out, size_t size) { formatMessage(out, size, kTextTab2, "s", s_duelTimer.name); }

// Tab 2 takes its title from the running duel's name, the other two from fixed messages. It is
// called on a change of tab, so until then the title given to openDuelRanking stays.
void setTitleForTab(int tab) {
    char text[256];
    if (tab == 2) eventCaption(text, sizeof text);
    else copyTextDbcs(text, panelText(tab == 0 ? kTextTitle0 : kTextTitle1), sizeof text);
    copyTextDbcs(w().title, text, sizeof w().title);
}

void askForTab(int tab) { s_agent.sendCommand(kDuelRankingCommand, static_cast<uint16_t>(tab)); }

// Lays the tabs out from left to right, each starting 24 pixels after the measured width of the
// caption before it. Widths of 60 and 80 put them at x0 + 4, x0 + 88 and x0 + 192. The buttons
// must exist before SetCheck marks the current one.
void buildTabs() {
    DuelRanking& d = w();
    const int y = panelTop() + 46;
    char captions[3][256];
    copyTextDbcs(captions[0], panelText(kTextTab0), sizeof captions[0]);
    copyTextDbcs(captions[1], panelText(kTextTab1), sizeof captions[1]);
    eventCaption(captions[2], sizeof captions[2]);
    cTEXT& text = panelMainText();
    int x = d.x0 + 4;
    for (int t = 0; t < 3; ++t) {
        s_panelTabGroup.AddButton(captions[t], t, x, y, kFrameTab, kFrameTab, kFrameTab, kFrameTabChecked, kNoFrame, nullptr);
        char cut[kDuelRankingCaptionSize];
        copyTextDbcs(cut, captions[t], sizeof cut);
        x += text.GetWidth(cut) + 24;
    }
    s_panelTabGroup.SetCheck(d.tab, 1);
}

// A count outside 0 to the capacity is read as an empty list, which keeps the draw loop inside the
// stored rows.
int rowCount(int tab) {
    const int n = s_duelRanking.counts[tab];
    return n < 0 || n > kDuelRankingCapacity ? 0 : n;
}

}  // namespace

// Clears the target before the size check, so a refused file leaves it all zero; a caller that
// wants to keep its old rows must pass a separate object. Bytes beyond the expected size are
// ignored.
bool readDuelRankingFile(const uint8_t* data, size_t size, DuelRankingData& out) {
    std::memset(&out, 0, sizeof out);
    if (size < static_cast<size_t>(kDuelRankingFileBytes)) return false;
    for (int t = 0; t < kDuelRankingLists; ++t) {
        const int32_t n = readI32LE(data + 4 * t);
        if (n < 0 || n > kDuelRankingCapacity) writeLog("duel ranking file: tab %d claims %d rows, read as empty", t, n);
        out.counts[t] = n < 0 || n > kDuelRankingCapacity ? 0 : n;
        // The stamps follow the three 4-byte counts, 14 bytes per list. Value 2 of list 1 is at 12
        // + 14 + 4 = 30, and the last list ends at 54, where the two spare bytes are.
        for (int k = 0; k < 7; ++k) out.stamps[t][k] = readU16LE(data + 12 + 14 * t + 2 * k);
    }
    out.spare[0] = data[54];
    out.spare[1] = data[55];
    // Rows are kept as raw file bytes and decoded one at a time by duelRankingRow.
    std::memcpy(out.entries, data + kDuelRankingRowsAt, sizeof out.entries);
    return true;
}

// Decodes one stored row: 18 bytes of name, the job at 18, the score at 20 and four 16-bit values
// from 24 to 31. A tab or row out of range gives a default row. The list's count is not checked
// here, so callers limit the row with rowCount.
DuelRankingRow duelRankingRow(int tab, int row) {
    DuelRankingRow r;
    if (tab < 0 || tab >= kDuelRankingLists || row < 0 || row >= kDuelRankingCapacity) return r;
    const uint8_t* p = s_duelRanking.entries[tab][row];
    copyFieldText(r.name, sizeof r.name, p, 18);
    r.job = readU16LE(p + 18);
    r.score = readI32LE(p + 20);
    for (int k = 0; k < 4; ++k) r.values[k] = readU16LE(p + 24 + 2 * k);
    return r;
}

// Works as a toggle: a call while the window is open closes it and ignores the arguments. In mode
// 0 the given rectangle is soon replaced by the one loadDuelRanking sets.
void openDuelRanking(int mode, const char* title, int x, int y, int width, int height) {
    if (isDuelRankingOpen()) {
        closeCurrentPanel();
        return;
    }
    if (!openPanel(kPanelDuelRanking)) return;
    startPanelOpen();
    DuelRanking& d = w();
    d.x0 = x;
    d.y0 = y;
    d.x1 = x + width;
    d.y1 = y + height;
    // The whole window keeps the world's clicks off it, not only its part right of the centre.
    setPanelRect(d.x0, d.y0, d.x1, d.y1);
    d.mode = mode;
    d.open = 1;
    copyTextDbcs(d.title, title ? title : "", sizeof d.title);
    if (mode == 0) loadDuelRanking();
}

void loadDuelRanking() {
    DuelRanking& d = w();
    const int e = panelTop();
    d.tab = 0;
    d.x0 = 260;
    d.x1 = 780;
    d.y0 = e + 10;
    d.y1 = d.y0 + (e + 454);
    setPanelRect(d.x0, d.y0, d.x1, d.y1);
    s_panelScrollA.SetPosition(d.x1 - 10, d.y0 + 34, std::abs(d.y1 - d.y0) - 65);
    s_panelScrollA.SetScroll(0);
    // Tabs another panel left must not show over this window.
    s_panelTabGroup.Reset();
    std::vector<uint8_t> bytes;
    // A file cut short is no file: the rows kept so far stay, and the server's answer fills
    // the tab, as when the file is missing.
    auto read = std::make_unique<DuelRankingData>();
    // Read into a separate object, because readDuelRankingFile clears its target even when it
    // refuses the file.
    const bool whole = plat::readWholeFile(plat::nativePath(installFile(kRankingFile)), bytes);
    if (!whole || !readDuelRankingFile(bytes.data(), bytes.size(), *read)) {
        if (whole) writeLog("duel ranking file: %zu bytes, %d expected; refused", bytes.size(), kDuelRankingFileBytes);
        askForTab(d.tab);
        return;
    }
    s_duelRanking = *read;
    // Hides the file's rows for this tab until the count is filled again; the row bytes themselves
    // stay.
    s_duelRanking.counts[d.tab] = 0;
    askForTab(d.tab);
    buildTabs();
}

// Clears the window's flag only. The rows stay in s_duelRanking, and the current panel is not
// changed here.
void closeDuelRanking() { w().open = 0; }

int isDuelRankingOpen() { return s_currentPanel == kPanelDuelRanking ? 1 : 0; }

void drawDuelRanking() {
    const DuelRanking& d = w();
    if (!isDuelRankingOpen() || !d.open) return;
    TextRect frame{d.x0, d.y0, d.x1, d.y1};
    s_messageBox.drawWindowFrame(frame, 1, d.title);
    if (d.mode != 0) return;
    cTEXT& head = panelSecondText();
    const bool eventTab = d.tab == 2;
    // The event tab has no job column, so the score and the values move 80 pixels left into its
    // place.
    const int scoreX = d.x0 + (eventTab ? 240 : 320);
    const int headY = d.y0 + 54;
    head.PrintCenter(d.x0 + 20, headY, kWhite, "%s", panelText(kTextRank));
    head.PrintCenter(d.x0 + 120, headY, kWhite, "%s", panelText(eventTab ? kTextEventName : kTextName));
    if (!eventTab) head.PrintCenter(d.x0 + 240, headY, kWhite, "%s", panelText(kTextJob));
    head.PrintCenter(scoreX, headY, kWhite, "%s", panelText(kTextScore));
    head.PrintCenter(scoreX + 110, headY, kWhite, "%s", panelText(kTextValues));
    cTEXT& text = panelMainText();
    const int count = rowCount(d.tab);
    // The scroll position is the index of the first row drawn. A row three places below it is
    // drawn at y0 + 72 + 42 = y0 + 114, while its printed rank is its place in the whole list, i +
    // 1.
    const int first = s_panelScrollA.m_iPosition < 0 ? 0 : s_panelScrollA.m_iPosition;
    for (int i = first; i < count && i < first + kDuelRankingVisibleRows; ++i) {
        const DuelRankingRow r = duelRankingRow(d.tab, i);
        const int y = d.y0 + 72 + kRowPitch * (i - first);
        // Groups of five by list place: 1-5 white, 6-10 grey, ...
        const uint32_t colour = (i / 5) % 2 == 0 ? kWhite : kGrey;
        text.PrintCenter(d.x0 + 20, y, colour, "%d", i + 1);
        text.PrintCenter(d.x0 + 120, y, colour, "%s", r.name);
        if (!eventTab) {
            const char* job = tableText(kJobNameSlot, r.job);
            text.PrintCenter(d.x0 + 240, y, colour, "%s", job ? job : "");
        }
        text.PrintCenter(scoreX, y, colour, "%d", r.score);
        char values[256];
        formatMessage(values, sizeof values, kTextRowValues, "dddd", r.values[0], r.values[1], r.values[2], r.values[3]);
        text.PrintCenter(scoreX + 110, y, colour, "%s", values);
    }
    // The range is given on every draw because the count can change while the window is open.
    s_panelScrollA.SetRange(count, kDuelRankingVisibleRows);
    s_panelScrollA.Draw();
    s_panelTabGroup.Draw();
}

// Returns 1 only when the tab changes. A click on the current tab returns 0 and sends no request,
// so repeated clicks neither empty the list nor ask the server again.
int selectDuelRankingTab(int tab) {
    DuelRanking& d = w();
    if (tab < 0 || tab >= kDuelRankingLists || tab == d.tab) return 0;
    d.tab = tab;
    setTitleForTab(tab);
    s_duelRanking.counts[tab] = 0;
    askForTab(tab);
    return 1;
}

void updateDuelRanking() {
    const DuelRanking& d = w();
    if (!isDuelRankingOpen() || !d.open || d.mode != 0) return;
    char caption[256];
    // Tab 2's caption holds the duel's name, which can change while the window is open, so it is
    // formatted again on every update.
    eventCaption(caption, sizeof caption);
    s_panelTabGroup.SetCaption(2, caption);
    s_panelScrollA.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown);
    const int clicked = s_panelTabGroup.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1);
    // A negative result means that no tab was clicked.
    if (clicked >= 0) selectDuelRankingTab(clicked);
}

// The hook lets form panels open the window without calling this code by name.
void installDuelRanking() {
    registerPanel(kPanelDuelRanking, {nullptr, closeDuelRanking, drawDuelRanking, updateDuelRanking, isDuelRankingOpen});
    s_formPanelHooks.openDuelRanking = openDuelRanking;
}

// Resets the window's state only; the rows in s_duelRanking are kept.
void resetDuelRankingWindow() { s_duelRankingWindow = DuelRanking{}; }
