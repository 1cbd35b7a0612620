/*
 * Exercises the error, message and question boxes with their side effects: the error count, the
 * result file, the text log, the start folder, and the start and shutdown of the core. The fixture
 * makes the platform headless, so boxes are recorded and the cases read back caption, text, style
 * and code page. This state is global, so it is reset before each case, and s_startDir is pointed
 * at a temporary folder where openResultFile creates result.txt. Cases that call initCore change
 * the current folder first, because the start folder is taken from it. The last cases check the
 * DirectX error texts and the scope that rolls the instant log back.
 */
#include "engine/core/error_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/engine_flavour.h"
#include "engine/core/text_log.h"
#include "platform/crt_random.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "testkit/temp_dir.h"

namespace {

class ErrorBox : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineFlavour();
        resetErrorBox();
        resetTextLogs();
        plat::setHeadless(true);
        plat::clearRecordedMessageBoxes();
        // The preset answer outlives a case, so it is put back to 0 here and in TearDown;
        // otherwise an answer chosen for a question box would reach the next test.
        plat::presetMessageBoxAnswer(0);
        // Cases that never call initCore still need a start folder for result.txt. It is stored in
        // game path form, the same form initCore leaves in s_startDir.
        std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::toGamePath(dir.path()).c_str());
    }
    void TearDown() override {
        resetEngineFlavour();
        resetErrorBox();
        plat::presetMessageBoxAnswer(0);
    }
    const std::vector<plat::RecordedBox>& boxes() { return plat::recordedMessageBoxes(); }
    std::string result() { return dir.read("result.txt"); }

    testkit::TempDir dir;
};

TEST_F(ErrorBox, FormattedBoxIsShownWrittenAndCountedThenTheCheckStops) {
    openResultFile();
    EXPECT_EQ(showErrorMessage("Error", "Error in cSPRITE::Load - '%s' file not found", "a.sd"), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Error");
    EXPECT_EQ(boxes()[0].text, "Error in cSPRITE::Load - 'a.sd' file not found");
    EXPECT_EQ(boxes()[0].style, 0x40010u);
    EXPECT_EQ(result(), "Error - Error in cSPRITE::Load - 'a.sd' file not found\n");
    EXPECT_EQ(s_errorCount, 1);
    EXPECT_TRUE(hasErrors());

    // The caption takes the count before the check's own box raises it: one error gives "1
    // Errors", and the count then stands at 2. A second check would therefore report one error
    // more.
    EXPECT_EQ(checkErrorCount(), 0);
    EXPECT_EQ(s_errorCount, 2);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].caption, "1 Errors occured!!");
    EXPECT_EQ(boxes()[1].text, "Please Check \"log.txt\" File");
}

TEST_F(ErrorBox, CheckPassesWhileNoBoxWasShown) {
    EXPECT_EQ(checkErrorCount(), 1);
    EXPECT_FALSE(hasErrors());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ErrorBox, CheckNamesTheGivenFile) {
    showErrorMessage("x", nullptr);
    EXPECT_EQ(checkErrorCount("config.cfg"), 0);
    EXPECT_EQ(boxes().back().text, "Please Check \"config.cfg\" File");
}

// With a null format the first argument becomes the text and a stock caption takes its place, both
// in the box and in the written line.
TEST_F(ErrorBox, WithoutAFormatTheCaptionIsTheText) {
    openResultFile();
    showErrorMessage("Something broke", nullptr);
    EXPECT_EQ(boxes()[0].caption, "Error Message");
    EXPECT_EQ(boxes()[0].text, "Something broke");
    EXPECT_EQ(result(), "Error Message - Something broke\n");
}

TEST_F(ErrorBox, NothingIsWrittenBeforeTheResultFileIsOpened) {
    // The count does not depend on the file: an error shown before openResultFile is counted, but
    // its line is not kept for later.
    showErrorMessage("Error", "early");
    EXPECT_EQ(s_errorCount, 1);
    EXPECT_FALSE(plat::fileExists(dir.file("result.txt")));
}

