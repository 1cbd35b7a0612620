#include "testkit/look_digest.h"

#include <cstring>
#include <type_traits>

#include "client/field/actor.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/net/agent.h"
#include "client/panels/panel_manager.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/party_record.h"

namespace testkit {

namespace {

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void value(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
};

}  // namespace

uint64_t lookDigest() {
    Fnv f;
    // Copies, so the words left out can be set to 0 without touching the client's own.
    static CHero hero;
    hero = s_hero;
    hero.m_petVoiceCounter = 0;
    f.value(hero);
    f.value(s_pPlayerActor ? s_pPlayerActor->m_iHP : 0);

    PartyInfo party = g_party;
    party.m_hoverGauge = 0;
    f.value(party);
    PartyGroupTable groups = g_partyGroups;
    groups.m_hoverGroup = 0;
    f.value(groups);
    f.value(g_guild);

    f.value(s_currentPanel);
    f.value(s_panelRect);
    f.value(s_fullScreenPanel);
    f.value(s_hoverOwner);
    f.value(s_selectedInventorySlot);
    f.value(s_selectedSkillSlot);
    f.value(s_dragFromQuickSlot);

    f.value(s_agent.m_sendSequence);
    f.value(s_agent.m_socket.m_unsent.size());
    return f.h;
}

}  // namespace testkit
