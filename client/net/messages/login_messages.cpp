/*
 * Handles the messages from login to joining a map and keeps what they bring in globals. Apart
 * from the leave order, a handler checks the frame length before it stores anything. Answers go
 * into s_replyCodes and the seed into s_loginSeed; s_awaitCharacterList is raised by a login
 * answer and lowered once the list is read. The welcome sets the packet keys in s_agent and a key
 * refresh renews them. The join result fills s_joinResult, settles the action lock and move
 * interval, and then calls applyJoinResult.
 */
#include "client/net/messages/login_messages.h"

#include <cstdio>
#include <cstring>

#include "client/data/quest_table.h"
#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/net_services.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"
#include "platform/clock.h"

uint16_t s_loginSeed = 0;
uint32_t s_loginKey = 0;
ServerListEntry s_serverList[kServerListRows] = {};
int s_serverCount = 0;
CharacterEntry s_characterList[kCharacterSlots] = {};
char s_loginNotice[256] = {};
int s_awaitCharacterList = 0;
ServerClock s_serverDate = {};
uint16_t s_mapIndex = 0;
uint32_t s_worldValue = 0;
char s_mapText[64] = {};
int s_guildHallFlag = 0;
char s_guildHallName[34] = {};
int s_actionLock = 0;
// 32, 64 or 128, chosen by the join result; 64 until one is accepted.
int s_moveInterval = 64;
uint16_t s_relayServerPort = kRelayServerPort;
uint32_t s_joinStepWords[3] = {};
JoinResult s_joinResult = {};
int s_portalLaunch = 0;

namespace {

// Texts of the main message table shown by these messages.
constexpr int kTextOk = 19;
constexpr int kServerBoxAnswer = 1011;

// Copies a fixed text field, always terminated, at most size - 1 characters.
// Server text, cut to fit on a character boundary.
void copyField(char* out, size_t size, const uint8_t* field, size_t fieldSize) {
    // One byte is kept for the terminator: an 18-byte field copied into char[18] gives at most 17
    // bytes of text.
    const size_t n = fieldSize < size - 1 ? fieldSize : size - 1;
    size_t len = 0;
    while (len < n && field[len]) ++len;
    const char* text = reinterpret_cast<const char*>(field);
    const int kept = charBoundary(text, static_cast<int>(len));
    std::memcpy(out, text, static_cast<size_t>(kept));
    out[kept] = 0;
}

bool longEnough(const uint8_t* frame, uint32_t need, const char* name) { return frameHolds(frame, need, name); }

void popupServerText(int textNumber) {
    if (s_netServices.messageBox) s_netServices.messageBox(netText(textNumber), netText(kTextOk), kServerBoxAnswer);
}

// What the join result and the join retry result share: the reply code, the join steps
// cleared, and the box of refusals 1-8. True when the result was such a refusal.
bool showJoinRefusal(uint16_t result) {
    // Indexed by the result: 4 shows text 467, while 2 and 3 share text 64. Entry 0 only keeps the
    // numbers in step, as the range test below returns before it could be used.
    static constexpr int kRefusalTexts[9] = {0, 204, 64, 64, 467, 1166, 1167, 1168, 1169};
    // Written for every result, not only for refusals, so a success can be read from the reply
    // code too.
    s_replyCodes[0] = result;
    clearJoinStepWords();
    if (result < 1 || result > 8) return false;
    popupServerText(kRefusalTexts[result]);
    return true;
}

}  // namespace

// Takes all 32 name bytes as sent and adds no terminator; onServerList zeroes the last byte
// afterwards.
ServerListEntry ServerListEntry::read(const uint8_t* p) {
    ServerListEntry e{};
    std::memcpy(e.name, p, 32);
    e.status = readU16LE(p + 32);
    e.orderKey = readU16LE(p + 34);
    e.textIndex = readU16LE(p + 36);
    return e;
}

uint16_t CharacterEntry::shownValue() const { return readU16LE(bytes + 20); }

// The text lives in one static buffer that the next call overwrites, whichever entry it is for. A
// caller that keeps a name must copy it.
const char* CharacterEntry::name() const {
    static char text[18];
    copyField(text, sizeof(text), bytes + 2, 18);
    return text;
}

