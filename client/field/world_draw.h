#pragma once
// The field's passes of the in-game draw: the outlines of triggered special areas and the
// depth-sorted pass, in which everything upright in the world (decorations, actors, posts,
// markers, effects, traps, chests, labels) is painted back to front between the rows of
// buildings. Only the small and movable things are sorted; buildings are interleaved row by
// row.
#include <cstdint>

#include "client/field/actor_manager.h"

constexpr int kSortListSize = 2048;
constexpr int kSortCapacity = kSortListSize - 1;  // the last pair is the sentinel
constexpr int32_t kSortSentinel = 0x7FFFFFFF;

// Depth-sort id ranges; an item's id is its range's base plus its own index.
enum : int32_t {
    kSortPlacementBase = 0,
    kSortActorBase = kDrawKeyActorBase,
    kSortGuardianBase = 20000,
    kSortFieldObjectBase = 30000,
    kSortMarkerBase = 40000,
    kSortSpriteEffectBase = 50000,
    kSortTrapBase = 60000,
    kSortChestBase = 70000,
    kSortLabelBase = 80000,
};

// Pairs of (map y of the foot point, id), closed by a sentinel pair of key 0x7FFFFFFF.
extern DrawEntry s_sortList[kSortListSize];

// Collects the items inside s_worldViewRect in their fixed order, sorts them by key and
// closes the list. Items beyond the list's room are dropped (logged once). Gives the count.
int buildSortList();

void drawSpecialAreas(int level);
// The depth-sorted pass; at half size it runs drawDepthPassHalf instead.
void drawDepthPass();
void drawDepthPassHalf();

// Told which part of the depth pass starts, when set (the frame benchmark's split by pass):
// rows of buildings, the sorted items between them (actors, decorations, effects, labels), and
// what goes over the rows.
enum class DepthPassPart { kBuildings, kSorted, kOver };
extern void (*s_depthPassRecorder)(DepthPassPart part);

// Tests: an empty list; the overflow is logged again.
void resetWorldDraw();
