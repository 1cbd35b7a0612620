// The unit event's dispatch: the sub-code's range and actor rules first, then the kinds.
#include "client/field/unit_event.h"

#include <cinttypes>
#include <cstdio>

#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/combat_services_install.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/net/net_services.h"
#include "client/state/message_box.h"

void onUnitEvent(const UnitEventRecord& event) {
    if (event.subCode > 255) return;
    if (event.subCode < kUnitEventActorCodes) {
        // An event for an actor that is not live is dropped, not kept: the lookup may queue an
        // info request, but nothing here runs the event again afterwards.
        if (cACTOR* subject = unitEventActor(event.p[0])) runActorUnitEvent(*subject, event);
        return;
    }
    // The first kind that answers true ends the dispatch, so the order decides who gets a sub-code
    // that two kinds would claim.
    if (runFieldUnitEvent(event) || runTextUnitEvent(event) || runHeroUnitEvent(event)) return;
    // What is left either belongs to the components or does nothing (20, 27, 39, 76, 82, 84,
    // 85, 87, 95, 118, 121, 124, 126, 129, 147, 158, 170, 192, 196, 204, 242, 245, 253).
    runComponentUnitEvent(event);
}

// The range check comes first, so an id of 2048 or more is neither looked up nor requested.
cACTOR* unitEventActor(uint32_t id, int queue) {
    if (id >= kUnitIdLimit) return nullptr;
    if (cACTOR* actor = getLiveActor(static_cast<int>(id))) return actor;
    if (queue) s_actorManager.queueActorRequest(static_cast<int>(id));
    return nullptr;
}

void unitEventLog(const char* text, uint32_t colour) {
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(text, colour);
}

void unitEventNotice(const char* text) { showCenterNotice(text); }

void unitEventBox(const char* text, int answerId) { openNoticeBox("", text, answerId); }

void unitEventQuestion(const char* text, int answerId) { openQuestionBox("", text, answerId); }

// The fallback digits sit in one static buffer that the next call overwrites, so use or copy the
// text before asking for another amount. The longest value, 19 digits with a minus sign, fits its
// 32 bytes.
const char* unitEventAmount(int64_t amount) {
    if (s_netServices.formatLargeAmount) return s_netServices.formatLargeAmount(amount);
    static char digits[32];
    std::snprintf(digits, sizeof digits, "%" PRId64, amount);
    return digits;
}

void installUnitEventServices() { s_combatServices.unitEvent = onUnitEvent; }
