#pragma once
// The account's per-character user file "<account>.ud8" (and the older "<account>.ud7")
// in "data/user/<login id>" below the install folder: a header naming the character saved
// last, then one scrambled UserDataRecord per character slot. CHero's loadUserData,
// saveUserData, importLegacyUserData and loadUserFile read and write it; the layout and
// the key are here for them and for the test writers.
#include <cstdint>
#include <string>

constexpr uint32_t kUserFileMagic = 0x12345678;
constexpr uint32_t kUserFileVersion = 4;
constexpr uint32_t kLegacyUserFileMinVersion = 3;
constexpr uint32_t kUserFileHeaderSize = 26;  // magic, version, 18-byte name
constexpr uint32_t kUserFileNameAt = 8;
constexpr int kUserFileNewRecords = 4;
constexpr int kUserFileSlots = 6;
constexpr uint32_t kLegacyRecordSize = 2842;  // an 18-byte block, then a 2824-byte block
constexpr uint32_t kLegacyFirstBlock = 18;
constexpr uint32_t kLegacySecondBlock = 2824;
constexpr uint32_t kLegacyPageAt = 416;       // offsets in the second block
constexpr uint32_t kLegacyMoveModeAt = 436;
constexpr uint32_t kLegacyHudOptionAt = 440;
constexpr uint32_t kLegacyFriendsAt = 442;
constexpr int kLegacyFriends = 100;
constexpr uint32_t kLegacyFriendSize = 22;   // u16 state (0 = present), u16 job, char[18] name

// The scrambling key of every block of the account's files.
uint32_t makeUserDataKey(const char* accountName);

// Where the account's file with the given extension ("ud8", "ud7") lies below the install
// folder: false when the login id or the account name would lead out of "data/user" (or is
// empty). The folder is the login id's subfolder, the file inside it.
bool userFilePath(const char* installFolder, const char* loginId, const char* accountName, const char* extension,
                  std::string& folder, std::string& file);
