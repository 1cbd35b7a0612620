// The client's parameters for each form of the launcher's command line, and a real start of
// the client program from the install folder.
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "launcher/game_start.h"
#include "launcher_fixture.h"
#include "testkit/wait.h"

namespace {

// Each argument after the portal word is written with its length in three digits before it: abc
// becomes 003abc, and an absent argument becomes 000. Several spaces or a tab part two arguments
// just as one space does. The last number passed in, 1234 here, follows Quillock, except in the
// service form, which leaves that word out.
TEST(ClientLaunch, ParametersForEachCommandLineForm) {
    struct Case {
        const char* commandLine;
        int serviceId;
        const char* parameters;
        int portalMode;
    } cases[] = {
        {"\"C:\\g\\Startgate.exe\" tesserajapan abc xyz", 0, "tesserajapan003abc003xyz Quillock1234 --from-launcher", 3},
        {"\"C:\\g\\Startgate.exe\" tesserajapan   idid\tsecond", 0,
         "tesserajapan004idid006second Quillock1234 --from-launcher", 3},
        {"\"C:\\g\\Startgate.exe\" tesserajapan", 0, "tesserajapan000000 Quillock1234 --from-launcher", 3},
        {"\"x\" portal_duskvaleID005alice003tok", 0, "portal_duskvaleID005alice003tok Quillock1234 --from-launcher", 2},
        // A stated length beyond the text takes what is there.
        {"\"x\" portal_duskvaleID009bob", 0, "portal_duskvaleID003bob000 Quillock1234 --from-launcher", 2},
        {"\"x\" duskvaleIDqz", 0, "duskvaleID002qz Quillock1234 --from-launcher", 1},
        {"\"x\" serviceid 7 more words", 7, "--startgate-serviceserviceid 7 more words --from-launcher", 0},
        {"\"x\" serviceid 0", 0, "Quillock1234 --from-launcher", 0},
        {"\"x\"", 0, "Quillock1234 --from-launcher", 0},
    };
    for (const Case& c : cases) {
        const ClientLaunch launch = buildClientLaunch(c.commandLine, c.serviceId, 1234);
        EXPECT_EQ(launch.parameters, c.parameters) << c.commandLine;
        EXPECT_EQ(launch.portalMode, c.portalMode) << c.commandLine;
    }
    // The number is printed as signed, so a value below zero keeps its minus sign.
    EXPECT_EQ(buildClientLaunch("\"x\"", 0, -5).parameters, "Quillock-5 --from-launcher");
}

// The length digits state the cut length, not the typed one: 40 letters come out as 031 and 31
// letters, so the digits still match the text and the next field, 001t, begins in the right place.
TEST(ClientLaunch, FieldsLongerThanThirtyOneCharactersAreCut) {
    const std::string longId(40, 'a');
    const ClientLaunch a = buildClientLaunch(("\"x\" tesserajapan " + longId + " t").c_str(), 0, 1);
    EXPECT_EQ(a.parameters, "tesserajapan031" + longId.substr(0, 31) + "001t Quillock1 --from-launcher");
    const ClientLaunch c = buildClientLaunch(("\"x\" duskvaleID" + longId).c_str(), 0, 1);
    EXPECT_EQ(c.parameters, "duskvaleID031" + longId.substr(0, 31) + " Quillock1 --from-launcher");
}

// The first flag wins over the second: with both set, the operator program is chosen.
TEST(ClientLaunch, ProgramNameAndArgumentVector) {
    EXPECT_STREQ(clientProgramName(true, true), "Dusk Vale(forOperator).exe");
    EXPECT_STREQ(clientProgramName(false, true), "Dusk Vale(forTest).exe");
    EXPECT_STREQ(clientProgramName(false, false), "Dusk Vale.exe");
    // Splitting happens at every single space, so two in a row yield an empty argument between
    // them.
    EXPECT_EQ(splitParameters("a  b"), (std::vector<std::string>{"a", "", "b"}));
}

// Starts a real process and judges it by the file it leaves behind.
class GameStartTest : public LauncherTest {
protected:
    // A client stand-in program that writes its working folder and arguments to a file.
    void writeClient(const char* name) {
        const std::string path = install + "/" + name;
        // The script fills a .tmp file and then renames it, so the .args file appears only once it
        // is complete. The brackets show where each argument begins and ends.
        std::ofstream(path) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$0.args.tmp\"\n"
                               "mv \"$0.args.tmp\" \"$0.args\"\n";
        // A newly written file lacks the execute permission, without which the start would fail.
        chmod(path.c_str(), 0755);
    }
    std::string waitForArgs(const char* name) {
        const std::string path = install + "/" + name + ".args";
        // The client is a process of its own, so its file may appear after the start call has
        // returned. If it never does, the text returned is empty and the caller's expectation
        // fails.
        testkit::waitUntil([&] { return access(path.c_str(), F_OK) == 0; });
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(GameStartTest, StartsTheClientInTheInstallFolderWithThePortalParameters) {
    writeClient("Dusk Vale.exe");
    std::snprintf(s_installFolder, sizeof s_installFolder, "%s", install.c_str());
    std::snprintf(s_commandLine, sizeof s_commandLine, "\"/opt/Startgate\" tesserajapan abc xyz");
    EXPECT_EQ(StartGameClient(s_launcherPage), 1);
    const std::string args = waitForArgs("Dusk Vale.exe");
    // The number can be worked out after the start because the fixture's manual clock has not
    // moved since.
    const std::string tick = std::to_string(static_cast<int32_t>(plat::tickCount()));
    EXPECT_EQ(args, install + "\n[tesserajapan003abc003xyz]\n[Quillock" + tick + "]\n[--from-launcher]\n");
    EXPECT_EQ(s_portalMode, 3);
}

TEST_F(GameStartTest, ShiftChoosesTheOperatorClientAndNoPatchModeRefuses) {
    writeClient("Dusk Vale(forOperator).exe");
    std::snprintf(s_installFolder, sizeof s_installFolder, "%s", install.c_str());
    // The key state is set by hand in the input snapshot; the fixture's teardown resets it for the
    // next test.
    s_input.keyDown[0x10] = 1;
    s_launcherPage.m_noPatch = 1;
    EXPECT_EQ(StartGameClient(s_launcherPage), 0);
    s_launcherPage.m_noPatch = 0;
    EXPECT_EQ(StartGameClient(s_launcherPage), 1);
    // The output file carries the name of the program that wrote it, so finding the flag there
    // shows that the operator client ran.
    EXPECT_NE(waitForArgs("Dusk Vale(forOperator).exe").find("[--from-launcher]"), std::string::npos);
}

}  // namespace
