/*
 * Splits tab-separated text into rows of string fields, adding them in file order after whatever
 * the caller's list already holds.
 */
#include "tools/databuild/source_lines.h"

#include <fstream>

namespace databuild {

bool readSourceRecords(const std::string& path, std::vector<std::vector<std::string>>& records) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        // The text after the last tab counts even when empty, so a line ending in a tab yields a
        // final empty field.
        fields.push_back(line.substr(start));
        records.push_back(std::move(fields));
    }
    return true;
}

}  // namespace databuild
