/*
 * Four server-opened lists drawn in one column at the right screen edge: a message is copied into
 * the list's own record, its rows are drawn and hit-tested from that record, and a click or button
 * turns the choice into a command. They share one button group, one click tracker and one hover
 * owner, which works because only one panel is current at a time. Panels 19 and 21 put a question
 * box between OK and the command, so the choice is stored first and sent later by the answer step.
 * Panel 13 sends straight from OK, and panel 20 only shows its rows. Closing goes through the
 * panel manager, which runs the list's close step, so updates return at once after asking for it.
 */
#include "client/panels/guild_hall_list.h"

#include <cstdio>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/map_list.h"
#include "client/field/form_panel_hooks.h"
#include "client/field/open_panel.h"
#include "client/hud/click_tracker.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"

// The records outlive their panels: closing leaves the rows in place and the next opening
// overwrites them, so whether a list is showing is decided by s_currentPanel and not by its count.
GuildHallList s_guildHallList;
RankingList s_rankingList;
MapChoiceList s_mapChoiceList;
MapTravelList s_mapTravelList;

namespace {

constexpr int kFrameBody = 7, kFrameFoot = 9, kFrameTopBar = 20, kFrameHead = 66;
// These ids come back from the button group when a button is pressed, and the updates compare
// against them.
constexpr int kOkButton = 1, kCancelButton = 2;
constexpr int kTextOk = 58, kTextCancel = 677, kTextTravelTitle = 861, kTextEnterHall = 1586, kTextChooseMap = 1671,
              kTextRankingHead = 1693, kTextRankingRow = 1694;
constexpr int kCommandLeave = 13, kCommandEnterHall = 22, kCommandChooseMap = 31;
// Red sits in the lowest byte, which is why 0x00FFFF is yellow here.
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kGreen = 0x00FF00, kGray = 0xC8C8C8;
// Row steps in pixels. Drawing and hit testing both multiply by them, so a change moves the text
// and its click area together, but the separate start offsets in the two functions must still be
// kept in line by hand.
constexpr int kHallPitch = 11, kMapChoicePitch = 18, kTravelPitch = 14, kRankingPitch = 14;

int bodyWidth() { return interfaceFrameWidth(kFrameBody); }
int bodyHeight() { return interfaceFrameHeight(kFrameBody); }
int topBarHeight() { return interfaceFrameHeight(kFrameTopBar); }
int extraTop() { return panelTop(); }

// The column at the right edge from `top` down; the rectangle the world leaves alone covers the
// header above it too (from `headTop`), so a click on a row never reaches the field.
GuildListRect placeColumn(int top, int headTop) {
    GuildListRect r;
    // The column is measured once, at opening, and drawing and hit testing both use the stored
    // result. On an 800 pixel wide screen with a 270 pixel wide body frame, x is 530 and right is
    // 800.
    r.x = s_screenWidth - bodyWidth();
    r.top = top;
    r.right = s_screenWidth;
    r.bottom = top + bodyHeight();
    setPanelRect(r.x, headTop, r.right, r.bottom);
    return r;
}

void addListButtons(int x, int y, bool withOk) {
    // The group is shared with other panels, so whatever it still holds must go before this list's
    // buttons are added, or old ids would answer here.
    s_panelButtons.Reset();
    if (withOk) s_panelButtons.AddButton(panelText(kTextOk), kOkButton, x + 130, y, 0, 1, 1, kNoFrame, kNoFrame, nullptr);
    s_panelButtons.AddButton(panelText(kTextCancel), kCancelButton, x + 196, y, 0, 1, 1, kNoFrame, kNoFrame, nullptr);
    s_panelButtons.SetPressOffset(1, 1);
    s_panelButtons.SetTextStyle(0, 0);
}

// List `id`'s own part of its close, run by the close chain: its buttons go (`resetButtons`)
// and it ends. The chain's common end lets go of the mouse and the rectangle.
void endList(int id, bool resetButtons) {
    if (resetButtons) s_panelButtons.Reset();
    endPanel(id);
}

// headY and footY are screen positions, while the backing and the body follow r.top. The backing
// goes first so that the frames cover its edges, and the header and foot are laid over the body.
void drawColumn(const GuildListRect& r, int headY, int footY) {
    drawPanelBacking(r.x + 8, r.top + 6, r.x + 262, r.top + 474);
    s_interfaceSprite.Put(r.x, r.top, kFrameBody);
    s_interfaceSprite.Put(r.x, headY, kFrameHead);
    s_interfaceSprite.Put(r.x + 7, footY, kFrameFoot);
}

// The chosen row lies on the lists' one highlight.
void highlightBar(int x0, int y0, int x1, int y1) { halfFillRect(listHighlightColour(), x0, y0, x1, y1); }

int processListButtons() { return processItemPanelButtons(s_panelButtons); }

// The group remembers the last entry hovered; only one under the mouse now counts.
bool buttonUnderMouse() {
    // The entry can be null, and a non-null one may be stale, so both tests are needed.
    const ButtonEntry* e = s_panelButtons.GetHoverEntry();
    return e && e->m_bHover;
}

// The mouse over one of the panel's buttons belongs to it (owner 35); otherwise a held 35 is
// given back. False when another part holds the mouse: the rows then take nothing.
bool rowsTakeMouse(int* hovered) {
    // Over a button the caller's hovered row is left as it was; it is cleared only when some other
    // part owns the mouse. The release has to come before the owner test below, or this panel's
    // own 35 would lock its rows out.
    if (buttonUnderMouse()) {
        s_hoverOwner = kGuildListHoverOwner;
        return false;
    }
    releaseHoverOwner(kGuildListHoverOwner);
    if (s_hoverOwner != kHoverNone) {
        *hovered = -1;
        return false;
    }
    return true;
}

// The row a click chose in the open list (one list is open at a time): the release over the
// row the press went down on, wherever on it. A press and release both beside every row is a
// click on no row (kNoRowClicked).
ClickTracker s_rowClicks;
// Must stay above every possible row index (the longest list has 100 entries) and must not be
// negative, because the updates read a negative result as no click.
constexpr int kNoRowClicked = 0x7fff;
// Once a frame with the row under the mouse (-1 none) while the rows take the mouse: the row
// clicked, kNoRowClicked, or -1 for no click.
int rowClicked(int row) { return s_rowClicks.update(row >= 0 ? row : kNoRowClicked, s_leftPressed, s_leftDown); }
// A frame in which the rows take nothing: a press begun now is no row's.
void rowsTakeNoClick() { s_rowClicks.update(-1, s_leftPressed, s_leftDown); }

// The gate at the head of all four updates: a list that is not current, or is shut out by another
// hover owner, handles neither buttons nor rows and counts down nothing.
bool listUpdateAllowed(int panel) { return s_currentPanel == panel && hoverOwnerAllows(kGuildListHoverOwner); }

// Panel 13 shows only the maps the map table knows.
bool travelMapShown(int i) {
    const uint16_t m = s_mapTravelList.maps[i];
    return mapHasName(m);
}

// The received index of the k-th shown travel row, -1 none.
int travelIndexOfShownRow(int k) {
    // Hidden entries are skipped but keep their index. If entry 1 of three is hidden, shown row 0
    // gives 0, row 1 gives 2 and row 2 gives -1. Each call scans from the start again, which is
    // affordable for at most 100 entries.
    for (int i = 0, shown = 0; i < s_mapTravelList.count; ++i) {
        if (!travelMapShown(i)) continue;
        if (shown++ == k) return i;
    }
    return -1;
}

int mapChoiceIndexOfShownRow(int k) {
    // The same walk for panel 21, where -1 marks the hidden entry. The index returned counts the
    // hidden ones too, and that matters because chooseMap sends this index and not the map number.
    for (int i = 0, shown = 0; i < s_mapChoiceList.count; ++i) {
        if (s_mapChoiceList.maps[i] == -1) continue;
        if (shown++ == k) return i;
    }
    return -1;
}

}  // namespace

