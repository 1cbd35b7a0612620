// The skill's hit sound is the hit sound name of the skill's sound block (kind 2) wherever a
// hit plays it: a cast's own hit frame landing on an actor, and a skill shown on an actor. Each
// kind's file has its own length, so the voices the frame left tell which names played.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/field/combat_effects.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/state/game_mode_state.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_fx.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "testkit/actor_fixtures.h"
#include "testkit/combat_message_writers.h"
#include "testkit/sound_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/frame_delivery.h"

namespace {

constexpr uint16_t kSkill = 300;
constexpr uint16_t kPlayer = 1, kCaster = 6, kTarget = 5;
constexpr int kBody = 150;
constexpr const char* kNames[3] = {"first.wav", "second.wav", "hit.wav"};

class SkillHitSound : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        resetAll();
        registerPacketHandlers();
        installCombatServices();
        setFieldSize(100, 200);
        // An 800 x 600 view at the origin: the relevance box around it holds both actors.
        pixels_.assign(800 * 600, 0);
        setRenderTarget(pixels_.data(), 800, 600);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        plat::useManualMixing(true);
        resetSoundFx();
        resetSound();
        old_ = plat::currentFolder();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::toGamePath(dir_.path()).c_str());
        ASSERT_TRUE(plat::setCurrentFolder(dir_.path()));
        ASSERT_EQ(s_sound.Init(0, 2, 44100, 16), 0);
        s_soundFx.m_on = 1;
        for (int k = 0; k < 3; ++k) {
            const testkit::Bytes wav =
                testkit::pcm16Wav(testkit::sineSamples(100 * (k + 1), 1, 44100, 440, 8000), 1, 44100);
            dir_.write(std::string("data/sound/") + kNames[k], std::string(wav.begin(), wav.end()));
        }
        SkillRecord& r = skillRecords()[kSkill];
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(kSkill));
        r.setField(SkillField::castAction, kActionFirstAttack);
        writeU16LE(r.b + 16, 0xffff);
        writeU16LE(r.b + 60, 1);  // numbers shown
        writeU16LE(r.b + 1584, 5);
        writeU16LE(r.b + 1586, 1);
        writeU16LE(r.b + 1608, 0xffff);
        writeU16LE(r.b + 1614, 0xffff);
        writeU32LE(r.b + 208, 0x200);  // hurts units that are not the player's own
        for (int k = 0; k < 3; ++k) std::memcpy(r.b + kSkillSoundBlock + 32 * k, kNames[k], std::strlen(kNames[k]));
        for (uint16_t id : {kTarget, kCaster}) {
            cACTOR& a = s_actors[id];
            a.m_wId = id;
            a.m_wMotion = a.m_wJob = kBody;
            a.m_wWidthPct = a.m_wHeightPct = 100;
            a.m_iHP = a.m_iMaxHP = 100000;
            a.m_wSide = 1;
            a.setPosition(400 + 40 * id, 300);  // inside the view's relevance box
        }
        // The player's actor: the relevance box stands around it.
        s_hero.m_actorIndex = kPlayer;
        s_actorManager.setPlayerActor(s_hero);
        s_actors[kPlayer].setPosition(400, 300);
        s_actorManager.rebuildActiveList();
    }
    void TearDown() override {
        resetSoundFx();
        resetSound();
        plat::resetAudio();
        plat::setCurrentFolder(old_);
        s_startDir[0] = '\0';
        setRenderTarget(nullptr, 0, 0);
        resetAll();
        plat::useSystemClock();
    }
    static void resetAll() {
        resetActorTable();
        resetActorManager();
        resetSkillTable();
        resetField();
        resetViewGlobals();
        resetHero();
        resetCombatServices();
        s_effectManager.reset();
        s_frameCounter = 0;
    }
    // The names of the files played since the last call.
    static std::vector<std::string> played() {
        std::vector<std::string> out;
        for (int i = 0; i < kSoundSlotCount; ++i) {
            const plat::SoundVoice v = s_sound.m_slots[i];
            if (!v) continue;
            const uint32_t bytes = plat::voiceBytes(v);
            for (int k = 0; k < 3; ++k)
                if (bytes == 200u * (k + 1)) out.push_back(kNames[k]);
            s_sound.ReleaseSlot(i);
        }
        return out;
    }
    testkit::TempDir dir_;
    std::string old_;
    std::vector<uint16_t> pixels_;
};

// A cast without an effect object (0x1125) lands at the caster's own hit frame: the frame's
// sound and the landed hit's are both the skill's hit sound, once each however long the
// frame shows.
TEST_F(SkillHitSound, ACastLandingAtItsHitFramePlaysTheHitSoundName) {
    testkit::BodySetLayout layout = testkit::uniformBodySet(9, 2);
    layout.actions[kActionFirstAttack].flags = {0, kFrameHit};
    testkit::InstalledBody body(dir_, kBody, layout);
    ASSERT_TRUE(body.loaded());
    SkillOnTargetRecord cast;
    cast.opcode = 0x1125;
    cast.caster = kCaster, cast.target = kTarget, cast.skillId = kSkill, cast.level = 2, cast.frameDelay = 5;
    cast.casterX = 640, cast.casterY = 300;
    cast.entry = {kTarget, 150, 0, 0x1, 0};
    nettest::deliverFrame(testkit::makeSkillOnTarget(cast));
    cACTOR& caster = s_actors[kCaster];
    ASSERT_EQ(caster.m_wPendingHit, 0xfffe) << "the caster's own hit frame delivers the hit";
    played();
    // The ticks up to the one that reaches the hit frame.
    std::vector<std::string> heard;
    for (int i = 0; i < 64 && !caster.m_bHitFrame; ++i) {
        tickActor(caster);
        for (const std::string& n : played()) heard.push_back(n);
    }
    ASSERT_TRUE(caster.m_bHitFrame);
    EXPECT_LT(s_actors[kTarget].m_iHP, 100000) << "the hit landed";
    // The message's slow frame shows the hit frame for several ticks: its hit is the first's.
    const int hitFrame = caster.m_iFrame;
    int ticksOnHitFrame = 1;
    for (int i = 0; i < 64 && caster.m_iFrame == hitFrame; ++i, ++ticksOnHitFrame) {
        tickActor(caster);
        for (const std::string& n : played()) heard.push_back(n);
    }
    EXPECT_GT(ticksOnHitFrame, 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"hit.wav", "hit.wav"}));
}

// A skill shown on an actor by the server plays the same name.
TEST_F(SkillHitSound, ASkillShownOnAnActorPlaysTheHitSoundName) {
    s_actors[kTarget].playSkillHit(kSkill);
    EXPECT_EQ(played(), (std::vector<std::string>{"hit.wav"}));
}

}  // namespace
