/*
 * Decodes the map's interactive objects into a table of slots and keeps door objects in step with
 * the doors they drive. The active, draw, spot and special lists hold slot numbers, not objects,
 * so inserting and removing change the table and the lists together. Mouse picking walks the
 * active list. buildAreaInfo needs the objects and doors in place, because it links them by
 * position; setMapObjectFlags then follows those links to pass an object's state on to its doors.
 */
#include "client/field/map_objects.h"

#include <cstring>

#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/fixed_math.h"

namespace {

constexpr int kMaskRows = 256;
constexpr int kMaskOrigin = 128;
// Compared with a squared distance, so no root is taken: 4900 is 70 squared.
constexpr int kSpecialAreaReachSq = 4900;
constexpr uint16_t kHiddenFlagBit = 0x8000;
constexpr uint16_t kHiddenFlagValue = 0x7000;

bool isValidSlot(int slot) { return slot >= 0 && slot < kMapObjectCapacity; }

// Takes value out of a list, keeping the order of the rest.
void removeFromList(uint16_t* list, uint16_t& count, uint16_t value) {
    // Compacts in place: kept never runs ahead of i, so no unread entry is overwritten. Removing 7
    // from 4, 7, 9 leaves 4, 9 and a count of 2.
    uint16_t kept = 0;
    for (uint16_t i = 0; i < count; ++i)
        if (list[i] != value) list[kept++] = list[i];
    count = kept;
}

struct ListPlan {
    bool active = false, draw = false, spot = false, special = false;
};

// Decides membership without touching the lists, so the caller can check for room before it
// changes anything.
ListPlan listsOf(const MapObject& o, bool drawPortals) {
    ListPlan p;
    switch (o.kind) {
    case kMapObjectMarkedPlace:
        // Category 7 is listed even without a link; others need a link and a category other than
        // 2. A categoryDirection of 0x3a is category 7, direction 2.
        p.active = p.draw = o.category() == 7 || (o.link != -1 && o.category() != 2);
        break;
    case kMapObjectDoor:
    case kMapObjectEventArea:
    case kMapObjectChest:
    case kMapObjectChest2:
        p.active = true;
        break;
    case kMapObjectPortal:
        // A portal is never made active, so mouse picking does not find it.
        p.draw = drawPortals;
        break;
    case kMapObjectSpot:
        p.spot = true;
        break;
    case kMapObjectSpecialArea:
        p.special = p.active = true;
        break;
    default:
        break;
    }
    return p;
}

bool isHiddenNow(const MapObject& o) { return o.hidden() && s_serverKind12 == 0; }

}  // namespace

bool MapObject::hidden() const {
    // Only the flag word 0xf000 passes: bit 15 set and the other bits exactly 0x7000. 0xf001 is
    // not hidden.
    return (flags & kHiddenFlagBit) != 0 && (flags & 0x7fff) == kHiddenFlagValue;
}

// No size is passed, so the caller must supply a full 160-byte record.
MapObject decodeMapObject(const uint8_t* r) {
    MapObject o;
    std::memcpy(o.record, r, sizeof o.record);
    o.slot = readU16LE(r);
    o.left = readI32LE(r + 2);
    o.top = readI32LE(r + 6);
    o.right = readI32LE(r + 10);
    o.bottom = readI32LE(r + 14);
    o.kind = readU16LE(r + 18);
    o.categoryDirection = r[23];
    o.link = readI16LE(r + 24);
    std::memcpy(o.name, r + 26, sizeof o.name);
    // A name may fill all 32 bytes without an end mark, so the last byte is given up for one.
    o.name[sizeof o.name - 1] = '\0';
    o.flags = readU16LE(r + 58);
    o.instance = readU16LE(r + 60);
    for (int i = 0; i < 4; ++i) o.dateWords[i] = readU16LE(r + 62 + 2 * i);
    o.replacementImage = readU32LE(r + 70);
    o.triggered = readU16LE(r + 82);
    o.keyItem = readU16LE(r + 96);
    o.state = readU16LE(r + 100);
    o.durability = readU16LE(r + 102);
    for (int i = 0; i < kMapObjectDoorLinks; ++i) o.doors[i] = readU16LE(r + 104 + 2 * i);
    return o;
}

bool mapObjectContains(const MapObject& o, int x, int y, bool useShape) {
    const IntRect box{o.left, o.top, o.right, o.bottom};
    // With useShape a special area also takes in points near its box, not just those inside.
    if (useShape && o.kind == kMapObjectSpecialArea) return pointDistanceSqToRect(box, x, y, 1) <= kSpecialAreaReachSq;
    return isPointInRect(box, x, y) != 0;
}

