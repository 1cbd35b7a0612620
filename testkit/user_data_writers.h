#pragma once
// Writers of the account's per-character files for tests and the fuzz seeds: "<account>.ud8"
// (a header naming the character saved last, then one scrambled record per slot) and the
// older, read-only "<account>.ud7" (an 18-byte and a 2824-byte block per slot). The layout
// is written here from the offsets, not with the client's save, so a test that compares
// the two catches a save that strays from the format.
#include <cstdint>
#include <string>
#include <vector>

#include "client/state/user_data_record.h"

namespace testkit {

// A slot's bytes as they should stand in the file: a record, or raw bytes (scrambled all
// the same) for records the client must cope with.
struct UserFileSlot {
    UserDataRecord record{};
    std::vector<uint8_t> raw;  // used instead of the record when not empty (3720 bytes)
};

struct UserFileContents {
    std::string account = "demo";
    std::string lastPlayed;       // the header's name (18 bytes, terminated when it fits)
    uint32_t magic = 0x12345678;
    uint32_t version = 4;
    std::vector<UserFileSlot> slots;
};
std::vector<uint8_t> makeUserFile(const UserFileContents& contents);

struct LegacyFriend {
    uint16_t state = 0;  // 0 present
    uint16_t job = 0;
    std::string name;    // up to 18 bytes, unterminated when it fills them
};
struct LegacySlot {
    uint16_t page = 0;
    uint32_t moveMode = 0;   // the u32 at 436
    uint32_t hudOption = 0;  // the u32 at 440
    std::vector<LegacyFriend> friends;  // at most 100
};
struct LegacyFileContents {
    std::string account = "demo";
    uint32_t magic = 0x12345678;
    uint32_t version = 3;
    std::vector<LegacySlot> slots;
};
std::vector<uint8_t> makeLegacyUserFile(const LegacyFileContents& contents);

// Where the client looks for the account's file of that extension ("ud8", "ud7") below an
// install folder (native, '/' separators), and a writer that puts bytes there.
std::string userFileNativePath(const std::string& installFolder, const std::string& loginId,
                               const std::string& account, const std::string& extension);
void writeUserFile(const std::string& installFolder, const std::string& loginId, const std::string& account,
                   const std::string& extension, const std::vector<uint8_t>& bytes);

// The empty record (init, then reset).
UserDataRecord emptyUserRecord();

}  // namespace testkit
