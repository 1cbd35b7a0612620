#pragma once
// Actors, skills and stand-in effect types for the skill-effect tests. The stand-in types are
// registered through the same dispatch the families use: each start records what the slot
// held when it ran and refuses when the record's value word says so.
#include <gtest/gtest.h>

#include <vector>

#include "client/data/skill_table.h"
#include "client/effects/effect_record.h"
#include "client/effects/skill_effect.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"

namespace fx {

constexpr uint16_t kOwner = 3, kTarget = 4, kBystander = 5;
constexpr int kLift = 10;  // the lift every test actor stands at

// What a start saw, for the rows that compare m_data before and after the start.
struct StartSeen {
    int slot;
    uint16_t type;
    uint8_t data[kSkillEffectDataSize];
    int delay;
    int64_t amount;
};
inline std::vector<StartSeen>& starts() {
    static std::vector<StartSeen> s;
    return s;
}
// Nonzero: the next starts refuse.
inline int& refuseStarts() {
    static int r = 0;
    return r;
}
// Nonzero: an update reports the effect finished.
inline int& finishUpdates() {
    static int f = 0;
    return f;
}

inline int recordStart(SkillEffect& e) {
    StartSeen seen{static_cast<int>(&e - s_skillManager.m_effects), e.m_type, {}, -1, 0};
    std::copy(e.m_data, e.m_data + kSkillEffectDataSize, seen.data);
    starts().push_back(seen);
    return refuseStarts();
}
inline int seriesStart(SkillEffect& e, int delay, int64_t amount) {
    recordStart(e);
    starts().back().delay = delay;
    starts().back().amount = amount;
    return refuseStarts();
}
inline int plainUpdate(SkillEffect&) { return finishUpdates(); }

// Every type from 2 to 102 plays as a stand-in.
inline void registerStandIns() {
    for (int t = 2; t < kSkillEffectTypeCount; ++t) {
        SkillEffectType type;
        type.start = recordStart;
        type.update = plainUpdate;
        type.startSeriesHit = seriesStart;
        registerSkillEffectType(t, type);
    }
}

inline SkillRecord& defineSkill(uint16_t id, uint16_t type) {
    SkillRecord& r = skillRecords()[id];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(id));
    writeU16LE(r.b + 4, type);
    std::snprintf(reinterpret_cast<char*>(r.b + 22), 32, "skill%u", id);
    return r;
}

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        resetAll();
        registerStandIns();
        for (uint16_t id : {kOwner, kTarget, kBystander}) {
            cACTOR& a = s_actors[id];
            a.m_wId = id;
            a.m_wKind = 2;
            a.m_wWidthPct = a.m_wHeightPct = 100;
            a.m_iHP = a.m_iMaxHP = 1000000;
            a.setPosition(1000 + 100 * id, 2000 + 10 * id);
            a.m_iSkillMoveLift = kLift;
        }
    }
    void TearDown() override {
        resetAll();
        plat::useSystemClock();
    }
    static void resetAll() {
        resetSkillManager();
        resetSkillEffectTypes();
        resetActorTable();
        resetSkillTable();
        resetHero();
        starts().clear();
        refuseStarts() = 0;
        finishUpdates() = 0;
    }
    static cACTOR* actor(uint16_t id) { return &s_actors[id]; }
    static SkillEffect& slot(int i) { return s_skillManager.m_effects[i]; }
    // Live slots in slot order.
    static std::vector<int> liveSlots() {
        std::vector<int> out;
        for (int i = 0; i < kSkillEffectSlots; ++i)
            if (slot(i).isLive()) out.push_back(i);
        return out;
    }
};

}  // namespace fx
