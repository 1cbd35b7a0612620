#include "client/field/field_object_list.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/field/field_list_sprites.h"
#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/field/hover_state.h"
#include "client/field/iso_geometry.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/field/world_draw.h"
#include "client/net/agent.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/world_input.h"
#include "engine/core/fixed_math.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "engine/render/sprite_blit.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/ui/text.h"

cFieldObjectList s_fieldObjects;

namespace {

constexpr int kSignOffsets[10] = {0, -9, -2, 0, 7, -7, 0, 0, 0, 0};
constexpr int kNearSq = 22501;
constexpr int kNoTitleText = 811;
constexpr int kTitleBoxWidth = 174;
constexpr int kTitleLineBox = 175;  // the box the sign's size is chosen by
constexpr int kTitleCentreY = 94;   // above the foot: the middle of the area the mouse picks
constexpr int kTallSignLines = 3;
constexpr int kShadowDrop = 20;
constexpr int kSelectedBrightness = 150;

// The sign titles take the first shared font, bound on each use as the name plates do.
cTEXT& titleText() {
    static cTEXT text;
    text.SetFont(0, 1);
    return text;
}

FieldObjectEntry* entryAt(cFieldObjectList& list, uint16_t index) {
    if (index >= kFieldObjectCapacity) {
        writeLog("field object %u outside the list of %d", index, kFieldObjectCapacity);
        return nullptr;
    }
    return &list.entries[index];
}

// The owning actor's link to the entry: set to the entry, or cleared (0xffff). An actor the
// client does not know yet is asked for.
void linkOwner(const FieldObjectEntry& e, uint16_t value) {
    const int owner = e.owner();
    if (owner < 0) return;
    cACTOR* a = getLiveActor(owner);
    if (!a) {
        s_actorManager.queueActorRequest(owner);
        return;
    }
    a->m_wFieldObject = value;
    if (value != 0xffff) a->setDirection(4, 0);
}

bool isUsed(const FieldObjectEntry& e) { return e.index != -1; }

// The game menu's plain-signs option hides the signs of others that carry neither a sign
// kind nor a text colour of their own: they are not drawn, picked or counted as near.
constexpr uint16_t kOptionPlainSigns = 1u << 14;
bool hiddenPlainSign(const FieldObjectEntry& e) {
    return (s_hero.m_optionBits & kOptionPlainSigns) && e.kind == 0 && e.colour == 0 && !(e.flags & kFieldObjectOwn);
}

}  // namespace

int signOffset(int kind) { return kind >= 0 && kind < 10 ? kSignOffsets[kind] : 0; }

int signBob(int index, int frameCounter) {
    const int64_t turn = (static_cast<int64_t>(index) + frameCounter) * 4 % 360;
    const int degrees = static_cast<int>(turn < 0 ? turn + 360 : turn);
    // The rounded sine: the step vector's y is -sin x 256, rounded.
    return -stepVector360(degrees).y * 2 / 256;
}

void cFieldObjectList::set(const FieldObjectRecord& r, const char* title) {
    const uint16_t index = r.indexAndKind & 0x3ff;
    FieldObjectEntry& e = entries[index];
    e = FieldObjectEntry{};
    e.index = static_cast<int16_t>(index);
    usedEnd = std::max<uint16_t>(usedEnd, index + 1);
    e.kind = static_cast<uint16_t>(r.indexAndKind >> 10);
    e.colour = r.colour;
    e.flags = r.flags;
    e.setWord = 1;
    e.x = r.x;
    e.y = r.y;
    if (e.mode() == kFieldObjectOwnTitle) copyTextDbcs(e.title, title, sizeof e.title);
    else copyTextDbcs(e.title, " ", sizeof e.title);
    linkOwner(e, index);
}

void cFieldObjectList::setTitle(uint16_t index, const char* title, uint16_t kind, uint16_t colour, int bit0,
                                int bit1) {
    FieldObjectEntry* e = entryAt(*this, index);
    if (!e) return;
    if (std::strlen(title) > 1) copyTextDbcs(e->title, title, sizeof e->title);
    e->kind = kind;
    e->colour = colour;
    e->flags = static_cast<uint16_t>((e->flags & ~3u) | (bit0 ? 1u : 0u) | (bit1 ? 2u : 0u));
}

void cFieldObjectList::setPosition(uint16_t index, uint16_t x, uint16_t y) {
    FieldObjectEntry* e = entryAt(*this, index);
    if (!e) return;
    // A place may name an entry the list does not hold yet (a reset's places always do): it
    // becomes used, so the world's pass asks for its record.
    e->index = static_cast<int16_t>(index);
    usedEnd = std::max<uint16_t>(usedEnd, index + 1);
    e->x = x;
    e->y = y;
    e->flags = static_cast<uint16_t>((e->flags & ~4u) | 8u);
}

void cFieldObjectList::remove(uint16_t index) {
    FieldObjectEntry* e = entryAt(*this, index);
    if (!e || !isUsed(*e)) return;
    linkOwner(*e, 0xffff);
    *e = FieldObjectEntry{};
    if (selectedFieldObject == index) selectedFieldObject = 0xffff;
}

void cFieldObjectList::clear() {
    for (FieldObjectEntry& e : entries) e = FieldObjectEntry{};
    usedEnd = 0;
    selectedFieldObject = 0xffff;
    busy = 0;
    requestCount = 0;
}

