#include "platform/shortcut.h"

#include "platform/fs.h"

namespace plat {

namespace {

bool hasControl(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// A string value: the backslash is the one escape character of the format.
std::string valueText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The program as one quoted argument of Exec: inside the quotes '"', '`', '$' and '\'
// take a backslash, and '%' (a field code) is doubled. The string-value escaping comes on
// top of that.
std::string execText(const std::string& target) {
    std::string quoted = "\"";
    for (char c : target) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return valueText(quoted);
}

}  // namespace

bool writeShortcut(const std::string& path, const std::string& name, const std::string& target,
                   const std::string& workingFolder) {
    if (name.empty() || target.empty() || hasControl(name) || hasControl(target) || hasControl(workingFolder))
        return false;
    std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    entry += "Name=" + valueText(name) + "\n";
    entry += "Exec=" + execText(target) + "\n";
    if (!workingFolder.empty()) entry += "Path=" + valueText(workingFolder) + "\n";
    entry += "Terminal=false\n";
    return writeFileAtomically(path, entry.data(), entry.size());
}

}  // namespace plat
