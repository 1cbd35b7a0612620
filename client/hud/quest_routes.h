#pragma once
// The routes of the tracked quests: for every target map of every tracked quest's current
// step, the world-map areas from the hero's map toward it, or the map to reach directly.
// The minimap marks the portals these records lead through. The world-map search is the
// panels' (above this floor): it is reached through s_worldMapSearch, which the panels'
// installWorldMapSearch fills at start-up.
#include <cstdint>
#include <string>
#include <vector>

struct cFIELD;
struct MapObject;

constexpr int kQuestRouteCapacity = 30;   // records across all tracked quests
constexpr int kQuestRouteLength = 40;     // areas kept of a route
constexpr uint32_t kQuestRouteFree = 0xFFFF;

struct QuestRouteRecord {
    uint32_t questSlot = kQuestRouteFree;    // index into the tracked slots
    uint32_t targetIndex = kQuestRouteFree;  // index in the step's target map list
    // path[0] the hero's area, path[1] the next area to enter (or, when direct, the map).
    uint32_t path[kQuestRouteLength];
    uint32_t direct = 0;  // 1: path[1] is the map reached directly

    QuestRouteRecord() {
        for (uint32_t& p : path) p = kQuestRouteFree;
    }
    bool used() const { return questSlot != kQuestRouteFree; }
};
static_assert(sizeof(QuestRouteRecord) == 172);

extern QuestRouteRecord s_questRoutes[kQuestRouteCapacity];
// The world-map areas of the current map's portal destinations, in object order (the
// minimap's layout fills it); route markers compare them with path[1].
extern std::vector<int32_t> s_portalAreas;

// What the quest routes ask of the world map. Empty entries find nothing.
struct WorldMapSearch {
    // Reloads the search's tables; 0 when they cannot be read (then no area is found).
    int (*resetSearch)() = nullptr;
    void (*setStartMap)(int map) = nullptr;
    int (*startArea)() = nullptr;
    // The area of a map, -1 none.
    int (*findArea)(int map) = nullptr;
    // The cheapest route between two areas into out (at most capacity areas kept, the
    // first ones); its whole length, 0 when there is none.
    int (*findRoute)(int from, int to, uint32_t* out, int capacity) = nullptr;
    // From the tables resetSearch last read (the minimap's layout reads them): the level range
    // of the first neighbour area of the map's area that has one and whose map's name occurs in
    // `destinationName`. 1 found, 0 none, -1 when that read failed.
    int (*neighbourLevelRange)(int map, const char* destinationName, int* low, int* high) = nullptr;
};
extern WorldMapSearch s_worldMapSearch;

// The destination map of a portal: the three characters after the name's first, read as
// a number; -1 when the name is shorter, holds no digit there or the number lies past the
// map list.
int portalDestinationMap(const MapObject& object);
// A portal that counts for the routes: kind 3 whose type byte is not of the categories
// 2, 3 or 5.
bool isRoutePortal(const MapObject& object);

// The map number of the first floor of a multi-floor map ("...B03.rmd" -> "...F01.rmd",
// else "...B01.rmd"), or map itself.
int findFirstFloorMap(int map);

// Whether the record leads through a portal to that map, which the world map places in that
// area (-1 none): a direct record by the map, the others by the area they enter next.
bool routeLeadsThrough(const QuestRouteRecord& record, int destinationMap, int destinationArea);
// The tracked rows (bit per row) that the markers consider and whose routes lead through a
// portal to that map and area; 0 marks nothing.
uint32_t rowsRoutedThrough(int destinationMap, int destinationArea);
// The label lines of a hovered portal: for each such row its quest's title with text 2246
// when the portal leads to the target (fewer than two areas ahead), else with text 2245 and
// the areas ahead; each line after a line break, no title twice.
void appendPortalRouteLabel(std::string& label, int destinationMap, int destinationArea);

// Rebuilds s_questRoutes from the tracked slots, the hero's map and the field's portals.
void buildQuestRoutes(const cFIELD& field);
void resetQuestRoutes();
