#pragma once
// The demo builder's steps run by name into a test's folder, a folder built once for a whole
// suite, and the fixture of the tests that read the built effect sprites and skills back with
// the client's own readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace demotest {

// Runs the named steps into `folder` in their order, reading the repository's sources (or
// `sources`); each step that fails or has no such name is a test failure. True when all ran.
inline bool buildSteps(const std::string& folder, std::span<const char* const> names,
                       const std::string& sources = demoSourceFolder()) {
    const databuild::BuildContext ctx{folder, sources};
    bool all = true;
    for (const char* name : names)
        if (!databuild::runStep(ctx, name)) {
            ADD_FAILURE() << "the step \"" << name << "\" did not run";
            all = false;
        }
    return all;
}
inline bool buildSteps(const std::string& folder, std::initializer_list<const char*> names,
                       const std::string& sources = demoSourceFolder()) {
    return buildSteps(folder, std::span<const char* const>(names.begin(), names.size()), sources);
}

// Every step of the builder in its order, as the demo set is made.
inline bool buildAllSteps(const std::string& folder) {
    const databuild::BuildContext ctx{folder, demoSourceFolder()};
    int count = 0;
    const databuild::StepEntry* steps = databuild::buildSteps(&count);
    bool all = count > 0;
    for (int i = 0; i < count; ++i)
        if (!steps[i].run(ctx)) {
            ADD_FAILURE() << "the step \"" << steps[i].name << "\" did not run";
            all = false;
        }
    return all;
}

// A folder built once for a whole suite (the steps take seconds) and shared by its tests:
// `Suite::steps()` names the steps, none meaning every one. Each test starts as the client
// finds the folder (headless, no error box, the start folder the built one) and the start
// and current folders go back after it.
template <typename Suite>
class SharedDemoFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(built_) << "the suite's steps did not all run";
        plat::setHeadless(true);
        resetErrorBox();
        savedFolder_ = plat::currentFolder();
        savedStart_ = s_startDir;
        std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::toGamePath(dir_->path()).c_str());
    }
    void TearDown() override {
        std::snprintf(s_startDir, sizeof s_startDir, "%s", savedStart_.c_str());
        plat::setCurrentFolder(savedFolder_);
    }
    static void SetUpTestSuite() {
        dir_ = new testkit::TempDir;
        const std::span<const char* const> steps = Suite::steps();
        built_ = steps.empty() ? buildAllSteps(dir_->path()) : buildSteps(dir_->path(), steps);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static inline testkit::TempDir* dir_ = nullptr;
    static inline bool built_ = false;

private:
    std::string savedFolder_, savedStart_;
};

// Builds steps into its own folder, then loads the effect sprites (and the skill table where
// asked) from it; a failure leaves the surface's last picture under the suite's name.
class DemoEffects : public ::testing::Test {
protected:
    explicit DemoEffects(int width = 160, int height = 160) : surface(width, height) {}
    void build(std::initializer_list<const char*> steps, bool skills = true) {
        plat::setHeadless(true);
        resetErrorBox();
        ASSERT_TRUE(buildSteps(dir.path(), steps, ""));
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetSpriteRegistry();
        ASSERT_EQ(s_effectSpriteTable.convertSpriteFiles(), 1);
        ASSERT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 1);
        if (skills) {
            resetSkillTable();
            ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
            ASSERT_EQ(loadSkillTable("data/skill2.dat"), 1);
        }
        EXPECT_EQ(s_errorCount, 0);
    }
    void TearDown() override {
        if (HasFailure()) surface.savePng(::testing::UnitTest::GetInstance()->current_test_suite()->name());
        resetSpriteRegistry();
        resetSkillTable();
    }
    // Every frame of every action of the effect draws more than three pixels.
    void expectDrawn(uint16_t effect, const std::string& what) {
        const cANM_BASE* sprite = s_effectSpriteTable.getSprite(effect);
        ASSERT_NE(sprite, nullptr) << what;
        for (int a = 0; a < sprite->m_iActionCount; ++a)
            for (int f = 0; f < sprite->action(a)->m_iSteps; ++f) {
                surface.clear();
                s_effectSpriteTable.draw(effect, 80, 80, a, 0, f, 100, 100);
                EXPECT_GT(surface.countNot(0, 0, surface.width(), surface.height(), 0), 3)
                    << what << " " << a << "/" << f;
            }
    }
    testkit::UiSurface surface;  // first: the sprites load in its pixel format
    testkit::TempDir dir;
};

}  // namespace demotest
