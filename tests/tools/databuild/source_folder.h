#pragma once
// The repository's sources of the demo data, found from this header's own name (which the
// compiler may give relative to the build folder, one above the test programs).
#include <string>

#include "platform/fs.h"
#include "platform/system_info.h"

inline std::string demoSourceFolder() {
    const std::string file = __FILE__;
    const std::string tail = "tests/tools/databuild/source_folder.h";
    std::string root = file.substr(0, file.size() - tail.size());
    if (root.empty() || root[0] != '/') {
        const std::string exe = plat::nativePath(plat::executablePath());
        root = exe.substr(0, exe.find_last_of('/')) + "/../" + root;
    }
    return root + "tools/databuild/sources";
}
