#pragma once
// Writers of the drop-clean files: a profile's "DC.dat", "DC\\active.txt" and the keyed
// text file, and the demo wording of the drop-clean window. Paths are native.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

using KeyedTexts = std::vector<std::pair<std::string, std::string>>;

// "KEY=value" lines with CR LF ends, as the game's own file is written.
std::string makeKeyedText(const KeyedTexts& entries);
bool writeKeyedTextFile(const std::string& path, const KeyedTexts& entries);
// The window's wording in English: every key the client uses, the type names of the demo
// items' types and the listing filters.
const KeyedTexts& demoDropCleanTexts();

// "<dcFolder>/<name>/DC.dat" with the flags as they stand (no header), folders made.
bool writeProfileFile(const std::string& dcFolder, const std::string& name, const std::vector<uint8_t>& flags);
// "<dcFolder>/active.txt" holding the bytes exactly (no line end is added).
bool writeActiveProfile(const std::string& dcFolder, const std::string& content);

}  // namespace testkit
