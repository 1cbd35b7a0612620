// A skill dragged out of the skill window or out of a HUD slot, dropped on the HUD's ability
// and quick slots. Runs whether or not the window is open: a drag started on the HUD ends here.
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/hover_state.h"
#include "client/field/press_origin.h"
#include "client/hud/hud_bar.h"
#include "client/panels/skill_window.h"
#include "client/panels/skill_window_slots.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"

namespace {

constexpr int kTextNotLearned = 181, kTextWrongJob = 182, kTextNotDroppable = 2178;
constexpr int kTextNotLeft = 184, kTextNotRight = 185, kTextNotSub = 306, kTextNotSupport = 183;
constexpr uint16_t kPassiveEffect = 92, kHeldEffect = 112;

// The notice is shown through the player's actor; without an actor it is dropped, while the
// refusal that caused it still stands.
void notice(int message) {
    const char* t = messageText(message);
    if (s_pPlayerActor) s_pPlayerActor->showNotice(t ? t : "");
}

// The dragged skill and the mouse ownership are given up together; keeping the ownership would
// leave the mouse tied to a drag that has ended.
void endDrag() {
    s_draggedSkill = kNoSkillSlot;
    s_hoverOwner = kHoverNone;
}

// A dragged value is either a hero skill slot or kSkillDragFromHud plus the index of the HUD slot
// it left. This range test tells the two apart.
bool fromHud(uint16_t dragged) { return dragged >= kSkillDragFromHud && dragged < kSkillDragFromHud + kHudDropTargetCount; }

// The ability test of a target and the notice it shows when it refuses.
bool fitsTarget(const SkillRecord& r, int target, int* refusal) {
    // The refusal text is set before the test, so it means something only when the result is
    // false. Targets from 4 up are quick slots, which take any skill that passed the caller's
    // tests.
    switch (target) {
    case 0: *refusal = kTextNotLeft; return SkillRecord::canUseAsLeft(r) != 0;
    case 1: *refusal = kTextNotRight; return SkillRecord::canUseAsRight(r) != 0;
    case 2: *refusal = kTextNotSub; return SkillRecord::canUseAsSub(r) != 0;
    case 3: *refusal = kTextNotSupport; return SkillRecord::canUseAsSupport(r) != 0;
    default: return true;
    }
}

}  // namespace

// For a drag from the HUD the skill is looked up at the time of the call, not remembered from the
// start of the drag. A result outside the hero's slots becomes kNoSkillSlot.
uint16_t draggedSkillSlot(uint16_t dragged) {
    const uint16_t slot = fromHud(dragged) ? s_hero.getAbility(dragged - kSkillDragFromHud) : dragged;
    return slot < kHeroSkillSlots ? slot : kNoSkillSlot;
}

// Returns 1 only when the skill was placed. Every test comes before the first change, so a refused
// drop leaves the HUD as it was, including the slot the drag came from.
int dropSkillOnHudTarget(uint16_t dragged, int target) {
    if (target < 0 || target >= kHudDropTargetCount) return 0;
    const bool hud = fromHud(dragged);
    const uint16_t slot = draggedSkillSlot(dragged);
    if (slot == kNoSkillSlot) return 0;
    const SkillRef& ref = s_hero.m_skills[slot];
    const SkillRecord* r = getSkillRecord(ref.id);
    if (!r) return 0;
    if (ref.level == 0) return notice(kTextNotLearned), 0;
    if (!ref.allowsWeaponKind(s_hero.m_job)) return notice(kTextWrongJob), 0;
    if (r->effectType() == kPassiveEffect || r->effectType() == kHeldEffect) return notice(kTextNotDroppable), 0;
    int refusal = 0;
    if (!fitsTarget(*r, target, &refusal)) return notice(refusal), 0;
    // The source is emptied before the target is filled, so a skill let go over its own slot is
    // put back; the other order would leave that slot empty.
    if (hud) s_hero.setAbility(dragged - kSkillDragFromHud, kNoSkillSlot);
    switch (target) {
    case 0: s_hero.setLeftAbility(slot); break;
    case 1: s_hero.setRightAbility(slot); break;
    case 2: s_hero.setSubAbility(slot); break;
    case 3: s_hero.setSupportAbility(slot); break;
    // Target 4 is quick slot 0 and target 13 is quick slot 9.
    default: s_hero.setSlotAbility(slot, target - kFirstQuickSlotDropTarget); break;
    }
    return 1;
}

void dropDraggedSkill() {
    if (!hoverOwnerAllows(kSkillDragHoverOwner)) return;
    const uint16_t hovered = s_hoveredSkillSlot, dragged = s_draggedSkill;
    if (hovered == kNoSkillSlot && dragged == kNoSkillSlot) return;
    // While the button is held, a drag can only start or go on. It starts on a learned skill, and
    // only if the press began on the panel, so a press begun elsewhere and moved over a skill
    // picks nothing up.
    if (s_leftDown) {
        if (dragged == kNoSkillSlot && hovered < kHeroSkillSlots && s_hero.m_skills[hovered].level > 0 &&
            pressBeganOn(PressSurface::Panel)) {
            s_draggedSkill = hovered;
            s_hoverOwner = kSkillDragHoverOwner;
        }
        return;
    }
    if (dragged == kNoSkillSlot) return;
    const uint16_t target = hitTestHudDropTarget();
    // A miss is reported as 0xFFFF, which also lands in this branch.
    if (target >= kHudDropTargetCount) {
        // Dragged off a HUD slot and let go elsewhere: the slot is emptied.
        if (fromHud(dragged)) s_hero.setAbility(dragged - kSkillDragFromHud, kNoSkillSlot);
    } else {
        dropSkillOnHudTarget(dragged, target);
    }
    // The release ends the drag whether the drop was placed, refused or missed; otherwise the next
    // pass would try the same drop again.
    endDrag();
}
