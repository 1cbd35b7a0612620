/*
 * Runs one boss cutscene at a time through a shared player that points at one of five static event
 * objects. Starting a type selects its event, which loads its compiled script into a
 * CutscenePlayer it owns; update and draw are then passed down to that player. When the script
 * reports its end, the event's own update stops the shared player, which frees the cutscene and
 * clears the current event. The compile step is separate and turns the text scripts into the files
 * that the events load.
 */
#include "client/effects/boss_event.h"

#include <string>

#include "client/data/sprite_registry.h"
#include "client/field/skill_effect_hooks.h"
#include "client/state/world_input.h"
#include "platform/fs.h"

cBM_SageEvent s_sageEvent;
cBM_TiamathEvent s_tiamathEvent;
cBM_WaterDragonEvent s_waterDragonEvent;
cBM_ArchDevilEvent s_archDevilEvent;
cBM_DracoLichEvent s_dracoLichEvent;
BossEventPlayer s_bossEventPlayer;

cBM_EventCommon::~cBM_EventCommon() = default;

cBM_BossEvent::~cBM_BossEvent() { release(); }

int cBM_BossEvent::load() {
    release();
    auto* player = new CutscenePlayer;
    // The player is stored only after its script loads, so m_player is either null or ready to
    // use.
    if (!player->load(installFile(m_scriptFile).c_str())) {
        delete player;
        return 0;
    }
    m_player = player;
    return 1;
}

void cBM_BossEvent::release() {
    if (!m_player) return;
    m_player->release();
    delete m_player;
    m_player = nullptr;
}

int cBM_BossEvent::update() {
    if (!m_player) return 0;
    m_player->update();
    // stop() comes back into this event's release() and deletes m_player, so nothing after this
    // line may touch it.
    if (m_player->m_ended) s_bossEventPlayer.stop();
    return 1;
}

void cBM_BossEvent::draw() {
    if (m_player) m_player->draw();
}

// The objects are static: callers must not delete them, and must expect null for a type outside 0
// to 4.
cBM_EventCommon* bossEventOfType(int type) {
    switch (type) {
    case 0: return &s_sageEvent;
    case 1: return &s_tiamathEvent;
    case 2: return &s_waterDragonEvent;
    case 3: return &s_archDevilEvent;
    case 4: return &s_dracoLichEvent;
    default: return nullptr;
    }
}

int BossEventPlayer::start(int type) {
    // An unknown type leaves m_current as it was, so a scene already playing is loaded again from
    // its beginning; with none playing the result is 0.
    if (cBM_EventCommon* e = bossEventOfType(type)) m_current = e;
    if (m_current && m_current->load()) return 1;
    if (m_current) m_current->release();
    m_current = nullptr;
    return 0;
}

void BossEventPlayer::stop() {
    if (!m_current) return;
    m_current->release();
    m_current = nullptr;
}

int BossEventPlayer::update() { return m_current ? m_current->update() : 0; }

void BossEventPlayer::draw() {
    if (m_current) m_current->draw();
}

void stopBossEventForMapReset() {
    s_bossEventPlayer.stop();
    s_hideWorld = 0;
}

int compileBossEventScripts() {
    static const char* const kScripts[][2] = {
        {"dev Data/scripter/event/bme_sage.txt", "Data/event/bme_sage.dat"},
        {"dev Data/scripter/event/bme_arch_devil.txt", "Data/event/bme_arch_devil.dat"},
        {"dev Data/scripter/event/bme_tiamath.txt", "Data/event/bme_tiamath.dat"},
        {"dev Data/scripter/event/bme_water_dragon.txt", "Data/event/bme_water_dragon.dat"},
        {"dev Data/scripter/event/bme_draco_lich.txt", "Data/event/bme_draco_lich.dat"},
    };
    plat::makeFolder(installFile("data/event"));
    CutscenePlayer player;
    int compiled = 0;
    for (const auto& script : kScripts) {
        // A failed script is skipped and the rest still compile; only a successful save counts
        // towards the result.
        if (!player.compileScript(installFile(script[0]).c_str(), 64)) continue;
        if (player.save(installFile(script[1]).c_str())) ++compiled;
    }
    player.release();
    return compiled == kBossEventTypes ? 1 : 0;
}

void installBossEventHooks() {
    s_skillEffectHooks.startBossEvent = [](int type) { return s_bossEventPlayer.start(type); };
    s_windowOpenHooks.bossEventPlaying = [] { return s_bossEventPlayer.playing() ? 1 : 0; };
}

void resetBossEvents() {
    // Clearing the pointer first loses nothing, as the loop releases all five events, the current
    // one among them.
    s_bossEventPlayer.m_current = nullptr;
    for (int type = 0; type < kBossEventTypes; ++type) bossEventOfType(type)->release();
}
