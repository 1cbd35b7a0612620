#pragma once
// The steps every panel's opening starts with, seen from outside: the hero's pending
// act-on-target, the mouse owner and the hover and selection words set before the opening,
// and all of them let go after it.
#include <gtest/gtest.h>

#include "client/field/hover_state.h"
#include "client/hud/hud_bar.h"
#include "client/state/hero.h"

namespace paneltest {

inline void holdOpenStepWords() {
    s_hero.m_pendingTargetActor = 7;
    s_hero.m_pendingSkillSlot = 3;
    s_hoverOwner = kHoverHudBar;
    s_hoveredInventorySlot = 4;
    s_selectedInventorySlot = 5;
    s_hoveredEquipSlot = s_hoveredSkillSlot = s_selectedSkillSlot = 2;
}

inline void expectOpenStepsRan() {
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    EXPECT_EQ(s_hero.m_pendingTargetActor, 0xFFFF);
    EXPECT_EQ(s_hero.m_pendingSkillSlot, 0xFFFF);
    for (uint16_t word : {s_hoveredInventorySlot, s_selectedInventorySlot, s_hoveredEquipSlot, s_hoveredSkillSlot,
                          s_selectedSkillSlot})
        EXPECT_EQ(word, 0xFFFF);
}

}  // namespace paneltest
