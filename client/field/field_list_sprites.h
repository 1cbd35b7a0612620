#pragma once
// Where the field lists find their pictures. The guardian posts, the signs and the passage
// markers are animations of the effect table, each reached through a header slot of its
// own (even offsets that no other feature reads); the floating labels are the frames of the
// banner sprite, the one interface sprite loaded beside the chests that nothing else draws.
class cANM_BASE;

constexpr int kGuardianPostSlot = 2940;  // one animation, an action for each post kind
constexpr int kSignSetSlot = 2950;       // the first of ten signs, one effect per sign kind
constexpr int kMarkerSetSlot = 2952;     // the first of the two passage markers
constexpr int kSignKinds = 10;
constexpr int kMarkerSprites = 2;
// The marker's actions: plain, and lit while the mouse rests on it.
constexpr int kMarkerPlainAction = 0;
constexpr int kMarkerLitAction = 1;

// The effect `offset` places after the one a header slot names; null when the table holds
// none there.
cANM_BASE* fieldListSprite(int slot, int offset = 0);
