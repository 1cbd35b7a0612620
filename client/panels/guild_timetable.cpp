// Panel 18, the guild timetable: its table, row buttons, block column and confirmation boxes.
#include "client/panels/guild_timetable.h"

#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/hero/guild_links.h"
#include "client/hud/click_tracker.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/panels/guild_window_layout.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/heros_guild_record.h"
#include "client/state/message_box.h"
#include "engine/core/datetime.h"
#include "engine/core/known_id.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

// Shows the guild timetable and lets a hero's guild apply for a place in a row or withdraw from
// it. Choosing a block of the day in the left column requests its rows; the answer fills them, and
// the guild ids in a row decide which button it shows. A button click only opens a question box
// and remembers the row, and the apply step later sends that row with the selected block. While a
// guild request is pending, the row buttons are hidden and the panel takes no clicks, so nobody
// acts on rows about to be replaced.
GuildTimetable s_guildTimetable;

namespace {

// Has to cover three buttons per timetable row plus the close button.
constexpr int kButtonCapacity = 80;
constexpr int kFrameButton = 0, kFrameButtonHover = 1;
constexpr int kFrameBlockHover = 280, kFrameBlock = 281, kFrameBlockSelected = 282, kFrameRowFirst = 283;
constexpr int kMinutesPerDay = 1440, kNoon = 720;
constexpr uint16_t kFreePlace = 0xFFFF;
constexpr int kAnswerNothing = 1019;
// Colours hold red in the lowest byte, which is why red is 0x0000FF here. Read that way, the
// morning colours are greens and the afternoon colour is an orange.
constexpr uint32_t kWhite = 0xFFFFFF, kGreen = 0x00FF00, kRed = 0x0000FF, kGray = 0xC8C8C8;
constexpr uint32_t kMorning = 0x369701, kMorningLit = 0x4CD402, kAfternoon = 0x0064C1;

enum : int {
    kTextApplyCaption = 679, kTextWithdrawCaption = 42, kTextCloseCaption = 677,
    kTextTitle = 670, kTextHeadBlock = 671, kTextHeadTime = 672, kTextHeadSlot = 1427, kTextHeadMap = 673,
    kTextHeadGuilds = 675, kTextBoxTitle = 676, kTextApplyFree = 680, kTextApplyAgainst = 681, kTextFree = 678,
    kTextWithdrawTitle = 837, kTextWithdraw = 838, kTextMorning = 1428, kTextAfternoon = 1429,
};

GuildTimetable& T() { return s_guildTimetable; }

int left() { return s_screenWidth / 3; }
int bottom() { return s_playfieldHeight; }
int w0() { return interfaceFrameWidth(kFrameButton); }
int h0() { return interfaceFrameHeight(kFrameButton); }

bool pending() { return (s_hero.m_pendingFlags & kPendingGuildRequest) != 0; }

// The pending flag goes up together with the request. From then on the update handles no clicks
// and the rows hide their guild names until the flag is down again.
void requestBlock(int block) {
    s_agent.requestGuildTimetable(static_cast<uint16_t>(block));
    s_hero.m_pendingFlags |= kPendingGuildRequest;
}

bool isFree(uint16_t guild) { return guild == kFreePlace; }
uint16_t ownGuild() { return g_guild.m_wGuildId; }
// A hero without a guild owns no place: its "none" is the free place's 0xFFFF.
bool isOwn(uint16_t guild) { return sameKnownId(ownGuild(), guild, kNoGuild); }
// The hall the hero's guild holds; a former guild's, which a leave keeps in the record, is none.
bool heroHasHall() { return guildRecordIsHeros() && g_guild.hasHall() != 0; }

// Creates the three buttons of each row once, all hidden; showTimetableRowButtons later reveals
// the fitting one. Their ids are a base plus the row number, and askAboutRow gets the row back
// from the last two digits, so the bases must be multiples of 100.
void buildRowButtons() {
    cBUTTONGROUP& b = T().rowButtons;
    b.Init(&s_interfaceSprite, kButtonCapacity, 0, 0, 0);
    const int x = left() - w0() / 2 + 418;
    for (int k = 0; k < kTimetableRows; ++k) {
        b.AddButton(panelText(kTextApplyCaption), kTimetableApplyA + k, x, 82 - h0() / 2 + 39 * k, kFrameButton,
                    kFrameButtonHover, kFrameButtonHover, kNoFrame, kNoFrame, nullptr);
        b.AddButton(panelText(kTextApplyCaption), kTimetableApplyB + k, x, 81 + 39 * k, kFrameButton,
                    kFrameButtonHover, kFrameButtonHover, kNoFrame, kNoFrame, nullptr);
        // Shares its position with the second apply button. That works because withdrawing is
        // offered only to a guild with a hall and applying only to one without.
        b.AddButton(panelText(kTextWithdrawCaption), kTimetableWithdraw + k, x, 81 + 39 * k, kFrameButton,
                    kFrameButtonHover, kFrameButtonHover, kNoFrame, kNoFrame, nullptr);
        b.HideButton(kTimetableApplyA + k);
        b.HideButton(kTimetableApplyB + k);
        b.HideButton(kTimetableWithdraw + k);
    }
    const int windowLeft = left() + 12;
    // Centres the button in the window frame, which ends 6 pixels before the screen's right edge.
    // On a screen 1024 wide the frame runs from 353 to 1018 and the centre is 353 + 333 = 686.
    const int closeX = windowLeft + ((s_screenWidth - 6) - windowLeft + 1) / 2 - w0() / 2;
    b.AddButton(panelText(kTextCloseCaption), kTimetableCloseButton, closeX, bottom() - 53, kFrameButton,
                kFrameButtonHover, kFrameButtonHover, kNoFrame, kNoFrame, nullptr);
    b.SetTextStyle(0, 0);
    b.SetPressOffset(1, 1);
}

// Leaves the close button alone, as it is not one of the three row bases.
void hideRowButtons() {
    for (int k = 0; k < kTimetableRows; ++k)
        for (int base : {kTimetableApplyA, kTimetableApplyB, kTimetableWithdraw}) T().rowButtons.HideButton(base + k);
}

// The text of a minute of the day in 12-hour form ("%2d:%.2d" with hours above 12 less 12).
void twelveHour(int minute, int& hour, int& min) {
    hour = minute / 60;
    min = minute % 60;
    // Noon keeps its 12 and midnight stays 0: minute 750 gives 12:30, 810 gives 1:30 and 15 gives
    // 0:15.
    if (hour > 12) hour -= 12;
}

// Turns a row button into a question. The row is stored in chosenRow because the answer arrives
// later and carries only an answer id, not the row.
void askAboutRow(int id) {
    GuildTimetable& t = T();
    const int k = id % 100;
    t.chosenRow = k;
    const TimetableRow& row = t.rows[k];
    // The date shown can be tomorrow's, when the selected block runs past midnight.
    const cDATETIME when = timetableSlotDate(cDATETIME(), k);
    const char* map = getMapName(row.map);
    char text[kMessageBoxTextSize];
    // Withdraw ids are the highest of the three bases, so this one comparison separates them from
    // both kinds of apply button.
    if (id >= kTimetableWithdraw) {
        formatMessage(text, sizeof text, kTextWithdraw, "ddddds", when.m_wYear, when.m_wMonth, when.m_wDay,
                      when.m_wHour, when.m_wMinute, map);
        openQuestionBox(panelText(kTextWithdrawTitle), text, kTimetableWithdrawAnswer);
        // The second button answers with an id of its own, so declining cannot be taken for the
        // confirmation.
        s_messageBox.setButtonIds(kTimetableWithdrawAnswer, kAnswerNothing, -1);
        return;
    }
    if (row.nameA[0] == 0)
        formatMessage(text, sizeof text, kTextApplyFree, "ddddds", when.m_wYear, when.m_wMonth, when.m_wDay,
                      when.m_wHour, when.m_wMinute, map);
    else
        formatMessage(text, sizeof text, kTextApplyAgainst, "ddddds", when.m_wYear, when.m_wMonth, when.m_wDay,
                      when.m_wHour, when.m_wMinute, row.nameA);
    openQuestionBox(panelText(kTextBoxTitle), text, kTimetableApplyAnswer);
    s_messageBox.setButtonIds(kTimetableApplyAnswer, kAnswerNothing, -1);
}

// The block a press went down on, that a release over the same block clicks.
ClickTracker s_blockClicks;

// Step 2: the left column. 1 when a click chose another block (the frame ends).
bool runBlockColumn() {
    GuildTimetable& t = T();
    const int x = left();
    t.hoveredBlock = kTimetableNoBlock;
    if (s_mousePos.x >= x + 17 && s_mousePos.x <= x + 85)
        for (int i = 0; i < t.blockCount; ++i) {
            // Neighbouring bands share their edge line, and the first match wins. Block 0 covers
            // 62 to 79 and block 1 covers 79 to 96, so y = 79 belongs to block 0.
            if (s_mousePos.y < 62 + 17 * i || s_mousePos.y > 79 + 17 * i) continue;
            t.hoveredBlock = i;
            break;
        }
    // A block takes a click: the release over the block the press went down on.
    const int clicked =
        s_blockClicks.update(t.hoveredBlock == kTimetableNoBlock ? -1 : t.hoveredBlock, s_leftPressed, s_leftDown);
    // A click on the block already selected sends no new request.
    if (clicked < 0 || clicked == t.selectedBlock) return false;
    // The selection changes before the request goes out, because setGuildTimetable keeps an answer
    // only if it is for the selected block.
    t.selectedBlock = clicked;
    requestBlock(t.selectedBlock);
    // Ends the frame's input here, so the row buttons, which still belong to the former block,
    // cannot take a click.
    return true;
}

void drawBlockColumn(cTEXT& text) {
    const GuildTimetable& t = T();
    const int x = left();
    bool lastMorning = false;
    for (int i = 0; i < t.blockCount; ++i) {
        const int y = 64 + 17 * i;
        const bool selected = i == t.selectedBlock, hovered = i == t.hoveredBlock;
        s_interfaceSprite.Put(x + 12, y - 2, selected ? kFrameBlockSelected : hovered ? kFrameBlockHover : kFrameBlock);
        // The time is brought back into one day before the noon test. A block at minute 1470 shows
        // as 30, which is 0:30 and counts as morning.
        const int minute = timetableShownMinute(timetableBlockMinute(i));
        const bool morning = minute < kNoon;
        const bool lit = selected || hovered;
        const uint32_t colour = morning ? (lit ? kMorningLit : kMorning) : (lit ? kWhite : kAfternoon);
        int hour, min;
        twelveHour(minute, hour, min);
        // The first row of each run of morning or afternoon rows names its half of the day.
        if (i == 0 || morning != lastMorning)
            text.PrintRight(x + 69, y, colour, "%s <b>%2d:%.2d<b>", panelText(morning ? kTextMorning : kTextAfternoon),
                            hour, min);
        else text.PrintRight(x + 69, y, colour, "<b>%2d:%.2d<b>", hour, min);
        lastMorning = morning;
    }
}

void drawGuildName(cTEXT& text, int x, int y, uint16_t guild, uint16_t other, const char* name) {
    // The hero's guild is green, the guild facing it in the same row is red, and guilds in rows
    // without the hero's are white.
    const uint32_t colour = isOwn(guild) ? kGreen : isOwn(other) ? kRed : kWhite;
    text.PrintCenter(x, y, colour, "%s", name);
}

void drawSlotRows(cTEXT& text) {
    const GuildTimetable& t = T();
    const int x = left();
    const bool hall = heroHasHall();
    for (int k = 0; k < kTimetableRows; ++k) {
        const int y = 78 + 39 * k;
        const TimetableRow& row = t.rows[k];
        s_interfaceSprite.Put(x + 104, y + 15, kFrameRowFirst + k);
        // Row times stay in 24-hour form, unlike the 12-hour times of the block column.
        const int minute = timetableShownMinute(timetableSlotMinute(t.selectedBlock, k));
        text.PrintCenter(x + 147, y, kWhite, "<b>%2d:%.2d<b>", minute / 60, minute % 60);
        // The map number is checked before it is used as an index into s_mapList for the size
        // line.
        if (mapHasName(row.map)) {
            text.PrintCenter(x + 247, y - 8, kWhite, "%s", getMapName(row.map));
            text.PrintCenter(x + 247, y + 8, kWhite, "[%d x %d]", s_mapList[row.map].sizeX, s_mapList[row.map].sizeY);
        }
        // During a request the row's frame, time and map are still drawn, but the guilds are left
        // out because they may change with the answer.
        if (pending()) continue;
        const bool ownRow = isOwn(row.guildA) || isOwn(row.guildB);
        if (!isFree(row.guildA)) drawGuildName(text, x + 413, y - 11, row.guildA, row.guildB, row.nameA);
        else if (hall) text.PrintCenter(x + 413, y - 9, kGray, "%s", panelText(kTextFree));
        // For a guild with a hall the gray "free" text stands where others see an apply button. In
        // the hero's own row the second place is left blank, since the withdraw button sits there.
        if (!isFree(row.guildB)) drawGuildName(text, x + 413, y + 7, row.guildB, row.guildA, row.nameB);
        else if (hall && !ownRow) text.PrintCenter(x + 413, y + 7, kGray, "%s", panelText(kTextFree));
    }
}

void drawHallBox(cTEXT& text) {
    if (!guildRecordIsHeros() || (!g_guild.hasHall() && !g_guild.isHallOpen())) return;
    char line[1024];
    guild_layout::guildHallLine(line, sizeof line);
    const int width = left() - 19;
    // The height is measured with the same width that the text is printed in, so the frame fits
    // the wrapped lines. The box fills the space to the left of the timetable window.
    const int height = text.GetHeight(width, line);
    s_frameBox.DrawFrame(TextRect{10, 40, 10 + width, 40 + height}, 0, 32, 1, 0);
    text.PrintBox(10, 40, width, height, 0, kWhite, 0, "%s", line);
}

}  // namespace