TEST_F(ErrorBox, OpeningTheResultFileRecreatesItAndWritesTheStartBanner) {
    // The old content makes the difference visible between recreating the file and appending to
    // it.
    dir.write("result.txt", "old run\n");
    openResultFile();
    EXPECT_TRUE(plat::fileExists(dir.file("result.txt")));
    EXPECT_EQ(result(), "");
    // The banner goes to the text log while result.txt stays empty. It takes three records: start
    // line, total memory, available memory. The closing banner adds three more with the memory
    // first and the closing line last, hence the indexes 3 and 5.
    ASSERT_EQ(logRecordCount(), 3);
    const std::string banner = getLogRecord(0);
    EXPECT_EQ(banner.rfind("\n************* Application Started at [", 0), 0u);
    // The time changes from run to run, so only the beginning and the length are compared; the
    // zeros merely fill the eight places of the time.
    EXPECT_EQ(banner.size(), std::strlen("\n************* Application Started at [00:00:00] ************* \n"));
    EXPECT_EQ(std::string(getLogRecord(1)).rfind("Total Memory : ", 0), 0u);
    EXPECT_EQ(std::string(getLogRecord(2)).rfind("Avail Memory : ", 0), 0u);
    writeClosingBanner();
    ASSERT_EQ(logRecordCount(), 6);
    EXPECT_EQ(std::string(getLogRecord(3)).rfind("\nTotal Memory : ", 0), 0u);
    EXPECT_NE(std::string(getLogRecord(5)).find("Application Closed  at ["), std::string::npos);
}

TEST_F(ErrorBox, LongTextsAreCutNotOverflowed) {
    openResultFile();
    const std::string big(5000, 'x');
    showErrorMessage("Error", "%s", big.c_str());
    // The two boxes cut at different lengths: the same 5000 characters come back as 1023 here and
    // as 255 from fatalError.
    EXPECT_EQ(boxes()[0].text.size(), 1023u);
    fatalError("Fatal", "%s", big.c_str());
    EXPECT_EQ(boxes()[1].text.size(), 255u);
    // fatalError leaves a quit message in the queue, which a later test must not find.
    plat::resetWindows();
}

TEST_F(ErrorBox, FatalErrorShowsTheTextAsItStandsAndAsksToQuit) {
    // Emptying the queue first means that a quit message found below comes from this fatalError.
    plat::resetWindows();
    // The finished text itself contains "%s". Formatting it a second time would fetch an argument
    // that was never passed, so it has to reach the box unchanged.
    fatalError("Fatal", "%s", "100%s done");
    EXPECT_EQ(boxes()[0].text, "100%s done");
    EXPECT_EQ(s_errorCount, 1);
    plat::Message msg{};
    bool sawQuit = false;
    while (plat::peekMessage(msg)) sawQuit |= msg.message == plat::kMsgQuit;
    EXPECT_TRUE(sawQuit);
    plat::resetWindows();
}

TEST_F(ErrorBox, InformationAndQuestionBoxes) {
    showMessage("Just text", nullptr);
    EXPECT_EQ(boxes()[0].caption, "Message");
    EXPECT_EQ(boxes()[0].text, "Just text");
    EXPECT_EQ(boxes()[0].style, 0x40040u);
    showMessage("Title", "value %d", 5);
    EXPECT_EQ(boxes()[1].caption, "Title");
    EXPECT_EQ(boxes()[1].text, "value 5");

    // The recorded box gives back the preset answer, and the question functions pass it on to
    // their caller.
    plat::presetMessageBoxAnswer(plat::kAnswerNo);
    EXPECT_EQ(askYesNo("Quit?", "Really %s?", "quit"), plat::kAnswerNo);
    EXPECT_EQ(boxes()[2].style, 0x40024u);
    EXPECT_EQ(boxes()[2].text, "Really quit?");
    plat::presetMessageBoxAnswer(plat::kAnswerCancel);
    // A question handles a null format differently from the message and error boxes: the caption
    // does not move into the text, which reads "(null)" instead.
    EXPECT_EQ(askYesNoCancel("Save?", nullptr), plat::kAnswerCancel);
    EXPECT_EQ(boxes()[3].style, 0x40023u);
    EXPECT_EQ(boxes()[3].text, "(null)");

    showHandlerMessage(nullptr, "handled");
    EXPECT_EQ(boxes()[4].caption, "Message Handler Message!!");
    EXPECT_EQ(boxes()[4].style, 0x40000u);
    EXPECT_EQ(s_errorCount, 0);  // only the error box counts

    // The launcher's and the uninstaller's questions carry Shift-JIS texts.
    EXPECT_EQ(boxes()[2].codePage, 949);
    // The code page is fixed when a box is shown. Box 0, shown before the switch, still reads 949
    // afterwards, while the question, information and error boxes shown after it use 932.
    setEngineFlavour(EngineFlavour::Legacy);
    askYesNo("\x8d\xed\x8f\x9c", "%s", "\x8d\xed\x8f\x9c?");
    EXPECT_EQ(boxes()[5].codePage, 932);
    EXPECT_EQ(boxes()[5].style, 0x40024u);
    EXPECT_EQ(boxes()[0].codePage, 949);
    showMessage("\x8d\xed\x8f\x9c", "%s", "\x8d\xed\x8f\x9c");
    EXPECT_EQ(boxes()[6].codePage, 932) << "the older flavour's information box";
    EXPECT_EQ(boxes()[6].style, 0x40040u);
    showErrorMessage("\x8d\xed\x8f\x9c", nullptr);
    EXPECT_EQ(boxes()[7].codePage, 932) << "the older flavour's error box";
}

