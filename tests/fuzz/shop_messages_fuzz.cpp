// Hostile second-storage, carrot-shop, personal-shop and field-object messages through every
// decoder and, for their own numbers, the dispatch with the hero's bag and the field-object
// list behind it. The input is one frame whose length field is set to the input's size, in a
// buffer of exactly that size, so a read past the frame is caught. Afterwards every kept
// title must be terminated inside its buffer and stored under its own index.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/field/field_object_list.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/carrot_shop_messages.h"
#include "client/net/messages/personal_shop_messages.h"
#include "client/net/messages/storage2_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"

namespace {

constexpr uint16_t kOwnOpcodes[] = {0x11de, 0x11df, 0x11e0, 0x11e1, 0x11e8, 0x1204, 0x1205, 0x1206, 0x1207,
                                    0x1208, 0x1209, 0x120a, 0x120b, 0x120c, 0x120d, 0x120e, 0x120f, 0x1214};

template <typename Record>
void decodeWith(bool (*decode)(const uint8_t*, Record&), const uint8_t* frame) {
    static Record record;
    decode(frame, record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        registerPacketHandlers();
        installWorldNetServices();
        return true;
    }();
    (void)ready;
    if (size < 6 || size > 0xffff) return 0;
    std::vector<uint8_t> frame(data, data + size);
    writeU16LE(frame.data(), static_cast<uint16_t>(size));
    resetTextLogs();
    resetFieldObjects();

    const uint8_t* f = frame.data();
    decodeWith(decodeStorage2Open, f);
    decodeWith(decodeStorage2Take, f);
    decodeWith(decodeStorage2BagItem, f);
    decodeWith(decodeStorage2Entry, f);
    decodeWith(decodeCarrotShopPart, f);
    decodeWith(decodeFieldObject, f);
    decodeWith(decodeFieldObjectPlaces, f);
    decodeWith(decodeFieldObjectList, f);
    decodeWith(decodePersonalShopInfo, f);
    decodeWith(decodePersonalShopRow, f);
    uint16_t a, b;
    decodeStorage2Result(f, a);
    decodeFieldObjectRemoved(f, a);
    decodePersonalShopWord(f, a);
    decodePersonalShopSwap(f, a, b);
    // The carrot shop's lists, kept in memory only: its saving part has nowhere to write.
    CarrotShopPartRecord part;
    if (decodeCarrotShopPart(f, part) && part.mode != 2) applyCarrotShopPart(part);
    const uint16_t opcode = readU16LE(f + 2);
    for (uint16_t own : kOwnOpcodes)
        if (own == opcode) packetHandler(opcode)(f);

    for (int i = 0; i < kFieldObjectCapacity; ++i) {
        const FieldObjectEntry& e = s_fieldObjects.entries[i];
        if (!std::memchr(e.title, 0, sizeof e.title)) std::abort();
        if (e.index != -1 && e.index != i) std::abort();
    }
    return 0;
}
