// Sweepaway's command line and the key trailer of "uninstall.dat": whatever the bytes, a
// kept value is whole and within its limit, and a key is read only from inside the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/uninstaller/uninstall_args.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Arguments are the input split at NUL bytes.
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back().push_back(static_cast<char>(data[i]));
    }
    UninstallOptions o;
    const bool ok = parseUninstallerCommandLine(args, o);
    require(ok == o.error.empty());
    for (const std::string* v : {&o.target, &o.regKey, &o.uninstallKey, &o.origDir, &o.statusFile, &o.uninstallDat})
        require(v->size() <= kUninstallValueMax);

    std::string key;
    const std::vector<uint8_t> file(data, data + size);
    if (readUninstallDatKey(file, key)) require(!key.empty() && key.size() <= 1024 && key.size() + 8 <= size);
    return 0;
}
