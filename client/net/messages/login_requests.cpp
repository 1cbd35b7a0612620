// Requests of the login road (server list, login, characters, join) and the general
// requests the agent itself and many windows use.
#include <cstring>
#include <vector>

#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "engine/core/byte_scramble.h"
#include "engine/core/key_material.h"
#include "platform/clock.h"
#include "platform/crt_random.h"

namespace {

// Zeroes the whole field first, then copies at most size - 1 characters, so a closing zero always
// remains and longer text is cut: a 20-byte field keeps 19 characters. Null text leaves the field
// all zero. size must be at least 1, since size - 1 would wrap around for 0.
void putText(uint8_t* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    if (!text) return;
    const size_t n = std::strlen(text);
    std::memcpy(field, text, n < size - 1 ? n : size - 1);
}

}  // namespace

// Ten random decimal digits and two closing zeros. A digit character is never zero, so the first
// byte doubles as the "already made" mark, and the login and enter-game requests carry the same
// digits. Making them reseeds the random generator from the tick count.
void CAgent::makeRunDigits() {
    if (m_runDigits[0]) return;
    plat::crtSrand(plat::tickCount());
    for (int i = 0; i < 10; ++i) m_runDigits[i] = static_cast<char>('0' + plat::crtRand() % 10);
    m_runDigits[10] = m_runDigits[11] = 0;
}

// The login seed, then the check value scrambled with it.
void CAgent::fillSeedAndCheck(uint8_t* seedAt, uint8_t* checkAt) {
    // The seed goes out beside the four bytes scrambled with it. The scrambling works on the copy
    // in the frame, so kLoginCheckValue itself stays unchanged for the next request.
    writeU16LE(seedAt, s_loginSeed);
    std::memcpy(checkAt, kLoginCheckValue, 4);
    scrambleBytes(s_loginSeed, checkAt, 4);
}

int CAgent::requestServerList() {
    uint8_t f[8];
    writePacketHead(f, sizeof(f), 0x1007);
    writeU16LE(f + 6, 1);
    return sendPacket(f, sizeof(f));
}

// The frame has a fixed 212 bytes. s_loginSeed must already hold its value, because it is both
// written at 144 and used to scramble the account field.
int CAgent::sendLogin(const char* accountId, const char* password, const char* serverName, int callerFlag) {
    uint8_t f[212] = {};
    writePacketHead(f, sizeof(f), 0x1001);
    makeRunDigits();
    const char* address = getMacText();
    writeU16LE(f + 6, kLoginClientVersion);
    putText(f + 8, 20, accountId);
    // The password goes into one of two fields: the 20 bytes at 28 (19 characters) or, with
    // s_longPassword set, the 64 bytes at 148 (63 characters). The field not chosen starts out as
    // zeros.
    putText(f + 28, 20, s_longPassword ? "" : password);
    if (s_longPassword) putText(f + 148, 64, password);
    putText(f + 48, 18, serverName);
    putText(f + 66, 64, address);
    std::memcpy(f + 130, m_runDigits, 12);
    writeU16LE(f + 144, s_loginSeed);
    writeU16LE(f + 146, kPasswordSeed);
    // Scrambling comes after putText and covers all 20 bytes, zero padding included; done earlier,
    // the fill would overwrite it.
    scrambleBytes(s_loginSeed, f + 8, 20);
    scrambleBytes(kPasswordSeed, f + 28, 20);
    // Both flags share one word: a portal launch gives 1, callerFlag gives 2, both together 3.
    writeU16LE(f + 142, static_cast<uint16_t>((s_portalLaunch ? 1 : 0) | (callerFlag ? 2 : 0)));
    return sendPacket(f, sizeof(f));
}

