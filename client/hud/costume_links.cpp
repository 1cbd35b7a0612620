/*
 * Connects the costume code to the client: one function gives the agent its packet handlers, the
 * other fills the hooks through which the field and panel code reach costume bodies, the shop's
 * open test and its close step.
 */
#include "client/hud/costume_links.h"

#include "client/field/costume_hooks.h"
#include "client/field/open_panel.h"
#include "client/hud/costume_bag.h"
#include "client/hud/costume_data.h"
#include "client/hud/costume_shop.h"
#include "client/net/agent.h"
#include "client/state/world_input.h"
#include "engine/sprite/animation.h"

void registerCostumeHandlers() {
    setPacketHandler(0x12a0, onCostumeListFrame);
    setPacketHandler(0x12a1, onCostumeBoughtFrame);
    setPacketHandler(0x12a2, onCostumeBag);
    setPacketHandler(0x12a3, onCostumeWear);
}

void installCostumeLinks() {
    // The lambda ties the member call to the one manager and returns its cANM* as a cANM_BASE*.
    s_costumeHooks.bodyAnimation = [](int index, int bodyKind) -> cANM_BASE* {
        return s_costumeManager.getBodyAnimation(index, bodyKind);
    };
    s_windowOpenHooks.costumeShopOpen = isCostumeShopOpen;
    registerPanelClose(kCostumeShopPanel, closeCostumeShop);
}
