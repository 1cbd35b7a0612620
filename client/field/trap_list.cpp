#include "client/field/trap_list.h"

#include "client/data/skill_table.h"
#include "client/state/hero.h"
#include "engine/core/text_log.h"

TrapInstanceList s_trapInstances;

namespace {

constexpr int64_t kFarAway = 0x7ffffff;
constexpr uint16_t kTrapClassOffset = 196;

// The hero may pick traps only with a trap skill of class 1 that fits its weapon.
bool heroHasTrapSkill() {
    for (const SkillRef& s : s_hero.m_skills) {
        const SkillRecord* r = s.getRecord();
        if (r && r->u16(kTrapClassOffset) == 1 && SkillRecord::matchesWeapon(*r, s_hero.m_job)) return true;
    }
    return false;
}

}  // namespace

int TrapInstanceList::addIndexedRecord(const TrapInstance& record) {
    if (record.id >= capacity) {
        writeLog("trap %u outside the list of %d", record.id, capacity);
        return 0;
    }
    TrapInstance& slot = slots[record.id];
    if (slot.id != 0xffff) return 0;
    slot = record;
    ids[count++] = record.id;
    return 1;
}

const TrapInstance* TrapInstanceList::getEntry(int i) const {
    // Slots are indexed by the server's trap id, so the bound is the table's, not the
    // number of live traps.
    if (i < 0 || i >= capacity || slots[i].id == 0xffff) return nullptr;
    return &slots[i];
}

int TrapInstanceList::isVisible(const TrapInstance& trap) const {
    return trap.side() == s_hero.m_side || s_hero.m_lockLevel.value >= trap.level() ? 1 : 0;
}

int TrapInstanceList::pickTrap(int x, int y) const {
    if (!heroHasTrapSkill()) return 0xffff;
    const int n = count;
    for (int i = 0; i < n; ++i) {
        const TrapInstance& t = slots[ids[i]];
        if (!isVisible(t)) continue;
        const int64_t dx = static_cast<int64_t>(x) - t.x, dy = 2 * (static_cast<int64_t>(y) - t.y);
        const int64_t d = dx < -32766 || dx > 32766 || dy < -32766 || dy > 32766 ? kFarAway : dx * dx + dy * dy;
        if (static_cast<int64_t>(t.radius) * t.radius >= d) return t.id;
    }
    return 0xffff;
}

void TrapInstanceList::clear() {
    for (int i = 0; i < count; ++i) slots[ids[i]] = TrapInstance{};
    count = 0;
    hovered = clicked = 0xffff;
}

void resetTrapInstances() {
    for (TrapInstance& t : s_trapInstances.slots) t = TrapInstance{};
    s_trapInstances.count = 0;
    s_trapInstances.hovered = s_trapInstances.clicked = 0xffff;
}
