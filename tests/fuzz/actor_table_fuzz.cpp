// Hostile bodies of the messages the world controller applies to the actor table. The input
// is one frame, held to its header length as the receive queue hands it over; every table
// operation that takes a body runs over it against a table with a player actor. Afterwards
// the active list must be ascending and name only used slots, and every kept name must be
// terminated within its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/hero/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "tests/fuzz/actor_table_check.h"

namespace {

constexpr uint16_t kPlayer = 1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6 || size > 0xFFFF) return 0;
    resetTextLogs();
    resetActorTable();
    resetActorManager();
    s_hero.m_actorIndex = kPlayer;
    s_actors[kPlayer].m_wId = kPlayer;
    s_pPlayerActor = &s_actors[kPlayer];
    s_actorManager.rebuildActiveList();

    uint32_t length = readU16LE(data);
    if (length < 6 || length > size) length = static_cast<uint32_t>(size);
    const std::unique_ptr<uint8_t[]> frame(new uint8_t[length]);
    std::memcpy(frame.get(), data, length);
    writeU16LE(frame.get(), static_cast<uint16_t>(length));

    cActorManager& m = s_actorManager;
    m.addPlaceholders(frame.get());
    m.updatePositions(frame.get());
    m.updatePositionsAndState(frame.get());
    m.setNamesAndGrades(frame.get());
    m.updateRecord(frame.get());
    m.updateRecords(frame.get());
    m.updateRecordB(frame.get());
    m.updateRecordsB(frame.get());
    if (length >= 8) m.updateLook(readU16LE(frame.get() + 6), frame.get());
    checkActorTable();
    return 0;
}
