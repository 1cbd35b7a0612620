// Table operations that fill actor slots from server records: added units, placeholders,
// single and batched record updates, and the player's own actor.
#include <variant>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/net/messages/actor_records.h"
#include "client/state/hero.h"
#include "engine/core/known_id.h"
#include "engine/core/text_log.h"

namespace {

constexpr uint32_t kNameHiddenFlag = 0x4;
// The compact records put a unit on the place they give (stand action, the record's
// direction) even while it walks; only the full records let a walk near it go on.
constexpr int kPlaceOnRecord = 0;

int playerId() { return s_pPlayerActor ? s_pPlayerActor->m_wId : -1; }

// The hero's own actor as the record updates name it: by the hero's slot, which the hero
// keeps while no player actor is bound to it (from the map reset to the join).
bool isHeroOwnId(int id) { return sameKnownId(s_hero.m_actorIndex, id, kNoActor); }

// The player's own record only says whether the name is hidden.
void takeNameHidden(uint32_t recordFlags) {
    s_pPlayerActor->m_dwFlags = (s_pPlayerActor->m_dwFlags & ~kNameHiddenFlag) | (recordFlags & kNameHiddenFlag);
}

// An added unit has no removal countdown while its record is read, so a record at HP 0 lets
// it die where it stands; a slot left at the reset's 0 would make that death a fade-out.
// Answers the word the slot held, which the arrival's mark goes by.
uint16_t startUnit(cACTOR& a) {
    const uint16_t held = a.m_wVanishTimer;
    a.m_wVanishTimer = 0xffff;
    return held;
}

// An added unit flashes on arrival; one that appears stays until the server removes it.
void markArrival(cACTOR& a, uint16_t held, int appear, int flash) {
    if (appear || flash) a.m_wBlink = 1;
    a.m_wVanishTimer = (appear && held == 0xffff) ? 0xfffe : 0xffff;
}

void fillShortKeepingHp(cACTOR& a, const ShortActorRecord& r) {
    const int32_t hp = a.m_iHP, maxHp = a.m_iMaxHP;
    a.fillFromShortRecord(r);
    a.setHP(hp);
    a.m_iMaxHP = maxHp;
}

}  // namespace

int cActorManager::addCharacterActor(const CharacterActorRecord& record, int appear, int flash) {
    const int id = record.id;
    if (id >= kActorCount) return 0;
    if (id == playerId()) return 1;
    if (s_actors[id].m_wId != 0xffff) releaseActorSlot(id);
    cACTOR& a = s_actors[id];
    const uint16_t held = startUnit(a);
    a.fillFromCharacterRecord(record);
    markArrival(a, held, appear, flash);
    rebuildActiveList();
    if (s_panelHooks.partyActorArrived) s_panelHooks.partyActorArrived(a.m_szName, static_cast<uint16_t>(id));
    return 1;
}

int cActorManager::addCreatureActor(const CreatureActorRecord& record, int appear, int flash) {
    if (!s_pPlayerActor) return 0;
    const int id = record.id;
    if (id >= kActorCount) return 0;
    if (id == playerId()) return 1;
    if (s_actors[id].m_wId != 0xffff) releaseActorSlot(id);
    cACTOR& a = s_actors[id];
    const uint16_t held = startUnit(a);
    a.fillFromCreatureRecord(record);
    // Not forced: a unit that arrives held (stunned, frozen) keeps the direction it has.
    a.setDirection(record.direction, 0);
    rebuildActiveList();
    if (record.appearFlag) a.showCreatureArrival();
    markArrival(a, held, appear, flash);
    return 1;
}

void cActorManager::addPlaceholders(const uint8_t* body) {
    const DecodedList<PlaceholderEntry> list = decodePlaceholderBatch(body);
    for (const PlaceholderEntry& e : list.entries) {
        if (e.id == playerId()) continue;
        if (s_actors[e.id].m_wId != 0xffff) releaseActorSlot(e.id);
        s_actors[e.id].fillFromPlaceholder(e);
        // An operator watching an event sees every newcomer's name at once.
        if (s_hero.m_privilege > 3 && s_operatorView) queueNewCharacterInfo(e.id);
    }
    rebuildActiveList();
}

