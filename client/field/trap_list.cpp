#include "client/field/trap_list.h"

#include "client/data/skill_table.h"
#include "client/state/hero.h"
#include "engine/core/text_log.h"

TrapInstanceList s_trapInstances;

namespace {

constexpr int64_t kFarAway = 0x7ffffff;

// The hero may pick traps only with its trap skill (key 1, fitting its weapon).
bool heroHasTrapSkill() { return s_hero.findTrapSkill().id != 0xffff; }

}  // namespace

TrapInstanceList::TrapInstanceList() { allocate(); }

void TrapInstanceList::allocate() {
    if (!slots) slots = std::make_unique<TrapInstance[]>(kTrapCapacity);
    if (!ids) ids = std::make_unique<uint16_t[]>(kTrapCapacity);
    capacity = kTrapCapacity;
    for (int i = 0; i < capacity; ++i) {
        slots[i] = TrapInstance{};
        ids[i] = 0xffff;
    }
    count = 0;
    freeHint = 0;
    hovered = clicked = 0xffff;
}

void TrapInstanceList::release() {
    slots.reset();
    ids.reset();
    count = 0;
    freeHint = 0;
    hovered = clicked = 0xffff;
}

int TrapInstanceList::addIndexedRecord(const TrapInstance& record) {
    if (!slots || !ids) return 0;
    // The slots are indexed by the server's id: an id past them has no place to go.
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
    if (!slots || i < 0 || i >= capacity || slots[i].id == 0xffff) return nullptr;
    return &slots[i];
}

int TrapInstanceList::isVisible(const TrapInstance& trap) const {
    return trap.side() == s_hero.m_side || s_hero.hasLockLevel(trap.level()) ? 1 : 0;
}

int TrapInstanceList::pickTrap(int x, int y) const {
    if (!heroHasTrapSkill()) return 0xffff;
    const int n = count;
    for (int i = 0; i < n; ++i) {
        const TrapInstance& t = slots[ids[i]];
        if (!isVisible(t)) continue;
        const int64_t dx = static_cast<int64_t>(x) - t.x, dy = 2 * (static_cast<int64_t>(y) - t.y);
        const int64_t d = dx < -32766 || dx > 32766 || dy < -32766 || dy > 32766 ? kFarAway : dx * dx + dy * dy;
        // A radius above 46340 squares past 32 bits: the square is taken in 64.
        if (static_cast<int64_t>(t.radius) * t.radius >= d) return t.id;
    }
    return 0xffff;
}

void TrapInstanceList::clear() {
    // Only live slots are ever taken, so freeing those frees every slot.
    if (slots && ids)
        for (int i = 0; i < count; ++i) {
            slots[ids[i]] = TrapInstance{};
            ids[i] = 0xffff;
        }
    count = 0;
    freeHint = 0;
    hovered = clicked = 0xffff;
}

void resetTrapInstances() {
    s_trapInstances.allocate();
    s_trapInstances.frameCounter = 0;
}