// The result may pass 1440 and is left so on purpose, as timetableSlotDate needs it to notice the
// next day. A start at 22:30 with blocks of 60 minutes puts block 2 at 1350 + 120 = 1470.
int timetableBlockMinute(int block) {
    const GuildTimetable& t = T();
    return t.startMinute + t.blockLength * block + 60 * t.startHour;
}

// Rows come in pairs that share a time, five minutes apart: rows 0 and 1 start with the block, and
// row 7 starts 5 * 3 = 15 minutes later.
int timetableSlotMinute(int block, int row) { return timetableBlockMinute(block) + 5 * (row / 2); }

// Takes off one day at most, so it expects a minute below 2880.
int timetableShownMinute(int minute) { return minute >= kMinutesPerDay ? minute - kMinutesPerDay : minute; }

cDATETIME timetableSlotDate(const cDATETIME& today, int row) {
    cDATETIME when = today;
    const int minute = timetableSlotMinute(T().selectedBlock, row);
    int hour = minute / 60;
    // Minute 1470 gives hour 24, which becomes hour 0 of the next day, so the slot is dated
    // tomorrow at 0:30. Only one day is carried over.
    if (hour >= 24) {
        hour -= 24;
        when.addDays(1);
    }
    when.m_wHour = static_cast<uint16_t>(hour);
    when.m_wMinute = static_cast<uint16_t>(minute % 60);
    when.m_wSecond = 0;
    return when;
}

