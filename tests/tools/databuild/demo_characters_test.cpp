// The demo characters as character select shows them: the demo set's bodies, weapons,
// off-hand items, job icons and pictures, select pictures, items, map names, skills and title
// music, read back through the client's own loaders.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <span>
#include <string>

#include "client/app/job_preview.h"
#include "client/data/equipment_sprites.h"
#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/data/scenario_project.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor_set.h"
#include "client/field/map_list.h"
#include "engine/core/error_box.h"
#include "engine/sound/sound_file.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/sprite.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/system_info.h"
#include "testkit/demo_item_writers.h"
#include "testkit/hero_figures.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

// The steps that make what character select reads.
// The skill table names the hit sprites the combat data, the skill move effects and the
// homing missile effects add to the effect table.
constexpr const char* kSteps[] = {"sprites",     "combat data", "skill move effects", "homing missile effects", "area effects",
                                  "select pictures", "scenario", "skill table", "title music", "map list"};

class DemoCharacters : public demotest::SharedDemoFolder<DemoCharacters> {
public:
    static std::span<const char* const> steps() { return kSteps; }

protected:
    static std::string file(const std::string& relative) { return dir_->file(relative); }
};

// Direction rows of an eight-direction action: row 0 faces 90 degrees (up the screen), row 4
// faces 270 (down the screen, at the viewer).
constexpr int kFacingAway = 0, kFacingViewer = 4;

// Every value the carried item's frames give for (action, direction row).
std::set<int> frameValues(const cANM_BASE& anm, int action, int row) {
    std::set<int> values;
    const cANM_ACTION* a = anm.action(action);
    if (!a || !a->m_pStepValues) return values;
    for (int step = 0; step < a->m_iSteps; ++step) values.insert(a->m_pStepValues[row * a->m_iSteps + step]);
    return values;
}

TEST_F(DemoCharacters, EachCharacterWearsItemsOfItsJobThatTheRegistryCanDraw) {
    resetScenarioProject();
    resetItemTables();
    resetJob2Table();
    char title[128];
    ASSERT_EQ(loadScenarioProject(title, "dusk vale.rpd"), 1);
    EXPECT_STREQ(title, "Dusk Vale");
    resetSpriteRegistry();
    ASSERT_EQ(s_effectSpriteTable.convertSpriteFiles(), 1);
    ASSERT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 1);
    EXPECT_EQ(s_errorCount, 0);

    for (const testkit::DemoCharacter& c : testkit::DemoWorld{}.characters) {
        SCOPED_TRACE(c.name);
        const uint16_t job = c.shownValue, weaponItem = c.looks[0], offHandItem = c.looks[1];
        const cANM_BASE* body = s_bodySprites[job * 3];
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->m_iActionCount, testkit::kFigureActions);
        EXPECT_EQ(body->action(2)->m_iDirections, testkit::kFigureDirections);
        // Clicks find the figure: its hit box reaches from above the head to the feet.
        EXPECT_LT(getHitBox(body).top, -60);
        EXPECT_GE(getHitBox(body).bottom, 0);
        EXPECT_GT(getBodyRadius(body), 0);

        ItemInstance weapon;
        weapon.clear();
        makeItemInstance(weapon, weaponItem, 1, 0);
        const ItemTemplate* w = getItemTemplate(weapon, 1);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->id(), weaponItem);
        EXPECT_TRUE(isEquipmentItem(weapon));
        EXPECT_TRUE(canJobWearTemplate(*w, job));
        EXPECT_FALSE(canJobWearTemplate(*w, job + 1));
        EXPECT_EQ(getSlotKindForClass(w->itemClass()), 0);
        EXPECT_EQ(w->kind(), 0);
        const uint16_t column = w->u16(kTplLookCode);
        ASSERT_LT(column, kEquipmentColumns);
        const cANM* sprite = s_weaponSprites[job][column];
        ASSERT_NE(sprite, nullptr);
        // The weapon plays every action of the body, frame for frame.
        ASSERT_EQ(sprite->m_iActionCount, body->m_iActionCount);
        for (int a = 0; a < body->m_iActionCount; ++a)
            EXPECT_EQ(sprite->action(a)->m_iSteps, body->action(a)->m_iSteps) << "action " << a;

        if (offHandItem == kNoItem) continue;
        ItemInstance offHand;
        offHand.clear();
        makeItemInstance(offHand, offHandItem, 1, 0);
        const ItemTemplate* o = getItemTemplate(offHand, 1);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(isEquipmentItem(offHand));
        EXPECT_TRUE(canJobWearTemplate(*o, job));
        EXPECT_EQ(getSlotKindForClass(o->itemClass()), 1);
        EXPECT_EQ(o->kind(), 1);
        ASSERT_LT(o->u16(kTplLookCode), kEquipmentColumns);
        EXPECT_EQ(s_offHandSprites[job][o->u16(kTplLookCode)].m_iActionCount, body->m_iActionCount);
    }
    // Character select names each character's last map.
    resetMapList();
    ASSERT_TRUE(plat::setCurrentFolder(dir_->path()));
    ASSERT_EQ(loadMapList(), 1);
    const char* names[] = {"Oldharbor", "Grassland", "Frostfield"};
    for (const testkit::DemoCharacter& c : testkit::DemoWorld{}.characters)
        EXPECT_STREQ(getMapName(c.lastMap), names[c.lastMap - 1]) << c.name;
    resetMapList();
    // The icon of every demo job animates.
    for (const testkit::DemoCharacter& c : testkit::DemoWorld{}.characters)
        EXPECT_GE(s_jobIconSprites[c.shownValue].action(0)->m_iSteps, 4) << c.shownValue;
    resetSpriteRegistry();
    resetScenarioProject();
    resetItemTables();
    resetJob2Table();
}

