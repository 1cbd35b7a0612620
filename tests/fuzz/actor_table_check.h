#pragma once
// What any sequence of server input must leave true of the actor table: the active list
// ascending and naming only live slots, and every name terminated.
#include <cstdlib>
#include <cstring>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"

inline void checkActorTable() {
    int last = -1;
    for (int i = 0; i < s_actorManager.m_activeCount; ++i) {
        const int id = s_actorManager.m_activeList[i];
        if (id <= last || id >= kActorCount || s_actors[id].m_wId != id) std::abort();
        last = id;
    }
    for (const cACTOR& a : s_actors)
        if (std::memchr(a.m_szName, 0, sizeof a.m_szName) == nullptr) std::abort();
}
