#pragma once
// The ground items on screen: their sprites, their name labels in rarity colours, the
// hover the mouse gives them, the glint, and the drop-clean profile that hides some of them
// (reloaded when its files change on disk). The record itself is s_groundItems
// (client/state/ground_items.h).
#include <cstdint>

struct GroundItem;

// The label of an item, in one shared 256-byte buffer (valid until the next call).
const char* groundItemLabelText(const GroundItem& item);
// The sprite frame of an item (money by its amount); 0xffff = nothing drawn.
int groundItemFrame(const GroundItem& item);
// Lays out one item's label against the labels of `n` items laid out before it.
void layoutGroundItemLabel(GroundItem& item, const GroundItem* const* before, int n);
// Whether the item lies inside the field's world view rectangle.
bool groundItemInView(const GroundItem& item);
// 1 while the labels of every item in view are shown (the option bit or the Alt toggle).
int groundItemLabelsShown();

// Per tick: the profile files' re-check, the glint, the label layout.
void updateGroundItemLabels();
// The Alt key's part of the in-game keys: held shows the labels, a hold of 192 ticks or
// more keeps them on after release, a shorter one turns them off.
void updateGroundItemLabelKey(int altDown);
void drawGroundItems(int cameraX, int cameraY);
void drawGroundItemLabels(int cameraX, int cameraY);
int pickGroundItem(int x, int y, int search);

// The active drop-clean profile's hide table from "DC\\active.txt" and "DC\\<name>\\DC.dat"
// under the current folder (a missing or bad name: "Default").
void loadDropCleanProfile();
// Every 65 ticks: the profile is loaded again when one of its files changed on disk.
void recheckDropCleanProfile();
// The ground-item list at start: hooks for the field filled, the profile loaded.
void installGroundItemHooks();

// Test seam: the text width measure (null = the HUD's text).
void setGroundItemTextWidth(int (*measure)(const char* text));
