#pragma once
// Friends enough for the friend list to scroll: `count` friends named F0, F1, ... in the first
// group, which is shown open.
#include <cstdio>

#include "client/state/hero.h"

namespace paneltest {

inline void carryFriendsInOpenGroup(int count) {
    for (int i = 0; i < count; ++i) {
        FriendEntry& f = s_hero.m_userData.m_friends[i];
        std::snprintf(f.m_szName, sizeof f.m_szName, "F%d", i);
        f.m_wFlags = static_cast<uint16_t>(1 | (3 << 5));
    }
    s_hero.m_userData.m_bGroupOpen[0] = 1;
}

}  // namespace paneltest
