#include "client/app/way_back.h"

#include "client/app/target_action.h"
#include "client/field/duel_timer.h"
#include "client/hud/count_popup.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/party_info.h"
#include "client/panels/warehouse.h"
#include "client/state/boost_seconds.h"

void resetForNextLogin() {
    // The party, its board, the pending invitation's inviter and the instance.
    resetPartyInfo();
    // The storage visit with its confirm: a result lost with the connection never arrives,
    // and the waiting confirm would refuse every panel close of the next login.
    resetStoragePanel();
    // The pet tab's raise waiting for its answer, and the pets chosen for an item use.
    resetMiniPetTab();
    // A count popup a panel opened: the title lends the popup out for its second password,
    // and one left from the play would stand over the title and take its clicks and keys.
    s_countPopup.close();
    // An item waiting for its target. The lost connection's box ends it already; the way
    // back does not lean on every road to the title passing through a box.
    cancelPendingTarget();
    // A duel cut off by the connection never gets its end: the next duel would count from
    // the old start and open no clock box of its own.
    resetDuelTimer();
    // The server's boost seconds belong to the login that received them.
    resetBoostSeconds();
}