void openGuildTimetable(uint16_t startHour, uint16_t startMinute, uint16_t blockLength, uint16_t blockCount) {
    GuildTimetable& t = T();
    t.startHour = startHour;
    t.startMinute = startMinute;
    t.blockLength = blockLength;
    t.blockCount = blockCount;
    // A message that arrives while the panel is open only updates the times and the block count;
    // the selection, rows and buttons stay.
    if (isGuildTimetableOpen()) return;
    if (!openPanel(kPanelGuildTimetable)) return;
    startPanelOpen();
    s_panelCloseButton.Reset();
    s_blockClicks.forget();
    setPanelRect(s_screenWidth - s_screenWidth / 3 - 12, 0, s_screenWidth, 0);
    // Asks for the block chosen last, since closing does not reset the selection.
    requestBlock(t.selectedBlock);
    // Built anew at each opening, because closing resets the button group and the positions depend
    // on the screen size.
    buildRowButtons();
}

void setGuildTimetable(uint16_t block, const uint16_t titles[3], const TimetableRow rows[kTimetableRows]) {
    GuildTimetable& t = T();
    // An answer for a block no longer selected is dropped and the selected one is asked for again,
    // so the rows cannot show under the wrong time.
    if (block != t.selectedBlock) {
        requestBlock(t.selectedBlock);
        return;
    }
    // The size comes from the member array, because the parameter is only a pointer and its sizeof
    // would be the pointer's.
    std::memcpy(t.titles, titles, sizeof t.titles);
    for (int k = 0; k < kTimetableRows; ++k) t.rows[k] = rows[k];
}

