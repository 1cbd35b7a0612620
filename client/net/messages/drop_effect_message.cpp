/*
 * Turns a 0x113d frame into a DropEffectMessage and passes it to the dropEffect entry of
 * s_itemServices when one is set.
 */
#include "client/net/messages/drop_effect_message.h"

#include <cstring>

#include "client/net/messages/frame_reading.h"
#include "client/net/messages/item_messages.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

namespace {

constexpr uint32_t kItemAt = 8;
constexpr uint32_t kItemBytesSent = 22;
constexpr uint32_t kFlagsAt = 30;
constexpr uint32_t kGiverAt = 32;
constexpr uint32_t kGiverBytes = 18;
constexpr uint32_t kUnsentItemFlags = 60;

}  // namespace

bool decodeDropEffect(const uint8_t* frame, DropEffectMessage& out) {
    out = DropEffectMessage{};
    // One length check covers the reads below, since the last field, the name, ends at 32 + 18 =
    // 50.
    if (packetOpcode(frame) != 0x113d || !frameHolds(frame, kDropEffectSize, "drop effect 0x113d")) return false;
    out.actorId = readU16LE(frame + 6);
    // Bytes 8 to 29 only: byte 30 already holds the message's own flags.
    std::memcpy(out.item.b, frame + kItemAt, kItemBytesSent);
    out.item.setFlags(kUnsentItemFlags);
    out.item.b[kItemInstanceSize - 1] = 0;
    out.flags = frame[kFlagsAt];
    copyFieldText(out.giver, sizeof out.giver, frame + kGiverAt, kGiverBytes);
    return true;
}

void onDropEffectFrame(const uint8_t* frame) {
    DropEffectMessage m;
    if (!decodeDropEffect(frame, m)) return;
    if (s_itemServices.dropEffect) s_itemServices.dropEffect(m);
}
