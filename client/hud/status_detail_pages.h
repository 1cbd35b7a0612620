#pragma once
// Tabs 2 to 5 of the status window: the detailed values ("capa") of the character, one row
// per capa in four groups, each group split over the catalogue's two pages. The catalogue
// and the order come from the window's files, the values from the server (0x146e, kept in
// s_serverValueTable). Rows can be reordered with per-line arrows for as long as the client
// runs. Main thread only.
#include <cstdint>

#include "client/hud/click_tracker.h"
#include "client/net/messages/world_messages.h"

struct IntegratedStatusWindow;

constexpr int kDetailPages = 2, kDetailGroups = 4, kDetailRowCapacity = 200;
constexpr int kDetailLinesShown = 18;
constexpr int kCapaValueIds = kServerValueCount;  // capa ids with a server value
constexpr int kDetailNameWidth = 202;  // the name column when its element is missing

struct StatusDetailPages {
    int32_t rowsBuilt = 0;
    int32_t detailPage = 0, detailScroll = 0, detailHelp = 0;
    int32_t rows[kDetailPages][kDetailGroups][kDetailRowCapacity] = {};
    int32_t rowCount[kDetailPages][kDetailGroups] = {};
    ClickTracker clicks;  // the press on one of the page's buttons
};
extern StatusDetailPages s_statusDetail;
// The pages as a client just started (tests): no way back drops the rows, whose order the
// player sets for the whole run.
void resetStatusDetailPages();

// The group a detail tab shows: tab 2 group 1, 3 group 2, 4 group 3, 5 group 0.
int detailGroupForTab(int tab);
// The group's title: the keyed tab name, else the built-in one.
const char* detailGroupTitle(int tab);
// The largest first line for the current page and a group: rowCount - 18, at least 0.
int detailMaxScroll(int group);

void buildDetailRows(IntegratedStatusWindow& window);
void drawDetailPage(IntegratedStatusWindow& window, int tab);
void updateDetailPage(IntegratedStatusWindow& window, int tab);

// (The server's values are stored by clearCapaValues and setCapaValue, world_messages.h,
// which its message 0x146e calls.)

// A name cut to fit `width` pixels as measured by `measure`: whole characters (a lead byte
// 0x81-0x9F or 0xE0-0xFC takes its follower, at most 507 bytes) followed by "..."; a name
// that fits is copied whole.
void fitDetailName(const char* name, int width, int (*measure)(const char*), char* out, int outSize);

// The scroll bar's thumb: its length and top from the bar's top.
struct DetailThumb {
    int top = 0, length = 0;
};
DetailThumb detailThumb(int length, int visibleRows, int upHeight, int thumbMinHeight, int rowCount, int scroll);

// Fills tabs 2-5 of the window's page table.
void installStatusDetailPages();