// Has a static buffer of its own, under the same rule as name(); at most 15 bytes of the 16-byte
// field are kept.
const char* CharacterEntry::serverAddress() const {
    static char text[16];
    copyField(text, sizeof(text), bytes + 32, 16);
    return text;
}

void clearJoinStepWords() { std::memset(s_joinStepWords, 0, sizeof(s_joinStepWords)); }

// The reply codes and the packet keys in s_agent are not reset here.
void resetLoginState() {
    s_loginSeed = 0;
    s_loginKey = 0;
    std::memset(s_serverList, 0, sizeof(s_serverList));
    s_serverCount = 0;
    std::memset(s_characterList, 0, sizeof(s_characterList));
    std::memset(s_loginNotice, 0, sizeof(s_loginNotice));
    s_awaitCharacterList = 0;
    s_serverDate = {};
    s_mapIndex = 0;
    s_worldValue = 0;
    std::memset(s_mapText, 0, sizeof(s_mapText));
    s_guildHallFlag = 0;
    std::memset(s_guildHallName, 0, sizeof(s_guildHallName));
    s_actionLock = 0;
    s_moveInterval = 64;
    clearJoinStepWords();
    s_joinResult = {};
    s_portalLaunch = 0;
    s_relayServerPort = kRelayServerPort;
}

void onLoginResult(const uint8_t* frame) {
    if (!longEnough(frame, 16, "login result")) return;
    const uint32_t result = readU32LE(frame + 6);
    s_replyCodes[0] = result;
    s_loginKey = readU32LE(frame + 10);
    s_loginSeed = readU16LE(frame + 14);
    // Only results above 4 bring a text, which follows the 16 fixed bytes; a lower result leaves
    // the earlier notice in place. The subtraction cannot wrap, because the length was checked
    // above.
    if (result > 4) {
        const uint32_t room = packetLength(frame) - 16u;
        copyField(s_loginNotice, sizeof(s_loginNotice), frame + 16, room < 256 ? room : 256);
    }
    s_awaitCharacterList = 1;
}

void onServerList(const uint8_t* frame) {
    if (!longEnough(frame, 10, "server list")) return;
    s_loginSeed = readU16LE(frame + 8);
    uint32_t rows = readU16LE(frame + 6);
    const uint32_t fits = (packetLength(frame) - 10u) / kServerListEntrySize;
    // The announced count is cut twice: a frame that names 25 rows but holds 22 gives 22, and the
    // table then limits that to 20.
    if (rows > fits) rows = fits;
    if (rows > kServerListRows) rows = kServerListRows;  // the table holds 20; the rest are left out
    for (uint32_t i = 0; i < rows; ++i) {
        ServerListEntry e = ServerListEntry::read(frame + 10 + i * kServerListEntrySize);
        // A blanked row keeps its place in the table, so the row numbers still match the frame.
        // Status 0x802 is blanked because its low ten bits are 2, and 0x400 by its own bit; status
        // 3 keeps its name.
        if ((e.status & 0x400) || (e.status & 0x3FF) == 2) std::memset(e.name, 0, sizeof(e.name));
        e.name[31] = 0;
        s_serverList[i] = e;
    }
    // Rows past the count may still hold an older list, so readers must stop at s_serverCount.
    s_serverCount = static_cast<int>(rows);
}

void onCharacterList(const uint8_t* frame) {
    if (!longEnough(frame, 8, "character list")) return;
    s_loginSeed = readU16LE(frame + 6);
    // Each slot is made empty first: its bytes become 0xff, so its slot number reads 0xffff, and
    // its name EMPTY. Slots the frame does not mention stay that way, and nothing is left over
    // from an earlier list.
    for (CharacterEntry& slot : s_characterList) {
        std::memset(slot.bytes, 0xFF, sizeof(slot.bytes));
        std::memset(slot.bytes + 2, 0, 18);
        std::memcpy(slot.bytes + 2, "EMPTY", 5);
    }
    // The division drops an entry that the frame cuts short.
    const uint32_t entries = (packetLength(frame) - 8u) / kCharacterEntrySize;
    for (uint32_t i = 0; i < entries && i < kCharacterSlots; ++i) {
        const uint8_t* entry = frame + 8 + i * kCharacterEntrySize;
        // An entry is placed by its own slot number, not by its position in the frame. If two name
        // the same slot, the later one stays.
        const uint16_t slot = readU16LE(entry);
        if (slot == 0xFFFF) continue;
        if (slot >= kCharacterSlots) {
            writeLog("character list: entry %u names slot %u", i, slot);
            continue;
        }
        std::memcpy(s_characterList[slot].bytes, entry, kCharacterEntrySize);
    }
    s_awaitCharacterList = 0;
}

