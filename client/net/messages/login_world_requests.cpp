// Requests of the login road (server list, login, characters, join), the hero's world
// actions, and the general requests that the agent itself and many windows use.
#include <cstring>
#include <vector>

#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "engine/core/byte_scramble.h"
#include "engine/core/key_material.h"
#include "platform/clock.h"
#include "platform/crt_random.h"

namespace {

// Frames a pinned-skill request waits for the previous one's answer.
constexpr int kSkillSelectWaitFrames = 320;

// Pads the field with zeros and copies no more than size - 1 characters, so the text always ends
// in a zero: an 18-byte name field holds 17. Null text gives an empty field. A size of 0 is not
// allowed, because size - 1 would wrap around and lift the limit.
void putText(uint8_t* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    if (!text) return;
    const size_t n = std::strlen(text);
    std::memcpy(field, text, n < size - 1 ? n : size - 1);
}

}  // namespace

void CAgent::makeRunDigits() {
    // The first digit is '0' to '9', never a zero byte, so it tells whether the digits exist.
    // Later calls return here and leave them as they are, which keeps login and enter-game
    // requests in agreement.
    if (m_runDigits[0]) return;
    // This reseeds the generator behind crtRand, so other users of crtRand continue from the new
    // seed.
    plat::crtSrand(plat::tickCount());
    for (int i = 0; i < 10; ++i) m_runDigits[i] = static_cast<char>('0' + plat::crtRand() % 10);
    m_runDigits[10] = m_runDigits[11] = 0;
}

// The login seed, then the check value scrambled with it.
void CAgent::fillSeedAndCheck(uint8_t* seedAt, uint8_t* checkAt) {
    writeU16LE(seedAt, s_loginSeed);
    // Copied before scrambling, because scrambleBytes changes its buffer in place and the constant
    // must serve the next request as well.
    std::memcpy(checkAt, kLoginCheckValue, 4);
    scrambleBytes(s_loginSeed, checkAt, 4);
}

int CAgent::requestServerList() {
    uint8_t f[8] = {};
    writePacketHead(f, sizeof(f), 0x1007);
    writeU16LE(f + 6, 1);
    return sendPacket(f, sizeof(f));
}

// Builds the fixed 212-byte login frame. Unlike the other requests here it takes the client
// version from the caller, cut to 16 bits. s_loginSeed must be set beforehand: it scrambles the
// account field and is sent at 144.
int CAgent::sendLogin(const char* accountId, const char* password, const char* serverName, int version,
                      int callerFlag) {
    uint8_t f[212] = {};
    writePacketHead(f, sizeof(f), 0x1001);
    makeRunDigits();
    const char* address = getMacText();
    writeU16LE(f + 6, static_cast<uint16_t>(version));
    putText(f + 8, 20, accountId);
    // The title screen sends the short form only; the long form's 64 bytes at 148 stay empty.
    putText(f + 28, 20, password);
    putText(f + 48, 18, serverName);
    putText(f + 66, 64, address);
    std::memcpy(f + 130, m_runDigits, 12);
    writeU16LE(f + 144, s_loginSeed);
    writeU16LE(f + 146, kPasswordSeed);
    // Each 20-byte field is scrambled whole, padding included, with the seed written for it just
    // above. This has to follow putText, which would otherwise overwrite the result.
    scrambleBytes(s_loginSeed, f + 8, 20);
    scrambleBytes(kPasswordSeed, f + 28, 20);
    // Bit 0 marks a portal launch and bit 1 the caller's flag; any non-zero callerFlag counts as
    // 1, so it cannot spill into other bits.
    writeU16LE(f + 142, static_cast<uint16_t>((s_portalLaunch ? 1 : 0) | (callerFlag ? 2 : 0)));
    return sendPacket(f, sizeof(f));
}

int CAgent::sendCreateCharacter(uint16_t jobButton, const char* name) {
    uint8_t f[32] = {};
    writePacketHead(f, sizeof(f), 0x1004);
    writeU16LE(f + 6, jobButton);
    fillSeedAndCheck(f + 8, f + 10);
    putText(f + 14, 18, name);
    return sendPacket(f, sizeof(f));
}

