#pragma once
// The ground items' drawing and picking that the field's passes call: the ground-item list
// is the HUD's (client/hud/ground_items.h), a floor above the field, which fills these
// entries at start-up (installGroundItemHooks). An entry left empty draws and picks nothing.
struct GroundItemHooks {
    // The sprites, in the ground pass; the labels, hover and glint, after the depth pass.
    void (*drawItems)(int cameraX, int cameraY) = nullptr;
    void (*drawLabels)(int cameraX, int cameraY) = nullptr;
    // The item under the map point becomes the hovered one; 1 when there is one.
    int (*pick)(int x, int y, int search) = nullptr;
};
extern GroundItemHooks s_groundItemHooks;
void resetGroundItemHooks();
