/*
 * Checks how client settings get from the config file, an ini file and the command line into the
 * client's globals, and back to disk. Most config tests write a record into a temporary folder,
 * load it, and look at the globals or at the bytes a save produces. Loading upgrades old versions
 * and repairs bad fields on the way. All of this state is global, so a test that loads or parses
 * more than once resets it in between.
 */
#include "client/app/client_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/app/command_line.h"
#include "client/hud/chat_pane.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/profile_reader.h"
#include "testkit/app_writers.h"
#include "testkit/temp_dir.h"

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        resetClientConfig();
        resetCommandLine();
        previous = plat::currentFolder();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        plat::setCurrentFolder(dir.path());
    }
    void TearDown() override {
        // Leaves the temporary folder before the dir member is destroyed, so the process is not
        // standing in a folder that is going away.
        plat::setCurrentFolder(previous);
        resetClientConfig();
        resetCommandLine();
    }
    // Writes one encoded record, with the tail bytes directly after it, as the config.cfg that the
    // next load finds.
    void store(const ClientConfig& c, const testkit::Bytes& tail = {}) {
        const testkit::Bytes b = testkit::writeConfigFile(c, tail);
        dir.write("config.cfg", std::string(b.begin(), b.end()));
    }
    // Decodes what is on disk, not what is in memory. A failed EXPECT does not return, so the size
    // is tested again before decoding; a short file yields a default record instead of a read past
    // the buffer.
    ClientConfig reread() {
        const std::string bytes = dir.read("config.cfg");
        EXPECT_GE(bytes.size(), static_cast<size_t>(kConfigRecordSize));
        ClientConfig c;
        if (bytes.size() >= static_cast<size_t>(kConfigRecordSize))
            decodeClientConfig(reinterpret_cast<const uint8_t*>(bytes.data()), c);
        return c;
    }

    testkit::TempDir dir;
    std::string previous;
};

TEST_F(Settings, NoFileGivesAWindowedClientWithStartValuesAndTheSaveWritesThem) {
    // The fixture writes no config.cfg, and a missing file still counts as a successful load.
    ASSERT_EQ(loadConfig(), 1);
    EXPECT_EQ(s_clientConfig.flags, 0x10040);
    EXPECT_EQ(s_screenWidth, 800);
    EXPECT_EQ(s_playfieldHeight, 516);
    ASSERT_EQ(saveConfig(), 1);
    const ClientConfig c = reread();
    EXPECT_EQ(c.magic, kConfigMagic);
    EXPECT_EQ(c.version, 5);
    EXPECT_EQ(c.musicVolume, 1000);
    EXPECT_EQ(c.loadingTotal, 100000);
    EXPECT_EQ(c.showTooltips, 1);
    EXPECT_EQ(dir.read("config.cfg").size(), static_cast<size_t>(kConfigRecordSize));
}

TEST_F(Settings, OldVersionsAreUpgraded) {
    struct Case {
        int32_t version;
        bool windowedKept;
        int32_t graphics;
    } cases[] = {{4, true, 2}, {3, false, 2}, {2, false, 0}, {0, false, 0}};
    for (const Case& k : cases) {
        resetClientConfig();
        ClientConfig c;
        c.version = k.version;
        c.flags = kConfigWindowed;
        c.graphicsChoice = 2;
        c.musicOn = 0;
        c.gameOptionChoice = 3;
        store(c);
        loadConfig();
        EXPECT_EQ((s_clientConfig.flags & kConfigWindowed) != 0, k.windowedKept) << k.version;
        EXPECT_TRUE(s_clientConfig.flags & kConfigAskInventory) << k.version;
        EXPECT_EQ(s_clientConfig.graphicsChoice, k.graphics) << k.version;
        EXPECT_EQ(s_clientConfig.musicOn, k.version < 2 ? 1 : 0) << k.version;
        EXPECT_EQ(s_clientConfig.gameOptionChoice, k.version < 1 ? 0 : 3) << k.version;
    }
}