void onCharacterCreated(const uint8_t* frame) {
    if (!longEnough(frame, 12, "character created")) return;
    const uint16_t result = readU16LE(frame + 6);
    const uint16_t slot = readU16LE(frame + 8);
    // A success without its entry, or for a slot the list lacks, is no answer: it is refused
    // before a word is written, so the create wait does not take it for a new character.
    if (result == 0 && !longEnough(frame, 12 + kCharacterEntrySize, "character created")) return;
    if (result == 0 && slot >= kCharacterSlots) {
        writeLog("character created: slot %u", slot);
        refuseFrame();
        return;
    }
    s_loginSeed = readU16LE(frame + 10);
    s_replyCodes[0] = result;
    // A refusal needs only the first 12 bytes and leaves the list untouched.
    if (result == 0) std::memcpy(s_characterList[slot].bytes, frame + 12, kCharacterEntrySize);
}

// Only the code and the seed change; the character list is left as it is.
void onCharacterDeleted(const uint8_t* frame) {
    if (!longEnough(frame, 10, "character deleted")) return;
    s_replyCodes[0] = readU16LE(frame + 6);
    s_loginSeed = readU16LE(frame + 8);
}

void onCharacterChosen(const uint8_t* frame) {
    if (!longEnough(frame, 12, "character chosen")) return;
    // The seed lies before the code here, the reverse of the delete answer.
    s_loginSeed = readU16LE(frame + 8);
    s_replyCodes[0] = readU16LE(frame + 10);
}

void onNoticeBox(const uint8_t* frame) {
    if (!longEnough(frame, 12, "notice box")) return;
    const uint16_t kind = readU16LE(frame + 6);
    const uint16_t variant = readU16LE(frame + 8);
    s_loginSeed = readU16LE(frame + 10);
    // Kind 1 gives text 378 or 1910 and kind 3 gives 1900 or 1911, the first of each pair when the
    // variant is 1. Other kinds leave 0, so no box opens, though the seed has been taken.
    int text = 0;
    if (kind == 1) text = variant == 1 ? 378 : 1910;
    else if (kind == 3) text = variant == 1 ? 1900 : 1911;
    if (text && s_netServices.messageBox) s_netServices.messageBox(netText(text), netText(kTextOk), 0);
}

void onLoginStepAnswer(const uint8_t* frame) {
    if (!longEnough(frame, 10, "login step answer")) return;
    // Goes into the second reply code, so the one that the login result writes is kept.
    s_replyCodes[1] = readU32LE(frame + 6);
    s_awaitCharacterList = 1;
}

