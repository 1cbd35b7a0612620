/*
 * Loads, saves and imports the per-slot user records of an account, all scrambled with a key
 * derived from the account name. Loading resets the hero's record first, then reads the file,
 * unscrambles the current slot's record and repairs it, or fetches just the last saved name.
 * Saving reads the whole file, replaces the header and one record in memory and writes everything
 * back, so the other slots survive. The import merges chosen fields of the older file into the
 * record already in memory and writes no file.
 */
#include "client/hero/user_data_file.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "client/hero/hero.h"
#include "client/hero/relay_senders.h"
#include "client/net/agent.h"
#include "client/state/config_record.h"
#include "client/state/login_session.h"
#include "engine/core/byte_order.h"
#include "engine/core/byte_scramble.h"
#include "engine/core/error_box.h"
#include "engine/core/folders.h"
#include "engine/core/key_material.h"
#include "engine/core/text_log.h"
#include "platform/crt_random.h"
#include "platform/fs.h"

// Uses at most the first 20 bytes of the name; a null or empty name still yields a key, from the
// seed and the closing draws.
uint32_t makeUserDataKey(const char* accountName) {
    // Each letter of the account stirs the runtime generator's stream into the key, so
    // that accounts differing in one letter get unrelated keys.
    plat::crtSrand(kUserDataKeySeed);
    // Restarting from the fixed seed makes the same name give the same key each time; otherwise a
    // file saved earlier could not be unscrambled.
    uint32_t key = kUserDataKeySeed;
    for (size_t i = 0; accountName && i < 20 && accountName[i]; ++i) {
        const uint32_t c = static_cast<uint8_t>(accountName[i]);
        // The key is rotated left by 5 bits, and the + 1 keeps a draw of 0 from cancelling the
        // letter.
        key = ((key << 5) | (key >> 27)) ^ (c * static_cast<uint32_t>(plat::crtRand() + 1));
    }
    return key ^ (static_cast<uint32_t>(plat::crtRand()) << 16) ^ static_cast<uint32_t>(plat::crtRand());
}

bool userFilePath(const char* installFolder, const char* loginId, const char* accountName, const char* extension,
                  std::string& folder, std::string& file) {
    const std::string base = std::string(installFolder) + "\\data\\user";
    if (!loginId || !accountName || !accountName[0]) return false;
    if (!plat::joinInside(base, loginId, folder)) return false;
    return plat::joinInside(folder, std::string(accountName) + "." + extension, file);
}

namespace {

constexpr uint32_t kRecordSize = kUserDataRecordSize;

// The slot of the character in play, or -1 when it is outside 0 to kUserFileSlots - 1. Callers
// must test for -1 before they use an offset built from it.
int heroSlot() {
    return s_lastCharacterSlot >= 0 && s_lastCharacterSlot < kUserFileSlots ? s_lastCharacterSlot : -1;
}

uint32_t recordAt(int slot) { return kUserFileHeaderSize + kRecordSize * static_cast<uint32_t>(slot); }

// The account's file of that kind, or false when its name is refused (logged once here).
bool accountFile(const CHero& hero, const char* extension, std::string& folder, std::string& file) {
    if (userFilePath(s_startDir, s_loginAccount, hero.m_accountName, extension, folder, file)) return true;
    writeLog("user data: the login id \"%.20s\" or account \"%.20s\" names no file inside data\\user", s_loginAccount,
             hero.m_accountName);
    return false;
}

// The empty record is scrambled like a real one, because loading unscrambles whatever bytes a slot
// holds.
void emptyRecordBytes(uint8_t* out, uint32_t key) {
    UserDataRecord empty;
    empty.init();
    empty.reset();
    empty.write(out);
    scrambleBytes(key, out, kRecordSize);
}

// Gives 18 when the field has no terminator within its 18 bytes, which is how repairLoadedRecord
// detects one.
int nameLength(const char* field) { return static_cast<int>(strnlen(field, 18)); }

// One unterminated friend name blanks the names of all friends, not just its own. Group names are
// repaired singly: one longer than 16 characters at index 3 becomes "Group #03", and the new name
// goes to the relay if that link is up.
void repairLoadedRecord(UserDataRecord& u) {
    bool unterminated = false;
    for (const FriendEntry& f : u.m_friends) unterminated = unterminated || nameLength(f.m_szName) > 17;
    if (unterminated)
        for (FriendEntry& f : u.m_friends) f.m_szName[0] = 0;
    const bool relayReady = s_agent.m_relaySocket.m_connected && s_agent.m_relayUp;
    for (int i = 0; i < kFriendGroups; ++i) {
        if (nameLength(u.m_szGroupNames[i]) <= 16) continue;
        std::memset(u.m_szGroupNames[i], 0, sizeof u.m_szGroupNames[i]);
        std::snprintf(u.m_szGroupNames[i], sizeof u.m_szGroupNames[i], "Group #%.2d", i);
        if (relayReady) sendRelayGroupName(static_cast<uint16_t>(i), u.m_szGroupNames[i]);
    }
    u.normalise();
}

// Reads the account's file: 0 missing or unreadable, -1 a wrong magic (the file is
// deleted), -2 too old a version, 1 read.
int readUserFile(const std::string& file, uint32_t minVersion, std::vector<uint8_t>& bytes) {
    if (!plat::readWholeFile(file, bytes)) return 0;
    if (bytes.size() < 4 || readU32LE(bytes.data()) != kUserFileMagic) {
        writeLog("user data: %s has no user file magic and is deleted", file.c_str());
        plat::removeFile(file);
        return -1;
    }
    // A file of 4 to 7 bytes with the right magic has no version to read and counts as too old. It
    // stays on disk, unlike one with a wrong magic.
    if (bytes.size() < 8 || readU32LE(bytes.data() + 4) < minVersion) return -2;
    return 1;
}

}  // namespace

