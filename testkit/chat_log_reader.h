#pragma once
// Reads a chat evidence log back: the header, the rows unscrambled with the seed the file
// carries, the three trailer names, and whether the check sum and the seed agree.
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

struct ChatLogRow {
    std::string name;  // up to the terminator, at most 18 bytes (a marker may fill all 18)
    std::string text;
    uint16_t kind = 0;
};

struct ChatLog {
    uint32_t magic = 0, version = 0;
    uint32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::vector<ChatLogRow> rows;  // the field row first
    std::string account, character, login;
    uint32_t checksum = 0, seed = 0;
    bool checksumMatches = false;
    bool seedMatches = false;  // the seed is the one the trailer names give
};

// False with `error` set when the file is missing, shorter than a header and trailer, or
// its rows are not whole.
bool readChatLog(const std::string& path, ChatLog& log, std::string& error);

}  // namespace testkit