// Only out[0] up to the returned count is written; later entries keep what they held, so readers
// must stop at the count.
int readGuildHalls(const uint8_t* list, uint32_t size, uint16_t count, GuildHallEntry out[kGuildHallCapacity]) {
    uint32_t at = 0;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        // Tested before the bytes are looked at, so a list longer than the room is logged here,
        // once; the log after the loop leaves a full table out for that reason.
        if (kept == kGuildHallCapacity) {
            writeLog("guild hall list: %u halls sent, %d kept", count, kGuildHallCapacity);
            break;
        }
        // With `at` below size, the length byte can be read and the subtraction below cannot wrap.
        // An entry with a 4-byte name needs 4 + 5 = 9 bytes; with 8 left the walk stops.
        if (at >= size) break;
        const uint32_t n = list[at];
        if (size - at < n + kGuildHallWireBytes) break;
        GuildHallEntry& e = out[kept++];
        e = GuildHallEntry{};
        copyFieldText(e.name, sizeof e.name, list + at + 1, n);
        const uint8_t level = list[at + 1 + n], state = list[at + 2 + n];
        // The level keeps its low three bits and the lowest state bit moves up to bit 3: level 3
        // with state 1 gives 3 | 8 = 11, level 3 with state 0 gives 3.
        e.flags = static_cast<uint16_t>((level & kGuildHallLevelMask) | ((state & 1) << 3));
        e.hallId = readU16LE(list + at + 3 + n);
        // The step uses the length from the message, not the length of the stored name, so a name
        // cut to fit does not throw the walk off the next entry.
        at += n + kGuildHallWireBytes;
    }
    if (kept < count && kept < kGuildHallCapacity) writeLog("guild hall list: %u halls sent, %d lie inside the message", count, kept);
    return kept;
}

