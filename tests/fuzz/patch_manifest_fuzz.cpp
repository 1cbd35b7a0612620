// Drives the readers of downloaded launcher texts with hostile bytes: the patch list
// ("manifest.txt") and the profile-syntax "launcher.txt". Every kept entry must be one the
// reader promises (positive version and size, a 64-character lower-case hash), and no
// value may overrun its buffer.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/profile_reader.h"
#include "tests/fuzz/fuzz_input.h"

#include "launcher/patch_worker_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PatchManifest manifest;
    const int count = parseManifest(reinterpret_cast<const char*>(data), size, manifest);
    if (count < 0 || count > kMaxManifestEntries || count != manifest.count) std::abort();
    for (int i = 0; i < count; ++i) {
        const ManifestEntry& e = manifest.entries[i];
        if (e.version <= 0 || e.size <= 0 || std::strlen(e.sha256) != 64) std::abort();
        for (int k = 0; k < 64; ++k)
            if (std::isupper(static_cast<unsigned char>(e.sha256[k]))) std::abort();
    }

    const std::string& path = fuzzinput::writeScratchFile("launcher_txt", ".txt", data, size);
    if (path.empty()) return 0;
    static const char* const kKeys[] = {"ExeSize", "ExeSha256", "NuxSize", "NuxSha256", "MinDataVersion"};
    for (const char* key : kKeys) {
        char value[65];
        std::memset(value, 0x7F, sizeof value);
        const size_t n = plat::readProfileString(path, "Launcher", key, "", value, sizeof value);
        if (n >= sizeof value || value[n] != 0) std::abort();
    }
    return 0;
}
