// Searches over the used actor slots, the collectors of the world draw and the marked names.
#include <cstring>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/view_globals.h"
#include "engine/core/strings.h"

namespace {

// The actor's name as a terminated text, whatever its 18 bytes hold.
struct NameText {
    char text[kActorNameSize + 1];
    explicit NameText(const char* name) {
        std::memcpy(text, name, kActorNameSize);
        // An 18-byte name can fill its field with no terminator, so the extra byte ends it before
        // the text functions read it.
        text[kActorNameSize] = 0;
    }
};

// An id of 0xffff marks a free slot. A placeholder has an id but still counts as unknown here.
int isKnown(const cACTOR& a) { return a.m_wId != 0xffff && a.m_wState != kActorPlaceholder; }

// A dead actor whose death animation has played out lies on the ground layer.
int isFinishedCorpse(const cACTOR& a) { return a.isDead() && a.m_iFrame >= a.m_iFrames - 1; }

// All four edges count as inside, so a point with x equal to r.right passes.
int isInside(int x, int y, const IntRect& r) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

int isSearchableCharacter(int slot) {
    const cACTOR& a = s_actors[slot];
    if (a.m_wId == 0xffff || &a == s_pPlayerActor || a.m_wKind != 0) return 0;
    // The length is in bytes, so a name needs at least 4 of them to be found.
    return std::strlen(NameText(a.m_szName).text) > 3;
}

}  // namespace

// The active list runs in ascending slot order, so of two equal names the lower slot wins. Case is
// ignored, and the player's own actor can be found.
cACTOR* cActorManager::findActorByName(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < m_activeCount; ++i) {
        cACTOR& a = s_actors[m_activeList[i]];
        if (compareTextNoCase(NameText(a.m_szName).text, name) == 0) return &a;
    }
    return nullptr;
}

// The cursor holds the slot to test next, not the last one returned, and findPreviousCharacter
// shares it. After slot 5 is returned it stands at 6. When nothing matches, it stays put.
const char* cActorManager::findNextCharacter() {
    const int start = m_characterCursor;
    auto take = [&](int slot) {
        m_characterCursor = static_cast<uint16_t>(slot == kActorCount - 1 ? 0 : slot + 1);
        return s_actors[slot].m_szName;
    };
    for (int slot = start; slot < kActorCount; ++slot)
        if (isSearchableCharacter(slot)) return take(slot);
    // Wraps round to the slots before the start, so one call tests each slot at most once.
    for (int slot = 0; slot < start; ++slot)
        if (isSearchableCharacter(slot)) return take(slot);
    return nullptr;
}

const char* cActorManager::findPreviousCharacter() {
    const int start = m_characterCursor < kActorCount ? m_characterCursor : kActorCount - 1;
    auto take = [&](int slot) {
        m_characterCursor = static_cast<uint16_t>(slot == 0 ? kActorCount - 1 : slot - 1);
        return s_actors[slot].m_szName;
    };
    for (int slot = start; slot >= 0; --slot)
        if (isSearchableCharacter(slot)) return take(slot);
    for (int slot = kActorCount - 1; slot > start; --slot)
        if (isSearchableCharacter(slot)) return take(slot);
    return nullptr;
}

// Placeholders and corpses are collected too, since only the player and the view rectangle are
// checked.
int cActorManager::collectActorsInView(cACTOR** out, int n) {
    int count = 0;
    for (int i = 0; i < m_activeCount && count < n; ++i) {
        cACTOR& a = s_actors[m_activeList[i]];
        if (&a == s_pPlayerActor) continue;
        if (isInside(a.m_iX, a.m_iY, s_worldViewRect)) out[count++] = &a;
    }
    return count;
}

int cActorManager::collectDrawEntries(DrawEntry* out, int capacity, const IntRect& rect) {
    int count = 0;
    for (int i = 0; i < m_activeCount && count < capacity; ++i) {
        const cACTOR& a = s_actors[m_activeList[i]];
        // Finished corpses are left to drawFinishedCorpses; a dying actor stays here until its
        // last frame.
        if (!isKnown(a) || isFinishedCorpse(a)) continue;
        if (!isInside(a.m_iX, a.m_iY, rect)) continue;
        out[count].key = a.m_iY;
        out[count].id = kDrawKeyActorBase + a.m_wId;
        ++count;
    }
    return count;
}

void cActorManager::drawFinishedCorpses(const IntRect& rect) {
    for (int i = 0; i < m_activeCount; ++i) {
        cACTOR& a = s_actors[m_activeList[i]];
        if (isKnown(a) && isFinishedCorpse(a) && isInside(a.m_iX, a.m_iY, rect)) a.draw();
    }
}

// Returns 1 when the list changed, whether the name was added or removed, and 0 for null or a full
// list.
int cActorManager::toggleMarkedName(const char* name) {
    if (!name) return 0;
    for (int i = 0; i < m_markedNameCount; ++i) {
        if (compareTextNoCase(m_markedNames[i], name) != 0) continue;
        // Closes the gap: removing index 1 of 5 names moves 3 rows down.
        std::memmove(m_markedNames[i], m_markedNames[i + 1],
                     static_cast<size_t>(m_markedNameCount - i - 1) * kMarkedNameSize);
        --m_markedNameCount;
        std::memset(m_markedNames[m_markedNameCount], 0, kMarkedNameSize);
        return 1;
    }
    // Tested after the search, so a full list still allows removal.
    if (m_markedNameCount >= kMarkedNameCount) return 0;
    copyTextDbcs(m_markedNames[m_markedNameCount++], name, kMarkedNameSize);
    return 1;
}

// Compares as toggleMarkedName does, so a name found here is one a toggle would remove.
int cActorManager::isMarkedName(const char* name) const {
    if (!name) return 0;
    for (int i = 0; i < m_markedNameCount; ++i)
        if (compareTextNoCase(m_markedNames[i], name) == 0) return 1;
    return 0;
}

void cActorManager::clearMarkedNames() {
    std::memset(m_markedNames, 0, sizeof m_markedNames);
    m_markedNameCount = 0;
}
