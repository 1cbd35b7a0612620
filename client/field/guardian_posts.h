#pragma once
// The animated guardian posts the server stands on the field, keyed by the server's key.
#include <cstdint>

struct DrawEntry;
struct IntRect;

constexpr int kGuardianPostCapacity = 256;

struct GuardianPost {
    int16_t slot = -1;
    uint16_t key = 0;
    uint16_t action = 0;
    uint16_t frame = 0;
    uint16_t subFrame = 0;  // 1/64 frame steps
    uint16_t frameCount = 1;
    uint16_t step = 0;  // sub-frame steps a tick
    int32_t x = 0, y = 0;
};

struct cGuardianPostList {
    uint16_t count = 0;
    GuardianPost entries[kGuardianPostCapacity];

    // The entry with this key, else the first free one; 0 when none is free.
    int set(int x, int y, uint16_t action, uint16_t key);
    void remove(uint16_t key);
    void clear();
    void tick();
    int collect(DrawEntry* out, int capacity, const IntRect& view) const;
    // The post of an entry: its shadow, then its action's frame, at its place in the view.
    void draw(int entry) const;
};

extern cGuardianPostList s_guardianPosts;
void resetGuardianPosts();
