// Hostile chest, marker and label messages through every decoder of the field lists and,
// for their own numbers, the dispatch with the field's lists behind it. The input is one
// frame whose length field is set to the input's size, in a buffer of exactly that size, so
// a read past the frame is caught. Afterwards every kept text must be terminated inside its
// buffer and the lists' counts must match their entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/field/chest_list.h"
#include "client/field/combat_services_install.h"
#include "client/field/floating_labels.h"
#include "client/field/map_markers.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/field_list_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

namespace {

constexpr uint16_t kOwnOpcodes[] = {0x121f, 0x1220, 0x1221, 0x124f, 0x1250, 0x1265, 0x1266, 0x1267};

template <typename Record>
void decodeWith(bool (*decode)(const uint8_t*, Record&), const uint8_t* frame) {
    static Record record;
    decode(frame, record);
}

void requireTerminated(const char* text, size_t size) {
    if (!std::memchr(text, 0, size)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        registerPacketHandlers();
        installWorldNetServices();
        installCombatServices();
        return true;
    }();
    (void)ready;
    if (size < 6 || size > 0xffff) return 0;
    std::vector<uint8_t> frame(data, data + size);
    writeU16LE(frame.data(), static_cast<uint16_t>(size));
    resetTextLogs();
    s_arcaList.clear();  // frees the chests' map objects as well
    resetFloatingLabels();
    resetMapMarkers();

    const uint8_t* f = frame.data();
    decodeWith(decodeChestList, f);
    decodeWith(decodeChest, f);
    decodeWith(decodeMarker, f);
    decodeWith(decodeMarkerList, f);
    decodeWith(decodeLabel, f);
    decodeWith(decodeLabelText, f);
    decodeWith(decodeLabelList, f);
    uint16_t slot;
    decodeMarkerRemoved(f, slot);
    const uint16_t opcode = readU16LE(f + 2);
    for (uint16_t own : kOwnOpcodes)
        if (own == opcode) packetHandler(opcode)(f);

    int chests = 0;
    for (const ChestEntry& e : s_arcaList.entries) chests += e.id != kNoChest;
    if (chests != s_arcaList.count) std::abort();
    for (const FloatingLabel& l : s_floatingLabels.entries) {
        requireTerminated(l.title, sizeof l.title);
        requireTerminated(l.text, sizeof l.text);
    }
    for (int i = 0; i < kMarkerCapacity; ++i)
        if (s_mapMarkers.entries[i].slot != 0xffff && s_mapMarkers.entries[i].slot != i) std::abort();
    return 0;
}
