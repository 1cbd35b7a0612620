/*
 * Tests how the client builds and releases its global objects. One test swaps the functions in
 * s_constructionSteps for recorders and checks their order, one empties the steps and checks that
 * destroying the globals releases loaded item pieces, and one runs the real steps in a forked
 * child. The tests share the step table and the globals it builds, so each calls
 * resetStaticConstruction before it constructs. The child reports through its exit code, where 0
 * means success and 10 to 16 name the check that failed.
 */
#include "client/app/static_construction.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_file.h"
#include "client/data/item_model.h"
#include "client/data/item_pieces.h"
#include "client/data/sprite_registry.h"
#include "engine/core/error_box.h"
#include "engine/core/random_table.h"
#include "engine/core/tokenizer.h"
#include "platform/crt_random.h"
#include "platform/msgbox.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"

namespace {

std::vector<std::string> g_order;
// The step number is a template argument, so each instance takes no parameters and fits the run
// slot, yet still knows which name to record.
template <int N>
void recordStep() {
    g_order.push_back(s_constructionSteps[N].name);
}

TEST(StaticConstruction, RunsItsStepsOnceInTheFixedOrder) {
    resetStaticConstruction();
    g_order.clear();
    s_constructionSteps[0].run = recordStep<0>;
    s_constructionSteps[1].run = recordStep<1>;
    s_constructionSteps[2].run = recordStep<2>;
    s_constructionSteps[3].run = recordStep<3>;
    s_constructionSteps[4].run = recordStep<4>;
    s_constructionSteps[5].run = recordStep<5>;
    constructClientGlobals();
    // The second call must add nothing: if the steps ran again, g_order would hold twelve names
    // instead of six.
    constructClientGlobals();
    EXPECT_EQ(g_order, (std::vector<std::string>{"sprite registry", "text objects", "data tables", "working folder",
                                                 "crash reporter", "random table"}));
    resetStaticConstruction();
}

// The pieces a loaded item file leaves behind are freed on the way out, with the other tables
// the globals still hold.
TEST(StaticConstruction, TheExitFreesTheLoadedItemPieces) {
    plat::setHeadless(true);
    resetStaticConstruction();
    // Empty steps keep the real ones from changing the working folder or crash filter of the test
    // process itself.
    for (ConstructionStep& step : s_constructionSteps) step.run = [] {};
    constructClientGlobals();
    testkit::TempDir dir;
    testkit::OldItemFile f;
    f.records = {testkit::Bytes(426, 0)};
    f.pieces = {testkit::Bytes(210, 0x66), testkit::Bytes(210, 0x67)};
    testkit::writeDataFile(dir.path(), "data/scenario/Demo/item.dat", testkit::writeOldItemFile(f));
    {
        // The loader is given only the scenario name, so the temporary folder has to be the
        // working folder while it looks for data/scenario/Demo/item.dat.
        testkit::ScopedCurrentDir here(dir.path());
        ASSERT_EQ(loadItemDatabase("Demo"), 1);
    }
    // Confirms that both 210-byte pieces were loaded; otherwise the zero checked after the destroy
    // would prove nothing.
    ASSERT_EQ(g_itemPieceCount, 2);
    destroyClientGlobals();
    EXPECT_EQ(g_itemPieceCount, 0);
    EXPECT_TRUE(g_itemPieceRecords.empty());
    EXPECT_EQ(g_itemPieceTable.defined, 0);
    EXPECT_EQ(g_itemPieceTable.firstEmpty, -1);
    resetItemTables();
    resetStaticConstruction();
}

// The real construction changes the working folder and installs the crash filter, so it
// runs in a process of its own.
template <class Body>
int inChild(Body body) {
    const pid_t pid = fork();
    // _exit skips the exit handlers and buffered output copied from the parent, so the child does
    // not repeat the test program's own shutdown.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which differs from 0 and from the codes 10 to 16.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StaticConstruction, AReleaseFolderRunsInItsParentAndASecondFixIsRefusedWithItsBox) {
    testkit::TempDir dir;
    dir.write("Release/keep", "");
    const std::string parent = dir.path();
    EXPECT_EQ(inChild([&] {
                  if (chdir((parent + "/Release").c_str()) != 0) return 10;
                  plat::setHeadless(true);
                  resetStaticConstruction();
                  constructClientGlobals();
                  char here[4096];
                  if (!getcwd(here, sizeof here) || std::string(here) != parent) return 11;
                  // The registry's start objects: the file-backed NPC bodies and the
                  // transformation slots.
                  if (!s_bodySprites[101] || s_bodySprites[101] != s_ownedBodySprites[101]) return 12;
                  if (s_bodySprites[161] != &s_transformSprites[1] || !s_ownedBodySprites[161]) return 13;
                  // The generator leaves construction in the random table's fixed state.
                  const int afterTable = plat::crtRand();
                  // Rebuilding the table must bring the generator back to the same point, so the
                  // next number drawn equals the one drawn right after construction.
                  resetRandomTable();
                  initRandomTable();
                  if (plat::crtRand() != afterTable) return 14;
                  // A second construction complains and changes nothing.
                  const std::string before = s_startDir;
                  plat::clearRecordedMessageBoxes();
                  resetStaticConstruction();
                  constructClientGlobals();
                  bool sfc = false;
                  for (const plat::RecordedBox& b : plat::recordedMessageBoxes()) {
                      sfc |= b.caption == "SFC!!" && b.text == "nooooooooooooooooooo!!!!";
                  }
                  if (!sfc) return 15;
                  if (s_startDir != before) return 16;
                  destroyClientGlobals();
                  return 0;
              }),
              0);
}

}  // namespace
