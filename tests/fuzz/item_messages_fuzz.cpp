// The server's inventory, equipment, result, worn-look and ground-item messages as a stream of frames
// through the game connection's receive path and the real handlers, applied to the hero
// with a few item templates (gold, a stack, equipment). No handler may read past its frame
// or write past a slot; afterwards the shown owner's names are terminated, every usable
// stack of a template with a stack size is within it once repaired, and the requests still build. The
// inventory as received is then drawn and hit-tested at every point of the panel, so hostile
// counts, bag sizes and slot indexes meet the panel's drawing and its item handling too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/item_messages.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/state/config_record.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "engine/render/render_target.h"

namespace {

constexpr uint16_t kPlayer = 1;

// Gold, a stack of 100, a worn item with its fixed option and a carried bonus item.
void setUpTemplates() {
    resetItemTables();
    auto put = [](uint16_t index, uint16_t itemClass, uint16_t maxStack, uint32_t flags, uint16_t fixedOption) {
        ItemTemplate& t = itemTemplateTable()[index];
        t.setU32(kTplId, index);
        t.setU16(kTplClass, itemClass);
        t.setU16(kTplMaxStack, maxStack);
        t.setU32(kTplFlags, flags);
        for (int k = 0; k < 4; ++k) t.setU16(kTplOptions + kItemOptionEntrySize * k, 0xffff);
        for (int k = 0; k < 6; ++k) t.setU16(kTplFixedOptions + kItemFixedOptionSize * k, 0xffff);
        t.setU16(kTplFixedOptions, fixedOption);
    };
    put(0, 43, 1, 0, 0xffff);
    put(200, 43, 100, 0, 0xffff);
    put(201, 20, 1, 0, 1);
    put(202, 43, 1, (1u << 19) | (1u << 20), 0xffff);
    g_itemTemplateCount = 203;
}

void check() {
    if (!std::memchr(s_hero.m_inventoryOwnerName, 0, sizeof s_hero.m_inventoryOwnerName)) std::abort();
    if (!std::memchr(s_hero.m_inventoryOwnerAccount, 0, sizeof s_hero.m_inventoryOwnerAccount)) std::abort();
    (void)s_hero.getInventoryChecksum();
    for (int slot = 0; slot < 123; ++slot) {
        const ItemInstance* item = s_hero.getItem(slot, 0, 0);
        if (!item || slot >= kFirstEquipSlot) continue;
        const ItemTemplate* t = getItemTemplate(*item, 0);
        // A template without a stack size (one the item file lacks) has nothing to hold the
        // count to, and the repair keeps the server's item as it came.
        if (t && !t->noExtendedData() && !isSpecialItem(*item, 0) && !isTemplateFlag27Item(*item) &&
            t->maxStack() > 0 && item->count() > t->maxStack())
            std::abort();
    }
    s_agent.setItemRequestPending(0);
    (void)s_agent.sendItemMove(1, 2);
}

// The panel drawn over a screen of its own, then every fourth point of the screen asked
// for its bag, equipment and source slot and its drop area.
void drawAndHitTest() {
    static uint16_t pixels[800 * 600];
    setRenderTarget(pixels, 800, 600);
    openPanel(1);
    layoutInventory();
    drawInventory();
    for (int y = 0; y < 600; y += 4)
        for (int x = 0; x < 800; x += 4) {
            s_mousePos = {x, y};
            const uint16_t bag = hitTestBagSlot(), source = hitTestInventorySlot();
            if ((bag != kNoItemSlot && bag >= 58) || (source != kNoItemSlot && source >= 58 && source != 0xfffe))
                std::abort();
            if (hitTestEquipSlot(0) != kNoItemSlot && hitTestEquipSlot(0) >= 18) std::abort();
            (void)classifyDropArea();
        }
    resetPanelState();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        registerPacketHandlers();
        setPacketHandler(0x1270, nullptr);  // no connection may leave this process
        installWorldNetServices();
        setUpTemplates();
        setScreenLayout(false);
        return true;
    }();
    (void)ready;
    resetAgent();
    resetLoginState();
    resetTextLogs();
    resetHero();
    resetActorTable();
    resetActorManager();
    s_hero.m_actorIndex = kPlayer;
    s_actors[kPlayer].m_wId = kPlayer;
    s_pPlayerActor = &s_actors[kPlayer];
    s_actorManager.rebuildActiveList();
    s_hero.m_bagSize = 30;
    s_agent.takeReceived(data, static_cast<uint32_t>(size));
    for (int pass = 0; pass < 64 && s_agent.m_queue.count() > 0 && !s_agent.m_isEventDisconnect; ++pass)
        s_agent.dispatchPackets();
    check();
    drawAndHitTest();
    return 0;
}