// Returns 0 only for a row number out of range. A change to a block not on screen counts as
// handled and is ignored, since selecting that block fetches its rows anyway.
int setGuildTimetableRow(uint16_t block, uint16_t row, const TimetableRow& entry) {
    GuildTimetable& t = T();
    if (row != kTimetableAllRows && row >= kTimetableRows) {
        writeLog("guild timetable row %u refused, there are %d", row, kTimetableRows);
        return 0;
    }
    if (block != t.selectedBlock) return 1;
    if (row == kTimetableAllRows) {
        // The all-rows value frees both places in each row and does not read the entry passed with
        // it.
        for (TimetableRow& r : t.rows) r.guildA = r.guildB = kFreePlace;
        return 1;
    }
    t.rows[row] = entry;
    return 1;
}

void closeGuildTimetable() {
    // Makes a repeated close harmless: the close message goes out only if the panel was open.
    if (!isGuildTimetableOpen()) return;
    s_hoverOwner = kHoverNone;
    T().rowButtons.Reset();
    endPanel(kPanelGuildTimetable);
    setPanelRect(0, 0, 0, 0);
    s_agent.sendGuildTimetableClose();
}

int isGuildTimetableOpen() { return s_currentPanel == kPanelGuildTimetable ? 1 : 0; }

void showTimetableRowButtons() {
    GuildTimetable& t = T();
    cBUTTONGROUP& b = t.rowButtons;
    const bool hall = heroHasHall();
    // Hiding comes before the pending return, so buttons shown in an earlier frame do not stay
    // visible during a request.
    if (hall || pending()) hideRowButtons();
    if (pending()) return;
    for (int k = 0; k < kTimetableRows; ++k) {
        const TimetableRow& row = t.rows[k];
        if (hall) {
            // Withdrawing is possible only while the hero's guild holds the first place and no
            // opponent has taken the second.
            if (isOwn(row.guildA) && isFree(row.guildB)) b.ShowButton(kTimetableWithdraw + k);
            continue;
        }
        b.HideButton(kTimetableWithdraw + k);
        // Places fill in order. With both free the first place gets the button, with one guild
        // entered the second does, and a full row gets none.
        const bool showA = isFree(row.guildA), showB = !isFree(row.guildA) && isFree(row.guildB);
        if (showA) b.ShowButton(kTimetableApplyA + k);
        else b.HideButton(kTimetableApplyA + k);
        if (showB) b.ShowButton(kTimetableApplyB + k);
        else b.HideButton(kTimetableApplyB + k);
    }
}

