#pragma once
// The field's small server-fed lists as the in-game frame and the map reset see them:
// chests, floating labels, guardian posts, labelled field objects, passage markers, placed
// traps and the duel clock.
#include <cstdint>

// The map reset: every list emptied, the duel's name blank.
void resetFieldLists();
// The frame's input step, in the frame's order: the duel line, the labelled field objects
// and the markers, then the chests and the labels.
void updateFieldListsInput(uint32_t nowMs, int frameCounter);
// The frame's world step: placed traps and guardian posts advance.
void tickFieldLists();
// Collects every list's items inside the view for the depth pass: the group before the
// sprite effects (posts, field objects, markers) or after them (traps, chests, labels).
struct DrawEntry;
struct IntRect;
int collectFieldListsBeforeEffects(DrawEntry* out, int capacity, const IntRect& view);
int collectFieldListsAfterEffects(DrawEntry* out, int capacity, const IntRect& view);
// A sorted item of one of the lists; false when the id is not theirs.
bool drawFieldListItem(int32_t id);
