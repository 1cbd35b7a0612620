/*
 * Edits a profile file as a list of lines in memory and hands the rebuilt text to
 * writeFileAtomically in one call. A single pass over the lines finds either the key to replace or
 * the place for a new one. Names are compared through trimmed copies, so untouched lines keep
 * their blanks and comments. Line ends are made uniform: each line is written back with CR LF,
 * whichever ending it had.
 */
#include <strings.h>

#include <cstring>
#include <vector>

#include "platform/fs.h"
#include "platform/profile_writer.h"

namespace plat {
namespace {

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool sectionLine(const std::string& line, std::string& name) {
    const std::string t = trim(line);
    if (t.empty() || t[0] != '[') return false;
    const size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = trim(t.substr(1, close - 1));
    return true;
}

bool keyLine(const std::string& line, const char* key) {
    const std::string t = trim(line);
    const size_t eq = t.find('=');
    return !t.empty() && t[0] != ';' && eq != std::string::npos && strcasecmp(trim(t.substr(0, eq)).c_str(), key) == 0;
}

}  // namespace

bool writeProfileString(const std::string& path, const char* section, const char* key, const char* value) {
    if (!section || !key || !value || !*section || !*key) return false;
    // These characters would break the entry's structure: a '=' in the key would split it too
    // early, a ']' would cut the section name short, and a line break would start another line.
    if (std::strpbrk(value, "\r\n") || std::strpbrk(key, "\r\n=[") || std::strpbrk(section, "\r\n]")) return false;
    std::vector<uint8_t> bytes;
    // A file that exists but cannot be read stops the write; going on would replace its content
    // with this one entry.
    if (fileExists(path) && !readWholeFile(path, bytes)) return false;
    std::vector<std::string> lines;
    const std::string text(bytes.begin(), bytes.end());
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    const std::string entry = std::string(key) + "=" + value;
    bool inSection = false;
    size_t insertAt = std::string::npos;  // after the last line of the section
    bool done = false;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string name;
        if (sectionLine(lines[i], name)) {
            inSection = strcasecmp(name.c_str(), section) == 0;
            if (inSection) insertAt = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (keyLine(lines[i], key)) {
            lines[i] = entry;
            done = true;
        } else if (!trim(lines[i]).empty()) {
            // Blank lines do not move the mark. For "[a]", "x=1", "", "[b]" it stays at 2, so a
            // new key lands right under x=1 and the gap before [b] is kept.
            insertAt = i + 1;
        }
    }
    if (!done) {
        if (insertAt == std::string::npos) {
            lines.push_back(std::string("[") + section + "]");
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
        }
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return writeFileAtomically(path, out.data(), out.size());
}

}  // namespace plat
