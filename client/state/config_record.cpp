/*
 * Holds the client's option record and converts it between the struct and its 134 stored bytes.
 * decodeClientConfig and encodeClientConfig share one offset table, so a field has to move in both
 * at once. Decoding copies values unchecked; repairClientConfig is what brings a loaded record
 * into range, so it belongs after the decode and before the values are used. The layout and
 * login-server globals are separate state that neither conversion touches.
 */
#include "client/state/config_record.h"

#include <cstring>

#include "engine/core/byte_order.h"

// These globals have static storage, so the ones without an initializer start at zero or empty.
// The screen values start as the standard layout, the same numbers setScreenLayout(false) gives.
ClientConfig s_clientConfig;
char s_lastServerName[18];
int s_lastCharacterSlot;
std::vector<uint8_t> s_configTail;
int s_screenWidth = 800, s_screenHeight = 600;
int s_layoutOffsetX, s_layoutOffsetY;
int s_playfieldHeight = 516;
char s_serverHost[kServerHostSize];
LoginServerGroup s_loginServerGroups[1];
int s_loginServerGroupCount;

namespace {

// Field offsets of the stored record.
enum : size_t {
    // Each offset is the previous one plus that field's stored size: the server name at 36 takes
    // 18 bytes, so the effect volume lies at 54. That is not a multiple of 4, where a compiler
    // would normally pad the struct, so the record is converted field by field and not copied
    // whole.
    kAtMagic = 0, kAtVersion = 4, kAtAccount = 8, kAtLastSlot = 28, kAtLoadingTotal = 32, kAtServer = 36,
    kAtEffectVolume = 54, kAtMusicVolume = 58, kAtFlags = 62, kAtTooltips = 66, kAtSkillPanel = 68,
    kAtTranslucentPanels = 70, kAtTranslucentChat = 74, kAtReserved78 = 78, kAtChatMode = 86, kAtReserved90 = 90,
    kAtMinimap = 94, kAtOptionChoice = 98, kAtMusicOn = 102, kAtEffectsOn = 106, kAtOption20 = 110,
    kAtChat22 = 114, kAtChat23 = 116, kAtExclusive = 118, kAtReserved120 = 120, kAtGraphics = 122,
    kAtDoubleTarget = 126, kAtOption33 = 130, kAtEnd = 134,
};
// Stops the build when the offset table and the declared record size part ways, since callers size
// their buffers by kConfigRecordSize.
static_assert(kAtEnd == kConfigRecordSize);

bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

// The offsets are what the large layout adds to the standard one: 1219 - 800 = 419 across and 897
// - 600 = 297 down. The playfield grows by the same 297, from 516 to 813, so these numbers must
// change together.
void setScreenLayout(bool large) {
    s_screenWidth = large ? 1219 : 800;
    s_screenHeight = large ? 897 : 600;
    s_layoutOffsetX = large ? 419 : 0;
    s_layoutOffsetY = large ? 297 : 0;
    s_playfieldHeight = large ? 813 : 516;
}

void encodeClientConfig(const ClientConfig& c, uint8_t* out) {
    writeU32LE(out + kAtMagic, c.magic);
    writeU32LE(out + kAtVersion, static_cast<uint32_t>(c.version));
    std::memcpy(out + kAtAccount, c.account, sizeof c.account);
    writeU32LE(out + kAtLastSlot, static_cast<uint32_t>(c.lastCharacterSlot));
    writeU32LE(out + kAtLoadingTotal, static_cast<uint32_t>(c.loadingTotal));
    std::memcpy(out + kAtServer, c.lastServerName, sizeof c.lastServerName);
    writeU32LE(out + kAtEffectVolume, static_cast<uint32_t>(c.effectVolume));
    writeU32LE(out + kAtMusicVolume, static_cast<uint32_t>(c.musicVolume));
    writeU32LE(out + kAtFlags, static_cast<uint32_t>(c.flags));
    writeU16LE(out + kAtTooltips, c.showTooltips);
    writeU16LE(out + kAtSkillPanel, c.skillPanelOption);
    writeU32LE(out + kAtTranslucentPanels, static_cast<uint32_t>(c.translucentPanels));
    writeU32LE(out + kAtTranslucentChat, static_cast<uint32_t>(c.translucentChat));
    // The reserved bytes are carried through untouched, so loading and saving does not lose them.
    std::memcpy(out + kAtReserved78, c.reserved78, sizeof c.reserved78);
    writeU32LE(out + kAtChatMode, static_cast<uint32_t>(c.chatMode));
    std::memcpy(out + kAtReserved90, c.reserved90, sizeof c.reserved90);
    writeU32LE(out + kAtMinimap, static_cast<uint32_t>(c.minimapMode));
    writeU32LE(out + kAtOptionChoice, static_cast<uint32_t>(c.gameOptionChoice));
    writeU32LE(out + kAtMusicOn, static_cast<uint32_t>(c.musicOn));
    writeU32LE(out + kAtEffectsOn, static_cast<uint32_t>(c.soundEffectsOn));
    writeU32LE(out + kAtOption20, static_cast<uint32_t>(c.gameOption20));
    writeU16LE(out + kAtChat22, c.chatOption22);
    writeU16LE(out + kAtChat23, c.chatOption23);
    writeU16LE(out + kAtExclusive, c.exclusiveMode);
    writeU16LE(out + kAtReserved120, c.reserved120);
    writeU32LE(out + kAtGraphics, static_cast<uint32_t>(c.graphicsChoice));
    writeU32LE(out + kAtDoubleTarget, static_cast<uint32_t>(c.doubleTargetSize));
    writeU32LE(out + kAtOption33, static_cast<uint32_t>(c.gameOption33));
}

void decodeClientConfig(const uint8_t* in, ClientConfig& c) {
    c.magic = readU32LE(in + kAtMagic);
    c.version = readI32LE(in + kAtVersion);
    std::memcpy(c.account, in + kAtAccount, sizeof c.account);
    c.lastCharacterSlot = readI32LE(in + kAtLastSlot);
    c.loadingTotal = readI32LE(in + kAtLoadingTotal);
    std::memcpy(c.lastServerName, in + kAtServer, sizeof c.lastServerName);
    c.effectVolume = readI32LE(in + kAtEffectVolume);
    c.musicVolume = readI32LE(in + kAtMusicVolume);
    c.flags = readI32LE(in + kAtFlags);
    c.showTooltips = readU16LE(in + kAtTooltips);
    c.skillPanelOption = readU16LE(in + kAtSkillPanel);
    c.translucentPanels = readI32LE(in + kAtTranslucentPanels);
    c.translucentChat = readI32LE(in + kAtTranslucentChat);
    std::memcpy(c.reserved78, in + kAtReserved78, sizeof c.reserved78);
    c.chatMode = readI32LE(in + kAtChatMode);
    std::memcpy(c.reserved90, in + kAtReserved90, sizeof c.reserved90);
    c.minimapMode = readI32LE(in + kAtMinimap);
    c.gameOptionChoice = readI32LE(in + kAtOptionChoice);
    c.musicOn = readI32LE(in + kAtMusicOn);
    c.soundEffectsOn = readI32LE(in + kAtEffectsOn);
    c.gameOption20 = readI32LE(in + kAtOption20);
    c.chatOption22 = readU16LE(in + kAtChat22);
    c.chatOption23 = readU16LE(in + kAtChat23);
    c.exclusiveMode = readU16LE(in + kAtExclusive);
    c.reserved120 = readU16LE(in + kAtReserved120);
    c.graphicsChoice = readI32LE(in + kAtGraphics);
    c.doubleTargetSize = readI32LE(in + kAtDoubleTarget);
    c.gameOption33 = readI32LE(in + kAtOption33);
}

// Works in two passes: defaults for fields that older versions get reset, then range checks on
// whatever is there. The version itself stays as stored, so calling this again on the same record
// repeats the version pass.
void repairClientConfig(ClientConfig& c) {
    const int32_t v = c.version;
    if (v < 1) c.gameOptionChoice = 0;
    // The unsigned compare matches versions 0 to 3 only; a negative version turns into a huge
    // number and keeps its windowed flag.
    if (static_cast<uint32_t>(v) < 4) c.flags &= ~kConfigWindowed;
    // Exactly one branch runs. Version 3 keeps its graphics choice and only gains the inventory
    // question; version 5 and later take none of them.
    if (v < 2) {
        c.musicOn = 1;
        c.soundEffectsOn = 1;
        c.graphicsChoice = 0;
        c.flags |= kConfigAskInventory;
    } else if (v == 2) {
        c.graphicsChoice = 0;
        c.flags |= kConfigAskInventory;
    } else if (v == 3 || v == 4) {
        c.flags |= kConfigAskInventory;
    }

    if (c.loadingTotal == 0) c.loadingTotal = kDefaultLoadingTotal;
    if (!inRange(c.graphicsChoice, 0, 2)) c.graphicsChoice = 1;
    for (int32_t* f : {&c.gameOption20, &c.musicOn, &c.soundEffectsOn})
        if (!inRange(*f, 0, 1)) *f = 1;
    // A value out of range falls back to full volume and is not clamped to the nearer end: both -5
    // and 1500 become 1000.
    for (int32_t* f : {&c.musicVolume, &c.effectVolume})
        if (!inRange(*f, 0, 1000)) *f = 1000;
    for (uint16_t* f : {&c.chatOption23, &c.chatOption22, &c.reserved120})
        if (*f > 1) *f = 1;
    if (c.exclusiveMode > 1) c.exclusiveMode = 0;
    for (int32_t* f : {&c.translucentChat, &c.translucentPanels})
        if (!inRange(*f, 0, 1)) *f = 1;
    if (c.showTooltips > 1) c.showTooltips = 1;
    if (!inRange(c.gameOptionChoice, 0, 3)) c.gameOptionChoice = 0;
    if (c.skillPanelOption > 1) c.skillPanelOption = 1;
    // Cleared whatever the version, so this flag never survives a repair.
    c.flags &= ~kConfigHudInput;
    // The copy is stripped of 0x8000 only for the check, and chatMode keeps the bit when it
    // passes. 0x8003 gives 3 and stays as it is; 0x8009 gives 9 and becomes 1, which also drops
    // the hidden bit.
    int32_t channel = c.chatMode;
    // 0x8000 alone is a pane hidden at size 0, the one hidden value a player reaches without resizing.
    if (channel >= 0x8000) channel -= 0x8000;
    if (channel >= 7) c.chatMode = 1;
    if (!inRange(c.lastCharacterSlot, 0, 5)) c.lastCharacterSlot = 0;
    // A field with no terminator inside its bytes is wiped whole, so later code can read it as a C
    // string without running past its end.
    if (strnlen(c.account, sizeof c.account) >= sizeof c.account) std::memset(c.account, 0, sizeof c.account);
    if (strnlen(c.lastServerName, sizeof c.lastServerName) >= sizeof c.lastServerName)
        std::memset(c.lastServerName, 0, sizeof c.lastServerName);
}

void resetClientConfig() {
    s_clientConfig = ClientConfig{};
    s_configTail.clear();
    std::memset(s_lastServerName, 0, sizeof s_lastServerName);
    s_lastCharacterSlot = 0;
    setScreenLayout(false);
    std::memset(s_serverHost, 0, sizeof s_serverHost);
    std::memset(s_loginServerGroups, 0, sizeof s_loginServerGroups);
    s_loginServerGroupCount = 0;
}
