// The name an actor shows: its own, or for one the map places without a name, the name of
// its map area (the language file's first, then the map file's), and none past area 511.
#include <gtest/gtest.h>

#include <cstdio>

#include "client/data/language_table.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"

namespace {

class ActorNames : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        resetField();
        resetActorTable();
        s_languageTable.clearMapSlotNames();
    }
    static void area(int id, const char* name) {
        s_field.areas[id].id = id;
        std::snprintf(s_field.areas[id].name, sizeof s_field.areas[id].name, "%s", name);
    }
};

TEST_F(ActorNames, ANamelessActorTakesTheNameOfItsMapArea) {
    area(3, "Ferryman");
    area(4, "Well Keeper");
    area(600, "Too Far");
    std::snprintf(s_languageTable.m_slotNames[4], sizeof s_languageTable.m_slotNames[4], "%s", "Brunnenwart");
    struct Case {
        const char* own;
        uint16_t slot;
        const char* shown;
        bool record;
    };
    const Case cases[] = {
        {"Mira", 3, "Mira", true},          // an own name wins
        {"", 3, "Ferryman", true},          // the map file's area name
        {"", 4, "Brunnenwart", true},       // the language file's name of the area first
        {"", 5, "", false},                 // an unused area
        {"", 600, "", false},               // past the map's NPC areas
        {"", 0xffff, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        cACTOR& a = s_actors[20];
        a.resetActor();
        std::snprintf(a.m_szName, sizeof a.m_szName, "%s", c.own);
        a.m_wMapNpcSlot = c.slot;
        EXPECT_STREQ(a.getDisplayName(), c.shown);
        EXPECT_EQ(a.getMapNpcRecord() != nullptr, c.record);
        if (c.record) { EXPECT_EQ(a.getMapNpcRecord(), &s_field.areas[c.slot]); }
    }
}

}  // namespace
