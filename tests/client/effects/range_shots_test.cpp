// Range shots, fans and ground waves launched at the caster's launch frame, which its own
// tick shows: each flies its range from where it was launched and no further (past a target
// in its path), the fan's missiles stand where the heading and the pair steps put them, the
// wave of bursts ends by its ring count (and never divides by a spacing of 0) or with the
// caster's action, the ground wave moves on every fourth tick only and takes its orbit
// sprite from the caster's weapon.
#include "tests/client/effects/effects_fixture.h"

#include <memory>
#include <set>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/effects/missile_record.h"
#include "client/effects/range_shots.h"
#include "client/field/actor_set.h"
#include "client/field/field_map.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "testkit/actor_fixtures.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/rle_builder.h"
#include "testkit/sprite_effect_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"

namespace {

using namespace fx;

constexpr uint16_t kSkill = 310;
constexpr uint16_t kMissile = 12, kImpact = 13, kOrbit = 14;
constexpr uint16_t kColour = 0x7c00;
constexpr int kBody = 152;
constexpr int kCastAction = 8;
// The body's radius: a shot leads out past it.
constexpr int kBodyRadius = 10;

class RangeShots : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        resetViewGlobals();
        installRangeShotTypes();
        ASSERT_TRUE(testkit::installEffectSprite(
            dir_.path(), kMissile, testkit::shapedEffectAnimation({{4, 64, 8, {}}}, kColour, 2, 2)));
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kImpact, testkit::uniformEffectAnim(1, 4)));
        // Three pictures of its own: the orbit steps through the sprite's frames.
        const testkit::Bytes picture = testkit::buildRleFrame16(4, 4, 2, 4, std::vector<uint16_t>(16, kColour));
        ASSERT_TRUE(testkit::installEffectSprite(
            dir_.path(), kOrbit, testkit::effectAnimationFile({{picture, picture, picture}}, 64, false)));
        // Actors on one row, standing on the ground and in the view (so that the caster's tick
        // runs in full): every distance is along +x. The cast shows its launch frame second.
        setFieldSize(100, 100);
        testkit::BodySetLayout layout = testkit::uniformBodySet(12, 4);
        layout.radius = kBodyRadius;
        layout.actions[kCastAction].flags = {0, kFrameCue, 0, 0};
        body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
        ASSERT_TRUE(body_->loaded());
        for (uint16_t id : {kOwner, kTarget}) {
            actor(id)->m_iSkillMoveLift = 0;
            actor(id)->m_wJob = actor(id)->m_wMotion = kBody;
            actor(id)->setAction(2);
        }
        owner().setPosition(100, 100);
        target().setPosition(150, 100);
    }
    void TearDown() override {
        body_.reset();
        resetField();
        resetSpriteRegistry();
        resetItemTables();
        EffectsTest::TearDown();
    }
    static cACTOR& owner() { return *actor(kOwner); }
    static cACTOR& target() { return *actor(kTarget); }
    static SkillRecord& skill(uint16_t type) {
        SkillRecord& r = defineSkill(kSkill, type);
        r.setField(SkillField::castAction, kCastAction);
        r.setField(SkillField::missileSpeed, 10);
        for (SkillField f : {SkillField::sparkSprite, SkillField::altSprite, SkillField::impactSprite,
                             SkillField::areaSprite, SkillField::trailSprite})
            r.setField(f, 0xffff);
        r.setField(SkillField::missileSprite, kMissile);
        r.setField(SkillField::spriteScale, 100);
        return r;
    }
    // The cast as its message starts it: the caster's last action stops first.
    uint16_t cast(uint16_t range) {
        owner().stopAction(1);
        fromLaunch_ = 0;
        return s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, range);
    }
    // One frame of play: the caster's own tick, then the effects' update. The update's number
    // counted from the one whose tick showed the caster's launch frame (1); 0 before it.
    int frame() {
        tickActor(owner());
        if (fromLaunch_ || owner().m_bCueFrame) ++fromLaunch_;
        s_skillManager.updateAll();
        return fromLaunch_;
    }
    // The update in which the slot ended, counted from the launch frame's, or -1.
    int runToEnd(uint16_t at, int limit = 100) {
        for (int guard = 0; guard < limit + 8; ++guard) {
            const int n = frame();
            if (!slot(at).isLive()) return n;
            if (n >= limit) break;
        }
        return -1;
    }

    testkit::UiSurface surface_{240, 240};  // first: the sprites load in its pixel format
    testkit::TempDir dir_;
    std::unique_ptr<testkit::InstalledBody> body_;
    int fromLaunch_ = 0;
};