// With lastPlayedName set, only the header's name is fetched, into a buffer of at least 18 bytes;
// the hero's record is still reset but not loaded. Otherwise the current slot's record is loaded.
// Returns 1 when the requested part was read.
int CHero::loadUserData(char* lastPlayedName) {
    m_userData.reset();
    int result = 0;
    std::string folder, file;
    std::vector<uint8_t> bytes;
    if (accountFile(*this, "ud8", folder, file) && readUserFile(file, kUserFileVersion, bytes) == 1) {
        const uint32_t key = makeUserDataKey(m_accountName);
        const int slot = heroSlot();
        if (lastPlayedName) {
            if (bytes.size() >= kUserFileHeaderSize) {
                uint8_t name[18];
                std::memcpy(name, bytes.data() + kUserFileNameAt, sizeof name);
                // The name was scrambled as a block of its own, so it is unscrambled apart from
                // the records.
                descrambleBytes(key, name, sizeof name);
                std::memcpy(lastPlayedName, name, sizeof name);
                lastPlayedName[17] = 0;
                result = 1;
            }
        } else if (slot >= 0 && bytes.size() >= recordAt(slot) + kRecordSize) {
            // A slot whose record lies past the file's end stays the empty record.
            std::vector<uint8_t> record(bytes.begin() + recordAt(slot), bytes.begin() + recordAt(slot) + kRecordSize);
            descrambleBytes(key, record.data(), kRecordSize);
            m_userData.read(record.data());
            repairLoadedRecord(m_userData);
            result = 1;
        }
    }
    // Runs after a failed load as well, so the views follow the reset record.
    if (!lastPlayedName) rebuildQuickSlotViews();
    return result;
}

int CHero::loadUserFile(char* lastPlayedName) { return loadUserData(lastPlayedName); }

