// Picking items up from the ground. The server decides what the hero gets; the client only
// names the items (one, or the 40 nearest that fit) and waits for the answer, giving up
// after 60 ticks so that a lost answer does not block the next click or key.
#include "client/hero/auto_loot.h"

#include <cstring>

#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/field/hover_state.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/packet.h"
#include "client/state/game_mode_state.h"
#include "client/state/ground_items.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"

namespace {

constexpr uint32_t kAnswerWaitTicks = 60;
constexpr uint32_t kRequestPauseTicks = 12;
constexpr uint16_t kFirstNonTemplate = 0x4000;
constexpr uint16_t kNone = 0xffff;

// Cut to 32 bits so that subtracting an earlier stamp is unsigned arithmetic and still gives the
// elapsed ticks after the counter wraps.
uint32_t now() { return static_cast<uint32_t>(s_frameCounter); }

bool isIgnored(const CHero& h, uint16_t id) {
    // m_resetValue is the number of used entries in m_autoLootIgnore; the second bound keeps the
    // scan inside the array whatever that count says.
    for (uint32_t i = 0; i < h.m_resetValue && i < static_cast<uint32_t>(CHero::kAutoLootMax); ++i)
        if (h.m_autoLootIgnore[i] == id) return true;
    return false;
}

// Whether the bag takes what lies there: onto a stack of its kind, else into a free slot.
bool bagTakes(CHero& h, const GroundItem& g) {
    // The stack and merge questions take an item, so a throwaway one is built from the ground
    // item's template and amount.
    ItemInstance probe;
    probe.clear();
    probe.setTemplateIndex(g.templateIndex);
    // The count is a single byte: an amount of 300 is asked about as 255, where a plain cast would
    // turn it into 44.
    probe.setCount(static_cast<uint8_t>(g.amount > 255 ? 255 : g.amount));
    if (getItemMaxStack(probe) > 1 && h.findMergeTarget(probe)) return true;
    // No room is set aside for items already chosen, so with one free slot several different items
    // can each pass.
    return h.findFreeSlot() != nullptr;
}

}  // namespace

void removeGroundItemEverywhere(uint16_t id) {
    s_groundItems.removeGroundItem(id);
    // The hover mark holds a slot and not an id, hence the conversion before comparing.
    if (s_hoveredGroundItem == groundSlotOf(id)) s_hoveredGroundItem = kNone;
}

int chooseAutoLootCandidates(CHero& h, int x, int y, AutoLootCandidate out[kAutoLootEntries]) {
    const GroundItemList& l = s_groundItems;
    int n = 0;
    // The walk stops once liveCount live slots were seen, which spares the empty tail. The count
    // must match the slots, or the last items would be missed.
    for (int i = 0, seen = 0; i < kGroundItemCapacity && seen < l.liveCount; ++i) {
        const GroundItem& g = l.slots[i];
        if (!g.live()) continue;
        ++seen;
        if (g.templateIndex >= kFirstNonTemplate || l.isHidden(g)) continue;
        const bool money = g.templateIndex == kGroundMoneyTemplate;
        if (!money && g.amount == 0) continue;
        if (isIgnored(h, static_cast<uint16_t>(g.id))) continue;
        // Both coordinates are widened before the subtraction so that it cannot overflow. The
        // distance stays squared: the limit of 1500000 is a reach of about 1224 map units.
        const int64_t d = groundDistanceSq(static_cast<int64_t>(g.x) - x, static_cast<int64_t>(g.y) - y);
        if (d > kGroundReachSq) continue;
        int into = n;
        // A full list gives up its farthest entry, and only to a strictly nearer item: with the
        // farthest at 900, an item at 899 takes its place and one at 900 is passed over.
        if (n == kAutoLootEntries) {
            int far = 0;
            for (int k = 1; k < n; ++k)
                if (out[k].distance > out[far].distance) far = k;
            if (d >= out[far].distance) continue;
            into = far;
        }
        // The bag question last: it is the dear one.
        if (!money && !bagTakes(h, g)) continue;
        out[into] = {static_cast<uint16_t>(g.id), g.templateIndex, g.x, g.y, d};
        if (into == n) ++n;
    }
    // The list was filled in slot order with replacements in between, so it is sorted here by
    // distance. With at most 40 entries that is 780 comparisons.
    for (int i = 0; i < n; ++i)
        for (int k = i + 1; k < n; ++k)
            if (out[k].distance < out[i].distance) {
                const AutoLootCandidate t = out[i];
                out[i] = out[k];
                out[k] = t;
            }
    return n;
}

