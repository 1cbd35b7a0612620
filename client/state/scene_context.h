#pragma once
// What the scene's questions, menus and two-step actions are about. Whoever opens a box or
// a menu stores here what its answer will need (an item slot, a name, a value); the scene's
// answer table, the popup-menu choices and the pending target action read it. Main thread
// only.
#include <cstdint>

constexpr int kSceneNameSize = 18;

// The single entry of the door's popup menu (the chest's is kChestMenuEntry), and the
// caption both show.
enum : int { kDoorMenuEntry = 35, kTextOpenEntry = 1110 };
constexpr int kItemQuestionValues = 11;

struct SceneContext {
    // The character an action or a menu is about (the actor under the mouse, or the name a
    // window stored when it opened the menu).
    char targetName[kSceneNameSize];
    // The item slot the item menu was opened on; 0xffff none.
    uint16_t menuSlot;
    // The item that waits for its target (use on a character or on a slot); 0xffff none.
    uint16_t targetUseSlot;
    // The item a question of the hero's item use is about, its two extra values and the
    // values the multi-value question carries.
    uint16_t questionSlot;
    uint16_t questionExtra[2];
    uint32_t questionValues[kItemQuestionValues];
    // The four bytes of the operator's place menu, stored for its popup choices.
    uint32_t menuPlace;
};
extern SceneContext s_sceneContext;

// Ctrl held, as the game keys set it each frame they run (not while a box or the drop-clean
// window takes the keys); the world's clicks, actor picking and ground-item picking ask it
// through isCtrlHeld.
extern int s_worldCtrlHeld;

// Tests and the map reset: nothing stored, every slot none.
void resetSceneContext();
