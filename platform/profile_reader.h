#pragma once
// Reading one value of a profile file ("launcher.ini"): "[section]" lines and "key=value"
// lines, sections and keys compared without regard to ASCII case, blanks around keys and
// values dropped, one pair of surrounding quotes removed from a value, no escapes.
#include <cstddef>
#include <string>

namespace plat {

// Copies the value (cut to size - 1 bytes) or the fallback into out; returns its length.
// A missing file or key gives the fallback.
size_t readProfileString(const std::string& path, const char* section, const char* key, const char* fallback,
                         char* out, size_t size);

}  // namespace plat
