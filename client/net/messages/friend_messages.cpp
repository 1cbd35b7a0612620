/*
 * Decodes a friend's status frame and hands the record to s_netServices.friendStatus if that is
 * set.
 */
#include "client/net/messages/friend_messages.h"

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/net_services.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

namespace {
constexpr uint32_t kNameAt = 12;
}

bool decodeFriendStatus(const uint8_t* frame, FriendStatusRecord& out) {
    out = FriendStatusRecord{};
    // One byte of the name is required, but it may be 0, which gives an empty name.
    if (!frameHolds(frame, kNameAt + 1, "friend status")) return false;
    out.kind = readU16LE(frame + 6);
    out.map = readU16LE(frame + 8);
    out.value = readU16LE(frame + 10);
    const uint32_t room = packetLength(frame) - kNameAt;
    // The field is at most 18 bytes wide, and copyFieldText keeps up to 17 of them before the
    // terminator.
    copyFieldText(out.name, sizeof out.name, frame + kNameAt, room < sizeof out.name ? room : sizeof out.name);
    return true;
}

void onFriendStatus(const uint8_t* frame) {
    FriendStatusRecord r;
    if (decodeFriendStatus(frame, r) && s_netServices.friendStatus) s_netServices.friendStatus(r);
}

void registerFriendMessageHandlers() { setPacketHandler(0x11b7, onFriendStatus); }
