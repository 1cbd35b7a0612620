#pragma once
// Writing one value of a profile file ("version.ini") with the rules of profile_reader.h:
// the section and key are found without regard to ASCII case; an existing key's line is
// replaced, a missing key is added at the end of its section, a missing section at the
// end of the file. Every other line stays as it was. The file is replaced whole (written
// to a temporary file, flushed to disk, renamed over it), so a reader never sees it half
// written. No escapes: a value holding a line break is refused.
#include <string>

namespace plat {

bool writeProfileString(const std::string& path, const char* section, const char* key, const char* value);

}  // namespace plat