void onWelcome(const uint8_t* frame) {
    if (!longEnough(frame, 8, "welcome")) return;
    const uint16_t result = readU16LE(frame + 6);
    // Every answer but 1 carries the date, the map and the key row; one cut short is refused
    // before the reply code is written, or the entry would go on without them.
    if (result != 1 && !longEnough(frame, 181 + 34, "welcome")) return;
    s_replyCodes[0] = result;
    if (result == 1) return;
    // The date is packed from the low bit up: year 6 bits, month 4, day 5, hour 5, minute 6,
    // second 6. The value 0x3cd8 gives 24, 3 and 15, which is midnight on 15 March 2024.
    const uint32_t clock = readU32LE(frame + 8);
    s_serverDate.year = static_cast<uint16_t>(2000 + (clock & 0x3F));
    s_serverDate.month = static_cast<uint16_t>((clock >> 6) & 0xF);
    s_serverDate.day = static_cast<uint16_t>((clock >> 10) & 0x1F);
    s_serverDate.hour = static_cast<uint16_t>((clock >> 15) & 0x1F);
    s_serverDate.minute = static_cast<uint16_t>((clock >> 20) & 0x3F);
    s_serverDate.second = static_cast<uint16_t>((clock >> 26) & 0x3F);
    s_serverDate.tick = plat::tickCount();
    // The quests' date windows are compared with the date the server last reported.
    g_questServerDate = {s_serverDate.year, s_serverDate.month, s_serverDate.day};
    s_mapIndex = readU16LE(frame + 12);
    // The check seed, send sequence and key row are replaced as a set, and the key number goes
    // back to 0 until a key refresh names another.
    s_agent.m_checkSeed = readU16LE(frame + 14);
    s_agent.m_sendSequence = readU16LE(frame + 16);
    s_agent.m_keyNumber = 0;
    std::memcpy(s_agent.m_keyRow, frame + 88, kPacketKeyRowSize);
    s_worldValue = readU32LE(frame + 20);
    copyField(s_mapText, sizeof(s_mapText), frame + 24, 64);
    // A map text that starts with GH marks a guild hall. The hall name is copied only then, so it
    // has a meaning only while the flag is set.
    s_guildHallFlag = s_mapText[0] == 'G' && s_mapText[1] == 'H';
    if (s_guildHallFlag) copyField(s_guildHallName, sizeof(s_guildHallName), frame + 181, 34);
}

void onKeyRefresh(const uint8_t* frame) {
    if (!longEnough(frame, 8 + kPacketKeyRowSize, "key refresh")) return;
    // Number and row change together, while the check seed and the send sequence run on.
    s_agent.m_keyNumber = readU16LE(frame + 6);
    std::memcpy(s_agent.m_keyRow, frame + 8, kPacketKeyRowSize);
}

void onLeaveOrder(const uint8_t* frame) {
    s_agent.m_isEventDisconnect = 1;
    writeLog("SG_OUT");
    // The first reason is kept: a later order still sets the flag and writes the log line, but
    // does not replace the text.
    if (s_agent.m_disconnectReason[0]) return;
    // No length check comes before this, so a frame of 6 bytes or fewer must give 0 here instead
    // of wrapping to a huge unsigned number.
    const uint32_t room = packetLength(frame) > 6 ? packetLength(frame) - 6u : 0;
    copyField(s_agent.m_disconnectReason, sizeof(s_agent.m_disconnectReason), frame + 6, room < 128 ? room : 128);
}

void onRelayServer(const uint8_t* frame) {
    // The ninth byte is the first of the address, so a frame without any address text is refused.
    if (!longEnough(frame, 9, "relay server")) return;
    char address[64];
    copyField(address, sizeof(address), frame + 8, packetLength(frame) - 8u);
    s_agent.connectRelay(address, s_relayServerPort, readU16LE(frame + 6));
}

