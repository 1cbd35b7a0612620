/*
 * Connects the network code to the game state by filling s_netServices with small functions that
 * act on the hero, the player's actor, the actor table and the map. The functions capture nothing
 * and look up the globals when they are called, so a player actor that appears or changes after
 * installation is picked up. Some entries pass a message frame on unread to the hero or the actor
 * manager, while others read or write single fields. Entries differ in what they check: some drop
 * a bad index or a missing player actor, others rely on the caller for a valid index.
 */
#include "client/hero/net_links.h"

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/hero/guild_links.h"
#include "client/hero/hero.h"
#include "client/hero/hero_inventory_messages.h"
#include "client/hero/hero_notice_steps.h"
#include "client/hero/hero_rows.h"
#include "client/hero/companions.h"
#include "client/hero/item_use_steps.h"
#include "client/hero/party_links.h"
#include "client/hero/shop_message_links.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/state/event_channels.h"
#include "engine/core/text_log.h"

namespace {

// Expects an index below kActorCount. The entries that call this directly pass the message's index
// through, apart from actorUsed, which tests the range first.
cACTOR& actorAt(uint16_t index) { return s_actors[index]; }

// The move and stop records act on living actors only; a dead one is asked for again.
cACTOR* livingActor(uint16_t index) {
    // The range test must come before the table is touched, since 0xffff is a value that messages
    // do send.
    if (index >= kActorCount) return nullptr;
    cACTOR& a = s_actors[index];
    return s_actorManager.checkActorAlive(&a) ? &a : nullptr;
}

}  // namespace

