/*
 * Appends the boss and the crawler to the caller's world, behind whatever it already holds; a
 * second call would list both ids twice.
 */
#include "testkit/demo_plate_creatures.h"

namespace testkit {

void addDemoPlateCreatures(DemoWorld& world) {
    world.others.push_back(
        {kDemoPlateBoss, true, "Tide Lord Zin", kDemoTideLordKind, 30, kDemoPlateBossDx, kDemoPlateBossDy});
    world.others.push_back({kDemoPlateCrawler, true, "Reef Crawler", kDemoReefCrawlerKind, 4, kDemoPlateCrawlerDx,
                            kDemoPlateCrawlerDy});
}

}  // namespace testkit
