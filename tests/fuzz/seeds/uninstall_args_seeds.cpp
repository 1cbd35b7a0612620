// Command lines as the first Sweepaway passes them to its copy, and "uninstall.dat" images.
#include <string>

#include "engine/core/byte_order.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

// Makes two input shapes for one target: argument lists flattened to bytes, and file images that
// end with a pointer back to their key. A zero byte goes between arguments but not after the last,
// so "a" and "b" give three bytes.
std::vector<uint8_t> joined(const std::vector<std::string>& args) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out.push_back(0);
        out.insert(out.end(), args[i].begin(), args[i].end());
    }
    return out;
}

// Layout: head, key length, key, then the offset of the length field, both numbers 32-bit
// little-endian. With the 14-byte head used below, the length sits at offset 14 and the last four
// bytes hold 14.
std::vector<uint8_t> datFile(const std::string& head, const std::string& key) {
    std::vector<uint8_t> f(head.begin(), head.end());
    const uint32_t at = static_cast<uint32_t>(f.size());
    f.resize(f.size() + 4);
    writeU32LE(f.data() + at, static_cast<uint32_t>(key.size()));
    f.insert(f.end(), key.begin(), key.end());
    f.resize(f.size() + 4);
    writeU32LE(f.data() + f.size() - 4, at);
    return f;
}

}  // namespace

DV_FUZZ_SEEDS(uninstall_args) {
    out.push_back({"copy", joined({"--selfcopy", "--silent", "--target", "/games/Dusk Vale", "--status", "/tmp/s.txt",
                                   "--orig-dir", "/games/Dusk Vale", "/games/Dusk Vale/uninstall.dat", "--parent-pid",
                                   "4242"})});
    // The list ends on an option with no value after it.
    out.push_back({"keys", joined({"--regkey", "software\\Fenwick Softworks\\Dusk Vale", "--uninstallkey",
                                   "software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Dusk Vale",
                                   "--no-selfcopy", "--target"})});
    out.push_back({"bad_pid", joined({"--parent-pid", "12ab"})});
    out.push_back({"dat", datFile("installer data", "software\\Fenwick Softworks\\Dusk Vale for Umber")});
}