TEST_F(ErrorBox, CheckPointsCountOnFromTheLastNumberShown) {
    // -1 asks for the number after the last one shown, so the three calls give 5, 6 and 7.
    showCheckPoint(5);
    showCheckPoint(-1);
    showCheckPoint(-1);
    EXPECT_EQ(boxes()[0].caption, "Message from Message Hadler");
    EXPECT_EQ(boxes()[0].text, "Test!! It's Check Point No.5!!");
    EXPECT_EQ(boxes()[2].text, "Test!! It's Check Point No.7!!");
}

TEST_F(ErrorBox, DebugPrintWritesOnlyOnceTheResultFileIsOpen) {
    EXPECT_EQ(debugPrint("early %d", 1), 0);
    EXPECT_FALSE(plat::fileExists(dir.file("result.txt")));
    openResultFile();
    debugPrint("value %d", 42);
    // The line end survives the cut: 3000 characters shrink to 1021 and CR LF still follows. With
    // the 10 bytes of the first line the file holds 1033.
    debugPrint("%s", std::string(3000, 'y').c_str());
    const std::string text = result();
    EXPECT_EQ(text.substr(0, 10), "value 42\r\n");
    EXPECT_EQ(text.size(), 10u + 1021u + 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ErrorBox, StartFolderLosesATrailingDebugOrReleaseComponent) {
    struct Case {
        const char* made;
        const char* kept;  // relative to the temp folder; "" = the folder itself
    };
    // A trailing Debug is taken off first and a trailing Release after it, each once and in any
    // letter case. So "release/Debug" loses both, while "Debug/release" loses only the last. The
    // whole component has to match, which keeps "Releases" and "debugger".
    const Case cases[] = {
        {"Release", ""},
        {"game/RELEASE", "game"},
        {"game/release/Debug", "game"},
        {"game/Debug/release", "game/Debug"},
        {"game/Releases", "game/Releases"},
        {"game/release/debugger", "game/release/debugger"},
        // "ソRelease": the second byte of ソ (0x83 0x5C in game text) is no backslash.
        {"game/\xe3\x82\xbdRelease", "game/\xe3\x82\xbdRelease"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        resetErrorBox();
        const std::string made = dir.path() + "/" + c.made;
        // The folder must exist before it can be made current; writing a file into it creates it.
        dir.write(std::string(c.made) + "/.keep", "");
        testkit::ScopedCurrentDir in(made);
        plat::crtSrand(1);
        initCore();
        const std::string expected = plat::toGamePath(std::string(c.kept).empty() ? dir.path() : dir.path() + "/" + c.kept);
        EXPECT_EQ(std::string(s_startDir), expected);
        // initCore also moves the current folder to the shortened path, so relative names and
        // s_startDir agree.
        EXPECT_EQ(plat::currentFolder(), expected);
        shutdownCore();
    }
}

TEST_F(ErrorBox, TheCoreStartsOnceAndSeedsFromTheClock) {
    testkit::ScopedCurrentDir in(dir.path());
    // With the calendar held still the seed can be computed again below: the first number drawn
    // after initCore must equal the first one after seeding with the same calendarTime.
    plat::useManualClock(0);
    plat::setManualCalendar({2024, 1, 1, 0, 0, 0, 1, 0});
    initCore();
    const int first = plat::crtRand();
    plat::crtSrand(static_cast<unsigned>(plat::calendarTime()));
    EXPECT_EQ(first, plat::crtRand());
    EXPECT_TRUE(coreStarted());
    // A second start without a shutdown between is answered with a box.
    initCore();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "SFC!!");
    EXPECT_EQ(boxes()[0].text, "nooooooooooooooooooo!!!!");
    plat::useSystemClock();
    shutdownCore();
    EXPECT_FALSE(coreStarted());
}

// The release hook is a plain function and cannot reach fixture members, so the count lives at
// file level and is zeroed before the shutdown under test.
int s_releaseCalls = 0;
void countRelease() { ++s_releaseCalls; }

TEST_F(ErrorBox, ShutdownReturnsToTheStartFolderAndReleasesSharedBuffers) {
    testkit::ScopedCurrentDir in(dir.path());
    initCore();
    setCoreShutdownRelease(&countRelease);
    s_releaseCalls = 0;
    plat::makeFolder(dir.file("elsewhere"));
    // Leaving the start folder first is what makes the return by shutdownCore visible.
    plat::setCurrentFolder(dir.file("elsewhere"));
    shutdownCore();
    EXPECT_EQ(plat::currentFolder(), plat::toGamePath(dir.path()));
    EXPECT_EQ(s_releaseCalls, 1);
    shutdownCore();  // a second shutdown does nothing
    EXPECT_EQ(s_releaseCalls, 1);
    // The hook is global; left in place, it would be called by the shutdowns of later tests.
    setCoreShutdownRelease(nullptr);
}

TEST_F(ErrorBox, TheOlderProgramsStartTheResultFileButNeverWriteIt) {
    setEngineFlavour(EngineFlavour::Legacy);
    dir.write("result.txt", "old");
    testkit::ScopedCurrentDir in(dir.path());
    initCore();
    // A folder that is not the program's own (a home folder, say) keeps its "result.txt".
    EXPECT_EQ(dir.read("result.txt"), "old");
    // This flavour has a path for the result file although nothing is written there. The two
    // errors below are still counted, and debugPrint answers 0.
    EXPECT_STRNE(resultFilePath(), "");
    showErrorMessage("Lost", nullptr);
    EXPECT_EQ(boxes()[0].caption, "Error Message!!");
    EXPECT_EQ(boxes()[0].text, "Lost");
    showErrorMessage("Caption", "text %d", 1);
    EXPECT_EQ(debugPrint("debug"), 0);
    EXPECT_EQ(dir.read("result.txt"), "old");
    EXPECT_EQ(s_errorCount, 2);
    shutdownCore();
}

TEST_F(ErrorBox, TheOlderProgramsClearTheResultFileOfTheirOwnFolderOnly) {
    const std::string exe = plat::nativePath(plat::executablePath());
    // The program's own folder is the path of the running executable up to its last slash;
    // nativePath supplies the forward slashes this search relies on.
    const std::string own = exe.substr(0, exe.rfind('/'));
    const std::string ownResult = own + "/result.txt";
    const std::string sub = dir.file("Release");
    plat::makeFolder(sub);
    struct Case {
        std::string current;  // the folder the program is started in
        std::string file;     // the "result.txt" placed beforehand
        bool removed;
    };
    const Case cases[] = {
        {own, ownResult, true},
        {dir.path(), dir.file("result.txt"), false},
        {sub, dir.file("result.txt"), false},  // its start folder, less "Release"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        resetErrorBox();
        setEngineFlavour(EngineFlavour::Legacy);
        // The first row's file lies beside the test program, outside the temporary folder, so it
        // is written with fopen instead of dir.write.
        FILE* f = std::fopen(c.file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("old", f);
        std::fclose(f);
        {
            // The inner scope restores the previous current folder after shutdownCore, which
            // itself changes the folder back to the start folder.
            testkit::ScopedCurrentDir in(c.current);
            initCore();
            shutdownCore();
        }
        EXPECT_EQ(plat::fileExists(c.file), !c.removed);
        // Rows whose file is kept need this, and a failed first row would otherwise leave a file
        // beside the test program.
        std::remove(c.file.c_str());
    }
}

TEST_F(ErrorBox, TheSettingsProgramCountsWithoutAResultFile) {
    setEngineFlavour(EngineFlavour::Settings);
    testkit::ScopedCurrentDir in(dir.path());
    initCore();
    // The count works without a file: the empty result path turns off the writing, not the
    // counting.
    showErrorMessage("Error", "config");
    EXPECT_EQ(s_errorCount, 1);
    EXPECT_STREQ(resultFilePath(), "");
    EXPECT_FALSE(plat::fileExists(dir.file("result.txt")));
    shutdownCore();
}

TEST(DirectXErrorText, KnownUnknownAndNamedCodes) {
    struct Case {
        uint32_t code;
        const char* text;
    };
    // Two codes may share one text, as 0x8876017C and 0x8007000E do, and some texts are just the
    // constant's name. An unlisted code gives "Unknown Error".
    const Case cases[] = {
        {0, "OK"},
        {1, "Unknown Error"},
        {0x88760236, "Region passed to Clipper::GetClipList is too small."},
        {0x887600A0, "Operation could not be carried out because one or more surfaces are locked."},
        {0x8876017C, "DirectDraw does not have enough memory to perform the operation."},
        {0x8007000E, "DirectDraw does not have enough memory to perform the operation."},
        {0x80004001, "Action not supported."},
        {0x80004005, "Generic failure."},
        {0x80070057, "One or more of the parameters passed to the function are incorrect."},
        {0x88760313, "The file was not found."},
        {0x800401F0, "DDERR_NOTINITIALIZED"},
        {0x887602A8, "DDERR_NOTPAGELOCKED"},
        {0x887602BC, "D3DERR_BADMAJORVERSION"},
        {0x887602FB, "D3DERR_SCENE_END_FAILED"},
        {0x8876030D, "D3DRMERR_BADOBJECT"},
        {0x88760319, "D3DRMERR_UNABLETOEXECUTE"},
        {0x8878000A, "DSERR_CONTROLUNAVAIL"},
        {0x8878001E, "DSERR_CONTROLUNAVAIL"},
        {0x887800AA, "DSERR_UNINITIALIZED"},
        {0x80040110, "DSERR_NOAGGREGATION"},
        {0x887602C1, "Unknown Error"},  // a gap inside the 3D range
        {0x88760251, "Unknown Error"},
    };
    for (const Case& c : cases) EXPECT_STREQ(directXErrorText(c.code), c.text) << std::hex << c.code;
}

TEST(DirectXErrorText, EveryCodeOfTheRangesHasItsOwnText) {
    int known = 0;
    // The scan covers 1025 codes above each of two bases and compares the total alone, 152, so a
    // code dropped from or added to either range shows up. Codes outside them, such as 0x8007000E,
    // do not count.
    for (uint32_t low = 0; low <= 0x400; ++low) {
        if (std::strcmp(directXErrorText(0x88760000u + low), "Unknown Error") != 0) ++known;
        if (std::strcmp(directXErrorText(0x88780000u + low), "Unknown Error") != 0) ++known;
    }
    EXPECT_EQ(known, 142 + 10);
}

TEST(InstantLogScope, DropsWhatTheScopeWrote) {
    resetTextLogs();
    setInstantLogSize(1024);
    writeInstantLog("outer");
    {
        // Leaving the block cuts the log back to the records present when the scope began: two
        // inside, one after, with "outer" untouched.
        InstantLogScope scope;
        writeInstantLog("inner");
        EXPECT_EQ(instantLogRecordCount(), 2);
    }
    EXPECT_EQ(instantLogRecordCount(), 1);
    EXPECT_STREQ(getInstantLogRecord(0), "outer");
    resetTextLogs();
}

}  // namespace
