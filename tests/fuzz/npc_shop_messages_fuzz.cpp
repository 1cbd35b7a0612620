// Hostile NPC dialogue, NPC shop, delivery and quest-slot messages through every decoder and,
// for their own numbers, the dispatch with the shop panel, the hero's bag and quests behind
// it. The input is one frame whose length field is set to the input's size, in a buffer of
// exactly that size, so a read past the frame is caught. Afterwards the texts must be
// terminated inside their buffers and the shop's rows within its table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/npc_quest_shop_messages.h"
#include "client/panels/npc_shop.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

namespace {

constexpr uint16_t kOwnOpcodes[] = {0x115c, 0x115d, 0x115e, 0x115f, 0x1160, 0x1161,
                                    0x1162, 0x1163, 0x11a0, 0x11b8, 0x11bd, 0x1282};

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
        installNpcShop();
        return true;
    }();
    (void)ready;
    if (size < 6 || size > 0xffff) return 0;
    std::vector<uint8_t> frame(data, data + size);
    writeU16LE(frame.data(), static_cast<uint16_t>(size));
    resetTextLogs();

    const uint8_t* f = frame.data();
    static NpcDialogRecord dialog;
    if (decodeNpcDialog(f, dialog)) {
        if (!std::memchr(dialog.text, 0, sizeof dialog.text)) std::abort();
        if (dialog.choiceCount > kNpcChoiceMax) std::abort();
        for (int i = 0; i < dialog.choiceCount; ++i)
            if (!std::memchr(dialog.choices[i], 0, sizeof dialog.choices[i])) std::abort();
    }
    decodeWith(decodeNpcShop, f);
    decodeWith(decodeNpcShopTemplates, f);
    decodeWith(decodeNpcDelivery, f);
    decodeWith(decodeNpcBuyResult, f);
    decodeWith(decodeNpcSale, f);
    decodeWith(decodeQuestWords, f);
    decodeWith(decodeFlyingEffects, f);
    decodeWith(decodeQuestSlot, f);
    uint16_t code;
    decodeNpcNotice(f, code);
    decodeNpcShopResult(f, code);
    const uint16_t opcode = readU16LE(f + 2);
    for (uint16_t own : kOwnOpcodes)
        if (own == opcode) packetHandler(opcode)(f);
    if (s_npcShopList.rowCount > kNpcShopRowMax) std::abort();
    if (s_npcShop.quantity < 1) std::abort();
    return 0;
}
