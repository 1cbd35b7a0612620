/*
 * Runs the cursor loader against a temporary data folder in which one cursor file is bad and the
 * others are valid 4 by 4 pictures. Loading fills a table that is then asked by name, and the
 * handle found there is passed on to the window system. Log, scene state and platform pictures are
 * global, so the fixture resets them around the test.
 */
#include "client/app/client_cursors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "client/app/scene_utils.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "engine/sprite/cursor_file.h"
#include "platform/cursor_picture.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"

namespace {

class ClientCursors : public ::testing::Test {
protected:
    void SetUp() override {
        resetTextLogs();
        resetSceneUtils();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        CursorPictureData c;
        c.width = c.height = 4;
        c.hotX = 1;
        c.argb.assign(16, 0xFF102030);
        for (const char* name : kClientCursorNames)
            if (std::string(name) != "WAIT") testkit::writeDataFile(dir.path(), std::string("data/cursor/") + name + ".cur", writeCursorFile(c));
        // Twelve zero bytes cannot be read as a cursor, so this one load fails and logs while the
        // others still succeed.
        testkit::writeDataFile(dir.path(), "data/cursor/WAIT.cur", testkit::Bytes(12, 0));
    }
    void TearDown() override {
        releaseClientCursors();
        plat::resetCursorPictures();
        resetSceneUtils();
    }
    bool logHas(const std::string& text) const {
        for (int i = 0; i < logRecordCount(); ++i)
            if (std::string(getLogRecord(i)).find(text) != std::string::npos) return true;
        return false;
    }
    testkit::TempDir dir;
};

TEST_F(ClientCursors, EachIsLoadedByItsResourceNameAndABadPictureIsLogged) {
    EXPECT_EQ(loadClientCursors(), kClientCursorCount - 1);
    EXPECT_TRUE(logHas("cursor WAIT: shorter than its directory"));
    EXPECT_EQ(clientCursor("WAIT"), 0u);
    EXPECT_EQ(clientCursor("NO_SUCH_CURSOR"), 0u);
    const plat::CursorPicture normal = clientCursor("NORMAL_CURSOR"), attack = clientCursor("ATTACK");
    ASSERT_NE(normal, 0u);
    ASSERT_NE(attack, 0u);
    EXPECT_NE(normal, attack);

    // The scene's choice goes to the window system only when it changes.
    EXPECT_EQ(setCursorOnce(attack), std::optional<plat::CursorPicture>(0u));
    EXPECT_EQ(plat::currentCursorPicture(), attack);
    // The first call returned the picture it replaced, 0 for none; an empty result means nothing
    // was sent.
    EXPECT_EQ(setCursorOnce(attack), std::nullopt);

    // Loading again lets go of the old pictures.
    loadClientCursors();
    // A handle kept across a reload is stale and must be fetched again by name.
    EXPECT_FALSE(plat::isCursorPicture(attack));
}

}  // namespace
