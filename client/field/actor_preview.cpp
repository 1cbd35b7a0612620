// The actors of the character screens, filled from the account's character list, and the
// check that an actor's look fits its job.
#include <cstring>

#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/net/messages/login_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"

namespace {

constexpr int kEntryName = 2;
constexpr int kEntryJob = 20;
constexpr int kEntryValue = 22;
constexpr int kEntryLook0 = 24, kEntryLook1 = 26, kEntryLook2 = 28;

bool isLookIndex(uint16_t item) { return item == 0xffff || item < kItemTemplateCapacity; }

// An empty look slot fits; a worn item must be wearable by the job and of the slot's kind.
bool lookFits(uint16_t item, int job, uint16_t slotKind) {
    if (item == 0xffff) return true;
    if (item >= kItemTemplateCapacity) return false;
    const ItemTemplate& t = itemTemplateTable()[item];
    return canJobWearTemplate(t, job) && getSlotKindForClass(t.itemClass()) == slotKind;
}

}  // namespace

int cACTOR::fillFromPreviewRecord(const CharacterEntry& entry) {
    const uint8_t* e = entry.bytes;
    if (readU16LE(e) >= kPreviewActorCount) return 0;
    if (strnlen(reinterpret_cast<const char*>(e + kEntryName), kActorNameSize) > kActorNameSize - 1) return 0;
    const uint16_t job = readU16LE(e + kEntryJob);
    if (job > 26 || readU16LE(e + kEntryValue) > 10000) return 0;
    const uint16_t look0 = readU16LE(e + kEntryLook0), look1 = readU16LE(e + kEntryLook1),
                   look2 = readU16LE(e + kEntryLook2);
    if (!isLookIndex(look0) || !isLookIndex(look1) || !isLookIndex(look2)) return 0;
    m_wLookItem0 = look0;
    m_wLookItem1 = look1;
    m_wLookItem2 = look2;
    m_wId = 0;
    m_wJob = job;
    // The screens find the last played character by this name; it is cut on a character
    // boundary, so a lone lead byte at its end is dropped.
    const char* name = reinterpret_cast<const char*>(e + kEntryName);
    const int length = charBoundary(name, static_cast<int>(strnlen(name, kActorNameSize - 1)));
    std::memset(m_szName, 0, sizeof m_szName);
    std::memcpy(m_szName, name, static_cast<size_t>(length));
    if (computeMotion() >= 78) return 0;
    setAction(kActionStand);
    setDirection(4, 1);
    return 1;
}

int cACTOR::validateAppearance() {
    return validateAppearance(m_wJobEntry < kJob2TableSize ? getAnimationSet() : nullptr);
}

int cACTOR::validateAppearance(cANM_BASE* set) {
    // A job the job table does not hold has no body to show; the unit is asked for again.
    if (m_wJobEntry < kJob2TableSize) {
        if (!hasActions(set)) return 0;
        if (m_iAction >= set->m_iActionCount) setAction(kActionStand);
        if (m_wJob >= 26) return 1;
        if (lookFits(m_wLookItem2, m_wJob, 2) && lookFits(m_wLookItem0, m_wJob, 0) &&
            lookFits(m_wLookItem1, m_wJob, 1))
            return 1;
    }
    m_wRecordValid = 0;
    s_actorManager.queueActorRequest(m_wId);
    stopAction(0);
    setAction(kActionWalk);
    return 0;
}
