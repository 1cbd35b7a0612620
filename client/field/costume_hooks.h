#pragma once
// The costume bodies the field's actors wear are the HUD floor's costume data; the field
// asks for them through this entry, filled at start-up by that floor (and by tests). An
// entry not filled answers null, so every actor keeps its own body.
class cANM_BASE;

struct CostumeHooks {
    // The body animation of costume index for a body kind (the actor's variant), or null.
    cANM_BASE* (*bodyAnimation)(int index, int bodyKind) = nullptr;
};
extern CostumeHooks s_costumeHooks;