// Besides its own entries this runs the installers of the other hero message groups, so one call
// sets up the whole set.
void installWorldNetServices() {
    NetServices& sv = s_netServices;

    // The hero.
    sv.heroActorIndex = [] { return s_hero.m_actorIndex; };
    // The order matters: the hero takes the join data before its actor is set up from it, the
    // status effects are dropped according to the map's flags, and entering the world comes last.
    sv.applyJoinResult = [](const JoinResult& join) {
        s_hero.applyJoinResult(join);
        applyJoinEventFlags(join.flags, s_field.mapFlags);
        s_actorManager.setPlayerActor(s_hero);
        // Maps whose flag bit 21 is clear do not carry status effects over the join.
        if (!(s_field.mapFlags & kMapFlagObjectStateMode)) s_hero.clearStatusEffects();
        s_hero.enterWorld();
    };
    // The hero's result goes back to the message code unchanged.
    sv.applyCharacterData = [](const uint8_t* frame) { return s_hero.applyCharacterData(frame); };
    sv.heroEnterWorld = [] { return s_hero.enterWorld(); };
    sv.heroPendingHeal = [] { return s_hero.m_pendingHeal; };
    sv.setHeroHp = setPlayerHp;
    sv.setHeroMp = [](int32_t mp) { s_hero.m_mp = mp; };
    // An index outside the base stats is ignored. Nothing derived is updated here;
    // recomputeHeroStats is a separate entry, so a caller can set several stats and recompute
    // once.
    sv.setHeroBaseStat = [](int index, int16_t value) {
        if (index >= 0 && index < kBaseStatCount) s_hero.m_baseStats[index] = value;
    };
    sv.setHeroFreeStatPoints = [](uint16_t points) { s_hero.m_freeStatPoints = points; };
    sv.recomputeHeroStats = [] { s_hero.recomputeStats(1, 0, 1); };
    sv.updateHeroWeaponLook = [] { s_hero.updateWeaponLook(); };
    installUserDataNetServices();
    installHeroMessageLinks();
    installItemServices();
    installItemUseServices();
    installCompanionServices();
    installHeroNoticeServices();
    // party, friend, quest-end and title messages
    installPartyLinks();
    // The guild messages and the relay's guild members online.
    installGuildServices();
    // The second storage list's bag slot and the field objects of personal shops.
    installShopMessageLinks();
    sv.heroPendingBits = [] { return s_hero.m_pendingFlags; };
    // Replaces the whole word, so a caller changing one bit has to start from the value
    // heroPendingBits returns.
    sv.setHeroPendingBits = [](uint32_t bits) { s_hero.m_pendingFlags = bits; };
    // Clears the named bits and keeps the rest: state 0x7 with bits 0x2 becomes 0x5.
    sv.clearHeroStateBits = [](uint16_t bits) { s_hero.m_stateBits = static_cast<uint16_t>(s_hero.m_stateBits & ~bits); };

    // The hero's actor as its walk and stand requests report it.
    sv.heroPosition = [](uint16_t* x, uint16_t* y) {
        // Without a player actor the outputs stay untouched, so the caller has to give x and y a
        // value beforehand. The target point below behaves the same way.
        if (!s_pPlayerActor) return;
        *x = static_cast<uint16_t>(s_pPlayerActor->m_iX);
        *y = static_cast<uint16_t>(s_pPlayerActor->m_iY);
    };
    sv.heroTargetPoint = [](uint16_t* x, uint16_t* y) {
        if (!s_pPlayerActor) return;
        *x = static_cast<uint16_t>(s_pPlayerActor->m_iDestX);
        *y = static_cast<uint16_t>(s_pPlayerActor->m_iDestY);
    };
    // A missing player actor reads as direction 0 and is not reported as an error; heroWalkRun
    // does the same.
    sv.heroDirection = [] { return static_cast<uint16_t>(s_pPlayerActor ? s_pPlayerActor->m_iDirection : 0); };
    // The attack request carries the right ability only while the HUD's toggle (bit 1) is on;
    // the pin request waits while a forced transformation runs.
    sv.heroAbilityFlags = [] { return uint32_t{s_hero.m_userData.m_wOptionFlags}; };
    sv.heroTransformed = [] { return s_hero.transformTime() != 0; };
    sv.heroWalkRun = [] { return static_cast<uint8_t>(s_pPlayerActor ? s_pPlayerActor->m_bRunMode : 0); };
    sv.mapBlockAt = [](int cellX, int cellY) { return static_cast<uint8_t>(s_field.isCellBlocked(cellX, cellY)); };
    sv.applyHeroSpeed = [](const uint8_t* frame) {
        cACTOR* a = s_pPlayerActor;
        // The player actor may not exist yet when a speed message arrives; the frame is then
        // dropped and not kept for later.
        if (!a) return;
        a->applyHeroSpeed(frame);
    };

    // The actor table.
    sv.actorLive = [](uint16_t index) { return getLiveActor(index) != nullptr; };
    // An id of 0xffff marks a free entry. The range test stands first so that a bad index never
    // reaches the table.
    sv.actorUsed = [](uint16_t index) { return index < kActorCount && actorAt(index).m_wId != 0xffff; };
    sv.queueActorRequest = [](uint16_t index) { s_actorManager.queueActorRequest(index); };
    sv.setActorPosition = [](uint16_t index, uint16_t x, uint16_t y) { actorAt(index).setPosition(x, y); };
    sv.pinActor = [](uint16_t index) { actorAt(index).m_wPinned = 1; };
    sv.warpActor = [](uint16_t index, uint16_t x, uint16_t y, int frozen) { actorAt(index).warpTo(x, y, frozen); };
    sv.setActorLevel = [](uint16_t index, uint16_t level) {
        cACTOR& a = actorAt(index);
        a.m_wLevel = level;
        // Refills the HP to the maximum stored at this moment; the new level does not itself
        // change that maximum here.
        a.setHP(a.m_iMaxHP);
    };
    sv.actorMaxHp = [](uint16_t index) { return actorAt(index).m_iMaxHP; };
    sv.setActorHp = [](uint16_t index, int32_t hp, int32_t maxHp) {
        cACTOR& a = actorAt(index);
        a.setHP(hp);
        a.m_iMaxHP = maxHp;
    };
    sv.addCharacterActor = [](const CharacterActorRecord& r) { s_actorManager.addCharacterActor(r, 0, 0); };
    sv.addCreatureActor = [](const CreatureActorRecord& r) { s_actorManager.addCreatureActor(r, 0, 0); };
    sv.removeActor = [](uint16_t index, int keepPlayer) { s_actorManager.removeActor(index, keepPlayer); };
    sv.killActor = [](uint16_t index, int effect, uint16_t value, int second) {
        s_actorManager.killActor(index, effect, value, second);
    };
    sv.reviveActor = [](uint16_t index) { actorAt(index).revive(); };
    // From here to setNamesAndGrades the frame is handed over whole, and the actor manager finds
    // the actors it concerns.
    sv.addPlaceholders = [](const uint8_t* frame) { s_actorManager.addPlaceholders(frame); };
    sv.updatePositions = [](const uint8_t* frame) { s_actorManager.updatePositions(frame); };
    sv.updateRecords = [](const uint8_t* frame) { s_actorManager.updateRecords(frame); };
    sv.updatePositionsAndState = [](const uint8_t* frame) { s_actorManager.updatePositionsAndState(frame); };
    sv.updateRecordB = [](const uint8_t* frame) { s_actorManager.updateRecordB(frame); };
    sv.updateRecordsB = [](const uint8_t* frame) { s_actorManager.updateRecordsB(frame); };
    sv.updateRecord = [](const uint8_t* frame) { s_actorManager.updateRecord(frame); };
    sv.setNamesAndGrades = [](const uint8_t* frame) { s_actorManager.setNamesAndGrades(frame); };
    // The same step applyJoinResult takes, offered separately for messages that need just the
    // actor set up again.
    sv.setPlayerActor = [] { s_actorManager.setPlayerActor(s_hero); };
    sv.moveActor = [](uint16_t index, const uint8_t* frame) {
        // A null from livingActor covers both an index outside the table and an actor that is not
        // alive; the move is dropped in either case.
        if (cACTOR* a = livingActor(index)) a->applyMoveRecord(frame);
    };
    sv.stopActor = [](uint16_t index, const uint8_t* frame) {
        // A stop that names no unit (0xffff) reaches no actor and changes nothing.
        if (cACTOR* a = livingActor(index)) a->applyStopRecord(frame);
    };
    // Unlike a move or a stop, a look change is applied without asking whether the actor is alive.
    sv.changeActorLook = [](uint16_t index, const uint8_t* frame) { actorAt(index).applyLookChange(frame); };

    // The map-object table.
    sv.setMapObjectFlags = [](uint16_t slot, int closed, int locked, int unlockA, int unlockB, int blocking,
                              int keyMark) {
        // A slot outside the table is logged and dropped, leaving the map's objects as they were.
        if (slot >= kMapObjectCapacity) {
            writeLog("door state: map object %u is outside the table", slot);
            return;
        }
        s_field.setMapObjectFlags(slot, closed, locked, unlockA, unlockB, blocking, keyMark);
    };
    sv.setSelectedObject = [](uint16_t slot) { s_field.selectedObject = slot; };
}