// Returns 1 once the file is written, and 0 for a bad slot, a refused name, an unreadable file, or
// a folder or file that cannot be made.
int CHero::saveUserData() {
    const int slot = heroSlot();
    std::string folder, file;
    if (slot < 0 || !accountFile(*this, "ud8", folder, file)) return 0;
    const uint32_t key = makeUserDataKey(m_accountName);
    std::vector<uint8_t> bytes;
    if (plat::fileExists(file)) {
        // A file that is there but cannot be read is not replaced: it may hold other slots.
        if (!plat::readWholeFile(file, bytes)) return 0;
    } else {
        // Every missing folder down to the login id's; the file is then written by its
        // full path, so the current folder stays where the loaders expect it.
        if (!createDirectories(folder.c_str(), 0)) {
            writeLog("user data: cannot make the folder %s", folder.c_str());
            return 0;
        }
        // A new file starts with four empty records; slots 4 and 5 are appended below when they
        // are first saved.
        bytes.assign(recordAt(kUserFileNewRecords), 0);
        for (int k = 0; k < kUserFileNewRecords; ++k) emptyRecordBytes(bytes.data() + recordAt(k), key);
    }
    // A file shorter than its header is grown first, so that the header writes below stay in
    // bounds.
    if (bytes.size() < kUserFileHeaderSize) bytes.resize(kUserFileHeaderSize, 0);
    writeU32LE(bytes.data(), kUserFileMagic);
    writeU32LE(bytes.data() + 4, kUserFileVersion);
    uint8_t name[18];
    std::memcpy(name, m_name, sizeof name);
    scrambleBytes(key, name, sizeof name);
    std::memcpy(bytes.data() + kUserFileNameAt, name, sizeof name);
    // Slots below this one that the file does not hold whole get empty records, so the file
    // never has a gap that a later load would unscramble as a record.
    for (int k = 0; k < slot; ++k) {
        // If the file holds slots 0 and 1 whole and slot 4 is being saved, slots 2 and 3 are
        // filled here. A partly present record is replaced by an empty one.
        if (bytes.size() >= recordAt(k) + kRecordSize) continue;
        bytes.resize(recordAt(k) + kRecordSize, 0);
        emptyRecordBytes(bytes.data() + recordAt(k), key);
    }
    if (bytes.size() < recordAt(slot) + kRecordSize) bytes.resize(recordAt(slot) + kRecordSize, 0);
    // Written plain and then scrambled in place; the bytes of the other slots are untouched.
    m_userData.write(bytes.data() + recordAt(slot));
    scrambleBytes(key, bytes.data() + recordAt(slot), kRecordSize);
    if (!plat::writeFileAtomically(file, bytes.data(), bytes.size())) {
        writeLog("user data: %s could not be written; the old file stays", file.c_str());
        return 0;
    }
    return 1;
}

// Without a usable old file the record keeps its contents, but the range checks at the end still
// run on it.
void CHero::importLegacyUserData() {
    UserDataRecord& u = m_userData;
    std::string folder, file;
    std::vector<uint8_t> bytes;
    const int slot = heroSlot();
    // For slot -1 this offset is meaningless; the slot test that opens the condition below keeps
    // it from being used.
    const uint32_t at = kUserFileHeaderSize + kLegacyRecordSize * static_cast<uint32_t>(slot);
    if (slot >= 0 && accountFile(*this, "ud7", folder, file) &&
        readUserFile(file, kLegacyUserFileMinVersion, bytes) == 1 && bytes.size() >= at + kLegacyRecordSize) {
        const uint32_t key = makeUserDataKey(m_accountName);
        uint8_t first[kLegacyFirstBlock];
        std::vector<uint8_t> block(bytes.begin() + at + kLegacyFirstBlock, bytes.begin() + at + kLegacyRecordSize);
        std::memcpy(first, bytes.data() + at, sizeof first);
        descrambleBytes(key, first, sizeof first);  // the first block carries nothing imported
        descrambleBytes(key, block.data(), block.size());
        u.m_iUserFlags |= 1u;
        u.m_wQuickSlotPage = readU16LE(block.data() + kLegacyPageAt);
        // Bit 0 takes the old move mode and bit 1 the old HUD option, while the other bits stay:
        // flags 0x10 with both set become 0x13.
        u.m_wOptionFlags = static_cast<uint16_t>((u.m_wOptionFlags & ~3u) | (readU32LE(block.data() + kLegacyMoveModeAt) & 1u) |
                                                 ((readU32LE(block.data() + kLegacyHudOptionAt) & 1u) << 1));
        // Absent entries use up no place: old states 0, 5, 0 fill friends 0 and 1.
        int next = 0;
        for (int i = 0; i < kLegacyFriends && next < kFriendEntries; ++i) {
            const uint8_t* e = block.data() + kLegacyFriendsAt + kLegacyFriendSize * static_cast<uint32_t>(i);
            if (readU16LE(e) != 0) continue;
            FriendEntry& f = u.m_friends[next++];
            // The low 8 bits of the job go to bits 5-12, the top three bits are kept and the low
            // five cleared: job 3 adds 0x60.
            f.m_wFlags = static_cast<uint16_t>((f.m_wFlags & 0xe000u) | ((readU16LE(e + 2) & 0xffu) << 5));
            std::memcpy(f.m_szName, e + 4, sizeof f.m_szName);
            f.m_szName[17] = 0;
        }
    }
    // Pages run from 0 to 9, and a pin that is no valid skill slot becomes 0xffff.
    if (u.m_wQuickSlotPage > 9) u.m_wQuickSlotPage = 0;
    for (auto& pins : u.m_wPinnedSkills)
        for (uint16_t& pin : pins)
            if (pin >= kHeroSkillSlots) pin = 0xffff;
}