void applyBlockingMask(cFIELD& f, const uint8_t* mask, size_t size, int x, int y, bool block) {
    size_t at = 0;
    for (int row = 0; row < kMaskRows && at < size; ++row) {
        const int runs = mask[at++];
        // With y = 150, row 0 is map row 150 - 128 + 0 = 22. With x = 200, a run of skip 10 and
        // length 3 covers cells 82 to 84.
        const int cy = y - kMaskOrigin + row;
        for (int n = 0; n < runs; ++n) {
            if (at + 2 > size) return;
            const int skip = mask[at], length = mask[at + 1];
            at += 2;
            // The run's two bytes are consumed before this test; otherwise a row off the map would
            // leave its runs to be read as the next row's.
            if (cy < 0 || cy >= f.height) continue;
            for (int cx = x - kMaskOrigin + skip, end = cx + length; cx < end; ++cx)
                if (cx >= 0 && cx < f.width) f.blockLayer[static_cast<size_t>(cy) * f.width + cx] = block ? 1 : 0;
        }
    }
}

void cFIELD::clearMapObjects() {
    for (MapObject& o : mapObjects) o = MapObject{};
    activeCount = drawCount = spotCount = specialCount = 0;
    mapObjectCount = 0;
    selectedObject = kNoMapObject;
    hoverObject = hoverLock = kNoMapObject;
}

// Returns 1 when the object is stored and 0 for a bad slot or a full list. After a refusal for
// lack of room the slot is free, even if it held an object before.
int cFIELD::insertMapObject(int slot, const uint8_t* record, bool drawPortals) {
    if (!isValidSlot(slot)) return 0;
    MapObject o = decodeMapObject(record);
    const ListPlan p = listsOf(o, drawPortals);
    // A record for a used slot replaces it: the old one leaves its lists first, so that
    // the room checked below is the room there is.
    if (mapObjects[slot].slot != kNoMapObject) removeMapObject(slot);
    const uint16_t s = static_cast<uint16_t>(slot);
    // Every list is checked before one is changed, so a refused object is never left in some of
    // them.
    if ((p.active && activeCount >= kMapObjectCapacity) || (p.draw && drawCount >= kMapObjectCapacity) ||
        (p.spot && spotCount >= kMapObjectSpotCapacity) || (p.special && specialCount >= kMapObjectCapacity))
        return 0;
    if (p.special) o.triggered = 0;
    if (p.active) activeList[activeCount++] = s;
    if (p.draw) drawList[drawCount++] = s;
    if (p.spot) spotList[spotCount++] = s;
    if (p.special) specialList[specialCount++] = s;
    // The table's slot number replaces the one read from the record, since this field also marks
    // the slot as used.
    o.slot = s;
    mapObjects[slot] = std::move(o);
    return 1;
}

// Takes the lowest free slot. Portals added this way are not put on the draw list.
int cFIELD::addMapObject(const uint8_t* record) {
    for (int slot = 0; slot < kMapObjectCapacity; ++slot)
        if (mapObjects[slot].slot == kNoMapObject)
            return insertMapObject(slot, record, false) ? slot : -1;
    return -1;
}

void cFIELD::removeMapObject(int slot) {
    if (!isValidSlot(slot)) return;
    const uint16_t s = static_cast<uint16_t>(slot);
    // The slot leaves all four lists before it is reset, so none of them goes on naming a free
    // slot.
    removeFromList(activeList, activeCount, s);
    removeFromList(drawList, drawCount, s);
    removeFromList(spotList, spotCount, s);
    removeFromList(specialList, specialCount, s);
    mapObjects[slot].effects.clear();
    mapObjects[slot] = MapObject{};
}

uint32_t cFIELD::findMapObjectAt(int x, int y, bool search, bool skipChestsAndSpecials) {
    // While the lock is set the last result stands, whatever the point or the search argument.
    if (hoverLock != kNoMapObject) return hoverObject;
    hoverObject = search ? mapObjectAt(x, y, skipChestsAndSpecials) : kNoMapObject;
    return hoverObject;
}

uint32_t cFIELD::mapObjectAt(int x, int y, bool skipChestsAndSpecials) const {
    // Runs backwards, so where boxes overlap the object added last wins.
    for (int i = activeCount - 1; i >= 0; --i) {
        const MapObject& o = mapObjects[activeList[i]];
        if (isHiddenNow(o)) continue;
        if (skipChestsAndSpecials && (o.kind == kMapObjectChest || o.kind == kMapObjectSpecialArea)) continue;
        if (mapObjectContains(o, x, y, false)) return activeList[i];
    }
    return kNoMapObject;
}

void cFIELD::setTriggered(int slot) {
    if (isValidSlot(slot)) mapObjects[slot].triggered = 1;
}

void cFIELD::clearTriggered(int slot) {
    if (isValidSlot(slot)) mapObjects[slot].triggered = 0;
}

