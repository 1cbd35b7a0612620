// Hostile actor records and the messages that carry them. The input is one frame; its
// header length is held to the input so that the frame lies in a buffer of exactly its
// size and any read past the message is caught. Every walk and every record decoder runs
// over it; kept names must be terminated, at most 17 bytes and end on a character boundary,
// and no list may hold more entries than it announced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <variant>

#include "client/net/messages/actor_records.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "platform/text_encoding.h"

namespace {

void checkName(const char (&name)[kActorNameMax + 1]) {
    if (name[kActorNameMax] != 0) std::abort();
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < length;) {
        const size_t step = plat::isLeadByte(static_cast<unsigned char>(name[i])) ? 2 : 1;
        if (i + step > length) std::abort();
        i += step;
    }
}

void checkEntry(const ActorEntry& e) {
    std::visit(
        [](const auto& r) {
            checkName(r.name);
            if (r.id > 2047) std::abort();
        },
        e);
}

template <class Entry>
void checkList(const DecodedList<Entry>& list) {
    if (list.entries.size() > list.announced) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6 || size > 0xFFFF) return 0;
    resetTextLogs();
    uint32_t length = readU16LE(data);
    if (length < 6 || length > size) length = static_cast<uint32_t>(size);
    const std::unique_ptr<uint8_t[]> frame(new uint8_t[length]);
    std::memcpy(frame.get(), data, length);
    writeU16LE(frame.get(), static_cast<uint16_t>(length));

    const DecodedList<ActorEntry> entries = decodeActorEntryList(frame.get());
    checkList(entries);
    for (const ActorEntry& e : entries.entries) checkEntry(e);
    if (const std::optional<ActorEntry> e = decodeActorEntryMessage(frame.get())) checkEntry(*e);
    checkList(decodeCompactRecordList(frame.get()));
    (void)decodeCompactRecordMessage(frame.get());
    checkList(decodePositionBatch(frame.get()));
    checkList(decodePositionStateBatch(frame.get()));
    checkList(decodePlaceholderBatch(frame.get()));

    // The full records in their fixed form, from the offset the add messages use.
    if (length > 8) {
        CharacterActorRecord character;
        if (decodeCharacterActorRecord(frame.get() + 8, length - 8, ActorNameForm::Fixed, character))
            checkName(character.name);
        CreatureActorRecord creature;
        if (decodeCreatureActorRecord(frame.get() + 8, length - 8, ActorNameForm::Fixed, creature))
            checkName(creature.name);
    }
    return 0;
}
