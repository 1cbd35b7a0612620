#pragma once
// Boss event scenes: when the server announces one of five bosses (unit event 135), the
// client plays that boss's cutscene script over the field. Each boss has its own event
// object and compiled script; s_bossEventPlayer holds the one that plays. The in-game scene
// updates it every frame, draws it after the world and before the HUD bar, and the map reset
// stops it.
#include "client/effects/cutscene_player.h"

class cBM_EventCommon {
public:
    virtual ~cBM_EventCommon();
    virtual int load() { return 1; }
    virtual void release() {}
    virtual int update() { return 1; }
    virtual void draw() {}

    CutscenePlayer* m_player = nullptr;  // null while not loaded
};

// A boss's event: its script file played by a player of its own.
class cBM_BossEvent : public cBM_EventCommon {
public:
    explicit cBM_BossEvent(const char* scriptFile) : m_scriptFile(scriptFile) {}
    ~cBM_BossEvent() override;
    // A player already loaded is released first, so starting again never leaks one.
    int load() override;
    void release() override;
    int update() override;
    void draw() override;

    const char* const m_scriptFile;  // below the game folder
};

class cBM_SageEvent : public cBM_BossEvent {
public:
    cBM_SageEvent() : cBM_BossEvent("data/event/bme_sage.dat") {}
};
class cBM_TiamathEvent : public cBM_BossEvent {
public:
    cBM_TiamathEvent() : cBM_BossEvent("data/event/bme_tiamath.dat") {}
};
class cBM_WaterDragonEvent : public cBM_BossEvent {
public:
    cBM_WaterDragonEvent() : cBM_BossEvent("data/event/bme_water_dragon.dat") {}
};
class cBM_ArchDevilEvent : public cBM_BossEvent {
public:
    cBM_ArchDevilEvent() : cBM_BossEvent("data/event/bme_arch_devil.dat") {}
};
class cBM_DracoLichEvent : public cBM_BossEvent {
public:
    cBM_DracoLichEvent() : cBM_BossEvent("data/event/bme_draco_lich.dat") {}
};

constexpr int kBossEventTypes = 5;
// The five events, by type (0 sage, 1 tiamath, 2 water dragon, 3 arch devil, 4 draco lich).
// They live for the whole run; their players are null until started.
extern cBM_SageEvent s_sageEvent;
extern cBM_TiamathEvent s_tiamathEvent;
extern cBM_WaterDragonEvent s_waterDragonEvent;
extern cBM_ArchDevilEvent s_archDevilEvent;
extern cBM_DracoLichEvent s_dracoLichEvent;
cBM_EventCommon* bossEventOfType(int type);

class BossEventPlayer {
public:
    // Makes the event of the type current (another type keeps the current one) and loads its
    // script: 1, or 0 with no current event when it does not load.
    int start(int type);
    // Releases the current event; nothing without one.
    void stop();
    int update();
    void draw();
    bool playing() const { return m_current != nullptr; }

    cBM_EventCommon* m_current = nullptr;
};

extern BossEventPlayer s_bossEventPlayer;

// The map reset's stop: a scene cut off by the reset must not leave the world switched off.
void stopBossEventForMapReset();

// The developer step that compiles the five text scripts (time scale 64) below the game
// folder into "Data/event"; 1 only when all five compiled. A script that fails is not written.
int compileBossEventScripts();

// Fills the field's boss-event start and the world input's "a boss event plays" at start-up.
void installBossEventHooks();

// Tests: no current event, every event's player released.
void resetBossEvents();
