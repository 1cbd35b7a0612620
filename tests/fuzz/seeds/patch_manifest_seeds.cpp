// Patch lists and launcher descriptions as a publisher writes them.
#include <string>

#include "tests/fuzz/seeds/seeds.h"
#include "testkit/patch_publisher.h"

namespace {

// Copies the characters one for one and adds no terminator, so a text ends where its seed ends.
std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

DV_FUZZ_SEEDS(patch_manifest) {
    std::string manifest = "# Dusk Vale patches\r\n";
    for (int v = 101; v <= 104; ++v) {
        testkit::PublishedPatch p;
        p.version = v;
        p.archive = std::string(static_cast<size_t>(v) * 10, 'x');
        // The remainder keeps the letter between a and f, so the hash is valid hex: version 101
        // gives 101 % 6 = 5, thus f, and 102 gives a.
        p.sha256 = std::string(64, static_cast<char>('a' + v % 6));
        manifest += testkit::manifestLine(p) + "\r\n";
    }
    out.push_back({"manifest", bytesOf(manifest)});
    // Mixes leading blanks, a tab and bare line feeds. The first entry has an upper-case hash of
    // 64 digits; the second has a size of -1 and a hash one digit short.
    out.push_back({"manifest_odd_lines", bytesOf("  # note\n\n\t7 12 " + std::string(64, 'F') + " x\n8 -1 " +
                                                 std::string(63, '0') + "\n")});
    out.push_back({"launcher_txt", bytesOf("[Launcher]\r\nExeSize=123456\r\nExeSha256=" + std::string(64, 'a') +
                                           "\r\nNuxSize=4096\r\nNuxSha256=" + std::string(64, 'b') +
                                           "\r\nMinDataVersion=103\r\n")});
}
