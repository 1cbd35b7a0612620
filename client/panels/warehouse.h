#pragma once
// Panel 15, the storage an NPC opens for the hero, and cWarehouse, the client's side of the
// storage visit: the record as the server sent it, a working copy, and mirrored copies of the
// hero's equipment, bag and gold. Every move is first tried locally (a dry run), then sent with
// the session id and the checksum of the whole warehouse state; the server's echo carries its
// own checksum and the move applies only when both agree. A confirmed visit (result 4) writes
// the mirrors back into the hero, less the withdrawal fee. Main thread only.
#include <cstdint>

#include "client/data/item_model.h"
#include "client/net/messages/trade_storage_messages.h"

constexpr int kWarehouseEquipSlots = 23;
constexpr int kWarehouseBagSlots = 42;
constexpr int kStorageColumns = 6, kStorageVisibleRows = 11, kStorageRows = 16;
constexpr int kStorageVisibleCells = kStorageColumns * kStorageVisibleRows;  // 66
constexpr uint16_t kStorageGrabNone = 0xffff, kStorageGoldSpot = 0xfffe;
// A template whose first value is this one is never charged a withdrawal fee.
constexpr int32_t kFeeFreeTemplateId = 4237;
// Template flags (u32 at 316): one of a kind in the bag; at most three in the bag.
constexpr uint32_t kItemFlagOneInBag = 0x200000, kItemFlagThreeInBag = 0x80000;
constexpr int kThreeInBagLimit = 3;

// The storage record's fields (2624 bytes).
enum StorageRecordOffset : int {
    kStorageName = 0, kStorageNameBytes = 20, kStorageGold = 20, kStorageCheckWord32 = 24,
    kStorageCheckWord16 = 28, kStorageItems = 30,
};

struct cWarehouse {
    uint8_t record[kStorageRecordBytes] = {};  // the working copy
    uint32_t carriedGold = 0;
    uint16_t bagSize = 0;
    uint16_t slotCount = 0;
    uint16_t feeRate = 0;
    ItemInstance equip[kWarehouseEquipSlots]{};
    ItemInstance bag[kWarehouseBagSlots]{};
    uint16_t sessionId = kNoStorageSession;
    // The second word the reset clears with the session is the count the upgrade offer (unit
    // event 218) keeps for its answer: s_unitEventWords.upgradeCount218, where the field stores it.
    uint8_t received[kStorageRecordBytes] = {};  // as the server sent it

    void init(const uint8_t* storageRecord, uint16_t session, uint16_t slots, uint16_t fee);
    void reset();
    void endSession();
    int checksum() const;
    // Moves: 1 when allowed (and, unless dryRun, done); a real run first needs check to be
    // checksum(). From/to slots are bag slots (below the bag size) or equipment 100-122.
    int depositGold(uint32_t amount, uint32_t check, int dryRun);
    int withdrawGold(uint32_t amount, uint32_t check, int dryRun);
    int depositItem(uint16_t fromSlot, uint16_t storageSlot, uint32_t check, int dryRun);
    int withdrawItem(uint16_t toSlot, uint16_t storageSlot, uint32_t check, int dryRun);
    int swapStorageSlots(uint16_t a, uint16_t b, uint32_t check, int dryRun);
    int swapBagSlots(uint16_t a, uint16_t b, uint32_t check, int dryRun);
    // The fee of the items taken out since the visit opened, saturated to int.
    int computeWithdrawalFee() const;
    void commit();

    uint32_t storageGold() const;
    ItemInstance* storageItem(int slot);  // 0..95
    ItemInstance* mirroredSlot(uint16_t slot);  // bag below the bag size, 100-122; else null
};
extern cWarehouse s_warehouse;

struct StoragePanel {
    int grabbed = kStorageGrabNone;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int hovered = kStorageGrabNone;
    uint16_t confirmPending = 0;
};
extern StoragePanel s_storagePanel;

// 1 when the storage opened; 0 when the open panel refused to close (nothing opened or sent).
int openStorage(const uint8_t* storageRecord, uint16_t session, uint16_t slots, uint16_t fee);
void closeStorage();
void endStorageSession();
int isStorageOpen();
void drawStorage();
void updateStorage();
// The storage cell (0..65) rectangle's top-left corner, and the first visible slot.
int storageCellX(int cell);
int storageCellY(int cell);
int storageFirstVisibleSlot();
// The inventory's drop handlers and count-popup results.
void dropOnStorage(uint16_t draggedSlot);
void swapBagInStorage(uint16_t draggedSlot);
void depositStorageGold(uint32_t amount);
void withdrawStorageGold(uint32_t amount);
// The confirm button: the fee asked first when there is one (answer 1027), else confirmed.
void pressStorageConfirm();
// Answer 1027 of the fee question: the confirm goes out and waits for its result.
void confirmStorage();
// The echo handlers' step: the move of the echo with the server's checksum, dry run 0.
int applyStorageEcho(const StorageMoveRecord& move);

// Start-up: panel 15 in the panel manager, the storage messages' steps.
void installStoragePanel();
// The map reset and the way back to the title (a visit and its confirm end with the map and
// with the connection): the warehouse and the panel back to program start.
void resetStoragePanel();