TEST_F(DemoCharacters, CarriedItemsLieBehindTheBodyInSomeFramesAndInFrontInOthers) {
    for (const testkit::DemoCharacter& c : testkit::DemoWorld{}.characters) {
        SCOPED_TRACE(c.name);
        const uint16_t job = c.shownValue, weaponItem = c.looks[0];
        uint16_t look = 0;
        for (const testkit::LookItem& item : testkit::demoLookItems())
            if (item.index == weaponItem) look = item.look;
        const std::string weaponName = kWeaponFileNames[job][look];
        cANM weapon;
        ASSERT_EQ(weapon.Load(file("data/equipment/" + weaponName).c_str(), 1), 1);
        std::set<int> all;
        for (int a = 0; a < weapon.m_iActionCount; ++a)
            for (int row = 0; row < testkit::kFigureDirections; ++row) {
                const std::set<int> v = frameValues(weapon, a, row);
                all.insert(v.begin(), v.end());
            }
        EXPECT_EQ(all, (std::set<int>{0, 1}));
        // Facing the viewer, an attack draws the weapon back behind the body and swings it
        // out in front.
        EXPECT_EQ(frameValues(weapon, 8, kFacingViewer), (std::set<int>{0, 1}));
        // Facing away the weapon is hidden by the body while the figure stands.
        EXPECT_EQ(frameValues(weapon, 2, kFacingAway), std::set<int>{1});
    }
    cANM shield;
    ASSERT_EQ(shield.Load(file("data/equipment/knight - Buckler.sad").c_str(), 1), 1);
    EXPECT_EQ(frameValues(shield, 2, kFacingViewer), std::set<int>{0});
    EXPECT_EQ(frameValues(shield, 2, kFacingAway), std::set<int>{1});
}

TEST_F(DemoCharacters, TheSelectScreenFindsItsPicturesSkillsAndMusic) {
    cSPRITE select, create;
    ASSERT_EQ(select.Load(file("data/interface/select_avatar.sd").c_str(), 1), 1);
    EXPECT_EQ(select.m_iCount, 11);
    EXPECT_GT(select.getFrameWidth(0), 200);  // the title plate
    ASSERT_EQ(create.Load(file("data/interface/create_avatar.sd").c_str(), 1), 1);
    EXPECT_EQ(create.m_iCount, 31);
    cANM light;
    ASSERT_EQ(light.Load(file("data/interface/light.sad").c_str(), 1), 1);
    ASSERT_GE(light.m_iActionCount, 2);
    for (int a = 0; a < light.m_iActionCount; ++a) EXPECT_GE(light.action(a)->m_iSteps, 4) << a;
    // The large picture of each demo job turns round.
    for (const testkit::DemoCharacter& c : testkit::DemoWorld{}.characters) {
        cANM preview;
        ASSERT_EQ(preview.Load(file(std::string("data/interface/heros/") + kJobPreviewFiles[c.shownValue]).c_str(), 1), 1);
        EXPECT_EQ(preview.action(0)->m_iSteps, testkit::kFigureDirections) << c.name;
    }

    resetSkillTable();
    ASSERT_TRUE(plat::setCurrentFolder(dir_->path()));
    ASSERT_EQ(loadSkillTable("data/skill2.dat"), 1);
    EXPECT_NE(findSkillByName("Slash", 0xffff, 0), 0xffff);
    resetSkillTable();

    FILE* music = std::fopen(file("data/bgm/01 Title-Legend of Dusk Vale.ogg").c_str(), "rb");
    ASSERT_NE(music, nullptr);
    SoundFileInfo info;
    ASSERT_EQ(parseSoundHeader(music, info), 0);
    EXPECT_EQ(info.kind, kSoundKindOgg);
    // A few seconds of sound: longer than two, shorter than ten.
    const uint32_t bytesPerSecond = info.format.avgBytesPerSec;
    EXPECT_GT(info.dataBytes, 2 * bytesPerSecond);
    EXPECT_LT(info.dataBytes, 10 * bytesPerSecond);
    closeSoundInfo(info);
    std::fclose(music);
}

}  // namespace