// The job value at 6 moves the seed, check value and name two bytes further on than in the delete
// and select requests.
int CAgent::sendCreateCharacter(uint16_t jobButton, const char* name) {
    uint8_t f[32] = {};
    writePacketHead(f, sizeof(f), 0x1004);
    writeU16LE(f + 6, jobButton);
    fillSeedAndCheck(f + 8, f + 10);
    putText(f + 14, 18, name);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendDeleteCharacter(const char* name) {
    uint8_t f[30] = {};
    writePacketHead(f, sizeof(f), 0x1005);
    fillSeedAndCheck(f + 6, f + 8);
    putText(f + 12, 18, name);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendSelectCharacter(const char* name) {
    uint8_t f[30] = {};
    writePacketHead(f, sizeof(f), 0x1006);
    fillSeedAndCheck(f + 6, f + 8);
    putText(f + 12, 18, name);
    return sendPacket(f, sizeof(f));
}

// entry must point to 48 readable bytes. They fill 6 to 53, so the seed follows at 54 and the
// check value at 56. The last word is 1 here and 3 in the overload that takes a value.
int CAgent::sendCharacterEntry(const uint8_t* entry) {
    uint8_t f[64] = {};
    writePacketHead(f, sizeof(f), 0x1013);
    std::memcpy(f + 6, entry, kCharacterEntrySize);
    fillSeedAndCheck(f + 54, f + 56);
    writeU16LE(f + 60, 0);
    writeU16LE(f + 62, 1);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendCharacterEntry(const uint8_t* entry, uint16_t value) {
    uint8_t f[64] = {};
    writePacketHead(f, sizeof(f), 0x1013);
    std::memcpy(f + 6, entry, kCharacterEntrySize);
    fillSeedAndCheck(f + 54, f + 56);
    writeU16LE(f + 60, value);
    writeU16LE(f + 62, 3);
    return sendPacket(f, sizeof(f));
}

// s_loginKey has to be filled before this call, as the request carries it at 28. Calling
// makeRunDigits again keeps the digits sent with the login, if there were any.
int CAgent::sendEnterGame(uint16_t serverSwitch, const char* accountId, const char* characterName) {
    uint8_t f[128] = {};
    writePacketHead(f, sizeof(f), 0x1021);
    makeRunDigits();
    writeU16LE(f + 6, serverSwitch);
    putText(f + 8, 20, accountId);
    writeU32LE(f + 28, s_loginKey);
    putText(f + 32, 18, characterName);
    putText(f + 50, 64, getMacText());
    std::memcpy(f + 114, m_runDigits, 12);
    writeU16LE(f + 126, 0);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendJoinReady() {
    uint8_t f[6];
    writePacketHead(f, sizeof(f), 0x1022);
    return sendPacket(f, sizeof(f));
}

int CAgent::requestActorState(uint16_t actorIndex) {
    uint8_t f[8];
    writePacketHead(f, sizeof(f), 0x1039);
    writeU16LE(f + 6, actorIndex);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendCommand(uint16_t code, uint16_t a0, uint16_t a1, uint16_t a2, uint16_t a3, uint16_t a4,
                        uint16_t a5) {
    uint8_t f[20];
    writePacketHead(f, sizeof(f), 0x10bf);
    writeU16LE(f + 6, code);
    const uint16_t args[6] = {a0, a1, a2, a3, a4, a5};
    for (int i = 0; i < 6; ++i) writeU16LE(f + 8 + 2 * i, args[i]);
    return sendPacket(f, sizeof(f));
}

// At most 14 values fit the buffer; a count outside 0 to 14 sends nothing and returns 0. The
// length follows the count: 3 values make 8 + 2 * 3 = 14 bytes, and no count field is sent.
int CAgent::sendCommandList(uint16_t code, const uint16_t* values, int count) {
    if (count < 0 || count > 14) return 0;
    uint8_t f[8 + 2 * 14];
    const uint16_t length = static_cast<uint16_t>(8 + 2 * count);
    writePacketHead(f, length, 0x10bf);
    writeU16LE(f + 6, code);
    for (int i = 0; i < count; ++i) writeU16LE(f + 8 + 2 * i, values[i]);
    return sendPacket(f, length);
}

// Same frame as sendCommandList, but the values come as 32-bit words and only their low 16 bits
// are sent: 0x12345 goes out as 0x2345.
int CAgent::sendCommandWords(uint16_t code, const uint32_t* values, int count) {
    if (count < 0 || count > 14) return 0;
    uint8_t f[8 + 2 * 14];
    const uint16_t length = static_cast<uint16_t>(8 + 2 * count);
    writePacketHead(f, length, 0x10bf);
    writeU16LE(f + 6, code);
    for (int i = 0; i < count; ++i) writeU16LE(f + 8 + 2 * i, static_cast<uint16_t>(values[i]));
    return sendPacket(f, length);
}

namespace {

// n u16 values after a u16 count; the callers queue at most 50.
int sendIdList(CAgent& agent, uint16_t opcode, const uint16_t* values, int count, int perEntry) {
    constexpr int kMaxEntries = 50;
    if (count < 0 || count > kMaxEntries) return 0;
    uint8_t f[8 + 4 * kMaxEntries];
    const uint16_t length = static_cast<uint16_t>(8 + 2 * perEntry * count);
    writePacketHead(f, length, opcode);
    writeU16LE(f + 6, static_cast<uint16_t>(count));
    for (int i = 0; i < count * perEntry; ++i) writeU16LE(f + 8 + 2 * i, values[i]);
    return agent.sendPacket(f, length);
}

}  // namespace

int CAgent::requestNewCharacterInfo(const uint16_t* ids, int count) { return sendIdList(*this, 0x1028, ids, count, 1); }
int CAgent::requestActorRecords(const uint16_t* ids, int count) { return sendIdList(*this, 0x1045, ids, count, 1); }
int CAgent::requestActorInfo(const uint16_t* ids, int count) { return sendIdList(*this, 0x1099, ids, count, 1); }
int CAgent::requestActorStatusDetails(const uint16_t* idKindPairs, int count) {
    return sendIdList(*this, 0x10be, idKindPairs, count, 2);
}

int CAgent::sendLeaveGame(uint16_t kind) {
    uint8_t f[8];
    writePacketHead(f, sizeof(f), 0x1065);
    writeU16LE(f + 6, kind);
    return sendPacket(f, sizeof(f));
}

// The closing zero is sent too, hence 7 + n: six header bytes, the text and the zero. Text of 256
// characters or more is refused with 0, not cut; null is sent as empty text.
int CAgent::sendClientReport(const char* text) {
    const size_t n = text ? std::strlen(text) : 0;
    if (n >= 256) return 0;
    uint8_t f[7 + 256];
    const uint16_t length = static_cast<uint16_t>(7 + n);
    writePacketHead(f, length, 0x106f);
    std::memcpy(f + 6, text ? text : "", n + 1);
    return sendPacket(f, length);
}

// The length comes from the frame's own header, so frame must have that many readable bytes. The
// caller's const frame is copied, and sendPacket gets the copy.
int CAgent::sendRawPacket(const uint8_t* frame) {
    const uint16_t length = packetLength(frame);
    if (length < kPacketHeaderSize) return 0;
    std::vector<uint8_t> copy(frame, frame + length);
    return sendPacket(copy.data(), length);
}
