// The placed traps' list operations beside the announcements: the whole list cleared, one
// trap removed, the frame counter, and the depth-sort entries of the standing traps.
#include "client/data/skill_table.h"
#include "client/field/trap_list.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "client/field/world_draw.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/core/fixed_math.h"
#include "engine/core/text_log.h"

namespace {

constexpr int kSkillFlagsOffset = 1680;
constexpr uint32_t kTrapLiesFlat = 0x800000;
constexpr int kTrapSpriteOffset = 1614;
constexpr int kTrapScaleOffset = 1564;
constexpr int kSelectedTint = 140;  // the red grey level of the hovered trap

// A skill without a record counts as standing, so its trap goes to the sorted pass, where
// drawTrapInstance draws nothing for it.
bool liesFlat(const TrapInstance& t) {
    const SkillRecord* r = SkillRef{t.skillId, 0}.getRecord();
    return r && (r->u32(kSkillFlagsOffset) & kTrapLiesFlat);
}

}  // namespace

void clearTrapInstances() { s_trapInstances.clear(); }

// The last id moves into the freed place, which changes the list order: with ids 5, 9, 12,
// removing 5 leaves 12, 9. A flat trap moved this way also changes its animation step, which
// follows its place in the list.
int removeTrapInstance(int slot) {
    TrapInstanceList& l = s_trapInstances;
    if (!l.getEntry(slot)) {
        writeLog("trap %d is not placed", slot);
        return 0;
    }
    // The default instance has id 0xffff, the free mark that lets addIndexedRecord fill the slot
    // again.
    l.slots[slot] = TrapInstance{};
    for (int i = 0; i < l.count; ++i) {
        if (l.ids[i] != slot) continue;
        l.ids[i] = l.ids[l.count - 1];
        l.ids[--l.count] = 0xffff;
        break;
    }
    if (l.freeHint > 0) --l.freeHint;
    // A later trap may get the same id and must not inherit the hover tint or the click marker.
    if (l.hovered == slot) l.hovered = 0xffff;
    if (l.clicked == slot) l.clicked = 0xffff;
    return 1;
}

void tickTrapInstances() { ++s_trapInstances.frameCounter; }

// Flat traps are left to drawGroundTraps. The capacity parameter hides the member of that name and
// bounds out; traps past it are dropped.
int TrapInstanceList::collectSortEntries(DrawEntry* out, int capacity, const IntRect& view) const {
    int n = 0;
    for (int i = 0; i < count && n < capacity; ++i) {
        const TrapInstance& t = slots[ids[i]];
        if (liesFlat(t) || !isVisible(t) || !isPointInRect(view, t.x, t.y)) continue;
        out[n++] = {t.y, kSortTrapBase + t.id};
    }
    return n;
}

void drawTrapInstance(const TrapInstance& t, uint32_t counter, bool selected) {
    const SkillRecord* r = SkillRef{t.skillId, 0}.getRecord();
    if (!r) return;
    cANM_BASE* anm = s_effectSpriteTable.getSprite(r->u16(kTrapSpriteOffset));
    const cANM_ACTION* a = anm ? anm->action(0) : nullptr;
    // The step count is the divisor below, so an empty action must stop here.
    if (!a || a->m_iSteps <= 0) return;
    // Speed counts 64ths of a step per counter unit: counter 5 at speed 32 gives 160 / 64 = 2,
    // which wraps to 0 in an action of 2 steps.
    const int step = static_cast<int>((int64_t{counter} * a->m_iSpeed / 64) % a->m_iSteps);
    const int scale = r->u16(kTrapScaleOffset) * (s_halfScaleView ? 50 : 100) / 100;
    const int x = worldToScreenX(t.x), y = worldToScreenY(t.y);
    anm->PutShadow(x, y, 0, 0, step, scale, scale, 16);
    cSPRITE& sprite = setSprite(*anm);
    // The hovered trap is drawn from a red-tinted copy, so the animation's own palette stays.
    static uint16_t s_tinted[256];
    const bool tint = selected && sprite.m_pPalette;
    if (tint) {
        s_paletteEffects[PALFX_RED_GREY](sprite.m_pPalette, s_tinted, kSelectedTint, 0);
        sprite.SetPalette(s_tinted);
    }
    anm->PutAction(x, y, 0, 0, step, scale, scale);
    if (tint) sprite.RestorePalette();
}

void TrapInstanceList::drawGroundTraps(const IntRect& view) const {
    for (int i = 0; i < count; ++i) {
        const TrapInstance& t = slots[ids[i]];
        if (!liesFlat(t) || !isVisible(t) || !isPointInRect(view, t.x, t.y)) continue;
        drawTrapInstance(t, static_cast<uint32_t>(i), t.id == hovered);
    }
}

// The slot is looked up again, so one freed since the entries were collected draws nothing.
void TrapInstanceList::drawTrap(int slot) const {
    const TrapInstance* t = getEntry(slot);
    if (t && isVisible(*t)) drawTrapInstance(*t, 0, slot == hovered);
}
