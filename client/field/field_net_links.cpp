#include "client/field/field_net_links.h"

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/combat_effects.h"
#include "client/field/duel_timer.h"
#include "client/field/field_map.h"
#include "client/field/unit_event_effects.h"
#include "client/field/weather.h"
#include "client/net/net_services.h"

void installFieldNetServices() {
    NetServices& sv = s_netServices;
    // The messages name live actors only (below 2048, checked before these are called).
    sv.showActorLevelUp = [](uint16_t index) {
        if (cACTOR* a = getLiveActor(index)) a->showLevelUp();
    };
    sv.showActorNotice = [](uint16_t index, int textNumber) {
        if (cACTOR* a = getLiveActor(index)) a->showNotice(messageText(textNumber));
    };
    sv.showActorTeleport = [](uint16_t index) {
        if (cACTOR* a = getLiveActor(index))
            a->spawnEffect(0, static_cast<uint16_t>(combatHeaderEffect(kTeleportSlot)), 0xffff, 100, 100);
    };
    // The map-change message: the old map's flakes go, and no weather is drawn until the
    // scene has entered the new map.
    sv.clearSnow = [] {
        clearSnow();
        s_field.fieldReady = 0;
    };
    // The map change's next map, which the in-game scene's next join loads.
    sv.setPendingMap = setPendingMap;
}