void cFIELD::setMapObjectFlags(int slot, int closed, int locked, int unlockA, int unlockB, int blocking, int keyMark) {
    if (!isValidSlot(slot)) return;
    MapObject& o = mapObjects[slot];
    // The player character's two marks: its lock level reaches the object's, and it may
    // open it as trapped.
    const bool markA = s_heroHooks.canUnlockDoor(o) != 0, markB = s_heroHooks.canOpenTrappedDoor(o) != 0;
    // Several bits store the opposite of their argument. Closed, locked and blocking with both
    // unlock arguments 0 gives 0x04 + 0x08 + 0x10 = 0x1c, before the two marks are added.
    uint16_t low = 0;
    if (!closed) low |= kObjectStateOpen;
    if (!blocking) low |= kObjectStatePassable;
    if (!unlockB) low |= kObjectStateUnlockB;
    if (!unlockA) low |= kObjectStateUnlockA;
    if (locked) low |= kObjectStateLocked;
    if (markA) low |= kObjectStateMarkA;
    if (markB) low |= kObjectStateMarkB;
    // The high byte is kept, while the low byte is rebuilt, including the key mark in bit 7.
    o.state = static_cast<uint16_t>((o.state & ~0xffu) | low | (keyMark ? kObjectStateKeyMark : 0));
    for (const uint16_t d : o.doors) {
        if (d == kNoMapObject) break;
        if (d >= doorCount) continue;
        DoorRecord& door = doors[d];
        // The door takes only the seven low bits; its own bit 7 and those above survive.
        door.state = static_cast<uint16_t>((door.state & ~0x7fu) | low);
        objects.setInstanceState(door.instance, closed != 0, locked != 0, unlockA != 0, unlockB != 0, blocking != 0,
                                 markA, markB, o.hasKeyItem());
        objects.applyInstanceBlocking(*this, d, blocking != 0);
    }
}

const cOBJ_ANM* doorImage(const cFIELD& field, int door) {
    if (door < 0 || door >= field.doorCount) return nullptr;
    return field.objects.objectImage(field.doors[door].image);
}

void cFIELD::refreshDoorObjects() {
    for (uint16_t i = 0; i < activeCount; ++i) {
        const uint16_t s = activeList[i];
        MapObject& o = mapObjects[s];
        if (o.kind != kMapObjectDoor) continue;
        // Read first and handed back, because setMapObjectFlags rewrites this bit from its
        // argument.
        const bool keyMark = (o.state & kObjectStateKeyMark) != 0;
        if (o.hasKeyItem()) {
            const bool carriesKey = s_hero.findLinkedItem(o.keyItem) != nullptr;
            // A door with a key item stands open while it is the selected object or the hero
            // carries the key; otherwise it is shut, locked and blocking. A door without one is
            // reapplied only if already open.
            if (s == selectedObject || carriesKey) {
                o.state |= kObjectStateOpen;
                setMapObjectFlags(s, 0, 0, 0, 0, 0, keyMark);
            } else {
                o.state &= static_cast<uint16_t>(~kObjectStateOpen);
                setMapObjectFlags(s, 1, 1, 0, 0, 1, keyMark);
            }
        } else if (o.state & kObjectStateOpen) {
            // The stored bits hold "not unlock A", "not unlock B" and "not blocking": read
            // back as such, so that applying them again leaves the state as it was.
            setMapObjectFlags(s, 0, (o.state & kObjectStateLocked) != 0, (o.state & kObjectStateUnlockA) == 0,
                              (o.state & kObjectStateUnlockB) == 0, (o.state & kObjectStatePassable) == 0, keyMark);
        }
    }
}

void cFIELD::buildAreaInfo() {
    for (uint16_t i = 0; i < activeCount; ++i) {
        MapObject& o = mapObjects[activeList[i]];
        if (o.kind == kMapObjectDoor) {
            const IntRect box{o.left, o.top, o.right, o.bottom};
            int linked = 0;
            // Links read from the record are dropped, and the rest stay empty behind those found,
            // which lets readers stop at the first empty one.
            for (uint16_t& d : o.doors) d = kNoMapObject;
            for (int d = 0; d < doorCount && linked < kMapObjectDoorLinks; ++d) {
                const int cx = doors[d].x * kCellWidth + kCellWidth / 2;
                const int cy = doors[d].y * kCellHeight + kCellHeight / 2;
                // The centre of the door's cell decides, and doors are taken in index order until
                // the links are used up.
                if (isPointInRect(box, cx, cy)) o.doors[linked++] = static_cast<uint16_t>(d);
            }
            o.effects.init(kMapObjectEffectCount);
            // Replaces the durability read from the record.
            o.durability = 100;
        } else if (o.kind == kMapObjectEventArea) {
            // Instances are 0..9999: a link of 10000 would name a slot past the table, so
            // it is refused like the missing link and left as none.
            if (o.instance == kNoMapObject || o.instance >= kMapObjectMaxInstanceLink) {
                showMessage("error!! in event area", "valid link object");
                o.instance = kNoMapObject;
            }
        }
    }
}
