#pragma once
// Panel 25, the guild's shared storage beside the inventory: four pages of item cells (their
// sizes the server's), the guild gold, page tabs with each rank's limits, and the master's
// menu on a tab. Every move is a general request (17-21) that the server answers by
// refreshing the storage. Main thread only.
#include <cstdint>

constexpr uint16_t kGuildStorageNothing = 0xffff, kGuildStorageGold = 0xfffe;
constexpr int kGuildStoragePages = 4;
constexpr int kGuildStorageColumns = 6, kGuildStorageVisibleRows = 11, kGuildStorageRows = 33;
constexpr int kGuildStorageVisibleCells = kGuildStorageColumns * kGuildStorageVisibleRows;  // 66
// The most gold one withdrawal popup offers.
constexpr uint32_t kGuildGoldWithdrawalCap = 2000000000u;
// The general requests of the panel.
enum : uint16_t {
    kGuildStoragePutCommand = 17,
    kGuildStorageTakeCommand = 18,
    kGuildGoldDepositCommand = 19,
    kGuildGoldWithdrawCommand = 20,
    kGuildStorageMoveCommand = 21,
};
// The count popup's kinds for the guild gold.
constexpr int kCountGuildGoldDeposit = 9, kCountGuildGoldWithdraw = 11;
// The master's tab menu: the page sizes, each rank's gold limit, each rank's item limit.
constexpr int kGuildStorageMenuSizes = 6301, kGuildStorageMenuGoldFirst = 6000, kGuildStorageMenuItemsFirst = 6200;

struct GuildStoragePanel {
    int x = 0, top = 0, bottom = 0;
    uint16_t dragged = kGuildStorageNothing;      // a storage slot or the gold
    uint16_t hoveredSlot = kGuildStorageNothing;  // a storage slot, the gold cell or nothing
    uint16_t hoveredTab = kGuildStorageNothing;
    int page = 0;
    int menuPage = 0;
};
extern GuildStoragePanel s_guildStoragePanel;

// The rules the panel draws and sends by.
// The storage slot of visible cell i (0..65) of the current page at scroll row s; nothing for a
// cell at or past the page's size.
uint16_t guildStorageSlotOfCell(int visibleCell);
// The storage slot, gold cell or nothing under a point (the panel placed as open).
uint16_t guildStorageSlotAt(int x, int y);
// The page tab under a point, kGuildStorageNothing when none.
uint16_t guildStorageTabAt(int x, int y);
// What the non-master's box shows for the hovered page: the rank's gold limit less the gold
// taken today, and the page's item limit less the items taken today (never below 0).
uint32_t guildGoldAllowance(int rank);
int guildItemAllowance(int rank, int page);

// The open message's step: the storage filled from `count` 30-byte entries and the panel opened.
void openGuildStorage(const uint8_t* entries, int count);
void closeGuildStorage();
int isGuildStorageOpen();
void drawGuildStorage();
void updateGuildStorage();
// The inventory's drop onto the panel: a bag slot or the hero's gold (0xfffe).
void putItemIntoGuildStorage(uint16_t slot);
// The count popup's results for kinds 9 and 11.
void depositGuildGold(uint32_t amount);
void withdrawGuildGold(uint32_t amount);

// Start-up: panel 25 in the panel manager and the open message's step.
void installGuildStoragePanel();
// Tests: the panel back to program start.
void resetGuildStoragePanel();
