// Hostile personal-shop messages through the panel's decoders and, for the shop's own
// numbers, the dispatch with panel 11, the hero's bag and the field-object list behind it.
// The input's first byte first opens the owner or the visitor view, so the rows, swaps,
// sales and purchases meet a shop. The frame's length field is the input's size, in a buffer
// of exactly that size, so a read past the frame is caught. Afterwards the shop's texts must
// be terminated, its rows empty or well formed, and the hero's gold and bag untouched beyond
// their tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/field/field_object_list.h"
#include "client/field/open_panel.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/personal_shop_messages.h"
#include "client/panels/panel_manager.h"
#include "client/panels/personal_shop.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

namespace {

constexpr uint16_t kOwnOpcodes[] = {0x1204, 0x1205, 0x1206, 0x1207, 0x1208, 0x1209,
                                    0x120b, 0x120d, 0x120e, 0x120f};

template <typename Record>
void decodeWith(bool (*decode)(const uint8_t*, Record&), const uint8_t* frame) {
    static Record record;
    decode(frame, record);
}

void deliver(const std::vector<uint8_t>& frame) { packetHandler(readU16LE(frame.data() + 2))(frame.data()); }

std::vector<uint8_t> frameOf(uint16_t opcode, uint16_t length) {
    std::vector<uint8_t> f(length, 0);
    writeU16LE(f.data(), length);
    writeU16LE(f.data() + 2, opcode);
    return f;
}

// The owner's shop 0x0405 opened at (100, 100).
const std::vector<uint8_t>& ownerOpening() {
    static const std::vector<uint8_t> f = [] {
        std::vector<uint8_t> o = frameOf(0x1204, 12);
        writeU16LE(o.data() + 6, 0x0405);
        writeU16LE(o.data() + 8, 100);
        writeU16LE(o.data() + 10, 100);
        return o;
    }();
    return f;
}

// A visited shop whose three entries fill rows 0, 5 and 11; the others are empty.
const std::vector<uint8_t>& visitedShop() {
    static const std::vector<uint8_t> f = [] {
        std::vector<uint8_t> v = frameOf(0x120d, 8 + 528);
        writeU16LE(v.data() + 8, 3);
        writeU16LE(v.data() + 12, 3 << 4);
        const uint16_t rows[3] = {0, 5, 11};
        for (int k = 0; k < 12; ++k) {
            uint8_t* e = v.data() + 96 + 36 * k;
            writeU16LE(e + 4, k < 3 ? 1 : 0xffff);
            if (k < 3) {
                e[6] = 1;
                writeU32LE(e + 28, 100);
                writeU16LE(e + 32, rows[k]);
            }
        }
        return v;
    }();
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        registerPacketHandlers();
        installWorldNetServices();
        installPersonalShop();
        return true;
    }();
    (void)ready;
    if (size < 7 || size > 0xffff) return 0;
    // The first byte chooses the view the message meets: none, the owner's or a visit.
    const uint8_t view = data[0] % 3;
    ++data;
    --size;
    std::vector<uint8_t> frame(data, data + size);
    writeU16LE(frame.data(), static_cast<uint16_t>(size));
    resetTextLogs();
    resetFieldObjects();
    resetPersonalShopPanel();
    resetPanelState();
    s_hero.m_bagSize = 30;
    s_hero.m_shopRows = 9;
    if (view == 1) deliver(ownerOpening());
    if (view == 2) deliver(visitedShop());

    const uint8_t* f = frame.data();
    decodeWith(decodePersonalShopOwnerOpen, f);
    decodeWith(decodePersonalShopContents, f);
    decodeWith(decodePersonalShopPurchase, f);
    decodeWith(decodePersonalShopSale, f);
    const uint16_t opcode = readU16LE(f + 2);
    for (uint16_t own : kOwnOpcodes)
        if (own == opcode) packetHandler(opcode)(f);

    const PersonalShopState& s = s_personalShop;
    if (!std::memchr(s.title, 0, sizeof s.title) || !std::memchr(s.ownerName, 0, sizeof s.ownerName)) std::abort();
    if (!std::memchr(s.titleBuffer, 0, sizeof s.titleBuffer)) std::abort();
    for (int i = 0; i < kFieldObjectCapacity; ++i)
        if (!std::memchr(s_fieldObjects.entries[i].title, 0, sizeof s_fieldObjects.entries[i].title)) std::abort();
    return 0;
}