void onJoinResult(const uint8_t* frame) {
    if (!longEnough(frame, 180, "join result")) return;
    const uint16_t result = readU16LE(frame + 6);
    // A refusal ends here with the reply code written and s_joinResult untouched.
    if (showJoinRefusal(result)) return;
    const uint16_t levelWord = readU16LE(frame + 20);
    const uint16_t mapNumber = readU16LE(frame + 22);
    const uint16_t mapCondition = readU16LE(frame + 24);
    // The service is asked about the map only when the low four bits of the condition and bit
    // 0x800 of the level word are clear and the number is at most 2047. In other cases, or with no
    // service, the map is accepted unasked.
    const bool accepted = (mapCondition & 0xF) || (levelWord & 0x800) || mapNumber > 2047 ||
                          !s_netServices.joinMapAccepted || s_netServices.joinMapAccepted(mapNumber);
    if (!accepted) {
        // The same text as refusal 8, though the reply code keeps the result the server sent.
        popupServerText(1169);
        return;
    }
    JoinResult& j = s_joinResult;
    j.length = packetLength(frame);
    j.result = result;
    j.actorIndex = readU16LE(frame + 8);
    j.actorValue = readU32LE(frame + 12);
    j.flags = readU32LE(frame + 16);
    j.levelWord = levelWord;
    j.mapNumber = mapNumber;
    j.mapCondition = mapCondition;
    j.hero26 = readU16LE(frame + 26);
    j.hero28 = readU32LE(frame + 28);
    j.hero32 = readU32LE(frame + 32);
    j.hero36 = readU16LE(frame + 36);
    j.client38 = readU16LE(frame + 38);
    j.client40 = readU16LE(frame + 40);
    j.hero42 = readU16LE(frame + 42);
    j.hero44 = readU16LE(frame + 44);
    j.hero46 = readU16LE(frame + 46);
    j.statSwap = readU16LE(frame + 48);
    j.client52 = readU32LE(frame + 52);
    j.client56 = readU32LE(frame + 56);
    j.client60 = readU32LE(frame + 60);
    std::memcpy(j.joinBlock, frame + 64, sizeof(j.joinBlock));
    j.hero164 = readU16LE(frame + 164);
    std::memcpy(j.guildWords, frame + 166, sizeof(j.guildWords));
    // The ten groups take 20 bytes from 180. A frame shorter than 200 gives ten zeros, not the
    // part that would fit.
    for (int i = 0; i < 10; ++i) j.skillGroups[i] = j.length >= 200 ? readU16LE(frame + 180 + 2 * i) : 0;

    s_fastAction = j.flags & 1;
    const uint32_t privilege = (j.flags >> 10) & 7;
    const uint32_t mapFlags = s_netServices.loadedMapFlags ? s_netServices.loadedMapFlags() : 0;
    // Locked by flag bit 1, by the map, or by fast action with a privilege of 4 or more. Flags
    // 0x1001 lock in the last way: bit 0 is set and bits 10-12 hold 4.
    const int lock = ((j.flags >> 1) & 1) || (mapFlags & kMapFlagActionLock) || (s_fastAction && privilege >= 4);
    const bool lockChanged = lock != s_actionLock;
    // Stored before the layout is refreshed, so the refresh can already read the new value.
    s_actionLock = lock;
    if (lockChanged && s_netServices.refreshHudLayout) s_netServices.refreshHudLayout();
    // Fast action wins over flag bit 2: flags 5 give 32, flags 4 give 128, and with neither bit it
    // is 64.
    s_moveInterval = s_fastAction ? 32 : (j.flags & 4) ? 128 : 64;
    // Called last, when the record, the lock and the move interval are all in place.
    if (s_netServices.applyJoinResult) s_netServices.applyJoinResult(j);
}

// The join answered again: the refusals of the join result, or the server's own text (9).
void onJoinRetryResult(const uint8_t* frame) {
    if (!longEnough(frame, 8, "join retry result")) return;
    const uint16_t result = readU16LE(frame + 6);
    // showJoinRefusal stands first in the test because it must run for every result: it also
    // stores the reply code and clears the join steps.
    if (!showJoinRefusal(result) && result == 9 && s_netServices.messageBox) {
        char text[256];
        copyField(text, sizeof text, frame + 8, packetLength(frame) - 8u);
        s_netServices.messageBox(text, netText(kTextOk), kServerBoxAnswer);
    }
}

// The two leave opcodes, 0x1107 and 0x1140, share one handler, so whichever comes first supplies
// the reason.
void registerLoginMessageHandlers() {
    setPacketHandler(0x1101, onLoginResult);
    setPacketHandler(0x1102, onServerList);
    setPacketHandler(0x1103, onCharacterList);
    setPacketHandler(0x1104, onCharacterCreated);
    setPacketHandler(0x1105, onCharacterDeleted);
    setPacketHandler(0x1107, onLeaveOrder);
    setPacketHandler(0x1109, onCharacterChosen);
    setPacketHandler(0x1111, onNoticeBox);
    setPacketHandler(0x1112, onLoginStepAnswer);
    setPacketHandler(0x1120, onWelcome);
    setPacketHandler(0x1121, onJoinResult);
    setPacketHandler(0x1140, onLeaveOrder);
    setPacketHandler(0x1270, onRelayServer);
    setPacketHandler(0x128e, onJoinRetryResult);
    setPacketHandler(0x129b, onKeyRefresh);
}
