#pragma once
// The world input on a real field: actors with a real body set under the mouse, the hero's
// actor, the input globals as one frame's snapshot, the manual clock and a loopback test
// server for the requests the clicks send.
#include <gtest/gtest.h>

#include <initializer_list>

#include "client/app/game_keys.h"
#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/play_frame.h"
#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/field/trap_list.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "platform/input.h"
#include "testkit/actor_fixtures.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/net_fixture.h"

namespace worldinput {

constexpr uint16_t kPlayer = 1;
constexpr int kBody = 150;
constexpr uint16_t kHeroSide = 1, kOtherSide = 2;

class WorldInput : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetAll();
        setFieldSize(60, 60);
        s_actorManager.m_inputBox[2] = 800;
        s_actorManager.m_inputBox[3] = 600;
        s_hero.m_actorIndex = kPlayer;
        s_hero.m_side = kHeroSide;
        s_hero.m_controlledUnit = 0xffff;
        s_hero.m_pendingTargetActor = s_hero.m_pendingSkillSlot = 0xffff;
        for (uint16_t& a : s_hero.m_abilities) a = 0xffff;
        s_frameCounter = 1000;
        s_fourthFrame = 1;
        s_moveInterval = 64;
        cACTOR& p = actor(kPlayer, 400, 300, 0, kHeroSide);
        s_pPlayerActor = &p;
        p.m_iWalkSpeed = 128;
    }
    void TearDown() override {
        resetAll();
        NetTest::TearDown();
    }
    static void resetAll() {
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetActorManager();
        resetViewGlobals();
        resetHoverState();
        resetTrapInstances();
        resetSkillTable();
        resetHero();
        resetField();
        resetInputDevice();
        resetMessageBox();
        resetSceneContext();
        s_itemTargetMode = 0;
        s_frameCounter = s_fourthFrame = s_boxWasActive = 0;
        s_worldMouseX = s_worldMouseY = 0;
        s_moveInterval = 64;
    }

    // A live actor with the test body at (x, y), on the active list.
    static cACTOR& actor(int id, int x, int y, uint16_t kind, uint16_t side) {
        cACTOR& a = s_actors[id];
        a.m_wId = static_cast<uint16_t>(id);
        a.m_wKind = kind;
        a.m_wSide = side;
        a.m_wJob = a.m_wMotion = kBody;
        a.m_wVanishTimer = 0xffff;
        a.m_iHP = a.m_iMaxHP = 100;
        a.setPosition(x, y);
        s_actorManager.rebuildActiveList();
        return a;
    }
    // The mouse at a map point (the view rests at the origin, so screen and map agree).
    static void mouseAt(int x, int y) {
        s_worldMouseX = x;
        s_worldMouseY = y;
        s_mousePos = {x, y};
    }
    // One frame's buttons: pressed implies down.
    static void buttons(bool leftDown, bool leftPressed = false, bool rightDown = false, bool rightPressed = false) {
        s_leftDown = leftDown || leftPressed;
        s_leftPressed = leftPressed;
        s_rightDown = rightDown || rightPressed;
        s_rightPressed = rightPressed;
    }
    // One frame's held keys, through the game keys' step, which keeps the world's Ctrl word.
    static void keys(std::initializer_list<int> held) {
        for (uint8_t& k : s_keyDown) k = 0;
        for (const int k : held) s_keyDown[k] = 1;
        handleGameKeys();
    }
    // A map object of the kind with the box, added to the table; its slot.
    static int mapObject(uint16_t kind, int left, int top, int right, int bottom) {
        uint8_t r[kMapObjectRecordSize] = {};
        writeI32LE(r + 2, left);
        writeI32LE(r + 6, top);
        writeI32LE(r + 10, right);
        writeI32LE(r + 14, bottom);
        writeU16LE(r + 18, kind);
        return s_field.addMapObject(r);
    }

    testkit::TempDir dir;
    testkit::InstalledBody body{dir, kBody, testkit::uniformBodySet(8, 4)};
};

}  // namespace worldinput
