// The tracked quests' routes: one record per target map of each tracked quest's current
// step, either the map to enter directly or the world-map areas toward the target.
#include "client/hud/quest_routes.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "client/data/quest_table.h"
#include "client/data/text_table.h"
#include "client/field/field_map.h"
#include "client/field/map_list.h"
#include "client/hud/tracked_quests.h"
#include "client/state/hero.h"
#include "engine/core/strings.h"

QuestRouteRecord s_questRoutes[kQuestRouteCapacity];
std::vector<int32_t> s_portalAreas;
WorldMapSearch s_worldMapSearch;

namespace {

// Portal categories (type byte >> 3) that lead nowhere a route can use.
bool isRoutePortalCategory(int category) { return category != 2 && category != 3 && category != 5; }

// The map-list entry with that file name (case-insensitive), or -1.
int findMapByFileName(const char* name) {
    for (int n = 0; n < kMapListCount; ++n) {
        if (mapHasName(n) && compareTextNoCase(s_mapList[n].name, name) == 0) return n;
    }
    return -1;
}

bool portalLeadsTo(const cFIELD& field, int map) {
    for (const MapObject& object : field.mapObjects) {
        if (object.slot != kNoMapObject && isRoutePortal(object) && portalDestinationMap(object) == map) return true;
    }
    return false;
}

int searchRoute(int toArea, uint32_t* path) {
    if (!s_worldMapSearch.findRoute || !s_worldMapSearch.startArea) return 0;
    return s_worldMapSearch.findRoute(s_worldMapSearch.startArea(), toArea, path, kQuestRouteLength);
}

int worldMapArea(int map) { return s_worldMapSearch.findArea ? s_worldMapSearch.findArea(map) : -1; }

void makeDirect(QuestRouteRecord& record, int map) {
    record.direct = 1;
    record.path[1] = static_cast<uint32_t>(map);
}

// One target of one tracked row into its record.
void routeTarget(const cFIELD& field, int heroMap, int target, QuestRouteRecord& record) {
    // Every search starts from freshly read tables: a failed read leaves none, so the target
    // gets a direct record below.
    if (s_worldMapSearch.resetSearch) s_worldMapSearch.resetSearch();
    if (s_worldMapSearch.setStartMap) s_worldMapSearch.setStartMap(heroMap);
    const int first = findFirstFloorMap(target);
    if (heroMap == target) return makeDirect(record, first);
    if (target != first && portalLeadsTo(field, first)) return makeDirect(record, first);
    const int toArea = worldMapArea(target == first ? target : first);
    uint32_t path[kQuestRouteLength];
    for (uint32_t& p : path) p = kQuestRouteFree;
    // A longer route keeps its first areas: the markers use only path[0] and path[1].
    if (toArea < 0 || searchRoute(toArea, path) == 0) return makeDirect(record, first);
    std::memcpy(record.path, path, sizeof path);
}

}  // namespace

int portalDestinationMap(const MapObject& object) {
    const size_t length = strnlen(object.name, sizeof object.name);
    if (length < 4) return -1;
    int map = 0, digits = 0;
    for (int i = 1; i <= 3; ++i) {
        const char c = object.name[i];
        if (c < '0' || c > '9') break;  // read like atoi: the digits that start the three
        map = map * 10 + (c - '0');
        ++digits;
    }
    // A plain name ("Quay") names no map at all; reading it as map 0 would send routes and
    // labels to whatever map 0 is.
    if (digits == 0) return -1;
    return map < kMapListCount ? map : -1;
}

bool isRoutePortal(const MapObject& object) {
    return object.kind == kMapObjectMarkedPlace && isRoutePortalCategory(object.category());
}

