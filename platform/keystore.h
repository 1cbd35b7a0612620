#pragma once
// The stand-in for the registry: a small file-backed store of keys with string and
// number values. Its file lives in the user's config folder; tests point it elsewhere.
#include <cstdint>
#include <string>

namespace plat {

enum KeyRoot { kRootCurrentUser = 0, kRootLocalMachine = 1 };

// Default: $XDG_CONFIG_HOME/duskvale/registry.txt (or ~/.config/...).
std::string keyStorePath();
void setKeyStorePath(const std::string& path);

bool keyExists(KeyRoot root, const std::string& key);
bool readString(KeyRoot root, const std::string& key, const std::string& name, std::string& out);
bool readNumber(KeyRoot root, const std::string& key, const std::string& name, uint32_t& out);
bool writeString(KeyRoot root, const std::string& key, const std::string& name, const std::string& value);
bool writeNumber(KeyRoot root, const std::string& key, const std::string& name, uint32_t value);
bool deleteValue(KeyRoot root, const std::string& key, const std::string& name);
// Deletes the key, its values and every key below it.
bool deleteKey(KeyRoot root, const std::string& key);

}  // namespace plat