TEST_F(RangeShots, ShotsFlyTheirRangeFromWhereTheyLeftAndPassATargetInTheWay) {
    struct Case {
        const char* name;
        uint16_t type;
        bool sprite;
        bool beam;
        int endsAt;
    } cases[] = {
        // Led out 30 pixels past the caster's radius (40), then ten an update up to 200 from
        // the caster: the target at 50 does not stop it; the update whose step would reach
        // the range ends it.
        {"single shot", 29, true, false, 17},
        {"straight shot", 24, true, false, 17},
        // A beam ends one step short, when the end point is within a step.
        {"beam", 24, true, true, 16},
        // Unseen, the single shot flies the same course.
        {"unseen single shot", 29, false, false, 17},
        // Without its missile the straight shot never leaves.
        {"unseen straight shot", 24, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_skillManager.clearAll();
        SkillRecord& r = skill(c.type);
        if (!c.sprite) r.setField(SkillField::missileSprite, 0xffff);
        if (c.beam) writeU32LE(r.b + 1680, kCastBeamMode);
        const uint16_t at = cast(200);
        ASSERT_NE(at, 0xffff);
        int farthest = 0;
        int endsAt = -1;
        for (int guard = 0; guard < 68 && endsAt < 0; ++guard) {
            const int n = frame();
            if (!slot(at).isLive()) endsAt = n;
            else if (n > 0) farthest = std::max(farthest, slot(at).m_posX - owner().m_iX);
            if (n >= 60) break;
        }
        EXPECT_EQ(endsAt, c.endsAt);
        if (c.endsAt > 0) {
            EXPECT_LT(farthest, 200);
        } else {
            EXPECT_TRUE(slot(at).inCastPhase());
        }
    }
}

TEST_F(RangeShots, FanPutsItsMissilesAroundTheHeadingInPairs) {
    struct Case {
        int n, b;
        std::vector<int> angles;
    } cases[] = {
        {1, 40, {40}},
        {3, 40, {40, 40, 40}},
        {4, 40, {42, 37, 47, 32}},
        {5, 40, {40, 40, 40, 45, 35}},
        {4, 0, {2, 357, 7, 352}},
        {0, 40, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(fanAngles(c.n, c.b), c.angles) << c.n << " at " << c.b;

    // Four missiles 100 pixels out along +x (the target stands on the caster's row), ten at the
    // launch and ten an update: each drawn where its own heading puts it.
    SkillRecord& r = skill(26);
    writeI16LE(r.b + 1634, 2000);  // a fan counts its missiles in fifths of a hundred
    owner().setPosition(40, 100);  // the fan drawn whole on the surface
    target().setPosition(90, 100);
    const uint16_t at = cast(200);
    ASSERT_NE(at, 0xffff);
    for (int guard = 0; guard < 30 && frame() < 10; ++guard) {
    }
    ASSERT_TRUE(slot(at).isLive());
    SkillEffect& e = slot(at);
    ASSERT_EQ(e.m_posY, e.m_targetY) << "along +x";
    surface_.clear();
    drawSkillEffect(e);
    std::set<std::pair<int, int>> drawn;
    for (int y = 0; y < surface_.height(); ++y)
        for (int x = 0; x < surface_.width(); ++x)
            if (surface_.at(x, y) == kColour) drawn.insert({x, y});
    std::set<std::pair<int, int>> expected;
    for (int a : {2, 357, 7, 352}) {
        IntPoint p{e.m_posX, e.m_posY};
        moveByDirection(&p, a, 100);
        p = {worldToScreenX(p.x), worldToScreenY(p.y) - e.m_liftY};
        // A 2 x 2 frame stands on its foot at the bottom centre.
        for (int dx : {-1, 0})
            for (int dy : {-2, -1}) expected.insert({p.x + dx, p.y + dy});
    }
    EXPECT_EQ(drawn, expected);
    if (drawn != expected) surface_.savePng("fan_missiles");
}

TEST_F(RangeShots, FanRunsToItsRangeWithOrWithoutASprite) {
    for (bool sprite : {true, false}) {
        s_skillManager.clearAll();
        SkillRecord& r = skill(26);
        if (!sprite) r.setField(SkillField::missileSprite, 0xffff);
        const uint16_t at = cast(100);
        ASSERT_NE(at, 0xffff);
        // Ten at the launch, ten more each update: 100 in the tenth.
        EXPECT_EQ(runToEnd(at), 10) << sprite;
    }
}

TEST_F(RangeShots, WaveOfBurstsEndsWhenItsRingsHaveRunTheirFrames) {
    struct Case {
        const char* name;
        uint16_t range, spacing;
        bool impact;
        int endsAt;
    } cases[] = {
        // Two rings fit; past the range (frame 3) the wave waits until frame 3 - 2 + 1 leaves
        // the four frames, at frame 5.
        {"two rings", 100, 40, true, 7},
        // No ring fits: over as soon as frame x spacing passes the range.
        {"range under the spacing", 30, 40, true, 3},
        {"no impact sprite", 100, 40, false, 1},
        // A spacing of 0 is never divided by; such a wave ends only by removal.
        {"no spacing", 100, 0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_skillManager.clearAll();
        SkillRecord& r = skill(32);
        r.setField(SkillField::sizeBase, c.spacing);
        if (c.impact) r.setField(SkillField::impactSprite, kImpact);
        const uint16_t at = cast(c.range);
        ASSERT_NE(at, 0xffff);
        int endsAt = -1;
        for (int guard = 0; guard < 48 && endsAt < 0; ++guard) {
            const int n = frame();
            s_skillManager.drawAll();
            if (!slot(at).isLive()) endsAt = n;
            if (n >= 40) break;
        }
        EXPECT_EQ(endsAt, c.endsAt);
    }
    // The attached form lasts as long as the caster's action: a cast that plays on keeps it,
    // a cast with the cast flag ends it in the update whose tick plays the cast out.
    s_skillManager.clearAll();
    SkillRecord& r = skill(32);
    r.setField(SkillField::impactSprite, kImpact);
    r.setField(SkillField::effectParams, 1, 1);
    writeU32LE(r.b + 1680, 0);  // no cast flag
    EXPECT_EQ(runToEnd(cast(100), 20), -1);
    s_skillManager.clearAll();
    writeU32LE(r.b + 1680, 0x2);
    const uint16_t at = cast(100);
    int done = 0;
    for (int n = 1; n <= 10 && !done; ++n) {
        tickActor(owner());
        done = owner().m_bActionDone;
        s_skillManager.updateAll();
        EXPECT_EQ(slot(at).isLive(), !done) << n;
    }
    EXPECT_TRUE(done);
}

TEST_F(RangeShots, GroundWaveMovesOnEveryFourthTickAndStopsAtItsTravel) {
    SkillRecord& r = skill(36);
    r.setField(SkillField::areaSprite, kImpact);
    r.setField(SkillField::maxTravel, 30);
    const uint16_t at = cast(0);
    ASSERT_NE(at, 0xffff);
    std::vector<int> moves;
    int last = 0, endsAt = -1;
    for (int guard = 0; guard < 48 && endsAt < 0; ++guard) {
        const int n = frame();
        if (!slot(at).isLive()) {
            endsAt = n;
            break;
        }
        if (n > 1 && slot(at).m_posX != last) moves.push_back(n - 1);
        last = slot(at).m_posX;
        if (n >= 40) break;
    }
    // Ticks 4 and 8 move it; tick 12 takes it to its 30 pixels and ends it.
    EXPECT_EQ(moves, (std::vector<int>{4, 8}));
    EXPECT_EQ(endsAt, 13);

    // Without speed it never gets anywhere, and never ends by itself.
    s_skillManager.clearAll();
    r.setField(SkillField::missileSpeed, 0);
    EXPECT_EQ(runToEnd(cast(0), 60), -1);
}

TEST_F(RangeShots, GroundWaveOrbitTakesTheWornWeaponsVariant) {
    constexpr uint16_t kWeapon = 77, kPlainWeapon = 78;
    writeU16LE(itemTemplateTable()[kWeapon].b + kTplLookCode, 3);
    writeU16LE(itemTemplateTable()[kPlainWeapon].b + kTplLookCode, 0xffff);
    struct Case {
        bool flag;
        uint16_t weapon;
        uint16_t orbit;
    } cases[] = {
        {true, kWeapon, kOrbit + 3},
        {false, kWeapon, kOrbit},
        {true, kPlainWeapon, kOrbit},
        {true, 0xffff, kOrbit},
    };
    SkillRecord& r = skill(36);
    r.setField(SkillField::altSprite, kOrbit);
    for (const Case& c : cases) {
        r.setField(SkillField::variantFlags, c.flag ? kWaveWeaponOrbit : 0);
        owner().m_wLookItem2 = c.weapon;
        EXPECT_EQ(groundWaveOrbitSprite(r, &owner()), c.orbit) << c.flag << " " << c.weapon;
    }
    r.setField(SkillField::altSprite, 0xffff);
    EXPECT_EQ(groundWaveOrbitSprite(r, &owner()), 0xffff);
    // The orbit's frames are its sprite's frames: three.
    r.setField(SkillField::altSprite, kOrbit);
    r.setField(SkillField::variantFlags, 0);
    const uint16_t at = cast(0);
    ASSERT_NE(at, 0xffff);
    EXPECT_EQ(slot(at).dataWord(ground_wave_words::orbitFrames), 3);
}

}  // namespace