void writeAutoLootRequest(uint8_t f[kAutoLootRequestSize], uint16_t checksum, const AutoLootCandidate* c, int n) {
    std::memset(f, 0, kAutoLootRequestSize);
    if (n < 0) n = 0;
    // The clamp keeps the writes inside the frame: entry 39 starts at 12 + 12 * 39 = 480 and ends
    // at 492, the frame's size.
    if (n > kAutoLootEntries) n = kAutoLootEntries;
    writePacketHead(f, kAutoLootRequestSize, 0x10f0);
    writeU16LE(f + 6, checksum);
    writeU16LE(f + 8, static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i) {
        uint8_t* e = f + 12 + 12 * i;
        writeU16LE(e, c[i].id);
        writeU16LE(e + 2, c[i].templateIndex);
        writeU32LE(e + 4, static_cast<uint32_t>(c[i].x));
        writeU32LE(e + 8, static_cast<uint32_t>(c[i].y));
    }
}

// Gives 1 when the click is used up (an answer awaited, a walk started, a request tried) and 0
// when there was nothing to do or it is too soon to ask.
int CHero::pickUpGroundItem() {
    GroundItemList& l = s_groundItems;
    if (m_itemTarget2 != kNone) {
        if (l.find(static_cast<uint16_t>(m_itemTarget2))) {
            if (now() - m_lastActionTick < kAnswerWaitTicks) return 1;
            // The item still lies there after the full wait, so it is taken off the client's list.
            // The call then goes on, and a click on another item is served at once.
            removeGroundItemEverywhere(static_cast<uint16_t>(m_itemTarget2));
        }
        m_itemTarget2 = kNone;
    }
    if (l.hovered == kNoGroundItem || !s_leftDown) return 0;
    const GroundItem* g = l.find(l.hovered);
    if (!g) {
        // The hovered id no longer names an item; all three marks are cleared together so that
        // none keeps pointing at it.
        l.hovered = l.selected = kNoGroundItem;
        s_hoveredGroundItem = kNone;
        return 0;
    }
    l.selected = l.hovered;
    const cACTOR* actor = s_pPlayerActor;
    if (!actor) return 0;
    const int64_t d = groundDistanceSq(static_cast<int64_t>(g->x) - actor->m_iX, static_cast<int64_t>(g->y) - actor->m_iY);
    if (d > kGroundReachSq) {
        // Out of reach the hero only walks. The request goes out from a later call, which again
        // needs the button down over an item.
        moveTo(g->x, g->y);
        return 1;
    }
    // autoLoot stamps the same tick, so a click and the loot key also hold each other back for
    // these 12 ticks.
    if (now() - m_lastActionTick < kRequestPauseTicks) return 0;
    if (m_moveFlag) stopMove(1);
    // The wait starts only when the request was really sent; after a failure the next call may try
    // again.
    if (s_agent.sendPickUpItem()) {
        m_lastActionTick = now();
        m_itemTarget2 = l.selected;
    }
    return 1;
}

int CHero::autoLoot() {
    // The first counter flags an unanswered request and the second holds the tick it was sent at.
    // After 60 ticks the flag is dropped and a new request may follow in this same call.
    if (m_resetCounters[0]) {
        if (now() - m_resetCounters[1] < kAnswerWaitTicks) return 0;
        m_resetCounters[0] = 0;
    }
    if (s_agent.isItemRequestPending() || now() - m_lastActionTick < kRequestPauseTicks) return 0;
    const cACTOR* actor = s_pPlayerActor;
    if (!actor) return 0;
    AutoLootCandidate c[kAutoLootEntries];
    const int n = chooseAutoLootCandidates(*this, actor->m_iX, actor->m_iY, c);
    if (n == 0) return 0;
    validateItems(0);
    uint8_t f[kAutoLootRequestSize];
    writeAutoLootRequest(f, getInventoryChecksum(), c, n);
    // A refused packet leaves every stamp as it was, so the next call is not held back by it.
    if (!s_agent.sendGatedPacket(f, sizeof f)) return 0;
    m_lastActionTick = now();
    m_resetCounters[0] = 1;
    m_resetCounters[1] = now();
    return 1;
}

void CHero::addAutoLootIgnore(uint16_t id) {
    // A full list or an id already in it changes nothing; the caller is not told.
    if (m_resetValue >= static_cast<uint32_t>(kAutoLootMax) || isIgnored(*this, id)) return;
    m_autoLootIgnore[m_resetValue++] = id;
}

void CHero::clearAutoLootPending() { m_resetCounters[0] = 0; }

// Resetting the count is enough: isIgnored reads no entry past it.
void CHero::clearAutoLootIgnore() { m_resetValue = 0; }
