/*
 * Keeps named string and number values under registry-like keys in one text file. Nothing is
 * cached: each read or change locks g_mutex, loads the whole file into a Store and works on that
 * copy, and a change then writes the whole file back through save. Keys pass through fullKey
 * first, so every lookup uses the same spelling of root and separators. load and save read g_path
 * without locking, so their caller must already hold the mutex.
 */
#include "platform/keystore.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "platform/fs.h"

namespace plat {
namespace {

// The file holds one "[HKCU\key\path]" section per key and one "name=s:text" or
// "name=d:number" line per value. Keys and names compare without regard to case, as the
// registry's do.
struct CaseLess {
    // As the maps' order, this makes "Sound" and "sound" one entry. Writing to an existing entry
    // keeps the spelling it was first stored with.
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
struct Value {
    bool isNumber;
    std::string text;
    uint32_t number;
};
using Values = std::map<std::string, Value, CaseLess>;
using Store = std::map<std::string, Values, CaseLess>;

// Held from load to save, so that two threads changing values can't overwrite each other's work.
// It is not recursive: code holding it must not call the public functions.
std::mutex g_mutex;
// Empty means the default path.
std::string g_path;

// A variable that is set but empty counts as unset. With only HOME=/home/u the result is
// /home/u/.config/duskvale/registry.txt.
std::string defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) base = xdg;
    else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.config";
    }
    return base + "/duskvale/registry.txt";
}

// Keeps each entry on one line and leaves the first plain "=" as the separator: name "a=b" with
// text "c" is saved as a\eb=s:c.
std::string escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '\\') o += "\\\\";
        else if (c == '\n') o += "\\n";
        else if (c == '\r') o += "\\r";
        else if (c == '=') o += "\\e";
        else o.push_back(c);
    }
    return o;
}

std::string unescape(const std::string& s) {
    std::string o;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            // Any other escaped character stands for itself, which covers the doubled backslash.
            o.push_back(n == 'n' ? '\n' : n == 'r' ? '\r' : n == 'e' ? '=' : n);
        } else {
            o.push_back(s[i]);
        }
    }
    return o;
}

// "Software/Game/" under the current user becomes HKCU\Software\Game, so either slash and trailing
// separators name the same key.
std::string fullKey(KeyRoot root, const std::string& key) {
    std::string k = key;
    for (char& c : k)
        if (c == '/') c = '\\';
    while (!k.empty() && k.back() == '\\') k.pop_back();
    return std::string(root == kRootLocalMachine ? "HKLM" : "HKCU") + "\\" + k;
}

Store load() {
    Store store;
    std::vector<uint8_t> bytes;
    // A file that can't be read gives an empty store, as on the first run.
    if (!readWholeFile(g_path.empty() ? defaultPath() : g_path, bytes)) return store;
    std::string text(bytes.begin(), bytes.end());
    size_t pos = 0;
    std::string section;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = unescape(line.substr(1, line.size() - 2));
            // Creates the key even if no values follow, so empty keys survive a load and save.
            store[section];
            continue;
        }
        size_t eq = line.find('=');
        // Lines ahead of the first section, or without "=", are skipped.
        if (section.empty() || eq == std::string::npos || eq + 2 >= line.size() + 1) continue;
        std::string name = unescape(line.substr(0, eq));
        std::string rest = line.substr(eq + 1);
        if (rest.size() < 2 || rest[1] != ':') continue;
        Value v{rest[0] == 'd', unescape(rest.substr(2)), 0};
        // Text that doesn't start with a number reads as 0.
        if (v.isNumber) v.number = static_cast<uint32_t>(std::strtoul(v.text.c_str(), nullptr, 10));
        store[section][name] = v;
    }
    return store;
}

bool save(const Store& store) {
    std::string path = g_path.empty() ? defaultPath() : g_path;
    std::string folder = path.substr(0, path.find_last_of('/'));
    // For /a/b/registry.txt this makes /a and then /a/b. mkdir fails on folders that already
    // exist, so its result is not checked.
    if (!folder.empty()) {
        // Create the config folder chain on first write.
        for (size_t i = 1; i <= folder.size(); ++i)
            if (i == folder.size() || folder[i] == '/') mkdir(folder.substr(0, i).c_str(), 0700);
    }
    std::string text;
    for (const auto& [key, values] : store) {
        text += "[" + escape(key) + "]\n";
        for (const auto& [name, v] : values)
            text += escape(name) + "=" + (v.isNumber ? "d:" + std::to_string(v.number) : "s:" + escape(v.text)) + "\n";
    }
    return writeFileAtomically(path, text.data(), text.size());
}

}  // namespace

std::string keyStorePath() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_path.empty() ? defaultPath() : g_path;
}

// Takes effect with the next call, as nothing is kept in memory. An empty path brings back the
// default.
void setKeyStorePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_path = path;
}

bool keyExists(KeyRoot root, const std::string& key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Store s = load();
    // Only a key with its own section counts, not one that merely has keys below it.
    return s.count(fullKey(root, key)) != 0;
}

bool readString(KeyRoot root, const std::string& key, const std::string& name, std::string& out) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Store s = load();
    auto k = s.find(fullKey(root, key));
    if (k == s.end()) return false;
    auto v = k->second.find(name);
    // A number is not converted: asking for it as a string fails and leaves out unchanged.
    // readNumber does the same for strings.
    if (v == k->second.end() || v->second.isNumber) return false;
    out = v->second.text;
    return true;
}

bool readNumber(KeyRoot root, const std::string& key, const std::string& name, uint32_t& out) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Store s = load();
    auto k = s.find(fullKey(root, key));
    if (k == s.end()) return false;
    auto v = k->second.find(name);
    if (v == k->second.end() || !v->second.isNumber) return false;
    out = v->second.number;
    return true;
}

bool writeString(KeyRoot root, const std::string& key, const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Store s = load();
    // Creates the key and the value as needed, and replaces an old value even if it was a number.
    s[fullKey(root, key)][name] = Value{false, value, 0};
    return save(s);
}

bool writeNumber(KeyRoot root, const std::string& key, const std::string& name, uint32_t value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Store s = load();
    s[fullKey(root, key)][name] = Value{true, std::to_string(value), value};
    return save(s);
}

bool deleteValue(KeyRoot root, const std::string& key, const std::string& name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Store s = load();
    auto k = s.find(fullKey(root, key));
    // The key itself stays, even when its last value goes.
    if (k == s.end() || k->second.erase(name) == 0) return false;
    return save(s);
}

bool deleteKey(KeyRoot root, const std::string& key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Store s = load();
    std::string full = fullKey(root, key);
    bool any = false;
    for (auto it = s.begin(); it != s.end();) {
        const std::string& k = it->first;
        // The backslash after the prefix matters: deleting HKCU\Foo takes HKCU\Foo\Bar but not
        // HKCU\Foobar. The length test comes first so that the index is in range.
        bool below = k.size() > full.size() && strncasecmp(k.c_str(), full.c_str(), full.size()) == 0 &&
                     k[full.size()] == '\\';
        if (strcasecmp(k.c_str(), full.c_str()) == 0 || below) {
            // erase returns the next entry; k refers into the erased one and must not be used
            // after this.
            it = s.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    // With nothing deleted, the file is not rewritten and the result is false.
    return any && save(s);
}

}  // namespace plat
