/*
 * Looks up one value by reading the whole file into memory and walking it line by line, so nothing
 * is kept between calls. Section lines switch a flag, and the first matching key met while that
 * flag is set ends the search. Found or not, the result leaves through copyOut, which cuts and
 * terminates it.
 */
#include <cstring>
#include <strings.h>
#include <vector>

#include "platform/fs.h"
#include "platform/profile_reader.h"

namespace plat {
namespace {

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A null or zero-sized buffer gives 0 with nothing written. With size 4, "abcdef" is stored as
// "abc" plus the terminator and 3 is returned.
size_t copyOut(const std::string& value, char* out, size_t size) {
    if (!out || size == 0) return 0;
    const size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(out, value.data(), n);
    out[n] = 0;
    return n;
}

}  // namespace

size_t readProfileString(const std::string& path, const char* section, const char* key, const char* fallback,
                         char* out, size_t size) {
    const std::string otherwise = fallback ? fallback : "";
    std::vector<uint8_t> bytes;
    if (!section || !key || !readWholeFile(path, bytes)) return copyOut(otherwise, out, size);
    const std::string text(bytes.begin(), bytes.end());
    bool inSection = false;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // The name's length is close - 1: in "[ab]" close is 3, so two characters are taken
            // from index 1.
            inSection = close != std::string::npos && strcasecmp(trim(line.substr(1, close - 1)).c_str(), section) == 0;
            continue;
        }
        const size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos || strcasecmp(trim(line.substr(0, eq)).c_str(), key) != 0) continue;
        std::string value = trim(line.substr(eq + 1));
        // Blanks were trimmed before this, so those inside the quotes survive.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        return copyOut(value, out, size);
    }
    return copyOut(otherwise, out, size);
}

}  // namespace plat
