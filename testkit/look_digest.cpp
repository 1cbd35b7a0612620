/*
 * Folds selected client state byte by byte into one 64-bit hash, and lists by opcode the frames a
 * test server received that are not look-ups.
 */
#include "testkit/look_digest.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "client/field/actor.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/panels/panel_manager.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/party_record.h"
#include "testkit/test_server.h"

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
        // Raw bytes are hashed, so a type owning its data elsewhere, such as a std::vector, must
        // not compile here: changes to its elements would go unseen.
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
    // With no player actor 0 is hashed, the same as for an actor at 0 HP.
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

    return f.h;
}

// Keeps arrival order and repeats; a `from` at or past the end gives an empty list. Take `from`
// after any clearReceived(), which restarts the indices.
std::vector<uint16_t> lookSends(const TestServer& server, size_t from) {
    std::vector<uint16_t> out;
    const std::vector<ReceivedFrame>& got = server.received();
    for (size_t i = from; i < got.size(); ++i)
        if (std::find(std::begin(kLookUps), std::end(kLookUps), got[i].opcode) == std::end(kLookUps))
            out.push_back(got[i].opcode);
    return out;
}

}  // namespace testkit
