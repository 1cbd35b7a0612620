/*
 * Keeps the guardian posts in a fixed array whose free entries have slot -1. The server's key
 * finds a post for set and remove, while collect and draw work by array index. Frame count and
 * speed are copied from the sprite when a post is set, tick advances the frames from those copies,
 * and draw shows the frame reached.
 */
#include "client/field/guardian_posts.h"

#include "client/field/field_list_sprites.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "client/field/world_draw.h"
#include "engine/core/fixed_math.h"
#include "engine/sprite/animation.h"

cGuardianPostList s_guardianPosts;

namespace {

// Every post faces the first direction of its action.
constexpr int kPostDirection = 0;

// The effect table's guardian post: its actions give each post's frame count and speed;
// without it a post shows its first frame.
cANM_BASE* postSprite() { return fieldListSprite(kGuardianPostSlot); }

}  // namespace

int cGuardianPostList::set(int x, int y, uint16_t action, uint16_t key) {
    int found = -1, free = -1;
    for (int i = 0; i < kGuardianPostCapacity; ++i) {
        if (entries[i].slot != -1 && entries[i].key == key) {
            found = i;
            break;
        }
        // The first free entry is only remembered, since a post with the same key may still stand
        // further on.
        if (free < 0 && entries[i].slot == -1) free = i;
    }
    const int i = found >= 0 ? found : free;
    if (i < 0) return 0;
    GuardianPost& p = entries[i];
    // A known key starts afresh too: its animation goes back to frame 0.
    p = GuardianPost{};
    p.slot = static_cast<int16_t>(i);
    p.key = key;
    p.action = action;
    p.x = x;
    p.y = y;
    const cANM_BASE* anm = postSprite();
    const cANM_ACTION* a = anm ? anm->action(action) : nullptr;
    // Without a usable action the defaults stay, one frame and step 0, so tick leaves the post on
    // frame 0.
    if (a && a->m_iSteps > 0) {
        p.frameCount = static_cast<uint16_t>(a->m_iSteps);
        p.step = static_cast<uint16_t>(a->m_iSpeed);
    }
    // Replacing a post with the same key leaves the count as it was.
    if (found < 0) ++count;
    return 1;
}

void cGuardianPostList::remove(uint16_t key) {
    for (GuardianPost& p : entries) {
        if (p.slot == -1 || p.key != key) continue;
        p = GuardianPost{};
        --count;
        return;
    }
}

void cGuardianPostList::clear() {
    for (GuardianPost& p : entries) p = GuardianPost{};
    count = 0;
}

void cGuardianPostList::tick() {
    for (GuardianPost& p : entries) {
        if (p.slot == -1) continue;
        // The carry from the last tick is taken before the step is added. With step 32, subFrame
        // goes 32, 64, then the third tick moves to the next frame and leaves 32 again: one frame
        // every two ticks.
        if (p.subFrame >= 64) {
            if (++p.frame >= p.frameCount) p.frame = 0;
            p.subFrame = static_cast<uint16_t>(p.subFrame - 64);
        }
        p.subFrame = static_cast<uint16_t>(p.subFrame + p.step);
    }
}

int cGuardianPostList::collect(DrawEntry* out, int capacity, const IntRect& view) const {
    int n = 0;
    for (int i = 0; i < kGuardianPostCapacity && n < capacity; ++i) {
        const GuardianPost& p = entries[i];
        // The map y comes first in the entry, and the index added to the base is the number draw
        // expects.
        if (p.slot != -1 && isPointInRect(view, p.x, p.y)) out[n++] = {p.y, kSortGuardianBase + i};
    }
    return n;
}

void cGuardianPostList::draw(int entry) const {
    if (entry < 0 || entry >= kGuardianPostCapacity || entries[entry].slot == -1) return;
    const GuardianPost& p = entries[entry];
    cANM_BASE* anm = postSprite();
    if (!anm || !anm->action(p.action)) return;
    const int x = worldToScreenX(p.x), y = worldToScreenY(p.y);
    anm->PutShadow(x, y, p.action, kPostDirection, p.frame, s_imageScale, s_imageScale, 16);
    anm->PutAction(x, y, p.action, kPostDirection, p.frame, s_imageScale, s_imageScale);
}

void resetGuardianPosts() { s_guardianPosts.clear(); }
