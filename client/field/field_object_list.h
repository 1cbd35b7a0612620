#pragma once
// The labelled field objects (signs, personal shops) the server places: a sign sprite with a
// title, sometimes bound to the actor who set it up. Entries the client knows only by index
// are asked for in batches of ten.
#include <cstdint>

struct DrawEntry;
struct IntRect;

constexpr int kFieldObjectCapacity = 1024;
constexpr int kFieldObjectTitleSize = 62;
constexpr int kFieldObjectRequestMax = 10;
constexpr int kFieldObjectRequestPeriod = 64;  // frames between information requests
constexpr int kHoverFieldObject = 35;

// Flags bits 2-3.
enum : uint16_t {
    kFieldObjectShown = 0,
    kFieldObjectOwnTitle = 4,
    kFieldObjectPending = 8,
    kFieldObjectHidden = 12,
};
constexpr uint16_t kFieldObjectOwn = 1u << 0;
constexpr uint16_t kFieldObjectNoOwner = 1u << 15;

// The 10-byte record the server sends for an entry, with its title.
struct FieldObjectRecord {
    uint16_t indexAndKind = 0;  // bits 0-9 the index, bits 10-15 the sign kind
    uint16_t colour = 0, flags = 0, x = 0, y = 0;
};

struct FieldObjectEntry {
    int16_t index = -1;
    uint16_t kind = 0;
    uint16_t colour = 0;
    uint16_t flags = 0;
    uint16_t setWord = 0;
    uint16_t x = 0, y = 0;
    char title[kFieldObjectTitleSize] = {};

    uint16_t mode() const { return flags & 0xc; }
    // The owning actor, or -1 when bit 15 says the entry has none.
    int owner() const { return (flags & kFieldObjectNoOwner) ? -1 : (flags >> 4) & 0x7ff; }
};

struct cFieldObjectList {
    uint16_t selectedFieldObject = 0xffff;
    uint16_t busy = 0;
    uint16_t requestCount = 0;
    uint16_t requestList[kFieldObjectRequestMax] = {};
    FieldObjectEntry entries[kFieldObjectCapacity];
    // One past the highest entry set or placed since the last clear: the entries from it on are
    // unused, and the frame's walks (draw list, hover, nearness) stop there.
    uint16_t usedEnd = 0;

    void set(const FieldObjectRecord& record, const char* title);
    void setTitle(uint16_t index, const char* title, uint16_t kind, uint16_t colour, int bit0, int bit1);
    void setPosition(uint16_t index, uint16_t x, uint16_t y);
    void remove(uint16_t index);
    void clear();
    // Queues an entry for the information request; false when the queue is full or holds it.
    bool queueRequest(uint16_t index);
    // Every frame: the request batch (every 64 frames), the entry under the mouse, a click.
    void update(int frameCounter);
    bool isNear(int x, int y) const;
    // Shown entries inside the view; pending ones are queued for their information instead.
    int collect(DrawEntry* out, int capacity, const IntRect& view);
    // The sign of an entry floating over its place, its shadow and its title above it.
    void draw(int entry) const;
};

extern cFieldObjectList s_fieldObjects;

// The sign kind's horizontal offset (kinds 0-9).
int signOffset(int kind);
// How far the sign of an entry floats up (negative) or down at a frame, -2..2 pixels.
int signBob(int index, int frameCounter);
void resetFieldObjects();