void updateGuildTimetable() {
    if (!isGuildTimetableOpen()) return;
    // Button visibility is refreshed before clicks are handled, so a click is judged against the
    // current rows.
    showTimetableRowButtons();
    if (pending() || !hoverOwnerAllows(kTimetableHoverOwner)) return;
    if (runBlockColumn()) return;
    GuildTimetable& t = T();
    const int clicked = t.rowButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1);
    if (const ButtonEntry* e = t.rowButtons.GetHoverEntry(); e && e->m_bHover) s_hoverOwner = kTimetableHoverOwner;
    else releaseHoverOwner(kTimetableHoverOwner);
    // Closing resets the button group, so the function returns before testing the id as a row
    // button.
    if (clicked == kTimetableCloseButton) {
        closeGuildTimetable();
        return;
    }
    // Accepts an id only if its last two digits name an existing row, which keeps the row index in
    // askAboutRow within the table.
    if (clicked >= 0 && clicked < kTimetableWithdraw + kTimetableRows && clicked % 100 < kTimetableRows)
        askAboutRow(clicked);
}

void drawGuildTimetable() {
    if (!isGuildTimetableOpen()) return;
    GuildTimetable& t = T();
    const int x = left();
    char title[256];
    formatMessage(title, sizeof title, kTextTitle, "ddd", t.titles[0], t.titles[1], t.titles[2]);
    TextRect frame{x + 12, 6, s_screenWidth - 6, bottom() - 30};
    s_messageBox.drawWindowFrame(frame, 0, title);
    cTEXT& text = panelMainText();
    text.Print(x + 22, 45, kWhite, "%s", panelText(kTextHeadBlock));
    text.Print(x + 91, 45, kWhite, "%s", panelText(kTextHeadTime));
    text.PrintCenter(x + 147, 45, kWhite, "%s", panelText(kTextHeadSlot));
    text.PrintCenter(x + 247, 45, kWhite, "%s", panelText(kTextHeadMap));
    text.PrintCenter(x + 413, 45, kWhite, "%s", panelText(kTextHeadGuilds));
    fillHorzBand(packRGB(154, 93, 47), x + 12, x + 80, 60, 1);
    fillHorzBand(packRGB(154, 93, 47), x + 87, x + 521, 60, 1);
    fillVertBand(packRGB(160, 91, 67), 39, 453, x + 83, 2);
    drawBlockColumn(text);
    drawSlotRows(text);
    // The rules are spaced 39 pixels apart like the rows, and the first at 101 lies between row 0
    // and row 1.
    for (int y = 101; y < 452; y += 39) fillHorzBand(packRGB(72, 35, 8), x + 87, x + 521, y, 1);
    t.rowButtons.Draw();
    drawHallBox(text);
}

