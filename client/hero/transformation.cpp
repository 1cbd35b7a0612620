// Transformations an item starts: the form's skill pair, its seconds and level in the join
// block's transform words, and what a new form sheds (positive timed defence, the pinned
// skills). The per-second tick counts the time down and ends it.
#include <cstdint>
#include <cstring>

#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "engine/core/byte_order.h"

namespace {

constexpr int kToggledForm = 342;     // used again while it lasts, it ends the form
constexpr uint16_t kToggledValue = 222;
constexpr uint32_t kJoinFormBitsAt = 8;
constexpr uint32_t kJoinFormBits = 0x1fu << 11;  // bits 11-15
constexpr uint32_t kJoinFormBytesAt = 18;
constexpr uint32_t kJoinFormBytes = 10;

struct FormPair {
    int code;
    uint16_t value;
    uint16_t skillId;
};
constexpr FormPair kForms[] = {{329, 211, 504}, {330, 212, 500}, {331, 214, 545}, {kToggledForm, kToggledValue, 500}};

// The positive part of the timed defence goes: a new form starts without borrowed armour.
void dropPositiveDefence(TimedPair& g) {
    if (g.flatTimed > 0) g.flatTimed = g.flatTime = 0;
    if (g.percentTimed > 0) g.percentTimed = g.percentTime = 0;
    const int32_t second = static_cast<int32_t>(uint32_t{static_cast<uint16_t>(g.percent2Timed)} |
                                                uint32_t{static_cast<uint16_t>(g.percent2Time)} << 16);
    if (second > 0) g.percent2Timed = g.percent2Time = 0;
}

}  // namespace

void CHero::transformByItem(int code, int seconds, int level) {
    const FormPair* form = nullptr;
    for (const FormPair& f : kForms)
        if (f.code == code) form = &f;
    if (!form) return;
    if (code == kToggledForm && joinU16(kTransformValueAt) == kToggledValue) {
        endTransformation();
        recomputeStats(1, 0, 1);
        return;
    }
    setJoinU16(kTransformValueAt, form->value);
    setJoinU16(kTransformSkillIdAt, form->skillId);
    writeU32LE(m_joinBlock + kJoinFormBitsAt, readU32LE(m_joinBlock + kJoinFormBitsAt) & ~kJoinFormBits);
    std::memset(m_joinBlock + kJoinFormBytesAt, 0, kJoinFormBytes);
    setJoinU16(kTransformTimeAt, static_cast<uint16_t>(seconds));
    setJoinU16(kTransformLevelAt, static_cast<uint16_t>(level));
    dropPositiveDefence(m_defenseGroup);
    clearPinnedSkills();
    recomputeStats(1, 0, 1);
    setPlayerHp(getMaxHP());
}