// Layout shared with sendSelectCharacter: seed at 6, scrambled check value at 8 to 11, name at 12
// to 29. Only the opcode tells the two apart.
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

// Sends a character list entry back whole, so entry must point to kCharacterEntrySize (48)
// readable bytes. This form sends value 0 and closing word 1.
int CAgent::sendCharacterEntry(const uint8_t* entry) {
    uint8_t f[64] = {};
    writePacketHead(f, sizeof(f), 0x1013);
    std::memcpy(f + 6, entry, kCharacterEntrySize);
    fillSeedAndCheck(f + 54, f + 56);
    writeU16LE(f + 60, 0);
    writeU16LE(f + 62, 1);
    return sendPacket(f, sizeof(f));
}

// Differs from the form without a value only in the last two words: the caller's value at 60 and a
// 3 at 62.
int CAgent::sendCharacterEntry(const uint8_t* entry, uint16_t value) {
    uint8_t f[64] = {};
    writePacketHead(f, sizeof(f), 0x1013);
    std::memcpy(f + 6, entry, kCharacterEntrySize);
    fillSeedAndCheck(f + 54, f + 56);
    writeU16LE(f + 60, value);
    writeU16LE(f + 62, 3);
    return sendPacket(f, sizeof(f));
}

// The fields follow without gaps: account 8 to 27, login key 28 to 31, character name 32 to 49,
// address text 50 to 113, run digits 114 to 125, and a zero word. s_loginKey must hold its value
// before the call.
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
    uint8_t f[6] = {};
    writePacketHead(f, sizeof(f), 0x1022);
    return sendPacket(f, sizeof(f));
}

int CAgent::requestActorState(uint16_t actorIndex) {
    uint8_t f[8] = {};
    writePacketHead(f, sizeof(f), 0x1039);
    writeU16LE(f + 6, actorIndex);
    return sendPacket(f, sizeof(f));
}

