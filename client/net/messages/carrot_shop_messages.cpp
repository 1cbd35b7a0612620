/*
 * Collects the carrot shop's lists as they arrive in 0x1263 frames, keeps them in one byte block
 * laid out like the file, and saves that block when the transfer ends. A frame is decoded into a
 * record, then applied: a list part fills its place in the block, while the end part sets the list
 * count, writes the file and may open the panel through s_openCarrotShop. The readers work out
 * offsets into the same block on each call, so a list index or pointer taken before
 * dropRemovedCarrotEntries may name another list afterwards.
 */
#include "client/net/messages/carrot_shop_messages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "client/data/sprite_registry.h"
#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"

CarrotShopData s_carrotShopData;
void (*s_openCarrotShop)(int32_t openValue) = nullptr;

void resetCarrotShopData() {
    std::memset(s_carrotShopData, 0, sizeof s_carrotShopData);
    // The callback goes too, so it has to be set again before an open value can reach the panel.
    s_openCarrotShop = nullptr;
}

int carrotListCount() { return std::min<int>(readU16LE(s_carrotShopData), kCarrotShopLists); }

// The index is clamped before it becomes an offset: list 3 starts at 2 + 3 * 622 = 1868, and list
// 20 gives list 19, so a wrong index yields an existing list rather than an error.
uint8_t* carrotList(int list) { return s_carrotShopData + 2 + std::clamp(list, 0, kCarrotShopLists - 1) * kCarrotListBytes; }

int carrotOfferCount(int list) { return std::min<int>(readU16LE(carrotList(list)), kCarrotEntriesMax); }

uint32_t carrotListFlags(int list) { return readU32LE(carrotList(list) + kCarrotListFlagsAt); }

void carrotListName(int list, char (&out)[kCarrotListNameBytes + 1]) {
    std::memcpy(out, carrotList(list) + 2, kCarrotListNameBytes);
    out[kCarrotListNameBytes] = 0;
}

CarrotOffer carrotOffer(int list, int offer) {
    const uint8_t* o = carrotList(list) + kCarrotEntriesAt + std::clamp(offer, 0, kCarrotEntriesMax - 1) * kCarrotEntryBytes;
    return {readU16LE(o), readU16LE(o + 2), readU16LE(o + 4)};
}

bool isCarrotShopBlockSound(const uint8_t* block) {
    const int lists = readU16LE(block);
    // Checked first because the loop uses the count as its bound; a larger one would read past the
    // block.
    if (lists > kCarrotShopLists) return false;
    for (int n = 0; n < lists; ++n)
        if (readU16LE(block + 2 + n * kCarrotListBytes) > kCarrotEntriesMax) return false;
    return true;
}

void dropRemovedCarrotEntries() {
    int lists = carrotListCount();
    for (int n = 0; n < lists;) {
        if (!(carrotListFlags(n) & kCarrotListRemoved)) {
            ++n;
            continue;
        }
        // The list now in this place is looked at again.
        std::memmove(carrotList(n), carrotList(n + 1), static_cast<size_t>(lists - 1 - n) * kCarrotListBytes);
        // With 5 lists and n = 1, lists 2 to 4 have moved to places 1 to 3, and place 4 still
        // holds a copy that must be cleared.
        std::memset(carrotList(lists - 1), 0, kCarrotListBytes);
        --lists;
    }
    writeU16LE(s_carrotShopData, static_cast<uint16_t>(lists));
    for (int n = 0; n < lists; ++n) {
        uint8_t* offers = carrotList(n) + kCarrotEntriesAt;
        int count = carrotOfferCount(n);
        for (int k = 0; k < count;) {
            if (!(carrotOffer(n, k).flags & kCarrotOfferRemoved)) {
                ++k;
                continue;
            }
            std::memmove(offers + k * kCarrotEntryBytes, offers + (k + 1) * kCarrotEntryBytes,
                         static_cast<size_t>(count - 1 - k) * kCarrotEntryBytes);
            std::memset(offers + (count - 1) * kCarrotEntryBytes, 0, kCarrotEntryBytes);
            --count;
        }
        writeU16LE(carrotList(n), static_cast<uint16_t>(count));
    }
}

bool decodeCarrotShopPart(const uint8_t* frame, CarrotShopPartRecord& out) {
    out = CarrotShopPartRecord{};
    if (!frameHolds(frame, 26 + kCarrotListDataBytes, "carrot shop list")) return false;
    out.lastPart = readU16LE(frame + 6);
    out.listIndex = readU16LE(frame + 8);
    out.mode = readU16LE(frame + 10);
    out.version = readU16LE(frame + 12);
    out.openValue = static_cast<int32_t>(readU32LE(frame + 16));
    out.listWord = readU32LE(frame + 20);
    out.listShort = readU16LE(frame + 24);
    std::memcpy(out.list, frame + 26, kCarrotListDataBytes);
    return true;
}

bool applyCarrotShopPart(const CarrotShopPartRecord& part) {
    // A nonzero lastPart with a mode other than 2 stores and saves nothing; only its open value is
    // acted on.
    if (part.lastPart == 0 && part.mode != 2) {
        // Checked before anything is cleared: a part that does not fit the block leaves the
        // lists as they were.
        const int count = readU16LE(part.list);
        if (part.listIndex >= kCarrotShopLists || count > kCarrotEntriesMax) {
            writeLog("carrot shop: list %u with %d offers ignored (20 lists of 99 offers)", part.listIndex, count);
            return false;
        }
        // This zeroes the list count as well, so carrotListCount gives 0 until a mode 2 part sets
        // it.
        if (part.mode == 0) std::memset(s_carrotShopData, 0, sizeof s_carrotShopData);
        uint8_t* list = s_carrotShopData + 2 + part.listIndex * kCarrotListBytes;
        std::memcpy(list, part.list, kCarrotListDataBytes);
        // What follows the last entry is zeroed, so an old longer list leaves nothing behind.
        const int used = kCarrotEntriesAt + count * kCarrotEntryBytes;
        // With 3 offers, used is 22 + 18 = 40 and 576 bytes are cleared; with 99 it is 616 and
        // none are.
        std::memset(list + used, 0, kCarrotListDataBytes - used);
        writeU32LE(list + kCarrotListFlagsAt, part.listWord);
        writeU16LE(list + kCarrotListValueAt, part.listShort);
        return true;
    }
    bool written = true;
    if (part.mode == 2) {
        if (part.version > kCarrotShopLists) {
            writeLog("carrot shop: a list count of %u ignored (at most %d lists)", part.version, kCarrotShopLists);
            return false;
        }
        writeU16LE(s_carrotShopData, part.version);
        // Replaced whole: the panel never reads half of an old file and half of a new one.
        const std::string path = installFile(kCarrotShopFile);
        written = plat::writeFileAtomically(path, s_carrotShopData, sizeof s_carrotShopData);
        if (!written) writeLog("carrot shop: \"%s\" could not be written", kCarrotShopFile);
    }
    // A failed write does not stop the panel from opening; it shows only in the log and the return
    // value.
    if (part.openValue != -1 && s_openCarrotShop) s_openCarrotShop(part.openValue);
    return written;
}

namespace {

void onCarrotShopPart(const uint8_t* frame) {
    // Static keeps the 616-byte list off the stack; the decoder resets the record first, so
    // nothing carries over from the previous frame.
    static CarrotShopPartRecord part;
    if (decodeCarrotShopPart(frame, part)) applyCarrotShopPart(part);
}

}  // namespace

void registerCarrotShopMessageHandlers() { setPacketHandler(0x1263, onCarrotShopPart); }
