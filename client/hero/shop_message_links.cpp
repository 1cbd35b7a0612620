#include "client/hero/shop_message_links.h"

#include "client/field/field_object_list.h"
#include "client/net/messages/personal_shop_messages.h"
#include "client/net/messages/storage2_messages.h"
#include "client/state/hero.h"
#include "engine/core/text_log.h"

void installShopMessageLinks() {
    Storage2Services& st = s_storage2Services;
    st.setBagItem = [](uint16_t bagSlot, const ItemInstance& item) {
        if (bagSlot >= kBagSlots) {
            writeLog("second storage: bag slot %u outside the bag of %d", bagSlot, kBagSlots);
            return;
        }
        s_hero.m_bag[bagSlot] = item;
    };
    // Panel 17's own steps (open, close with notice, take, removed entry) are filled by
    // installStorage2Panel on the panels' floor.

    PersonalShopServices& ps = s_personalShopServices;
    ps.setFieldObject = [](const FieldObjectWire& w, const char* title) {
        s_fieldObjects.set(FieldObjectRecord{w.indexAndKind, w.value, w.flags, w.x, w.y}, title);
    };
    ps.placeFieldObject = [](uint16_t index, uint16_t x, uint16_t y) { s_fieldObjects.setPosition(index, x, y); };
    ps.removeFieldObject = [](uint16_t index) { s_fieldObjects.remove(index); };
    ps.clearFieldObjects = [] { s_fieldObjects.clear(); };
    ps.clearRequestWords = [] {
        s_fieldObjects.busy = 0;
    };
    // Panel 11 fills its own entries (its request word, the open shop's id, its views, rows
    // and notices) when it is installed.
}