// The six arguments are always sent, so the frame is always 20 bytes; sendCommandList is the form
// whose length follows the number of values.
int CAgent::sendCommand(uint16_t code, uint16_t a0, uint16_t a1, uint16_t a2, uint16_t a3, uint16_t a4,
                        uint16_t a5) {
    uint8_t f[20] = {};
    writePacketHead(f, sizeof(f), 0x10bf);
    writeU16LE(f + 6, code);
    const uint16_t args[6] = {a0, a1, a2, a3, a4, a5};
    for (int i = 0; i < 6; ++i) writeU16LE(f + 8 + 2 * i, args[i]);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendCommandList(uint16_t code, const uint16_t* values, int count) {
    // The buffer has room for 14 values. Other counts are refused before anything is written,
    // while a count of 0 is valid and sends just the header and the code, 8 bytes.
    if (count < 0 || count > 14) return 0;
    uint8_t f[8 + 2 * 14] = {};
    const uint16_t length = static_cast<uint16_t>(8 + 2 * count);
    writePacketHead(f, length, 0x10bf);
    writeU16LE(f + 6, code);
    for (int i = 0; i < count; ++i) writeU16LE(f + 8 + 2 * i, values[i]);
    return sendPacket(f, length);
}

// For callers that keep their values as 32-bit words. Each is cut to its low 16 bits, so 0x10005
// arrives as 5.
int CAgent::sendCommandWords(uint16_t code, const uint32_t* values, int count) {
    if (count < 0 || count > 14) return 0;
    uint8_t f[8 + 2 * 14] = {};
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
    uint8_t f[8 + 4 * kMaxEntries] = {};
    // The length counts values and the count field counts entries. With perEntry 2 and 50 entries
    // this gives 8 + 2 * 2 * 50 = 208 bytes, exactly the buffer size.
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
// idKindPairs holds two values per entry, so it needs 2 * count elements; the count passed is the
// number of pairs.
int CAgent::requestActorStatusDetails(const uint16_t* idKindPairs, int count) {
    return sendIdList(*this, 0x10be, idKindPairs, count, 2);
}

int CAgent::sendLeaveGame(uint16_t kind) {
    uint8_t f[8] = {};
    writePacketHead(f, sizeof(f), 0x1065);
    writeU16LE(f + 6, kind);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendClientReport(const char* text) {
    const size_t n = text ? std::strlen(text) : 0;
    // Too long a text is dropped, not cut. The longest, 255 characters, makes a frame of 7 + 255 =
    // 262 bytes with its closing zero.
    if (n >= 256) return 0;
    uint8_t f[7 + 256] = {};
    const uint16_t length = static_cast<uint16_t>(7 + n);
    writePacketHead(f, length, 0x106f);
    std::memcpy(f + 6, text ? text : "", n + 1);
    return sendPacket(f, length);
}

// The pinned skills send through here. No debug command input exists to send its own
// frames: nothing says what its commands would be.
int CAgent::sendRawPacket(const uint8_t* frame) {
    const uint16_t length = packetLength(frame);
    // A length below the header size cannot be a whole frame and is refused with 0. A larger one
    // is taken at its word, so the caller must supply that many bytes.
    if (length < kPacketHeaderSize) return 0;
    std::vector<uint8_t> copy(frame, frame + length);
    return sendPacket(copy.data(), length);
}

// ---- World actions ----

namespace {

void heroPosition(uint16_t* x, uint16_t* y) {
    *x = *y = 0;
    // The outputs are zeroed first, so with no service set the hero counts as standing at 0, 0 and
    // callers never read unset values.
    if (s_netServices.heroPosition) s_netServices.heroPosition(x, y);
}

// One-u16 and no-body requests share these.
int sendValue(CAgent& agent, uint16_t opcode, uint16_t value) {
    uint8_t f[8] = {};
    writePacketHead(f, sizeof(f), opcode);
    writeU16LE(f + 6, value);
    return agent.sendPacket(f, sizeof(f));
}

int sendEmpty(CAgent& agent, uint16_t opcode) {
    uint8_t f[6] = {};
    writePacketHead(f, sizeof(f), opcode);
    return agent.sendPacket(f, sizeof(f));
}

}  // namespace

// The hero's cell is (x / 64, y / 32); a non-zero block byte there stops the request.
bool CAgent::heroCellBlocked() const {
    // With no map service set, nothing counts as blocked. Otherwise a hero at 130, 70 is looked up
    // in cell 2, 2, as the divisions drop the remainder.
    if (!s_netServices.mapBlockAt) return false;
    uint16_t x, y;
    heroPosition(&x, &y);
    return s_netServices.mapBlockAt(x / 64, y / 32) != 0;
}

// Shared by the two position requests, which differ only in opcode. A non-zero result of
// checkActionRate means the request is held back, and 0 is returned.
int CAgent::sendHeroPosition(uint16_t opcode) {
    if (checkActionRate()) return 0;
    uint16_t x, y;
    heroPosition(&x, &y);
    uint8_t f[10] = {};
    writePacketHead(f, sizeof(f), opcode);
    writeU16LE(f + 6, x);
    writeU16LE(f + 8, y);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendMove(uint16_t destX, uint16_t destY) {
    // The blocked cell is tested first; when it stops the request, checkActionRate is not called
    // at all and no turn of the throttle is taken.
    if (heroCellBlocked() || checkActionRate()) return 0;
    uint16_t x, y;
    heroPosition(&x, &y);
    // 0xFFFF in either coordinate means "no destination given", and then both are replaced. The
    // target point starts as the hero's own position, so without a target service the request
    // names the spot where the hero stands.
    if (destX == 0xFFFF || destY == 0xFFFF) {
        uint16_t tx = x, ty = y;
        if (s_netServices.heroTargetPoint) s_netServices.heroTargetPoint(&tx, &ty);
        destX = tx;
        destY = ty;
    }
    uint8_t f[14] = {};
    writePacketHead(f, sizeof(f), 0x1023);
    writeU16LE(f + 6, x);
    writeU16LE(f + 8, y);
    writeU16LE(f + 10, destX);
    writeU16LE(f + 12, destY);
    return sendPacket(f, sizeof(f));
}

// checkRate 0 passes by the throttle, but a blocked cell still stops the request. With no
// direction service set, direction 0 is sent.
int CAgent::sendStandPosition(int checkRate) {
    if (checkRate && checkActionRate()) return 0;
    if (heroCellBlocked()) return 0;
    uint16_t x, y;
    heroPosition(&x, &y);
    uint8_t f[12] = {};
    writePacketHead(f, sizeof(f), 0x1024);
    writeU16LE(f + 6, s_netServices.heroDirection ? s_netServices.heroDirection() : 0);
    writeU16LE(f + 8, x);
    writeU16LE(f + 10, y);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendAttackTarget(uint16_t targetId, uint8_t mode, uint8_t leftAbility, uint8_t rightAbility) {
    // While the lock is set nothing is sent, yet the result is 1, not the 0 of a request held back
    // by the throttle. Callers therefore cannot read a non-zero result as proof that a frame went
    // out.
    if (s_actionLock) return 1;
    const uint32_t abilities = s_netServices.heroAbilityFlags ? s_netServices.heroAbilityFlags() : 0;
    uint8_t f[12] = {};
    writePacketHead(f, sizeof(f), 0x1025);
    writeU16LE(f + 6, targetId);
    f[8] = mode;
    f[9] = leftAbility;
    // The right ability is sent only when bit 1 of the hero's ability flags is set; otherwise, or
    // with no flag service, 255 takes its place.
    f[10] = (abilities & 2) ? rightAbility : 255;
    f[11] = 0;
    return sendPacket(f, sizeof(f));
}

int CAgent::sendUseSkillAtPoint(uint16_t x, uint16_t y, uint16_t skillSlot) {
    if (s_actionLock) return 1;
    uint8_t f[12] = {};
    writePacketHead(f, sizeof(f), 0x1026);
    writeU16LE(f + 6, x);
    writeU16LE(f + 8, y);
    writeU16LE(f + 10, skillSlot);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendMoveMode() {
    const uint8_t walkRun = s_netServices.heroWalkRun ? s_netServices.heroWalkRun() : 0;
    // Asks for the opposite of the present mode: 0 sends 1, and 1 sends 0. The hero's own mode is
    // not changed here.
    const int sent = sendValue(*this, 0x1027, static_cast<uint16_t>(1 - walkRun));
    // Its answer, 0x1129, times the round trip.
    if (sent) {
        // Started only after a successful send; otherwise the agent would wait for an answer to a
        // frame that never left.
        m_pingWaiting = 1;
        m_pingSentAt = plat::tickCount();
    }
    return sent;
}

int CAgent::sendReleaseControlledUnit() { return sendEmpty(*this, 0x102b); }

int CAgent::sendUseSkillOnSelf(uint16_t skillSlot) {
    // The lock first: a skipped request must not take a turn of the throttle.
    if (s_actionLock) return 1;
    if (checkActionRate()) return 0;
    uint16_t x, y;
    heroPosition(&x, &y);
    uint8_t f[12] = {};
    writePacketHead(f, sizeof(f), 0x1038);
    writeU16LE(f + 6, skillSlot);
    writeU16LE(f + 8, x);
    writeU16LE(f + 10, y);
    return sendPacket(f, sizeof(f));
}

// Both position requests go through sendHeroPosition and so through the throttle; sendStop does
// not, and can go out at any time.
int CAgent::sendPositionA() { return sendHeroPosition(0x103a); }
int CAgent::sendStop() { return sendEmpty(*this, 0x103b); }
int CAgent::sendPositionB() { return sendHeroPosition(0x103c); }

int CAgent::sendSkillSelect(uint16_t skillSlot, uint16_t flag) {
    // The stamp is the frame after the last request, 0 when none waits (never sent, or the
    // answer lifted the wait). The frame counter starts again on every map: a stamp ahead of
    // it was made on an earlier map, whose frames have passed.
    const int frame = static_cast<int>(s_netServices.frameCounter ? s_netServices.frameCounter() : 0);
    const int last = m_lastSkillSelectFrame - 1;
    // Example: a request on frame 100 stores 101, so last is 100. Frame 419 is refused (319 < 320)
    // and frame 420 passes. On a new map at frame 5, frame >= last fails and the request passes at
    // once.
    if (m_lastSkillSelectFrame != 0 && frame >= last && frame - last < kSkillSelectWaitFrames) return 0;
    // Tested before the stamp is stored, so a request refused for a transformed hero does not
    // start a new wait.
    if (s_netServices.heroTransformed && s_netServices.heroTransformed()) return 0;
    // Adding 1 keeps a request made on frame 0 apart from the value 0, which means that none
    // waits.
    m_lastSkillSelectFrame = frame + 1;
    uint8_t f[10] = {};
    writePacketHead(f, sizeof(f), 0x1043);
    writeU16LE(f + 6, skillSlot);
    writeU16LE(f + 8, flag);
    return sendPacket(f, sizeof(f));
}

// ---- Commands and answers ----

int CAgent::sendMenuOptions(int first, int second) {
    return sendValue(*this, 0x1069, static_cast<uint16_t>((first ? 1 : 0) | (second ? 2 : 0)));
}

int CAgent::sendMenuCommand() { return sendEmpty(*this, 0x107e); }

namespace {

// Sent only while the hero's pending bit 0x20 is clear; sending sets it.
int sendToggle(CAgent& agent, uint16_t opcode, uint16_t value) {
    // Both toggles test the same bit, so one of them pending also holds back the other. The
    // remaining pending bits are kept when 0x20 is added.
    const uint32_t bits = s_netServices.heroPendingBits ? s_netServices.heroPendingBits() : 0;
    if (bits & 0x20) return 0;
    if (s_netServices.setHeroPendingBits) s_netServices.setHeroPendingBits(bits | 0x20);
    return sendValue(agent, opcode, value);
}

}  // namespace

int CAgent::sendToggleA(uint16_t value) { return sendToggle(*this, 0x107f, value); }
int CAgent::sendToggleB(uint16_t value) { return sendToggle(*this, 0x1080, value); }
int CAgent::sendMarkerChoice(uint16_t markerId) { return sendValue(*this, 0x109b, markerId); }
int CAgent::sendPopupAnswer() { return sendValue(*this, 0x109d, 0); }

int CAgent::sendTextCommand(uint16_t first, uint16_t second, const char* text) {
    const size_t n = text ? std::strlen(text) : 0;
    // One to nine characters, so that the text and its closing zero fit the 10-byte field. Null or
    // longer text is refused rather than cut.
    if (n < 1 || n > 9) return 0;
    uint8_t f[22] = {};
    writePacketHead(f, sizeof(f), 0x109e);
    writeU16LE(f + 6, first);
    writeU16LE(f + 8, second);
    putText(f + 10, 10, text);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendPackedChoice(uint16_t value, uint16_t choice) {
    uint8_t f[10] = {};
    writePacketHead(f, sizeof(f), 0x109f);
    // Only the low 11 bits of value and the low 6 bits of choice are sent; larger numbers wrap, so
    // value 2049 goes out as 1 and choice 64 as 0.
    writeU16LE(f + 6, static_cast<uint16_t>(value & 0x7FF));
    writeU16LE(f + 8, static_cast<uint16_t>(choice & 0x3F));
    return sendPacket(f, sizeof(f));
}

// The chat commands send 2..7; the operator's popup menu also sends 1.
int CAgent::sendChatCommandValue(uint16_t value) {
    if (value < 1 || value > 7) return 0;
    return sendValue(*this, 0x10a0, value);
}

int CAgent::sendEnterText(const char* text) {
    uint8_t f[24] = {};
    writePacketHead(f, sizeof(f), 0x10a1);
    putText(f + 6, 18, text);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendEnterValue(uint32_t value) {
    uint8_t f[12] = {};
    writePacketHead(f, sizeof(f), 0x10a2);
    writeU16LE(f + 6, 0);
    writeU32LE(f + 8, value);
    return sendPacket(f, sizeof(f));
}

// Names of 4 to 17 characters pass, and 17 is the most the 18-byte field holds with its closing
// zero. The other name requests here have no such test and let putText cut the name.
int CAgent::sendNameCommand(const char* name) {
    const size_t n = name ? std::strlen(name) : 0;
    if (n < 4 || n > 17) return 0;
    uint8_t f[24] = {};
    writePacketHead(f, sizeof(f), 0x10a6);
    putText(f + 6, 18, name);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendGuildMemberCommand(uint16_t code, const uint16_t values[6], const char* memberName) {
    uint8_t f[38] = {};
    writePacketHead(f, sizeof(f), 0x10c2);
    writeU16LE(f + 6, code);
    // values may be null, in which case six zeros are sent; otherwise it must hold six elements.
    for (int i = 0; i < 6; ++i) writeU16LE(f + 8 + 2 * i, values ? values[i] : 0);
    putText(f + 20, 18, memberName);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendPanelChoice(uint16_t value) { return sendValue(*this, 0x109a, value); }

// ---- Friends and invitations ----

int CAgent::sendFriendListRequest(const char* name) {
    uint8_t f[24] = {};
    writePacketHead(f, sizeof(f), 0x105c);
    putText(f + 6, 18, name);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendNameInvite(const char* name, int flag, uint8_t byteValue, uint16_t value) {
    uint8_t f[28] = {};
    writePacketHead(f, sizeof(f), 0x1067);
    putText(f + 6, 18, name);
    // The flag takes bit 0 and the byte sits above it in bits 1 to 8: flag 1 with byte value 3
    // gives 1 | 6 = 7.
    writeU16LE(f + 24, static_cast<uint16_t>((flag ? 1 : 0) | (uint16_t{byteValue} << 1)));
    writeU16LE(f + 26, value);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendFriendInviteAnswer(uint16_t answer, const char* name) {
    uint8_t f[26] = {};
    writePacketHead(f, sizeof(f), 0x1068);
    writeU16LE(f + 6, answer);
    putText(f + 8, 18, name);
    return sendPacket(f, sizeof(f));
}

// The name comes first and the value after it at 24, the reverse of sendFriendInviteAnswer, though
// both frames are 26 bytes long.
int CAgent::sendFriendAddedAnswer(const char* name, uint16_t value) {
    uint8_t f[26] = {};
    writePacketHead(f, sizeof(f), 0x10a7);
    putText(f + 6, 18, name);
    writeU16LE(f + 24, value);
    return sendPacket(f, sizeof(f));
}

// ---- Points and respawn ----

int CAgent::sendStatPointUse(uint16_t stat, uint16_t amount) {
    uint8_t f[10] = {};
    writePacketHead(f, sizeof(f), 0x1036);
    writeU16LE(f + 6, stat);
    writeU16LE(f + 8, amount);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendSkillPointUse(uint16_t skill, uint16_t amount, uint16_t targetLevel) {
    uint8_t f[12] = {};
    writePacketHead(f, sizeof(f), 0x1037);
    writeU16LE(f + 6, skill);
    writeU16LE(f + 8, amount);
    writeU16LE(f + 10, targetLevel);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendRespawnChoice(uint16_t choice) { return sendValue(*this, 0x104f, choice); }

// ---- Builders without a caller ----

int CAgent::sendPair102a(uint16_t first, uint16_t second) {
    uint8_t f[10] = {};
    writePacketHead(f, sizeof(f), 0x102a);
    writeU16LE(f + 6, first);
    writeU16LE(f + 8, second);
    return sendPacket(f, sizeof(f));
}

// The text field covers bytes 8 to 38, and byte 39 stays zero to fill out the 40-byte frame.
int CAgent::sendText10ab(uint16_t value, const char* text) {
    uint8_t f[40] = {};
    writePacketHead(f, sizeof(f), 0x10ab);
    writeU16LE(f + 6, value);
    putText(f + 8, 31, text);  // at most 30 characters
    f[39] = 0;
    return sendPacket(f, sizeof(f));
}

int CAgent::sendBytes10b3(uint8_t first, uint8_t second, uint16_t value) {
    uint8_t f[10] = {};
    writePacketHead(f, sizeof(f), 0x10b3);
    f[6] = first;
    f[7] = second;
    writeU16LE(f + 8, value);
    return sendPacket(f, sizeof(f));
}
