#pragma once
// The demo sources are tab-separated text: one record a line, "#" starts a comment line.
#include <string>
#include <vector>

namespace databuild {

// The fields of every record line (blank and comment lines skipped, a Windows line end
// dropped); false when the file does not open.
bool readSourceRecords(const std::string& path, std::vector<std::vector<std::string>>& records);

}  // namespace databuild
