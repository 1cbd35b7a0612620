#pragma once
// The demo data set over the front-end fixture's folder, its texts, items, sprites and object
// counts loaded, the renderer set up and the in-game scene's handlers and services registered
// as the start-up registers them: the ground every demo-world test joins from.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "client/app/in_game_scene.h"
#include "client/data/item_file.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/field_net_links.h"
#include "client/field/field_objects.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/hud/hud_bar.h"
#include "client/net/messages/world_messages.h"
#include "client/state/scene_context.h"
#include "engine/render/render_target.h"
#include "testkit/ui_surface.h"
#include "tests/client/app/front_end_fixture.h"
#include "tests/tools/databuild/demo_steps.h"

namespace demotest {

class DemoWorldTest : public frontend::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // The demo set over the fixture's folder: its texts replace the fixture's.
        testkit::TempDir built;
        ASSERT_TRUE(demotest::buildAllSteps(built.path()));
        std::filesystem::copy(built.path(), dir.path(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        resetTextTables();
        ASSERT_EQ(s_loadTextData.load(), 1);
        resetWorld();
        selectPixelFormat(PIXFMT_RGB555);  // before the palettes load
        initRenderer();
        testkit::useCellFontSlots();
        ASSERT_EQ(s_effectSpriteTable.convertSpriteFiles(), 1);
        ASSERT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 1);
        ASSERT_EQ(loadItemDatabase("Dusk Vale"), 1);
        std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "Dusk Vale");
        ASSERT_EQ(loadObjectCounts(), 1);
        resetInGameScene();
        registerInGameSceneHandlers();
        installWorldNetServices();
        installFieldNetServices();
    }
    void TearDown() override {
        resetInGameScene();
        resetWorld();
        resetSpriteRegistry();
        resetObjectCounts();
        setRenderTarget(nullptr, 0, 0);
        testkit::resetUiState();
        s_scenarioTitle[0] = 0;
        FrontEndTest::TearDown();
    }
    static void resetWorld() {
        resetHud();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetViewGlobals();
        resetWorldMessageState();
        resetItemTables();
        resetSceneContext();
        s_pPlayerActor = nullptr;
    }
};

}  // namespace demotest
