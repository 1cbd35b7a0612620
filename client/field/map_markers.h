#pragma once
// The markers that show where a passage leads: a click asks whether to go to the target map.
#include <cstdint>

struct DrawEntry;
struct IntRect;

constexpr int kMarkerCapacity = 100;
constexpr int kHoverMarker = 4;
constexpr int kMarkerCooldown = 128;
constexpr int kAnswerMarkerTravel = 1045;

struct MapMarker {
    uint16_t slot = 0xffff;
    uint16_t value = 0;
    uint16_t x = 0, y = 0;
    uint16_t targetMap = 0;
    uint16_t style = 0;  // 0: the second marker sprite
};

struct cMapMarkerList {
    uint16_t hovered = 0xffff, pressed = 0xffff, confirmed = 0xffff;
    int32_t cooldown = 0;
    MapMarker entries[kMarkerCapacity];

    // False for a slot outside the list.
    bool set(uint16_t slot, uint16_t targetMap, uint16_t value, uint16_t x, uint16_t y, uint16_t style);
    void remove(uint16_t slot);
    void clear();
    bool isMarkerAt(uint16_t slot, int x, int y) const;
    // The first marker whose area holds the map point; 0xffff when none, or while a labelled
    // field object is under the mouse.
    uint16_t markerAt(int x, int y) const;
    int collect(DrawEntry* out, int capacity, const IntRect& view) const;
    void update();
    // The marker of a slot on its foot, lit and with the target map's name while hovered.
    void draw(int slot) const;
};

extern cMapMarkerList s_mapMarkers;
void resetMapMarkers();
