// The tracked quest rows, first floors of multi-floor maps and portal destinations.
#include "client/hud/tracked_quests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "client/field/map_list.h"
#include "client/field/map_objects.h"
#include "client/hud/quest_routes.h"
#include "client/state/hero.h"

namespace {

class TrackedQuests : public ::testing::Test {
protected:
    void SetUp() override {
        // The hero's quest words are global state, so they are copied out here and written back in
        // TearDown. Both copies use the size of savedQuests, which must match m_quests.
        std::memcpy(savedQuests, s_hero.m_quests, sizeof savedQuests);
        resetTrackedQuests();
        resetMapList();
    }
    void TearDown() override {
        std::memcpy(s_hero.m_quests, savedQuests, sizeof savedQuests);
        resetTrackedQuests();
        resetMapList();
    }
    // The map number serves as both index and id, so it must lie inside s_mapList. A name too long
    // for its entry is cut and still terminated.
    static void listMap(int map, const char* name) {
        s_mapList[map].id = static_cast<uint16_t>(map);
        std::snprintf(s_mapList[map].name, sizeof s_mapList[map].name, "%s", name);
    }
    uint32_t savedQuests[6];
};

TEST_F(TrackedQuests, ActiveSlotsInSlotOrder) {
    // Bit 0 makes a slot active here: slots 1, 3 and 4 have it, with or without higher bits. Slot
    // 2 has bit 28 alone and is left out, so the rows become 1, 3, 4 and then free.
    const uint32_t words[6] = {0, 1 | (3u << 3), 0x10000000, 1, 1 | (1u << 28), 0};
    std::memcpy(s_hero.m_quests, words, sizeof words);
    s_trackedQuests.trackedSlots[5] = 3;  // a stale row goes
    refreshTrackedQuests();
    const int32_t expected[6] = {1, 3, 4, kNoTrackedQuest, kNoTrackedQuest, kNoTrackedQuest};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s_trackedQuests.trackedSlots[i], expected[i]) << i;

    EXPECT_TRUE(isTrackedRowConsidered(0));
    EXPECT_TRUE(isTrackedRowConsidered(2));
    EXPECT_FALSE(isTrackedRowConsidered(3)) << "a free row is never considered";
    // With no row selected, the filled rows 0 and 2 both counted; selecting row 2 shuts out row 0.
    // The indices 6 and -1 lie outside the six rows and give false.
    s_trackedQuests.selectedRow = 2;
    EXPECT_FALSE(isTrackedRowConsidered(0));
    EXPECT_TRUE(isTrackedRowConsidered(2));
    EXPECT_FALSE(isTrackedRowConsidered(6));
    EXPECT_FALSE(isTrackedRowConsidered(-1));

    for (uint32_t& q : s_hero.m_quests) q = 1;
    refreshTrackedQuests();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s_trackedQuests.trackedSlots[i], i);
}

TEST_F(TrackedQuests, FirstFloorOfAMultiFloorMap) {
    listMap(1, "Cave_B03.rmd");
    listMap(2, "Cave_F01.rmd");
    listMap(3, "cave_b01.RMD");
    listMap(4, "Mine_B03.rmd");
    listMap(5, "mine_B01.rmd");
    listMap(6, "Keep_F05.rmd");
    listMap(7, "Town.rmd");
    listMap(8, "Hall_Bx3.rmd");
    listMap(9, "Tomb_B03.rmd");
    listMap(10, "B03xx.r");
    listMap(11, "Deep_F01_x.rmd");
    listMap(12, "XaB1234567890");
    listMap(14, "BB03.rmd");
    struct Case {
        int map, first;
        const char* why;
    };
    // The name is scanned from its end towards its start for a floor letter, and the text before
    // that letter is the prefix. "Cave_B03.rmd" gives "Cave_", so map 2 with F01 wins although map
    // 3 with B01 matches too. When no first floor is found, the map passed in comes back
    // unchanged, even 500 or -1.
    const Case cases[] = {
        {1, 2, "F01 is tried before B01"},
        {4, 5, "without an F01 the B01 of the same prefix, case aside"},
        {6, 6, "a map whose F01 is missing stays itself"},
        {2, 2, "the first floor is its own"},
        {7, 7, "no floor letter"},
        {8, 8, "a letter after the floor letter ends the scan"},
        {9, 9, "no other floor in the list"},
        {10, 10, "the scan never reaches the first character"},
        {11, 11, "an underscore stops the scan before the floor"},
        {12, 12, "ten characters after the letter end the scan"},
        {14, 14, "the prefix 'B' has no first floor"},
        {500, 500, "a map the list does not have"},
        {-1, -1, "no map"},
    };
    for (const Case& c : cases) EXPECT_EQ(findFirstFloorMap(c.map), c.first) << c.why;
}

TEST_F(TrackedQuests, PortalDestinations) {
    // The type byte holds the category above its low three bits: 16, 24 and 40 are categories 2, 3
    // and 5, while 32 is category 4 and stays a route portal.
    struct Case {
        const char* name;
        uint16_t kind;
        uint8_t type;
        int destination;
        bool routePortal;
    };
    // The destination is read from the three characters after the first, as decimal, so "P012Town"
    // gives 12. The two answers are independent: "Quay" is a route portal with destination -1, and
    // the door "P012" still reads as 12.
    const Case cases[] = {
        {"P012Town", 3, 0, 12, true},
        {"x999", 3, 8, 999, true},
        {"p20", 3, 0, -1, true},          // too short for three digits
        {"p2a1", 3, 0, 2, true},          // read like a number: the digits that start it
        {"P000", 3, 0, 0, true},          // map 0 when it is written out
        {"Quay", 3, 0, -1, true},         // a plain name leads nowhere, not to map 0
        {"pabc", 3, 0, -1, true},
        {"P-12", 3, 0, -1, true},
        {"P 12", 3, 0, -1, true},
        {"P012", 3, 16, 12, false},       // categories 2, 3 and 5 lead nowhere
        {"P012", 3, 24, 12, false},
        {"P012", 3, 40, 12, false},
        {"P012", 3, 32, 12, true},
        {"P012", 2, 0, 12, false},        // a door
    };
    for (const Case& c : cases) {
        MapObject o;
        std::snprintf(o.name, sizeof o.name, "%s", c.name);
        o.kind = c.kind;
        o.categoryDirection = c.type;
        EXPECT_EQ(portalDestinationMap(o), c.destination) << c.name;
        EXPECT_EQ(isRoutePortal(o), c.routePortal) << c.name << " " << int(c.type);
    }
}

}  // namespace
