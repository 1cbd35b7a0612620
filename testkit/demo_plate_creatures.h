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

// Where they stand from the hero's start: on the open road south of it, within the screen
// there and after the run command's walk three cells west, clear of the others and of the
// hero's plate. The run command's road (scripts/play_road.sh) points at them by these
// numbers, so that each field picture shows one of their plates.
constexpr int16_t kDemoPlateBossDx = -10, kDemoPlateBossDy = 150;
constexpr int16_t kDemoPlateCrawlerDx = 110, kDemoPlateCrawlerDy = 150;

// Adds both to the world's others.
void addDemoPlateCreatures(DemoWorld& world);

}  // namespace testkit
