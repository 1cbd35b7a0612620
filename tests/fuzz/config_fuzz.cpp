// Reads a hostile "config.cfg": whatever the bytes, the repaired record keeps every field
// the client depends on in range, and saving writes the record back with its tail.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/app/client_config.h"
#include "client/app/command_line.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"

namespace {

// The folder is made once, on the first call, and carries the process id so that parallel runs
// keep apart: process 42 gets /tmp/dv_fuzz_config_42 when TMPDIR is unset or empty.
const std::string& scratchFolder() {
    static const std::string folder = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string f = std::string(dir && *dir ? dir : "/tmp") + "/dv_fuzz_config_" + std::to_string(getpid());
        plat::makeFolder(f);
        return f;
    }();
    return folder;
}

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = scratchFolder();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", folder.c_str());
    plat::setCurrentFolder(folder);
    plat::writeFileAtomically(folder + "/config.cfg", data, size);
    // These globals outlive an input, so they are reset before loading; otherwise values left by
    // the previous input could satisfy the checks below.
    resetClientConfig();
    resetCommandLine();
    loadConfig();
    const ClientConfig& c = s_clientConfig;
    require(c.graphicsChoice >= 0 && c.graphicsChoice <= 2);
    require(c.musicVolume >= 0 && c.musicVolume <= 1000 && c.effectVolume >= 0 && c.effectVolume <= 1000);
    require(c.lastCharacterSlot >= 0 && c.lastCharacterSlot <= 5);
    require(c.gameOptionChoice >= 0 && c.gameOptionChoice <= 3);
    // strnlen returns the full field size when it finds no terminator, so the strict comparison
    // proves there is one inside the field.
    require(strnlen(s_accountName, sizeof s_accountName) < sizeof s_accountName);
    require(strnlen(s_lastServerName, sizeof s_lastServerName) < sizeof s_lastServerName);
    require(s_screenWidth == 800 || s_screenWidth == 1219);
    saveConfig();
    std::vector<uint8_t> saved;
    require(plat::readWholeFile(folder + "/config.cfg", saved));
    // An input 10 bytes longer than the record must come back with those 10 bytes behind it; a
    // shorter one has no tail and is saved as a full record.
    const size_t tail = size > kConfigRecordSize ? size - kConfigRecordSize : 0;
    require(saved.size() == kConfigRecordSize + tail);
    require(tail == 0 || std::memcmp(saved.data() + kConfigRecordSize, data + kConfigRecordSize, tail) == 0);
    return 0;
}
