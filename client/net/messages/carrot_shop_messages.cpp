#include "client/net/messages/carrot_shop_messages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"

uint8_t s_carrotShopData[kCarrotShopDataBytes];
void (*s_openCarrotShop)(int32_t openValue) = nullptr;

void resetCarrotShopData() {
    std::memset(s_carrotShopData, 0, sizeof s_carrotShopData);
    s_openCarrotShop = nullptr;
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
    if (part.lastPart == 0 && part.mode != 2) {
        if (part.mode == 0) std::memset(s_carrotShopData, 0, sizeof s_carrotShopData);
        // A list number outside the block would write past it: the part is dropped.
        if (part.listIndex >= kCarrotShopLists) {
            writeLog("carrot shop list %u outside the %d lists", part.listIndex, kCarrotShopLists);
            return true;
        }
        uint8_t* list = s_carrotShopData + 2 + part.listIndex * kCarrotListBytes;
        std::memcpy(list, part.list, kCarrotListDataBytes);
        // What follows the last entry is zeroed, so an old longer list leaves nothing behind.
        const int count = std::min<int>(readU16LE(part.list), kCarrotEntriesMax);
        const int used = kCarrotEntriesAt + count * kCarrotEntryBytes;
        std::memset(list + used, 0, kCarrotListDataBytes - used);
        writeU32LE(list + kCarrotListDataBytes, part.listWord);
        writeU16LE(list + kCarrotListDataBytes + 4, part.listShort);
        return true;
    }
    bool written = true;
    if (part.mode == 2) {
        writeU16LE(s_carrotShopData, part.version);
        // Replaced whole: the panel never reads half of an old file and half of a new one.
        const std::string path = std::string(s_startDir) + "\\" + kCarrotShopFile;
        written = plat::writeFileAtomically(path, s_carrotShopData, sizeof s_carrotShopData);
        if (!written) writeLog("carrot shop: \"%s\" could not be written", kCarrotShopFile);
    }
    if (part.openValue != -1) {
        if (s_openCarrotShop) s_openCarrotShop(part.openValue);
        // not built yet: panel 30 keeps the open value and openCarrotShop opens it (carrot shop panel)
    }
    return written;
}

namespace {

void onCarrotShopPart(const uint8_t* frame) {
    static CarrotShopPartRecord part;
    if (decodeCarrotShopPart(frame, part)) applyCarrotShopPart(part);
}

}  // namespace

void registerCarrotShopMessageHandlers() { setPacketHandler(0x1263, onCarrotShopPart); }