int readRankingEntries(const uint8_t* message, uint32_t size, RankingEntry out[kRankingListEntries]) {
    int kept = 0;
    for (; kept < kRankingListEntries; ++kept) {
        // Entry 0 fills bytes 12 to 51, so a message under 52 bytes yields none, and all 30
        // entries need 12 + 30 * 40 = 1212 bytes.
        const uint32_t at = kRankingEntriesAt + static_cast<uint32_t>(kept) * kRankingEntryBytes;
        if (size < at + kRankingEntryBytes) break;
        out[kept].value = readU32LE(message + at);
        copyFieldText(out[kept].name, sizeof out[kept].name, message + at + 4, kRankingNameSize);
    }
    // The rest of the table is blanked, so nothing of an earlier list remains behind the entries
    // kept.
    for (int i = kept; i < kRankingListEntries; ++i) out[i] = RankingEntry{};
    return kept;
}

// ---- Panel 19 ----

void openGuildHallList(const uint8_t* list, uint32_t size, uint16_t count) {
    GuildHallList& l = s_guildHallList;
    // Cleared ahead of the open test, so even a message that only closes the list ends the wait.
    l.cooldown = 0;
    if (isGuildHallListOpen()) {
        closeCurrentPanel();
        return;
    }
    if (!openPanel(kPanelGuildHallList)) return;
    resetPanelMarkers();
    s_rowClicks.forget();  // a press made before the list opened is not its click
    l.rect = placeColumn(topBarHeight(), 0);
    l.count = static_cast<uint16_t>(readGuildHalls(list, size, count, l.entries));
    // No row is chosen at first, and OK does nothing until one is.
    l.selected = l.hovered = -1;
    addListButtons(l.rect.x, 472, true);
    buildPanelCloseButton();
}

void closeGuildHallList() {
    // Without this test a close call for a list that is not open would end the panel and still
    // send the leave command.
    if (!isGuildHallListOpen()) return;
    endList(kPanelGuildHallList, true);
    s_agent.sendCommand(kCommandLeave);
}

int isGuildHallListOpen() { return s_currentPanel == kPanelGuildHallList ? 1 : 0; }

int guildHallRowAt(int x, int y) {
    const GuildHallList& l = s_guildHallList;
    // The row windows are 12 pixels high on a step of 11, so neighbours share one line and the
    // upper row wins it: 18 pixels below the top belongs to row 0, 19 to row 1.
    if (x < l.rect.x + 10 || x >= l.rect.right - 10) return -1;
    for (int i = 0; i < l.count; ++i)
        if (y >= l.rect.top + 7 + kHallPitch * i && y < l.rect.top + 19 + kHallPitch * i) return i;
    return -1;
}

