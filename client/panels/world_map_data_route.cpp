// The road route search: every simple path from one area to another in the adjacency
// order of the roads, the cheapest kept (the first found among equals). A path is given up
// as soon as what it has cost plus the least the rest can cost reaches the best found, so
// the result is that of the whole walk while a large graph cannot hold up a frame.
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "client/panels/world_map_data.h"

namespace {

constexpr int64_t kUnreachable = INT64_MAX / 4;

struct RouteSearch {
    const WorldMapData& data;
    int to;
    WorldMapRoute& work;
    WorldMapRoute& best;
    int64_t bestCost = 0;
    std::vector<int32_t> weight;      // [area * kWorldMapNeighbours + i]: the road's length to neighbour i
    std::vector<int64_t> leastToEnd;  // the cheapest way on to `to`, ignoring the path's own areas
    std::vector<uint8_t> onPath;

    RouteSearch(const WorldMapData& d, int target, WorldMapRoute& w, WorldMapRoute& b)
        : data(d), to(target), work(w), best(b),
          weight(kWorldMapGraphEntries * kWorldMapNeighbours, 0),
          leastToEnd(kWorldMapGraphEntries, kUnreachable),
          onPath(kWorldMapGraphEntries, 0) {}

    void weigh() {
        for (int a = 0; a < kWorldMapGraphEntries; ++a) {
            const WorldMapGraphEntry& g = data.graph[a];
            for (int i = 0; i < g.count; ++i) {
                const int road = data.findRoad(a, g.neighbours[i]);
                weight[a * kWorldMapNeighbours + i] = road >= 0 ? data.roads[road].length : 0;
            }
        }
    }

    // Shortest distances to `to` over the roads walked forward (a full neighbour list may
    // list a road one way only).
    void measure() {
        std::vector<std::vector<std::pair<int, int32_t>>> into(kWorldMapGraphEntries);
        for (int a = 0; a < kWorldMapGraphEntries; ++a) {
            const WorldMapGraphEntry& g = data.graph[a];
            for (int i = 0; i < g.count; ++i) {
                const int n = g.neighbours[i];
                if (n < kWorldMapGraphEntries) into[n].push_back({a, weight[a * kWorldMapNeighbours + i]});
            }
        }
        using Entry = std::pair<int64_t, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        leastToEnd[to] = 0;
        open.push({0, to});
        while (!open.empty()) {
            const auto [d, n] = open.top();
            open.pop();
            if (d > leastToEnd[n]) continue;
            for (const auto& [from, w] : into[n]) {
                if (d + w < leastToEnd[from]) {
                    leastToEnd[from] = d + w;
                    open.push({d + w, from});
                }
            }
        }
    }

    void visit(int from, int64_t cost) {
        work.push(static_cast<uint16_t>(from));
        onPath[from] = 1;
        // Nothing on from here can cost strictly less than the best: the walk would keep it.
        if (cost + leastToEnd[from] < bestCost) {
            const WorldMapGraphEntry& g = data.graph[from];
            for (int i = 0; i < g.count; ++i) {
                const int n = g.neighbours[i];
                if (n >= kWorldMapGraphEntries || onPath[n]) continue;
                const int64_t next = cost + weight[from * kWorldMapNeighbours + i];
                if (n == to) {
                    work.push(static_cast<uint16_t>(n));
                    if (next < bestCost) {
                        best = work;
                        bestCost = next;
                    }
                    work.pop();
                } else {
                    visit(n, next);
                }
            }
        }
        onPath[from] = 0;
        work.pop();
    }
};

}  // namespace

void WorldMapData::findRoute(int from, int to, WorldMapRoute& work, WorldMapRoute& best) const {
    // A route to the start itself stays empty: the start is on the path before any road.
    if (from < 0 || from >= kWorldMapGraphEntries || to < 0 || to >= kWorldMapGraphEntries || from == to) return;
    RouteSearch search(*this, to, work, best);
    for (int i = 0; i < work.count; ++i) search.onPath[work.areas[i]] = 1;
    search.bestCost = routeCost(best);
    int64_t cost = 0;
    if (work.count) {
        const int road = findRoad(work.areas[work.count - 1], from);
        cost = routeCost(work) + (road >= 0 ? roads[road].length : 0);
    }
    search.weigh();
    search.measure();
    search.visit(from, cost);
}
