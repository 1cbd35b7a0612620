/*
 * Checks how an actor's colours are picked, from the weapon glow table through the body and its
 * palette to the tone laid over it. The glow table is built once the pixel format is set, and its
 * tones are then worked out from a row code and a step or frame. Body palette and body tone are
 * both decided by priority, so many cases set several conditions at once to show which one wins.
 * Pulsing tones follow the global frame counter or a frame passed in, which the tests fix to get
 * exact numbers.
 */
#include "client/field/actor_palettes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "client/data/job_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/view_globals.h"
#include "client/state/game_mode_state.h"
#include "engine/render/render_target.h"

namespace {

class ActorPalettes : public ::testing::Test {
protected:
    void SetUp() override {
        // The format comes before the table because the table holds packed colours, and these are
        // compared with the results of packRGB.
        selectPixelFormat(PIXFMT_RGB555);
        buildWeaponGlowTable();
        resetActorTable();
        resetActorManager();
        resetJob2Table();
        s_frameCounter = 0;
        // This actor is a member of the fixture and not an entry of the actor table, so resetting
        // the table does not reach it.
        actor.resetActor();
    }
    void TearDown() override {
        resetActorTable();
        resetActorManager();
        resetJob2Table();
        s_frameCounter = 0;
    }
    cACTOR actor;
};

// Call this only after SetUp has selected the pixel format, for example inside a test body, so
// that expected and stored colours are packed alike.
uint32_t rgb(int r, int g, int b) { return packRGB(r, g, b); }

TEST_F(ActorPalettes, GlowRowsHoldTheirColoursLengthsAndKinds) {
    struct Row {
        int row;
        uint16_t kind;
        uint32_t a, b;
        uint16_t length, speed;
    };
    const Row rows[] = {
        {0, 1, 0, 0, 200, 400},      {1, 1, 0, 0, 300, 800},
        {2, 1, 0, 0, 400, 1000},     {3, 0, rgb(250, 71, 16), rgb(250, 71, 16), 20, 0},
        {5, 0, rgb(255, 0, 0), rgb(255, 168, 0), 60, 0},
        {20, 0, rgb(178, 178, 177), rgb(0, 0, 0), 80, 0},
        {33, 0, rgb(255, 255, 57), rgb(255, 255, 57), 20, 0},
        {34, 0, rgb(255, 255, 57), rgb(255, 255, 57), 400, 0},
        {35, 0, rgb(48, 192, 57), rgb(48, 192, 57), 80, 0},
        {36, 0, rgb(48, 192, 57), rgb(48, 192, 57), 20, 0},
        {41, 0, rgb(82, 16, 33), rgb(10, 1, 15), 80, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const WeaponGlowRow& g = s_weaponGlowTable[r.row];
        EXPECT_EQ(g.kind, r.kind);
        EXPECT_EQ(g.length, r.length);
        EXPECT_EQ(g.speed, r.speed);
        // Colours are compared for kind 0 only; the zeros given for the kind 1 rows are fillers.
        if (r.kind == 0) {
            EXPECT_EQ(g.colourA, r.a);
            EXPECT_EQ(g.colourB, r.b);
        }
    }
    // Every two-colour row from 3 on has a length of 20, 40, 60, 80 or 400.
    for (int i = 3; i < kWeaponGlowRows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s_weaponGlowTable[i].kind, 0);
        // The second condition is needed because 0 % 20 is also 0, so a row without a length would
        // pass the first.
        EXPECT_TRUE(s_weaponGlowTable[i].length % 20 == 0 && s_weaponGlowTable[i].length > 0);
    }
}

TEST_F(ActorPalettes, GlowStepsFollowTheirRowOverTime) {
    const uint32_t orange = rgb(255, 168, 0), red = rgb(255, 0, 0);
    struct Case {
        uint16_t code;
        int64_t n;
        int frame;
        PaletteTone tone;
    };
    // A two-colour row climbs from 0 to its length and back in one colour, then does the same in
    // the other. Row 4 peaks at step 40, returns to 0 at 80, changes to red and repeats after 160.
    // A brightness row adds a folded wave to 100: step 40 gives 4 * 40 = 160, doubled to 320,
    // folded to 400 - 320 = 80. Pink follows the frame instead, 20 plus a triangle of period 80,
    // so frame 79 gives 21. Codes without a row give the empty tone.
    const Case cases[] = {
        {4, 0, 0, {PALFX_TINT, 0, orange}},
        {4, 40, 0, {PALFX_TINT, 40, orange}},
        {4, 80, 0, {PALFX_TINT, 0, orange}},     // the 81st step is still orange
        {4, 81, 0, {PALFX_TINT, 1, red}},
        {4, 159, 0, {PALFX_TINT, 1, red}},
        {4, 160, 0, {PALFX_TINT, 0, orange}},
        {34, 400, 0, {PALFX_TINT, 400, rgb(255, 255, 57)}},  // above 100: the blend caps it
        {0, 0, 0, {PALFX_BRIGHTNESS, 100, 0}},
        {0, 25, 0, {PALFX_BRIGHTNESS, 300, 0}},  // c = 2 * (100 mod 200) = 200
        {0, 50, 0, {PALFX_BRIGHTNESS, 100, 0}},  // c = 2 * (200 mod 200) = 0
        {0, 40, 0, {PALFX_BRIGHTNESS, 100 + 80, 0}},  // c = 320, folded to 80
        {kWeaponGlowPink, 0, 0, {PALFX_TINT, 20, rgb(255, 113, 255)}},
        {kWeaponGlowPink, 0, 40, {PALFX_TINT, 60, rgb(255, 113, 255)}},
        {kWeaponGlowPink, 0, 79, {PALFX_TINT, 21, rgb(255, 113, 255)}},
        {42, 10, 0, {}},
        {199, 10, 0, {}},
        {201, 10, 0, {}},
        {0xffff, 10, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " n " + std::to_string(c.n));
        EXPECT_EQ(weaponGlowTone(c.code, c.n, c.frame), c.tone);
    }
}

TEST_F(ActorPalettes, BodyPaletteComesFromStatusBodiesThePetrifiedBodyOrTheActorsOwnWord) {
    g_job2Table.entries[300].palette = 3;
    // 0xffff stands for no palette and reads as 0, just as it does in the look grade.
    g_job2Table.entries[301].palette = 0xffff;
    struct Case {
        const char* what;
        uint16_t motion, lookGrade, jobEntry;
        uint32_t status3, status4;
        BodyPaletteChoice choice;
    };
    // Look grade 2 and table palette 3 differ on purpose, so the result shows which source was
    // read. Status bodies win over the petrified one, and with two of their bits set 0x40000 (body
    // 211) comes before 0x200000 (body 222).
    const Case cases[] = {
        {"hero by look grade", 5, 2, 300, 0, 0, {5, 2}},
        {"hero grade 0xffff reads 0", 5, 0xffff, 300, 0, 0, {5, 0}},
        {"monster by its kind's word", 210, 2, 300, 0, 0, {210, 3}},
        {"monster word 0xffff", 210, 2, 301, 0, 0, {210, 0}},
        {"petrified", 210, 2, 300, 0x20000000, 0, {204, 0}},
        {"status body over petrified", 5, 2, 300, 0x20000000, 0x80000, {212, 0}},
        {"first status body", 5, 2, 300, 0, 0x200000 | 0x40000, {211, 0}},
        {"last status body", 5, 2, 300, 0, 0x200000, {222, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        actor.m_wMotion = c.motion;
        actor.m_wLookGrade = c.lookGrade;
        actor.m_wJobEntry = c.jobEntry;
        actor.m_dwStatus[3] = c.status3;
        // The cases share one actor, so all five inputs are written each time and no status bit
        // carries over.
        actor.m_dwStatus[4] = c.status4;
        const BodyPaletteChoice got = chooseBodyPalette(actor);
        EXPECT_EQ(got.body, c.choice.body);
        EXPECT_EQ(got.palette, c.choice.palette);
    }
}

TEST_F(ActorPalettes, TheFirstMatchingTintRowColoursTheBody) {
    actor.m_wId = 10;
    // The phase adds the actor's id to the frame, 10 + 5 = 15, so actors with different ids pulse
    // out of step.
    s_frameCounter = 5;  // triangle: (15 * 4) mod 200 = 60
    std::snprintf(s_actorManager.m_markedNames[0], sizeof s_actorManager.m_markedNames[0], "Marked");
    // The name counts as marked only through this count, and it is compared without regard to
    // case: "marked" matches "Marked".
    s_actorManager.m_markedNameCount = 1;
    struct Case {
        const char* what;
        void (*set)(cACTOR&);
        PaletteTone tone;
    };
    // Several cases also set the condition of a later row, so they fail if the order changes. The
    // triangle's 60 is added to a base of 100 for the game manager and 120 for the red and cyan
    // tones. The blink counter folds at 100, so 170 gives 200 - 170 = 30.
    const Case cases[] = {
        {"nothing", [](cACTOR&) {}, {}},
        {"game manager over all", [](cACTOR& a) { a.m_wDisplayGrade = 4; a.m_dwFlags = 1; },
         {PALFX_BRIGHTNESS, 160, 0}},
        {"red status", [](cACTOR& a) { a.m_dwStatus[0] = 0x80000000u | 0x80; }, {PALFX_RED_GREY, 180, 0}},
        {"cyan status", [](cACTOR& a) { a.m_dwStatus[1] = 1; a.m_wBlink = 5; }, {PALFX_CYAN_GREY, 180, 0}},
        {"blink rising", [](cACTOR& a) { a.m_wBlink = 30; a.m_dwFlags = 2; }, {PALFX_TINT, 30, rgb(255, 255, 255)}},
        {"blink falling", [](cACTOR& a) { a.m_wBlink = 170; }, {PALFX_TINT, 30, rgb(255, 255, 255)}},
        {"marked character", [](cACTOR& a) { std::snprintf(a.m_szName, sizeof a.m_szName, "marked"); a.m_dwFlags = 2; },
         {PALFX_BLACK, 0, 0}},
        {"marked name on a monster", [](cACTOR& a) {
             std::snprintf(a.m_szName, sizeof a.m_szName, "Marked");
             a.m_wKind = 2;
         }, {}},
        {"white flag", [](cACTOR& a) { a.m_dwFlags = 3; }, {kToneWhite, 0, 0}},
        {"black flag", [](cACTOR& a) { a.m_dwFlags = 1; a.m_dwStatus[0] = 0x80; }, {PALFX_BLACK, 0, 0}},
        {"gray", [](cACTOR& a) { a.m_dwStatus[0] = 0x80 | 0x100; }, {PALFX_GREY, 0, 0}},
        {"frozen", [](cACTOR& a) { a.m_dwStatus[0] = 0x40000; }, {PALFX_CYAN_GREY, 190, 0}},
        {"frozen by word 3", [](cACTOR& a) { a.m_dwStatus[3] = 0x4000000; }, {PALFX_CYAN_GREY, 190, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh actor for each case keeps flags from leaking into the next, and the id is set
        // again after the reset because the expected 60 depends on it.
        cACTOR a;
        a.resetActor();
        a.m_wId = 10;
        c.set(a);
        EXPECT_EQ(bodyTone(a), c.tone);
    }
}

TEST_F(ActorPalettes, SageStoneModes) {
    // With id 0 the phase is the frame alone.
    actor.m_wId = 0;
    actor.m_wScriptedPose = 1;
    EXPECT_EQ(sageStoneTone(actor, 30), (PaletteTone{PALFX_RED_GREY, 10 + 80, 0}));  // t = 120 -> 80
    actor.m_wScriptedPose = 2;
    EXPECT_EQ(sageStoneTone(actor, 2), (PaletteTone{PALFX_TINT, 32, rgb(0, 0, 255)}));
    // The phase moves 16 per frame: frame 2 gives 32 in blue, while frame 8 gives 128, which is 28
    // into the white part.
    EXPECT_EQ(sageStoneTone(actor, 8), (PaletteTone{PALFX_TINT, 28 - 0, rgb(255, 255, 255)}));  // 128 -> 28
    actor.m_wScriptedPose = 3;
    EXPECT_EQ(sageStoneTone(actor, 50), (PaletteTone{PALFX_TINT, 50, rgb(0, 0, 255)}));
    actor.m_wScriptedPose = 9;
    EXPECT_EQ(sageStoneTone(actor, 50), PaletteTone{});
    // The pose is still 9, which gave no tone just above, so the grey comes from the status word
    // alone.
    actor.m_dwStatus[0] = 1;
    EXPECT_EQ(sageStoneTone(actor, 50), (PaletteTone{PALFX_GREY, 0, 0}));
}

}  // namespace