bool cFieldObjectList::queueRequest(uint16_t index) {
    if (requestCount >= kFieldObjectRequestMax) return false;
    for (int i = 0; i < requestCount; ++i)
        if (requestList[i] == index) return false;
    requestList[requestCount++] = index;
    return true;
}

void cFieldObjectList::update(int frameCounter) {
    if (frameCounter % kFieldObjectRequestPeriod == 0 && requestCount) {
        s_agent.requestFieldObjectInfo(requestList, requestCount);
        for (int i = 0; i < requestCount; ++i) entries[requestList[i]].flags |= kFieldObjectHidden;
        requestCount = 0;
    }
    if (!hoverOwnerAllows(kHoverFieldObject) || busy || isAnyWindowOpen()) return;
    selectedFieldObject = 0xffff;
    // The open panel stands at the right edge: the signs under it take no hover, and nor do
    // those under the minimap.
    if (s_mousePos.x < s_screenWidth - (s_panelRect[2] - s_panelRect[0]) &&
        !isFieldCoveredAt(s_mousePos.x, s_mousePos.y)) {
        for (const FieldObjectEntry& e : std::span(entries, usedEnd)) {
            if (!isUsed(e) || (e.flags & kFieldObjectOwn) || (e.mode() & kFieldObjectPending) || hiddenPlainSign(e))
                continue;
            // Where the title is drawn: on a half-size map that is not the full-size place.
            const int sx = worldToScreenX(e.x) + signOffset(e.kind), sy = worldToScreenY(e.y);
            if (s_mousePos.x < sx - 87 || s_mousePos.x > sx + 87) continue;
            if (s_mousePos.y < sy - 108 || s_mousePos.y > sy - 80) continue;
            selectedFieldObject = static_cast<uint16_t>(e.index);
            break;
        }
    }
    if (!s_leftDown) {
        releaseHoverOwner(kHoverFieldObject);
        return;
    }
    if (s_leftPressed && selectedFieldObject != 0xffff) {
        s_hoverOwner = kHoverFieldObject;
        busy = 1;
        s_agent.sendFieldObjectVisit(selectedFieldObject);
        s_heroHooks.stopMove(0);
    }
}

bool cFieldObjectList::isNear(int x, int y) const {
    for (const FieldObjectEntry& e : std::span(entries, usedEnd)) {
        if (!isUsed(e) || hiddenPlainSign(e)) continue;
        const int64_t dx = int64_t{e.x} - x, dy = 2 * (int64_t{e.y} - y);
        if (dx * dx + dy * dy < kNearSq) return true;
    }
    return false;
}

int cFieldObjectList::collect(DrawEntry* out, int capacity, const IntRect& view) {
    int n = 0;
    for (int i = 0; i < usedEnd && n < capacity; ++i) {
        const FieldObjectEntry& e = entries[i];
        if (!isUsed(e) || !isPointInRect(view, e.x, e.y)) continue;
        // A pending entry is asked for whatever the option: its kind and colour are not yet
        // its own.
        if (e.mode() == kFieldObjectPending) {
            queueRequest(static_cast<uint16_t>(i));
            continue;
        }
        if (e.mode() == kFieldObjectHidden || hiddenPlainSign(e)) continue;
        out[n++] = {e.y, kSortFieldObjectBase + i};
    }
    return n;
}

void cFieldObjectList::draw(int entry) const {
    if (entry < 0 || entry >= kFieldObjectCapacity) return;
    const FieldObjectEntry& e = entries[entry];
    if (!isUsed(e) || e.mode() == kFieldObjectPending || e.mode() == kFieldObjectHidden) return;
    const bool ownTitle = (e.flags & kFieldObjectOwn) || e.mode() == kFieldObjectOwnTitle;
    const char* title = ownTitle ? e.title : messageText(kNoTitleText);
    cTEXT& font = titleText();
    const int lines = font.CountLines(kTitleLineBox, title, 1);
    const int x = worldToScreenX(e.x), y = worldToScreenY(e.y);
    if (cANM_BASE* sign = fieldListSprite(kSignSetSlot, e.kind < kSignKinds ? e.kind : 0)) {
        const int frame = lines >= kTallSignLines ? 1 : 0;
        const int sy = y + 3 + signBob(e.index, s_frameCounter);
        sign->PutShadow(x, sy + kShadowDrop, 0, 0, frame, s_imageScale, s_imageScale, 16);
        cSPRITE* face = &setSprite(*sign);
        static uint16_t bright[kPaletteEntries];
        const bool brighten = selectedFieldObject == e.index && face->m_pOwnPalette;
        if (brighten) {
            s_paletteEffects[PALFX_BRIGHTNESS](face->m_pOwnPalette, bright, kSelectedBrightness, 0);
            face->SetPalette(bright);
        }
        sign->PutAction(x, sy, 0, 0, frame, s_imageScale, s_imageScale);
        if (brighten) face->RestorePalette();
    }
    const int height = font.GetHeight(kTitleBoxWidth, title);
    const int cx = x + signOffset(e.kind);
    font.PrintBox(cx - kTitleBoxWidth / 2, y - kTitleCentreY - height / 2, kTitleBoxWidth, height, 0,
                  rgb565ToColorRef(e.colour), 1, "%s", title);
}

void resetFieldObjects() { s_fieldObjects.clear(); }