void drawGuildHallList() {
    if (!isGuildHallListOpen()) return;
    const GuildHallList& l = s_guildHallList;
    drawColumn(l.rect, 0, 466);
    // The small list text object of these rows (and of the map lists) has no font of its own
    // given; the panel's text draws them.
    cTEXT& text = panelMainText();
    for (int i = 0; i < l.count; ++i) {
        const int y = l.rect.top + 8 + kHallPitch * i;
        uint32_t colour = kGray;
        if (i == l.selected) {
            // The bar spans top + 7 to top + 19 for row 0, the same band guildHallRowAt tests.
            // Being chosen is tested before being hovered, so a chosen row stays yellow under the
            // mouse.
            highlightBar(l.rect.x + 10, y - 1, l.rect.right - 10, y + 11);
            colour = kYellow;
        } else if (i == l.hovered) {
            colour = kGreen;
        }
        const GuildHallEntry& e = l.entries[i];
        text.PrintPlain(l.rect.x + 12, y, colour, "Hall LV %d - %s <%s> ", e.flags & kGuildHallLevelMask, e.name,
                        (e.flags & kGuildHallOpenBit) ? "open" : "close");
    }
    s_panelButtons.Draw();
}

void updateGuildHallList() {
    if (!listUpdateAllowed(kPanelGuildHallList)) return;
    GuildHallList& l = s_guildHallList;
    // The counter is unsigned, so the test keeps it from wrapping below 0. It runs only in frames
    // that pass the gate above.
    if (l.cooldown > 0) --l.cooldown;
    const int pressed = processListButtons();
    if (pressed == kOkButton && l.selected >= 0 && l.selected < l.count && l.cooldown == 0) {
        const GuildHallEntry& e = l.entries[l.selected];
        char text[512];
        formatMessage(text, sizeof text, kTextEnterHall, "sd", e.name, e.flags & kGuildHallLevelMask);
        // The hall is fixed when the question is asked. A later click may change the selected row,
        // but the answer still enters the hall named in the box.
        l.chosenHall = e.hallId;
        openQuestionBox("", text, kAnswerEnterGuildHall);
    } else if (pressed == kCancelButton) {
        closePanel(kPanelGuildHallList);
        return;
    }
    if (!rowsTakeMouse(&l.hovered)) {
        rowsTakeNoClick();
        return;
    }
    l.hovered = guildHallRowAt(s_mousePos.x, s_mousePos.y);
    // A row takes the click; a click on no row clears the choice.
    const int clicked = rowClicked(l.hovered);
    // Three outcomes: -1 leaves the choice alone, a row index selects that row, and kNoRowClicked
    // clears it.
    if (clicked >= 0) l.selected = clicked == kNoRowClicked ? -1 : clicked;
}

int enterGuildHall() {
    GuildHallList& l = s_guildHallList;
    // The wait starts with the answer and not with the question, so asking alone does not block
    // OK.
    l.cooldown = kGuildHallCooldownFrames;
    return s_agent.sendCommand(kCommandEnterHall, l.chosenHall);
}

// ---- Panel 20 ----

void openRankingList(const uint8_t* message, uint32_t size) {
    RankingList& l = s_rankingList;
    if (isRankingListOpen()) {
        closeCurrentPanel();
        return;
    }
    if (!openPanel(kPanelRankingList)) return;
    resetPanelMarkers();
    l.rect = placeColumn(topBarHeight(), 0);
    // The announced count lies at bytes 6 and 7 and the heading at 8 and 9; a message too short
    // for either gives 0 for it.
    const uint16_t announced = size >= 8 ? readU16LE(message + 6) : 0;
    l.heading = size >= 10 ? readU16LE(message + 8) : 0;
    RankingEntry inFrame[kRankingListEntries];
    const int fit = readRankingEntries(message, size, inFrame);
    // The smaller of what was announced and what fits counts. Announced 5 with room for 8 in the
    // message keeps 5; announced 40 in a full-length message keeps 30 and logs the loss.
    const int kept = announced < fit ? announced : fit;
    if (kept < announced) writeLog("ranking list: %u entries sent, %d kept", announced, kept);
    l.count = static_cast<uint16_t>(kept);
    // The temporary array may hold entries past the announced count, so only the first `kept` are
    // taken over and the rest of the list is blanked.
    for (int i = 0; i < kRankingListEntries; ++i) l.entries[i] = i < kept ? inFrame[i] : RankingEntry{};
    s_panelButtons.Reset();
    s_panelButtons.AddButton(panelText(kTextCancel), kCancelButton, l.rect.x + 196, 472, 0, 1, 1, kNoFrame, kNoFrame,
                             nullptr);
    s_panelButtons.SetPressOffset(1, 1);
    s_panelButtons.SetTextStyle(0, 0);
    buildPanelCloseButton();
}