TEST_F(Settings, OutOfRangeFieldsAreRepaired) {
    ClientConfig c;
    // Version 5 is the one a save writes, so the changes below come from range repair and not from
    // an upgrade.
    c.version = 5;
    c.exclusiveMode = 7;
    c.chatOption22 = 7;
    c.graphicsChoice = 9;
    c.effectVolume = 1001;
    c.loadingTotal = 0;
    c.lastCharacterSlot = 6;
    c.flags = kConfigHudInput | kConfigLargeLayout;
    // Fills the whole field and leaves no terminating zero; the name comes back empty, not cut to
    // fit.
    std::memset(c.account, 'x', sizeof c.account);
    store(c);
    loadConfig();
    const ClientConfig& r = s_clientConfig;
    EXPECT_EQ(r.exclusiveMode, 0);
    EXPECT_EQ(r.chatOption22, 1);
    EXPECT_EQ(r.graphicsChoice, 1);
    EXPECT_EQ(r.effectVolume, 1000);
    EXPECT_EQ(r.loadingTotal, 100000);
    EXPECT_EQ(r.lastCharacterSlot, 0);
    EXPECT_EQ(r.flags & kConfigHudInput, 0);
    EXPECT_EQ(r.account[0], 0);
    EXPECT_EQ(s_screenWidth, 1219);
    EXPECT_EQ(s_screenHeight, 897);
    EXPECT_EQ(s_playfieldHeight, 813);

    // The low part is checked apart from the 0x8000 bit: 0x8003 and 0x8000 stay, but 0x8007 and 9
    // are out of range and become plain 1, which drops the high bit too. The value -1 is kept as
    // it is.
    for (auto [stored, kept] : {std::pair{0x8003, 0x8003}, {0x8000, 0x8000}, {0x8007, 1}, {9, 1}, {-1, -1}}) {
        ClientConfig m;
        m.version = 5;
        m.chatMode = stored;
        repairClientConfig(m);
        EXPECT_EQ(m.chatMode, kept) << stored;
    }
}

TEST_F(Settings, AChatPaneHiddenAtAnySizeStaysHiddenAtThatSize) {
    // Hiding the pane before it was ever resized stores the hidden bit alone.
    for (int size : {0, 3, 6}) {
        resetClientConfig();
        ClientConfig c;
        c.version = 5;
        c.chatMode = size | kChatPaneHiddenBit;
        store(c);
        loadConfig();
        EXPECT_EQ(s_clientConfig.chatMode, size | kChatPaneHiddenBit) << size;
        EXPECT_TRUE(isChatPaneHidden()) << size;
    }
}

TEST_F(Settings, TheAccountIsRememberedOnlyWhenAsked) {
    ClientConfig c;
    c.version = 5;
    std::strcpy(c.account, "player1");
    store(c);
    loadConfig();
    // Without the remember flag the stored name is not taken over, and the next save also wipes it
    // from the file.
    EXPECT_STREQ(s_accountName, "");
    saveConfig();
    EXPECT_STREQ(reread().account, "");

    resetClientConfig();
    // The record still holds the account from above, so the flag is what makes the name appear
    // this time.
    c.flags |= kConfigRememberAccount;
    std::strcpy(c.lastServerName, "Amber");
    c.lastCharacterSlot = 3;
    store(c);
    loadConfig();
    EXPECT_STREQ(s_accountName, "player1");
    EXPECT_STREQ(s_lastServerName, "Amber");
    EXPECT_EQ(s_lastCharacterSlot, 3);
}

TEST_F(Settings, BytesBeyondTheRecordAreKeptAndAShortFileKeepsItsStartValues) {
    ClientConfig c;
    c.version = 5;
    c.gameOption33 = 1;
    // The three extra bytes lie past the known record; a save must write them back behind it,
    // which gives a file of record size plus 3.
    store(c, {0xAA, 0xBB, 0xCC});
    loadConfig();
    EXPECT_EQ(s_clientConfig.gameOption33, 1);
    saveConfig();
    const std::string saved = dir.read("config.cfg");
    ASSERT_EQ(saved.size(), static_cast<size_t>(kConfigRecordSize + 3));
    EXPECT_EQ(saved.substr(kConfigRecordSize), "\xAA\xBB\xCC");

    resetClientConfig();
    const testkit::Bytes whole = testkit::writeConfigFile(c);
    // Cuts the file to its first 60 bytes, less than a full record.
    dir.write("config.cfg", std::string(whole.begin(), whole.begin() + 60));
    loadConfig();
    EXPECT_EQ(s_clientConfig.effectVolume, 1000);
    EXPECT_EQ(s_clientConfig.musicOn, 1);

    resetClientConfig();
    // An empty file is not the same as a missing one: it goes through the upgrade, which clears
    // the windowed flag that a client without a file starts with.
    dir.write("config.cfg", "");
    loadConfig();
    EXPECT_EQ(s_clientConfig.flags & kConfigWindowed, 0);  // an empty record is version 0
    EXPECT_EQ(s_clientConfig.loadingTotal, 100000);
}

TEST_F(Settings, ProfileValuesAreFoundWithoutRegardToCase) {
    // The Host under Other must be passed over. The wanted one has blanks inside its section
    // brackets, an indented upper-case key, and quotes and blanks around the value, which are
    // stripped.
    dir.write("launcher.ini", "; comment\r\n[Other]\r\nHost=wrong\r\n[ server ]\r\n  HOST = \"10.0.0.7\" \r\n");
    dir.write("empty.ini", "[Server]\r\nPort=1\r\n");
    char host[kServerHostSize];
    plat::readProfileString(dir.file("launcher.ini"), "Server", "Host", "", host, sizeof host);
    EXPECT_STREQ(host, "10.0.0.7");
    plat::readProfileString(dir.file("empty.ini"), "Server", "Host", "none", host, sizeof host);
    EXPECT_STREQ(host, "none");
    plat::readProfileString(dir.file("missing.ini"), "Server", "Host", "", host, sizeof host);
    EXPECT_STREQ(host, "");
}