void cActorManager::updateRecord(const uint8_t* body) {
    const std::optional<ActorEntry> entry = decodeActorEntryMessage(body);
    if (!entry) return;
    if (const auto* c = std::get_if<CharacterActorRecord>(&*entry)) {
        if (isHeroOwnId(c->id)) {
            if (s_pPlayerActor) takeNameHidden(c->flags);
            if (!c->updateFlag) return;
        }
        s_actors[c->id].fillFromCharacterRecord(*c);
    } else if (const auto* m = std::get_if<CreatureActorRecord>(&*entry)) {
        s_actors[m->id].fillFromCreatureRecord(*m);
    } else if (const auto* s = std::get_if<ShortActorRecord>(&*entry)) {
        fillShortKeepingHp(s_actors[s->id], *s);
    }
    // The record may have filled a free slot: a unit left off the list is neither ticked,
    // drawn nor picked until something else rebuilds it.
    rebuildActiveList();
}

void cActorManager::updateRecords(const uint8_t* body) {
    const DecodedList<ActorEntry> list = decodeActorEntryList(body);
    for (const ActorEntry& entry : list.entries) {
        if (const auto* c = std::get_if<CharacterActorRecord>(&entry)) {
            if (!isHeroOwnId(c->id))
                s_actors[c->id].fillFromCharacterRecord(*c);
            else if (s_pPlayerActor)
                takeNameHidden(c->flags);
        } else if (const auto* m = std::get_if<CreatureActorRecord>(&entry)) {
            s_actors[m->id].fillFromCreatureRecord(*m);
        } else if (const auto* s = std::get_if<ShortActorRecord>(&entry)) {
            s_actors[s->id].fillFromShortRecord(*s);
        }
    }
    rebuildActiveList();
    m_newCharQueue.wait = 0;
}

void cActorManager::updateRecordB(const uint8_t* body) {
    const std::optional<CompactActorRecord> record = decodeCompactRecordMessage(body);
    if (!record) return;
    if (const auto* c = std::get_if<CompactCharacterRecord>(&*record)) {
        if (isHeroOwnId(c->id)) {
            // The hero's own record goes to the player actor, and nowhere without one.
            if (!s_pPlayerActor) return;
            takeNameHidden(c->flags);
            s_pPlayerActor->m_wAuraKind = c->auraKind;
        }
        s_actors[c->id].fillFromCharacterUpdate(*c, kPlaceOnRecord);
    } else if (const auto* m = std::get_if<CompactCreatureRecord>(&*record)) {
        s_actors[m->id].fillFromCreatureUpdate(*m, kPlaceOnRecord);
    } else if (const auto* s = std::get_if<CompactShortRecord>(&*record)) {
        s_actors[s->id].fillFromShortUpdate(*s, kPlaceOnRecord);
    }
    rebuildActiveList();  // as for the full record: it may have filled a free slot
}

void cActorManager::updateRecordsB(const uint8_t* body) {
    const DecodedList<CompactActorRecord> list = decodeCompactRecordList(body);
    for (const CompactActorRecord& record : list.entries) {
        if (const auto* c = std::get_if<CompactCharacterRecord>(&record)) {
            if (isHeroOwnId(c->id)) {
                if (s_pPlayerActor) takeNameHidden(c->flags);
            } else {
                s_actors[c->id].fillFromCharacterUpdate(*c, kPlaceOnRecord);
            }
        } else if (const auto* m = std::get_if<CompactCreatureRecord>(&record)) {
            s_actors[m->id].fillFromCreatureUpdate(*m, kPlaceOnRecord);
        } else if (const auto* s = std::get_if<CompactShortRecord>(&record)) {
            s_actors[s->id].fillFromShortUpdate(*s, kPlaceOnRecord);
        }
    }
    rebuildActiveList();
    m_infoQueue.wait = 0;
}

void cActorManager::setPlayerActor(CHero& hero) {
    const int actorIndex = hero.m_actorIndex;
    if (actorIndex < 0 || actorIndex >= kActorCount) {
        writeLog("player actor index %d lies outside the actor table; the player has no actor", actorIndex);
        return;
    }
    cACTOR& a = s_actors[actorIndex];
    a.fillFromHero(hero);
    // Bound like an added unit, with no removal countdown: left at the reset's 0, a kill would
    // start the fade-out instead of the death action, and the hero's actor would leave the
    // table while the client still plays it (and no dead hero would ever be seen).
    a.m_wVanishTimer = 0xffff;
    s_pPlayerActor = &a;
    rebuildActiveList();
}
