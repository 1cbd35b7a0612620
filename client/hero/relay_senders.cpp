/*
 * Builds the frames that carry the hero's user record to the relay server and hands them to
 * s_agent. Each sender fills a buffer on its own stack, writes the packet head into the first 6
 * bytes and sends it at once, so no state is kept between calls. The build functions are separate
 * from the senders and return the frame length.
 */
#include "client/hero/relay_senders.h"

#include <cstring>

#include "client/net/agent.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"

void sendRelaySlotChange(uint16_t kind, uint16_t p1, uint16_t p2, uint16_t p3, uint16_t p4) {
    uint8_t frame[kRelaySlotChangeLength];
    writePacketHead(frame, kRelaySlotChangeLength, 0x7003);
    writeU16LE(frame + 6, kind);
    writeU16LE(frame + 8, p1);
    writeU16LE(frame + 10, p2);
    writeU16LE(frame + 12, p3);
    writeU16LE(frame + 14, p4);
    s_agent.sendRelay(frame);
}

uint32_t buildRelayUserData(const UserDataRecord& record, uint8_t* out) {
    uint8_t bytes[kUserDataRecordSize];
    record.write(bytes);
    const uint32_t friendsAt = 616;
    // Only the friend entries counted are sent. With 3 friends the length is 662 + 60 = 722, and
    // the copy below takes 616 + 60 = 676 bytes, which from offset 46 end exactly at 722.
    const uint32_t length = kRelayUserDataBaseLength + kFriendEntrySize * static_cast<uint32_t>(record.countFriends());
    std::memset(out, 0, length);
    writePacketHead(out, static_cast<uint16_t>(length), 0x7002);
    std::memcpy(out + 46, bytes, friendsAt + (length - kRelayUserDataBaseLength));
    return length;
}

uint32_t buildRelayNameNotice(uint16_t opcode, uint16_t index, const char* name, uint8_t out[26]) {
    // Opcode 0x7006 has no index, so its name starts at 6 instead of 8 and the frame is 2 bytes
    // shorter. Either way the 18 bytes of the name end the frame.
    const bool indexed = opcode != 0x7006;
    const uint32_t length = indexed ? 26 : 24;
    std::memset(out, 0, length);
    writePacketHead(out, static_cast<uint16_t>(length), opcode);
    if (indexed) writeU16LE(out + 6, index);
    copyTextDbcs(reinterpret_cast<char*>(out + (indexed ? 8 : 6)), name ? name : "", size_t{18});
    return length;
}

void sendRelayUserData(const UserDataRecord& record) {
    uint8_t frame[kRelayUserDataMaxLength];
    buildRelayUserData(record, frame);
    s_agent.sendRelay(frame);
}

void sendRelayGroupName(uint16_t index, const char* name) {
    uint8_t frame[26];
    buildRelayNameNotice(0x7004, index, name, frame);
    s_agent.sendRelay(frame);
}

void sendRelayFriendRemoved(const char* name) {
    uint8_t frame[26];
    buildRelayNameNotice(0x7006, 0, name, frame);
    s_agent.sendRelay(frame);
}

void sendRelayFriendGroup(uint16_t group, const char* name) {
    uint8_t frame[26];
    buildRelayNameNotice(0x7007, group, name, frame);
    s_agent.sendRelay(frame);
}
