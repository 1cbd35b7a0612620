// The trade's and the storage's requests. Padding goes as zero; names go NUL-padded in their
// 18-byte fields, so the server never reads a name that runs into the next field.
#include <cstring>

#include "client/net/agent.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"

namespace {

constexpr size_t kNameField = 18;

void putName(uint8_t* field, const char* name) {
    std::memset(field, 0, kNameField);
    if (name) copyTextDbcs(reinterpret_cast<char*>(field), name, kNameField);
}

int sendHeader(CAgent& agent, uint16_t opcode) {
    uint8_t f[6] = {};
    writePacketHead(f, sizeof f, opcode);
    return agent.sendPacket(f, sizeof f);
}

// A request of two bytes of padding and one u32 at 8.
int sendDword(CAgent& agent, uint16_t opcode, uint32_t value) {
    uint8_t f[12] = {};
    writePacketHead(f, sizeof f, opcode);
    writeU32LE(f + 8, value);
    return agent.sendPacket(f, sizeof f);
}

// The storage item moves: check at 8, the inventory slot at 12, the storage slot at 14, the
// session at 16.
int sendStorageItem(CAgent& agent, uint16_t opcode, uint16_t session, uint16_t inventorySlot, uint16_t storageSlot,
                    uint32_t check) {
    uint8_t f[20] = {};
    writePacketHead(f, sizeof f, opcode);
    writeU32LE(f + 8, check);
    writeU16LE(f + 12, inventorySlot);
    writeU16LE(f + 14, storageSlot);
    writeU16LE(f + 16, session);
    return agent.sendPacket(f, sizeof f);
}

// The storage gold moves: check at 8, the amount at 12, the session at 16.
int sendStorageGold(CAgent& agent, uint16_t opcode, uint16_t session, uint32_t amount, uint32_t check) {
    uint8_t f[20] = {};
    writePacketHead(f, sizeof f, opcode);
    writeU32LE(f + 8, check);
    writeU32LE(f + 12, amount);
    writeU16LE(f + 16, session);
    return agent.sendPacket(f, sizeof f);
}

// The swaps: the two slots at 6 and 8, check at 12, the session at 16.
int sendStorageSwap(CAgent& agent, uint16_t opcode, uint16_t session, uint16_t first, uint16_t second,
                    uint32_t check) {
    uint8_t f[20] = {};
    writePacketHead(f, sizeof f, opcode);
    writeU16LE(f + 6, first);
    writeU16LE(f + 8, second);
    writeU32LE(f + 12, check);
    writeU16LE(f + 16, session);
    return agent.sendPacket(f, sizeof f);
}

}  // namespace

int CAgent::sendTradeInvite(const char* name, uint16_t value) {
    uint8_t f[26] = {};
    writePacketHead(f, sizeof f, 0x1050);
    writeU16LE(f + 6, value);
    putName(f + 8, name);
    return sendPacket(f, sizeof f);
}

int CAgent::sendTradeRequestAnswer(const char* name, uint16_t answer) {
    uint8_t f[26] = {};
    writePacketHead(f, sizeof f, 0x1051);
    putName(f + 6, name);
    writeU16LE(f + 24, answer);
    return sendPacket(f, sizeof f);
}

int CAgent::sendTradeCancel() { return sendHeader(*this, 0x1052); }

int CAgent::sendTradeAddItem(uint16_t bagSlot, uint16_t count) {
    uint8_t f[10] = {};
    writePacketHead(f, sizeof f, 0x1053);
    writeU16LE(f + 6, bagSlot);
    writeU16LE(f + 8, count);
    return sendPacket(f, sizeof f);
}

int CAgent::sendTradeSlotClick(uint16_t tradeSlot) {
    uint8_t f[8] = {};
    writePacketHead(f, sizeof f, 0x1054);
    writeU16LE(f + 6, tradeSlot);
    return sendPacket(f, sizeof f);
}

int CAgent::sendTradeGold(uint32_t gold) { return sendDword(*this, 0x1055, gold); }

int CAgent::sendTradeAccept() { return sendHeader(*this, 0x1056); }

int CAgent::sendTradeConfirm(uint32_t check) { return sendDword(*this, 0x1057, check); }

// The bag slot goes first, the own trade slot second, as the server reads them.
int CAgent::sendTradeSetCount(uint16_t tradeSlot, uint16_t bagSlot, uint16_t count) {
    uint8_t f[12] = {};
    writePacketHead(f, sizeof f, 0x1058);
    writeU16LE(f + 6, bagSlot);
    writeU16LE(f + 8, tradeSlot);
    writeU16LE(f + 10, count);
    return sendPacket(f, sizeof f);
}

int CAgent::sendStorageDepositItem(uint16_t session, uint16_t fromSlot, uint16_t storageSlot, uint32_t check) {
    return sendStorageItem(*this, 0x105d, session, fromSlot, storageSlot, check);
}

int CAgent::sendStorageDepositGold(uint16_t session, uint32_t amount, uint32_t check) {
    return sendStorageGold(*this, 0x105e, session, amount, check);
}

int CAgent::sendStorageTake(uint16_t session, uint16_t toSlot, uint16_t storageSlot, uint32_t check) {
    return sendStorageItem(*this, 0x105f, session, toSlot, storageSlot, check);
}

int CAgent::sendStorageWithdrawGold(uint16_t session, uint32_t amount, uint32_t check) {
    return sendStorageGold(*this, 0x1060, session, amount, check);
}

int CAgent::sendStorageSwapSlots(uint16_t session, uint16_t first, uint16_t second, uint32_t check) {
    return sendStorageSwap(*this, 0x1061, session, first, second, check);
}

int CAgent::sendStorageSwapBagSlots(uint16_t session, uint16_t first, uint16_t second, uint32_t check) {
    return sendStorageSwap(*this, 0x1062, session, first, second, check);
}

int CAgent::sendStorageConfirm(uint16_t session, uint32_t check) {
    uint8_t f[16] = {};
    writePacketHead(f, sizeof f, 0x1063);
    writeU32LE(f + 8, check);
    writeU16LE(f + 12, session);
    return sendPacket(f, sizeof f);
}

int CAgent::sendStorageClose() { return sendHeader(*this, 0x1064); }
