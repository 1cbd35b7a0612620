#include "client/hero/net_links.h"

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/hero/hero.h"
#include "client/net/net_services.h"

namespace {

cACTOR& actorAt(uint16_t index) { return s_actors[index]; }

}  // namespace

void installWorldNetServices() {
    NetServices& sv = s_netServices;

    // The hero.
    sv.heroActorIndex = [] { return s_hero.m_actorIndex; };
    sv.applyJoinResult = [](const JoinResult& join) {
        s_hero.applyJoinResult(join);
        s_actorManager.setPlayerActor(s_hero);
        // not built yet: the hero's status effects cleared on maps of a kind whose flag
        // bit 21 is clear.
        s_hero.enterWorld();
    };
    sv.applyCharacterData = [](const uint8_t* frame) { return s_hero.applyCharacterData(frame); };
    sv.heroEnterWorld = [] { return s_hero.enterWorld(); };
    sv.heroPendingHeal = [] { return s_hero.m_pendingHeal; };
    sv.setHeroHp = [](int32_t hp) { s_hero.m_hp = hp; };
    sv.setHeroMp = [](int32_t mp) { s_hero.m_mp = mp; };
    sv.setHeroBaseStat = [](int index, int16_t value) {
        if (index >= 0 && index < kBaseStatCount) s_hero.m_baseStats[index] = value;
    };
    sv.setHeroFreeStatPoints = [](uint16_t points) { s_hero.m_freeStatPoints = points; };

    // The actor table.
    sv.actorLive = [](uint16_t index) { return getLiveActor(index) != nullptr; };
    sv.queueActorRequest = [](uint16_t index) { s_actorManager.queueActorRequest(index); };
    sv.setActorPosition = [](uint16_t index, uint16_t x, uint16_t y) { actorAt(index).setPosition(x, y); };
    sv.warpActor = [](uint16_t index, uint16_t x, uint16_t y, int frozen) { actorAt(index).warpTo(x, y, frozen); };
    sv.setActorLevel = [](uint16_t index, uint16_t level) {
        cACTOR& a = actorAt(index);
        a.m_wLevel = level;
        a.m_iHP = a.m_iMaxHP;
    };
    sv.actorMaxHp = [](uint16_t index) { return actorAt(index).m_iMaxHP; };
    sv.setActorHp = [](uint16_t index, int32_t hp, int32_t maxHp) {
        cACTOR& a = actorAt(index);
        a.m_iHP = hp;
        a.m_iMaxHP = maxHp;
    };
    sv.addCharacterActor = [](const CharacterActorRecord& r) { s_actorManager.addCharacterActor(r, 0, 0); };
    sv.addCreatureActor = [](const CreatureActorRecord& r) { s_actorManager.addCreatureActor(r, 0, 0); };
    sv.removeActor = [](uint16_t index, int keepPlayer) { s_actorManager.removeActor(index, keepPlayer); };
    sv.killActor = [](uint16_t index, int effect, uint16_t value, int second) {
        s_actorManager.killActor(index, effect, value, second);
    };
    // not built yet: cACTOR::revive (reviveActor stays empty; its message is counted).
    sv.addPlaceholders = [](const uint8_t* frame) { s_actorManager.addPlaceholders(frame); };
    sv.updatePositions = [](const uint8_t* frame) { s_actorManager.updatePositions(frame); };
    sv.updateRecords = [](const uint8_t* frame) { s_actorManager.updateRecords(frame); };
    sv.updatePositionsAndState = [](const uint8_t* frame) { s_actorManager.updatePositionsAndState(frame); };
    sv.updateRecordB = [](const uint8_t* frame) { s_actorManager.updateRecordB(frame); };
    sv.updateRecordsB = [](const uint8_t* frame) { s_actorManager.updateRecordsB(frame); };
    sv.updateRecord = [](const uint8_t* frame) { s_actorManager.updateRecord(frame); };
    sv.setNamesAndGrades = [](const uint8_t* frame) { s_actorManager.setNamesAndGrades(frame); };
    sv.setPlayerActor = [] { s_actorManager.setPlayerActor(s_hero); };

    // not built yet: the scene's store of the next map (s_pendingMapName,
    // s_pendingServerHost).
}
