// Hostile item-use, item-service, companion and waypoint frames through the decoder and
// the handlers with the hero's steps behind them, on a hero holding a few stacks, a tool,
// an optioned item and a worn item. The input is one frame whose length field is set to the
// input's size and whose bytes sit in a buffer of exactly that size, so a read past the
// frame is caught. Afterwards the record block's text must be terminated and, unless the
// server placed its own instances, the hero's inventory still repaired-sound (every stack
// within its template).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/data/item_model.h"
#include "client/hero/hero.h"
#include "client/net/messages/item_use_messages.h"
#include "client/net/packet.h"
#include "tests/fuzz/actor_table_check.h"
#include "tests/fuzz/message_world.h"

namespace {

void makeTemplate(uint16_t index, uint16_t type, uint16_t kind) {
    ItemTemplate& t = itemTemplateTable()[index];
    std::memset(t.b, 0, sizeof(t.b));
    t.setU32(kTplId, index);
    t.setU16(kTplClass, type);
    for (int i = 0; i < 4; ++i) t.setU16(kTplOptions + kItemOptionEntrySize * i, 0xffff);
    for (int i = 0; i < 6; ++i) t.setU16(kTplFixedOptions + kItemFixedOptionSize * i, 0xffff);
    t.setU16(kTplOptions, kind);
    t.setU16(kTplMaxStack, 50);
    t.setU16(kTplQualityBase, 90);
    t.setU16(124, 0xffff);
    t.setU16(kTplGenderRule, 0x30);
    t.setU32(kTplJobMask, 0x3ffffff);
    if (index >= g_itemTemplateCount) g_itemTemplateCount = index + 1;
}

void place(ItemInstance& slot, uint16_t tpl, uint8_t count) {
    slot.clear();
    slot.setTemplateIndex(tpl);
    slot.setCount(count);
}

void prepareInventory() {
    static const bool ready = [] {
        resetItemTables();
        makeTemplate(1, 40, 0xffff);
        makeTemplate(2, 8, 0xffff);
        makeTemplate(3, 40, 213);
        return true;
    }();
    (void)ready;
    s_hero.m_bagSize = 30;
    place(s_hero.m_bag[0], 1, 5);
    place(s_hero.m_bag[1], 1, 50);
    place(s_hero.m_bag[2], 3, 2);
    place(s_hero.m_bag[3], 2, 1);
    s_hero.m_bag[3].setPrefix(0, 4, 1, 2);
    s_hero.m_bag[3].setPrefix(1, 5, 3, 4);
    place(s_hero.m_equip[0], 2, 1);
    place(s_hero.m_equip[17], 2, 1);
}

// The server's inventory lists and single-slot messages (the second storage's returned item
// among them) place its instances as sent; only the hero's own steps (merging, receiving,
// spending) must keep a stack within its template.
bool placesServerInstances(uint16_t opcode) {
    return opcode == 0x113e || opcode == 0x1275 || opcode == 0x118b || opcode == 0x11c5 || opcode == 0x11e1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> frame = fuzzFrame(data, size);
    if (frame.empty()) return 0;
    prepareMessageWorld();
    prepareInventory();
    static ItemUseMessage record;
    decodeItemUseMessage(frame.data(), record);
    deliverFrame(frame);
    checkActorTable();
    if (strnlen(s_hero.m_recordBlockText, sizeof s_hero.m_recordBlockText) >= sizeof s_hero.m_recordBlockText)
        std::abort();
    if (placesServerInstances(packetOpcode(frame.data()))) return 0;
    // Only the templates made above (1-3, stacks of 50) hold a count to a size: an item of a
    // template the table lacks has nothing to hold it to, and keeps the count the server sent.
    for (const ItemInstance& item : s_hero.m_bag)
        if (item.templateIndex() >= 1 && item.templateIndex() <= 3 && item.count() > 50) std::abort();
    return 0;
}