void closeRankingList() {
    if (isRankingListOpen()) endList(kPanelRankingList, true);
}

int isRankingListOpen() { return s_currentPanel == kPanelRankingList ? 1 : 0; }

void drawRankingList() {
    if (!isRankingListOpen()) return;
    const RankingList& l = s_rankingList;
    drawColumn(l.rect, 0, 466);
    cTEXT& text = panelMainText();
    char line[256];
    formatMessage(line, sizeof line, kTextRankingHead, "d", static_cast<int>(l.heading));
    text.PrintPlain(l.rect.x + 12, l.rect.top + 8, kYellow, "%s", line);
    // Ranks are not in the message data read here: the place in the list plus one is printed as
    // the rank.
    for (int i = 0; i < l.count; ++i) {
        formatMessage(line, sizeof line, kTextRankingRow, "dsd", i + 1, l.entries[i].name,
                      static_cast<int>(l.entries[i].value));
        text.PrintPlain(l.rect.x + 12, l.rect.top + 26 + kRankingPitch * i, kWhite, "%s", line);
    }
    s_panelButtons.Draw();
}

void updateRankingList() {
    if (!listUpdateAllowed(kPanelRankingList)) return;
    if (processListButtons() == kCancelButton) {
        closePanel(kPanelRankingList);
        return;
    }
    // There are no rows to hit, so only the buttons claim the mouse, and the claim is given back
    // as soon as the mouse leaves them.
    if (buttonUnderMouse()) s_hoverOwner = kGuildListHoverOwner;
    else releaseHoverOwner(kGuildListHoverOwner);
}

// ---- Panel 21 ----

void openMapChoiceList(const uint8_t* list, uint32_t size, uint16_t count) {
    MapChoiceList& l = s_mapChoiceList;
    // Unlocked before the open test, so any new message for this panel lifts the lock that
    // chooseMap set.
    l.locked = 0;
    if (isMapChoiceListOpen()) {
        closeCurrentPanel();
        return;
    }
    if (!openPanel(kPanelMapChoiceList)) return;
    resetPanelMarkers();
    s_rowClicks.forget();  // a press made before the list opened is not its click
    l.rect = placeColumn(topBarHeight(), extraTop());
    int kept = 0;
    // Two bytes per map, whole values only: 5 bytes hold 2 maps whatever the count says. The
    // signed cast turns 0xFFFF into -1, the entry that is not shown.
    for (; kept < count && kept < kMapChoiceCapacity && 2u * (kept + 1) <= size; ++kept)
        l.maps[kept] = static_cast<int16_t>(readU16LE(list + 2 * kept));
    if (kept < count) writeLog("map choice list: %u maps sent, %d kept", count, kept);
    l.count = static_cast<uint16_t>(kept);
    l.selected = l.hovered = l.chosen = -1;
    addListButtons(l.rect.x, 472, true);
    buildPanelCloseButton();
}

void closeMapChoiceList() {
    if (!isMapChoiceListOpen()) return;
    endList(kPanelMapChoiceList, true);
    s_agent.sendCommand(kCommandLeave);
}

int isMapChoiceListOpen() { return s_currentPanel == kPanelMapChoiceList ? 1 : 0; }

int mapChoiceRowAt(int x, int y) {
    const MapChoiceList& l = s_mapChoiceList;
    if (x < l.rect.x + 12 || x >= l.rect.right - 10) return -1;
    // The loop has no bound of its own; it ends because the lookup returns -1 past the last shown
    // row. Windows are 12 pixels high on a step of 18, so the 6 pixels between rows hit nothing.
    for (int k = 0;; ++k) {
        const int i = mapChoiceIndexOfShownRow(k);
        if (i < 0) return -1;
        if (y >= l.rect.top + 15 + kMapChoicePitch * k && y < l.rect.top + 27 + kMapChoicePitch * k) return i;
    }
}

