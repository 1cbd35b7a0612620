/*
 * Takes the server's name for one numbered item subject and hands it to the item tables through
 * s_netServices. The frame length and the number are both checked before the text is read, and an
 * empty name is replaced by the placeholder. Nothing is kept here: without the service the name is
 * dropped.
 */
#include "client/net/messages/item_name_messages.h"

#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/net_services.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"

void onItemSubjectName(const uint8_t* frame) {
    const uint32_t length = packetLength(frame);
    if (length < 8) {
        writeLog("item subject name: frame of %u bytes is shorter than 8", length);
        refuseFrame();
        return;
    }
    const uint16_t index = readU16LE(frame + 6);
    if (index >= kItemSubjectNameLimit) {
        writeLog("item subject name: number %u is beyond the table", index);
        refuseFrame();
        return;
    }
    // The text field may be cut short by the frame; what is there counts, up to its zero.
    char raw[kItemSubjectTextField + 1] = {};
    // A 20-byte frame gives 12 bytes of text. The buffer is zeroed and one byte longer than the
    // field, so the text ends in a zero.
    const uint32_t available = length - 8 < kItemSubjectTextField ? length - 8 : kItemSubjectTextField;
    std::memcpy(raw, frame + 8, available);
    char name[kItemSubjectTextField];
    copyTextDbcs(name, raw, sizeof name);
    if (!name[0]) std::strcpy(name, kUnknownItemSubjectName);
    if (s_netServices.storeItemSubjectName) s_netServices.storeItemSubjectName(index, name);
}

void registerItemNameHandlers() { setPacketHandler(0x124d, onItemSubjectName); }
