// Sweepaway's command line, the key trailer of "uninstall.dat" and the copy's arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "tools/uninstaller/uninstall_args.h"
#include "tools/uninstaller/uninstaller_app.h"

namespace {

using Args = std::vector<std::string>;

// Pins down how the uninstaller's inputs are read and handed on. Arguments become an
// UninstallOptions, the end of "uninstall.dat" yields a registry key, and buildSelfCopyArguments
// turns options back into a list for the second process. The parsers report bad input through
// their return value, so each refusal is tested beside input that must pass.
TEST(UninstallCommandLine, ReadsOptionsValuesAndTheFirstPositionalArgument) {
    UninstallOptions o;
    ASSERT_TRUE(parseUninstallerCommandLine(
        {"--silent", "--target", "/games/Dusk Vale", "first.dat", "--regkey", "software\\Fenwick Softworks\\Dusk Vale",
         "second.dat", "--uninstallkey", "u", "--orig-dir", "/o", "--status", "/s.txt", "--parent-pid", "4242",
         "--no-selfcopy", "--SILENT", "--status"},
        o));
    EXPECT_TRUE(o.silent);
    EXPECT_TRUE(o.noSelfCopy);
    EXPECT_FALSE(o.selfCopy);
    EXPECT_EQ(o.target, "/games/Dusk Vale");
    EXPECT_EQ(o.regKey, "software\\Fenwick Softworks\\Dusk Vale");
    EXPECT_EQ(o.uninstallKey, "u");
    EXPECT_EQ(o.origDir, "/o");
    EXPECT_EQ(o.statusFile, "/s.txt");  // the last "--status" has no value and is ignored
    // The first argument that belongs to no option wins; "second.dat" is passed over without
    // making the parse fail.
    EXPECT_EQ(o.uninstallDat, "first.dat");
    EXPECT_TRUE(o.hasParentPid);
    EXPECT_EQ(o.parentPid, 4242u);
}

TEST(UninstallCommandLine, RefusesValuesItCannotKeepWhole) {
    // With the seven characters of "/games/" in front, the value is kUninstallValueMax + 7 long.
    // It is tried both as an option's value and as the positional argument.
    const std::string longPath = "/games/" + std::string(kUninstallValueMax, 'a');
    // A process id has to be digits to its end and fit 32 bits: 99999999999 is above 4294967295.
    for (const Args& args : {Args{"--target", longPath}, Args{"--parent-pid", "12x"}, Args{"--parent-pid", "-1"},
                             Args{"--parent-pid", "99999999999"}, Args{longPath}}) {
        UninstallOptions o;
        EXPECT_FALSE(parseUninstallerCommandLine(args, o)) << args[0];
        EXPECT_FALSE(o.error.empty());
        EXPECT_TRUE(o.target.empty());
    }
}

// Builds head, a 4-byte length, the key and a 4-byte trailer holding the offset of the length
// field. With "installer data" (14 bytes) and the 36-byte key, the length lies at 14, the key at
// 18 and the trailer at 54 with the value 14.
std::vector<uint8_t> datWithKey(const std::string& head, uint32_t length, const std::string& key, int64_t offsetDelta) {
    std::vector<uint8_t> f(head.begin(), head.end());
    const uint32_t at = static_cast<uint32_t>(f.size());
    f.resize(f.size() + 4);
    writeU32LE(f.data() + at, length);
    f.insert(f.end(), key.begin(), key.end());
    f.resize(f.size() + 4);
    // The sum is made in 64 bits and then cut to 32. For the "negative offset" case, 1 -
    // 0x80000000 - 1 is stored as 0x80000000, which is negative when read as a signed number.
    writeU32LE(f.data() + f.size() - 4, static_cast<uint32_t>(at + offsetDelta));
    return f;
}

TEST(UninstallDat, ReadsTheKeyOnlyWhenTheTrailerDescribesOne) {
    const std::string key = "software\\Fenwick Softworks\\Dusk Vale";
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool ok;
    } cases[] = {
        {"valid", datWithKey("installer data", static_cast<uint32_t>(key.size()), key, 0), true},
        {"offset past the end", datWithKey("x", static_cast<uint32_t>(key.size()), key, 1000), false},
        {"negative offset", datWithKey("x", static_cast<uint32_t>(key.size()), key, -0x80000000LL - 1), false},
        {"length 0", datWithKey("x", 0, key, 0), false},
        {"length above 1024", datWithKey("x", 1025, key, 0), false},
        {"length past the end", datWithKey("x", 5000, key, 0), false},
        {"too short", {1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        std::string got;
        EXPECT_EQ(readUninstallDatKey(c.file, got), c.ok) << c.name;
        // The output string is compared on success alone; for a refused file just the return value
        // counts.
        if (c.ok) { EXPECT_EQ(got, key); }
    }
}

TEST(UninstallSelfCopy, ArgumentsCarryEveryGivenValueAndTheParent) {
    UninstallOptions o;
    o.silent = true;
    o.target = "/games/Dusk Vale";
    o.statusFile = "/tmp/s.txt";
    o.uninstallDat = "/games/Dusk Vale/uninstall.dat";
    EXPECT_EQ(buildSelfCopyArguments(o, "/games/Dusk Vale", 77),
              (Args{"--selfcopy", "--silent", "--target", "/games/Dusk Vale", "--status", "/tmp/s.txt", "--orig-dir",
                    "/games/Dusk Vale", "/games/Dusk Vale/uninstall.dat", "--parent-pid", "77"}));
    // With default options just the fixed parts remain: an empty value must not appear as an
    // option without its value.
    EXPECT_EQ(buildSelfCopyArguments(UninstallOptions(), "/first", 5),
              (Args{"--selfcopy", "--orig-dir", "/first", "--parent-pid", "5"}));
}

}  // namespace