void drawMapChoiceList() {
    if (!isMapChoiceListOpen()) return;
    const MapChoiceList& l = s_mapChoiceList;
    drawColumn(l.rect, extraTop(), 466);
    cTEXT& text = panelMainText();
    for (int k = 0;; ++k) {
        const int i = mapChoiceIndexOfShownRow(k);
        if (i < 0) break;
        const int y = l.rect.top + 16 + kMapChoicePitch * k;
        uint32_t colour = kGray;
        if (i == l.selected) {
            highlightBar(l.rect.x + 12, y - 1, l.rect.right - 10, y + 13);
            colour = kYellow;
        } else if (i == l.hovered) {
            colour = kGreen;
        }
        text.PrintPlain(l.rect.x + 14, y, colour, "%s", getMapName(l.maps[i]));
    }
    s_panelButtons.Draw();
}

void updateMapChoiceList() {
    if (!listUpdateAllowed(kPanelMapChoiceList)) return;
    MapChoiceList& l = s_mapChoiceList;
    const int pressed = processListButtons();
    // The lock stops only OK; rows can still be picked and Cancel still closes.
    if (pressed == kOkButton && l.selected >= 0 && l.selected < l.count && !l.locked) {
        char text[512];
        formatMessage(text, sizeof text, kTextChooseMap, "s", getMapName(l.maps[l.selected]));
        // The index is copied for the answer step, so a row picked while the question is pending
        // does not change what is sent.
        l.chosen = l.selected;
        openQuestionBox("", text, kAnswerChooseMap);
    } else if (pressed == kCancelButton) {
        closePanel(kPanelMapChoiceList);
        return;
    }
    if (!rowsTakeMouse(&l.hovered)) {
        rowsTakeNoClick();
        return;
    }
    l.hovered = mapChoiceRowAt(s_mousePos.x, s_mousePos.y);
    const int clicked = rowClicked(l.hovered);
    if (clicked >= 0) l.selected = clicked == kNoRowClicked ? -1 : clicked;
}

int chooseMap() {
    MapChoiceList& l = s_mapChoiceList;
    // Nothing was put to the question yet, so there is nothing to send and the list stays
    // unlocked.
    if (l.chosen < 0) return 0;
    l.locked = 1;
    return s_agent.sendCommand(kCommandChooseMap, static_cast<uint16_t>(l.chosen));
}

// ---- Panel 13 ----

void openMapTravelList(const uint16_t* maps, int count) {
    MapTravelList& l = s_mapTravelList;
    // Unlike the other three, this one makes no test for a list that is already open; openPanel
    // alone decides whether the new maps are taken.
    if (!openPanel(kPanelMapTravelList)) return;
    resetPanelMarkers();
    // A negative count becomes an empty list. The count is brought into 0..100 before the copy,
    // which keeps both arrays in bounds.
    if (count < 0) count = 0;
    if (count > kMapTravelCapacity) {
        writeLog("travel map list: %d maps sent, %d kept", count, kMapTravelCapacity);
        count = kMapTravelCapacity;
    }
    std::memset(l.maps, 0, sizeof l.maps);
    for (int i = 0; i < count; ++i) l.maps[i] = maps[i];
    l.count = static_cast<uint16_t>(count);
    // The first received entry starts out chosen, so OK can work without a click. With an empty
    // list the index 0 is not below the count, and OK is refused.
    l.selected = 0;
    l.hovered = 0xFFFF;
    s_rowClicks.forget();  // a press made before the list opened is not its click
    l.rect = placeColumn(extraTop() + topBarHeight(), extraTop());
    addListButtons(l.rect.x, extraTop() + 470, true);
    buildPanelCloseButton();
}

void closeMapTravelList() {
    // The buttons stay in the shared group here; the next list to open resets it before adding its
    // own. No leave command is sent, unlike panels 19 and 21.
    if (isMapTravelListOpen()) endList(kPanelMapTravelList, false);
}

int isMapTravelListOpen() { return s_currentPanel == kPanelMapTravelList ? 1 : 0; }

int mapTravelRowAt(int x, int y) {
    const MapTravelList& l = s_mapTravelList;
    if (x < l.rect.x + 12 || x >= s_screenWidth) return -1;
    for (int k = 0;; ++k) {
        const int i = travelIndexOfShownRow(k);
        if (i < 0) return -1;
        // Windows are 14 pixels high on a step of 14, so rows touch without gap or overlap: 37
        // below the top is shown row 0, 38 is shown row 1.
        if (y >= l.rect.top + 24 + kTravelPitch * k && y < l.rect.top + 38 + kTravelPitch * k) return i;
    }
}

