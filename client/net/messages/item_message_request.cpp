// The item message request: the text a message-carrying item will show, sent once to ask
// whether the item may carry one (mode 1, empty text) and again with the typed text. The
// text field is 64 bytes: a longer chat line is cut there on a character boundary, so the
// server never reads a half character or a text without its end.
#include <cstring>

#include "client/net/agent.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"

namespace {

constexpr uint16_t kItemMessageLength = 80;
constexpr int kItemMessageTextAt = 12;
constexpr int kItemMessageTextSize = 64;

}  // namespace

int CAgent::sendItemMessage(uint16_t slot, uint16_t option, uint16_t mode, const char* text) {
    if (isItemRequestPending()) return 0;
    uint8_t f[kItemMessageLength] = {};
    writePacketHead(f, sizeof f, 0x10c7);
    writeU16LE(f + 6, slot);
    writeU16LE(f + 8, option);
    writeU16LE(f + 10, mode);
    if (text) copyTextDbcs(reinterpret_cast<char*>(f + kItemMessageTextAt), text, kItemMessageTextSize);
    return sendGatedPacket(f, sizeof f);
}