TEST_F(Settings, LauncherIniNamesTheLoginServer) {
    // The executable's folder is not the test's; a missing key falls back to loopback.
    readLauncherIni();
    EXPECT_EQ(s_loginServerGroupCount, 1);
    EXPECT_STREQ(s_serverHost, s_loginServerGroups[0].connection);
    EXPECT_STREQ(s_loginServerGroups[0].name, " ");
}

TEST_F(Settings, CommandLineFormsAreParsed) {
    char secret[kPortalSecretSize];
    // Each field is a three-digit decimal length followed by that many characters: 005 takes
    // alice, then 008 takes the next eight as the portal secret.
    parseLaunchCommandLine("DuskVale.exe portal_duskvaleID005alice008s3cr3t!! Quillock12345 --from-launcher",
                           "DUSKVALE.EXE PORTAL_DUSKVALEID005ALICE008S3CR3T!! QUILLOCK12345 --FROM-LAUNCHER");
    EXPECT_STREQ(s_accountName, "alice");
    EXPECT_EQ(s_portalLogin, 1);
    // The secret is not held in memory as plain text; revealPortalSecret turns it back.
    EXPECT_NE(std::memcmp(s_portalSecret, "s3cr3t!!", 8), 0);
    revealPortalSecret(secret);
    EXPECT_STREQ(secret, "s3cr3t!!");

    resetCommandLine();
    // A three-letter account is refused and leaves the name empty, while the four-letter one below
    // is accepted.
    parseLaunchCommandLine("x duskvaleID003bob", "X DUSKVALEID003BOB");
    EXPECT_STREQ(s_accountName, "");
    EXPECT_EQ(s_portalLogin, 0);

    resetCommandLine();
    parseLaunchCommandLine("x duskvaleID004dave", "");
    EXPECT_STREQ(s_accountName, "dave");

    resetCommandLine();
    // Both forms are present, and the fields after the second marker win over those of the first.
    parseLaunchCommandLine("portal_duskvaleID004aaaa004bbbb tesserajapan004cccc005ddddd", "");
    EXPECT_STREQ(s_accountName, "cccc");
    revealPortalSecret(secret);
    EXPECT_STREQ(secret, "ddddd");

    // Malformed: a missing or short length, a field cut by the end of the line, an account
    // too long for its field.
    for (const char* line : {"duskvaleID", "duskvaleID0", "duskvaleIDabc", "duskvaleID030abc",
                             "duskvaleID025abcdefghijklmnopqrstuvwxy", "portal_duskvaleID002ab"}) {
        resetCommandLine();
        parseLaunchCommandLine(line, "");
        // Only termination is checked here: a zero must lie inside the field, whatever the
        // malformed line left in it.
        EXPECT_EQ(strnlen(s_accountName, sizeof s_accountName) < sizeof s_accountName, true) << line;
    }
    resetCommandLine();
    // The length says 30 but only five characters remain, so the account is those five.
    parseLaunchCommandLine("duskvaleID030abcde", "");
    EXPECT_STREQ(s_accountName, "abcde");
    resetCommandLine();
    // The two-letter account is refused, yet its length is still used to step over it, so the
    // secret behind it is read.
    parseLaunchCommandLine("portal_duskvaleID002ab006secret", "");
    EXPECT_STREQ(s_accountName, "");
    revealPortalSecret(secret);
    EXPECT_STREQ(secret, "secret");
}

TEST_F(Settings, TheUpperTailIsWhatFollowsTheLastBackslashInUpperCase) {
    struct Case {
        std::vector<std::string> args;
        const char* tail;
    };
    const Case cases[] = {
        {{"C:\\Games\\DuskVale.exe", "--from-launcher"}, "DUSKVALE.EXE --FROM-LAUNCHER"},
        {{"DuskVale.exe", "x"}, "DUSKVALE.EXE X"},
        // The second byte of a double-byte character is no separator.
        {{"C:\\Games\\\x95\x5C.exe", "x"}, "\x95\x5C.EXE X"},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        // The pointers borrow from the strings in c.args, which outlive the call.
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        char line[kCommandLineSize];
        char upperTail[kCommandLineSize];
        joinCommandLine(static_cast<int>(argv.size()), argv.data(), line, upperTail);
        EXPECT_STREQ(upperTail, c.tail) << c.args[0];
    }
}

TEST_F(Settings, TheCommandLineAccountWinsOverTheRememberedOne) {
    ClientConfig c;
    c.version = 5;
    c.flags = kConfigRememberAccount;
    std::strcpy(c.account, "stored");
    store(c);
    // The command line has to be parsed before the load, since the load leaves an account that is
    // already set alone.
    parseLaunchCommandLine("duskvaleID005given", "");
    loadConfig();
    EXPECT_STREQ(s_accountName, "given");
}

}  // namespace