int findFirstFloorMap(int map) {
    if (!mapHasName(map)) return map;
    const char* name = s_mapList[map].name;
    const int length = static_cast<int>(std::strlen(name));
    if (length < 7) return map;
    for (int i = length - 6; i >= 1; --i) {
        const char c = name[i];
        if (c == '_') break;
        if (c != 'B' && c != 'F') continue;
        const char next = name[i + 1];
        if (length - i - 1 == 10 || (next > '?' && next <= 'z')) return map;
        char candidate[sizeof s_mapList[0].name + 8];
        for (const char letter : {'F', c}) {
            std::snprintf(candidate, sizeof candidate, "%.*s%c01.rmd", i, name, letter);
            const int found = findMapByFileName(candidate);
            if (found >= 0) return found;
        }
    }
    return map;
}

void buildQuestRoutes(const cFIELD& field) {
    resetQuestRoutes();
    const int heroMap = s_hero.m_mapNumber;
    int r = 0;
    for (int row = 0; row < kTrackedQuestRows; ++row) {
        const int32_t slot = s_trackedQuests.trackedSlots[row];
        if (slot == kNoTrackedQuest) continue;
        const QuestRecord* quest = s_hero.getQuestRecord(slot);
        const int step = s_hero.getQuestSlot(slot).step();
        if (!quest || step >= kQuestStages) continue;
        const std::vector<uint16_t>& targets = quest->scripts[step].fields;
        for (size_t e = 0; e < targets.size(); ++e) {
            // Targets past the table's records are dropped.
            if (r >= kQuestRouteCapacity) return;
            QuestRouteRecord& record = s_questRoutes[r++];
            record.questSlot = static_cast<uint32_t>(row);
            record.targetIndex = static_cast<uint32_t>(e);
            routeTarget(field, heroMap, targets[e], record);
        }
    }
}

void resetQuestRoutes() {
    for (QuestRouteRecord& record : s_questRoutes) record = QuestRouteRecord{};
}

namespace {

constexpr int kTextRouteReachesTarget = 2246;  // "%s"
constexpr int kTextRouteAreasAhead = 2245;     // "%s|%d"

// Areas of the route after the one the hero stands in.
int areasAhead(const QuestRouteRecord& record) {
    int n = 0;
    for (uint32_t area : record.path) {
        if (area != kQuestRouteFree) ++n;
    }
    return n > 0 ? n - 1 : 0;
}

}  // namespace

bool routeLeadsThrough(const QuestRouteRecord& record, int destinationMap, int destinationArea) {
    if (!record.used()) return false;
    if (record.direct) return destinationMap >= 0 && record.path[1] == static_cast<uint32_t>(destinationMap);
    return destinationArea >= 0 && record.path[1] == static_cast<uint32_t>(destinationArea);
}

uint32_t rowsRoutedThrough(int destinationMap, int destinationArea) {
    uint32_t rows = 0;
    for (const QuestRouteRecord& record : s_questRoutes) {
        if (record.used() && isTrackedRowConsidered(static_cast<int>(record.questSlot)) &&
            routeLeadsThrough(record, destinationMap, destinationArea))
            rows |= 1u << record.questSlot;
    }
    return rows;
}

void appendPortalRouteLabel(std::string& label, int destinationMap, int destinationArea) {
    for (const QuestRouteRecord& record : s_questRoutes) {
        if (!record.used() || !isTrackedRowConsidered(static_cast<int>(record.questSlot)) ||
            !routeLeadsThrough(record, destinationMap, destinationArea))
            continue;
        const QuestRecord* quest = trackedQuestRecord(static_cast<int>(record.questSlot));
        if (!quest) continue;
        char title[65];
        copyTextDbcs(title, quest->name(), sizeof title);
        if (label.find(title) != std::string::npos) continue;
        char line[256];
        const int ahead = record.direct ? 0 : areasAhead(record);
        if (ahead < 2) formatMessage(line, sizeof line, kTextRouteReachesTarget, "s", title);
        else formatMessage(line, sizeof line, kTextRouteAreasAhead, "sd", title, ahead);
        if (!label.empty()) label += '\n';
        label += line;
    }
}