// Sends the row remembered by askAboutRow, so it has to follow a question about a row; before
// that, chosenRow may still be 0.
int sendGuildTimetableApply() {
    const GuildTimetable& t = T();
    return s_agent.sendGuildTimetableEntry(static_cast<uint16_t>(t.selectedBlock), static_cast<uint16_t>(t.chosenRow));
}

void installGuildTimetable() {
    registerPanel(kPanelGuildTimetable,
                  {nullptr, closeGuildTimetable, drawGuildTimetable, updateGuildTimetable, isGuildTimetableOpen});
    s_panelHooks.openGuildTimetable = openGuildTimetable;
    s_panelHooks.setGuildTimetable = [](const GuildTimetableRecord& r) { setGuildTimetable(r.block, r.titles, r.rows); };
    // The hook drops the returned result, so a refused row leaves only its log line.
    s_panelHooks.setGuildTimetableRow = [](const GuildTimetableRowRecord& r) {
        setGuildTimetableRow(r.block, r.row, r.entry);
    };
}

// Puts the selection back to block 0 as well, which closing the panel does not do.
void resetGuildTimetable() {
    GuildTimetable& t = T();
    for (TimetableRow& r : t.rows) r = TimetableRow{};
    std::memset(t.titles, 0, sizeof t.titles);
    t.rowButtons.Release();
    t.selectedBlock = 0;
    t.hoveredBlock = kTimetableNoBlock;
    t.chosenRow = 0;
    s_blockClicks.forget();
    t.startHour = t.startMinute = t.blockLength = t.blockCount = 0;
}
