// The demo skill tooltip and item piece read back through the client: the tooltip of the
// demo's tooltip skill shows the message texts of the demo data set, and the demo piece makes
// its buckler at its price.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/data/item_file.h"
#include "client/data/item_pieces.h"
#include "client/data/skill_table.h"
#include "client/data/text_table.h"
#include "client/hero/hero.h"
#include "client/hud/skill_tooltip_hero.h"
#include "client/state/hero.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/skill_tip_skills.h"
#include "tools/databuild/steps.h"

namespace {

// Builds a small demo set in a temporary folder, then loads its text tables, skill table and item
// database in turn through the client's global tables. The tooltip check needs the texts, the
// skills and a freshly reset hero; the piece check needs only the item database, so it comes
// after.
constexpr const char* kSteps[] = {"text data", "sprites", "combat data", "skill move effects", "homing missile effects",
                                  "area effects", "skill table", "scenario"};

TEST(DemoSkillTooltip, TheTooltipSkillAndThePieceReadBack) {
    testkit::TempDir dir;
    // A failed step doesn't stop the later ones: buildSteps names each failure, and this assert
    // then ends the test before anything is loaded.
    ASSERT_TRUE(demotest::buildSteps(dir.path(), kSteps));

    resetTextTables();
    // The text and item loaders are given no folder, so the start and current folders are set to
    // the built one first; the skill table gets its full path.
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    plat::setCurrentFolder(s_startDir);
    ASSERT_EQ(s_loadTextData.load(), 1);
    resetSkillTable();
    ASSERT_EQ(loadSkillTable((dir.path() + "/data/skill2.dat").c_str()), 1);
    const uint16_t id = findSkillByName(databuild::kDemoTooltipSkill, 0xffff, 0);
    ASSERT_NE(id, 0xffff);

    resetHero();
    char text[4096];
    ASSERT_TRUE(heroSkillTooltip(SkillRef{id, 2}, text, sizeof text));
    const std::string tip = text;
    // Each piece is searched for on its own, so a failure names the missing line but the order of
    // the lines is not checked.
    for (const char* line : {"<c:LTYELLOW>Ember Edge<n><Lv 2>\n\n", "- Skill points a level <c:LTYELLOW>3<n>\n",
                             "- MP <c:LTYELLOW>4<n>\n", "- Defence <c:LTYELLOW>+14%<n>\n",  // (2 x 200 + 1000) / 100
                             "<c:LTCYAN><Damage><n>\n", "- Fire damage <c:LTYELLOW>16.00~20.00<n>\n",
                             "- A blade wreathed in embers.\n\n", "- Learnt from the harbour smiths.\n"})
        EXPECT_NE(tip.find(line), std::string::npos) << line << "\n" << tip;
    EXPECT_EQ(tip.find("message "), std::string::npos) << tip;

    resetItemTables();
    ASSERT_EQ(loadItemDatabase("Dusk Vale"), 1);
    const ItemPieceRecord piece = findItemPiece(1);
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece.getVariantPrice(2), 12000);
    ItemInstance buckler;
    buckler.clear();
    ASSERT_TRUE(piece.makeItem(buckler));
    EXPECT_EQ(buckler.templateIndex(), 110);
    // The level is the ten bits from bit 17 up, so level 5 is stored as 5 << 17 = 0xA0000.
    EXPECT_EQ((buckler.flags() >> 17) & 0x3ff, 5u) << "the piece's level word";
    EXPECT_EQ(buckler.prefix(0), 1);
    EXPECT_FALSE(findItemPiece(0));
    resetItemTables();
    resetSkillTable();
    resetTextTables();
    resetHero();
}

}  // namespace
