#pragma once
// Two creatures of the demo's unit kinds on the harbour road, for their name plates: the
// boss "Tide Lord Zin" and the "Reef Crawler", whose class a first-level discerner reads.
#include <cstdint>

#include "testkit/test_server.h"

namespace testkit {

constexpr uint16_t kDemoPlateBoss = 310;
constexpr uint16_t kDemoPlateCrawler = 311;
// Their unit kinds in the demo "job2.dat" (record index + 100).
constexpr uint16_t kDemoTideLordKind = 103;
constexpr uint16_t kDemoReefCrawlerKind = 104;

// Adds both to the world's others, south and east of the hero.
void addDemoPlateCreatures(DemoWorld& world);

}  // namespace testkit