void drawMapTravelList() {
    if (!isMapTravelListOpen()) return;
    const MapTravelList& l = s_mapTravelList;
    drawColumn(l.rect, extraTop(), extraTop() + 461);
    cTEXT& text = panelMainText();
    text.PrintPlain(l.rect.x + 12, l.rect.top + 8, kWhite, "%s", panelText(kTextTravelTitle));
    for (int k = 0;; ++k) {
        const int i = travelIndexOfShownRow(k);
        if (i < 0) break;
        text.PrintPlain(l.rect.x + 12, l.rect.top + 26 + kTravelPitch * k, i == l.selected ? kGreen : kGray, "%s",
                        getMapName(l.maps[i]));
    }
    s_panelButtons.Draw();
}

int sendSelectedTravelMap() {
    const MapTravelList& l = s_mapTravelList;
    // Tested here as well as in the update, since this step can be called from outside it.
    if (!isMapTravelListOpen() || l.selected < 0 || l.selected >= l.count) return 0;
    // The map number itself goes out, not its row, and it goes before the panel is closed. The
    // send result is kept so that it can still be returned afterwards.
    const int sent = s_agent.sendPanelChoice(l.maps[l.selected]);
    closePanel(kPanelMapTravelList);
    return sent;
}

void updateMapTravelList() {
    if (!listUpdateAllowed(kPanelMapTravelList)) return;
    MapTravelList& l = s_mapTravelList;
    const int pressed = processListButtons();
    if (pressed == kOkButton && l.selected >= 0 && l.selected < l.count) {
        sendSelectedTravelMap();
        return;
    }
    if (pressed == kCancelButton) {
        closePanel(kPanelMapTravelList);
        return;
    }
    // The record marks no row with 0xFFFF in an unsigned field, while the shared helpers use -1,
    // so the value is converted on the way in and back on the way out.
    int hovered = l.hovered == 0xFFFF ? -1 : l.hovered;
    if (!rowsTakeMouse(&hovered)) {
        l.hovered = hovered < 0 ? 0xFFFF : static_cast<uint16_t>(hovered);
        rowsTakeNoClick();
        return;
    }
    hovered = mapTravelRowAt(s_mousePos.x, s_mousePos.y);
    l.hovered = hovered < 0 ? 0xFFFF : static_cast<uint16_t>(hovered);
    const int clicked = rowClicked(hovered);
    // A click beside the rows is ignored here instead of clearing the choice, so this list keeps a
    // selected index once it is open.
    if (clicked >= 0 && clicked != kNoRowClicked) l.selected = clicked;
}

void installGuildHallLists() {
    registerPanel(kPanelGuildHallList,
                  {nullptr, closeGuildHallList, drawGuildHallList, updateGuildHallList, isGuildHallListOpen});
    registerPanel(kPanelRankingList, {nullptr, closeRankingList, drawRankingList, updateRankingList, isRankingListOpen});
    registerPanel(kPanelMapChoiceList,
                  {nullptr, closeMapChoiceList, drawMapChoiceList, updateMapChoiceList, isMapChoiceListOpen});
    registerPanel(kPanelMapTravelList,
                  {nullptr, closeMapTravelList, drawMapTravelList, updateMapTravelList, isMapTravelListOpen});
    // The open functions take the message's data and so are set as hooks; the table above holds
    // only the steps that need no arguments.
    s_formPanelHooks.openGuildHallList = openGuildHallList;
    s_formPanelHooks.openRankingList = openRankingList;
    s_formPanelHooks.openMapChoiceList = openMapChoiceList;
    s_formPanelHooks.openMapTravelList = openMapTravelList;
}

void resetGuildHallLists() {
    // Only the records and the click tracker return to their starting values. No panel is closed,
    // no button removed and no command sent.
    s_guildHallList = GuildHallList{};
    s_rankingList = RankingList{};
    s_mapChoiceList = MapChoiceList{};
    s_mapTravelList = MapTravelList{};
    s_rowClicks.forget();
}
