/*
 * Runs fixed pools of animated sprites from placement to release. A new sprite takes the lowest
 * free slot; each update advances its tick count, derives the frame from that and frees a one-shot
 * sprite whose frames are used up. Drawing changes no entry: it shows the stored frame, or a
 * random one for sprites flagged so. Depth-sorted sprites are drawn indirectly, as the collected
 * pairs carry the slot index that later comes back to the single-entry draw.
 */
#include "client/field/sprite_effect_pool.h"

#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/sprite_effect_messages.h"
#include "engine/core/random.h"

SpriteEffectPool s_spriteEffectPools[kSpritePoolCount];

namespace {

// The world position on the screen; the half-size view halves what it shows.
void screenPoint(const SpriteEffect& e, int* x, int* y) {
    // Screen-fixed points never pass through the world conversion, so the half-size view is
    // applied here: (300, 200) is shown at (150, 100).
    if (e.screenFixed) {
        *x = s_halfScaleView ? e.x / 2 : e.x;
        *y = s_halfScaleView ? e.y / 2 : e.y;
    } else {
        *x = worldToScreenX(e.x);
        *y = worldToScreenY(e.y);
    }
}

// The frames the entry's ticks have passed through, before a looping entry wraps.
int64_t framesPassed(const SpriteEffect& e) {
    // The delay counts 64ths of a frame per tick: with a delay of 16, ten ticks give 160 / 64, so
    // frame 2. The 64-bit type keeps the product from overflowing on a long-lived looping entry.
    const int64_t delay = getActionDelay(s_effectSpriteTable.getSprite(e.effect), e.action);
    return delay * e.ticks / 64;
}

void drawOne(const SpriteEffect& e) {
    // An effect without frames has nothing to show (and no frame to take a modulus of).
    if (e.frames == 0) return;
    int x, y;
    screenPoint(e, &x, &y);
    int frame;
    if (e.randomFrame) {
        frame = randomInt(e.frames);
        x += randomInt(4) - 2;
        y += randomInt(4) - 2;
    } else {
        frame = e.frame % e.frames;
    }
    // Both factors are percentages, so one division by 100 is enough: 50 with an image scale of
    // 200 gives 100.
    const int scale = e.scale * s_imageScale / 100;
    // The shadow goes first so that the sprite covers it, and both use the one frame and position
    // chosen above, even when these are random.
    s_effectSpriteTable.drawShadow(e.effect, x, y, e.action, e.direction, frame, scale, scale);
    s_effectSpriteTable.draw(e.effect, x, y, e.action, e.direction, frame, scale, scale);
}

}  // namespace

void SpriteEffectPool::reset() {
    for (SpriteEffect& e : m_entries) e = SpriteEffect{};
    m_count = 0;
    m_lowestFree = 0;
}

const SpriteEffect* SpriteEffectPool::entry(int index) const {
    if (index < 0 || index >= kSpritePoolSize || m_entries[index].self == kSpriteFree) return nullptr;
    return &m_entries[index];
}

SpriteEffect* SpriteEffectPool::add(int x, int y, uint16_t effect, int jitter, int randomFrame, int direction,
                                    int action, int loop, uint16_t key, int scale, int screenFixed) {
    if (m_count >= kSpritePoolSize || effect == 0xffff) return nullptr;
    // m_lowestFree is the lowest free index, or kSpritePoolSize when the pool is full; the count
    // check above keeps that value from being used as an index.
    const int index = m_lowestFree;
    SpriteEffect& e = m_entries[index];
    const cANM_BASE* sprite = s_effectSpriteTable.getSprite(effect);
    jitter = std::max(0, jitter);
    e = SpriteEffect{};
    e.self = static_cast<uint16_t>(index);
    e.x = x + randomInt(jitter) - jitter / 2;
    e.y = y + randomInt(jitter) - jitter / 2;
    e.screenFixed = static_cast<uint16_t>(screenFixed ? 1 : 0);
    e.effect = effect;
    e.action = static_cast<uint16_t>(std::max(0, action));
    // The action must be stored before this line, since the direction count depends on it. The
    // inner max keeps the upper bound at 0 for a sprite without directions, as std::clamp needs a
    // bound that is not below the lower one.
    e.direction = static_cast<uint16_t>(std::clamp(direction, 0, std::max(0, getActionDirections(sprite, e.action) - 1)));
    e.frames = static_cast<uint16_t>(std::max(0, getActionFrames(sprite, e.action)));
    e.randomFrame = static_cast<uint16_t>(randomFrame ? 1 : 0);
    e.loop = static_cast<uint16_t>(loop ? 1 : 0);
    e.scale = static_cast<uint16_t>(std::clamp(scale, 0, 0xffff));
    e.key = key;
    ++m_count;
    // Nothing free above: the index leaves the entry just taken, as in the effect pool.
    m_lowestFree = kSpritePoolSize;
    // The slots below index are live, because index was the lowest free one, so the search can
    // start just above it.
    for (int i = index + 1; i < kSpritePoolSize; ++i) {
        if (m_entries[i].self == kSpriteFree) {
            m_lowestFree = i;
            break;
        }
    }
    // The pointer leads into the pool's own array: once the entry is released, the same slot can
    // hold another sprite.
    return &e;
}

// Only for a live entry: the count drops without a check, so the callers test self first.
void SpriteEffectPool::release(int index) {
    m_entries[index] = SpriteEffect{};
    --m_count;
    m_lowestFree = std::min(m_lowestFree, index);
}

void SpriteEffectPool::update() {
    for (int i = 0; i < kSpritePoolSize; ++i) {
        SpriteEffect& e = m_entries[i];
        if (e.self == kSpriteFree) continue;
        ++e.ticks;
        int64_t frame = framesPassed(e);
        // With 3 frames and a delay of 16 the entry is released on its 12th tick, when the frame
        // reaches 3. A one-shot entry without frames goes on its first update, as 0 >= 0.
        if (!e.loop && frame >= e.frames) {
            release(i);
            continue;
        }
        // A looping entry shows frame mod frames; keeping it inside the action keeps the
        // 16-bit field from jumping when it would wrap.
        if (e.loop && e.frames) frame %= e.frames;
        e.frame = static_cast<uint16_t>(frame);
    }
}

void SpriteEffectPool::draw() {
    for (const SpriteEffect& e : m_entries)
        if (e.self != kSpriteFree) drawOne(e);
}

void SpriteEffectPool::drawEntry(int index) {
    if (const SpriteEffect* e = entry(index)) drawOne(*e);
}

// The entries keep their slots, positions and direction. Passing kSpriteNoKey would match the live
// sprites placed without a key.
void SpriteEffectPool::restartByKey(uint16_t key, int action) {
    for (SpriteEffect& e : m_entries) {
        if (e.self == kSpriteFree || e.key != key) continue;
        e.ticks = e.startTicks;
        e.action = static_cast<uint16_t>(std::max(0, action));
        e.frames = static_cast<uint16_t>(std::max(0, getActionFrames(s_effectSpriteTable.getSprite(e.effect), e.action)));
        // The frame is worked out at once, so a draw before the next update already shows the new
        // action at the right point.
        e.frame = e.frames ? static_cast<uint16_t>(framesPassed(e) % e.frames) : 0;
    }
}

void SpriteEffectPool::removeByKey(uint16_t key) {
    for (int i = 0; i < kSpritePoolSize; ++i)
        if (m_entries[i].self != kSpriteFree && m_entries[i].key == key) release(i);
}

int SpriteEffectPool::collectInView(DrawEntry* list, int capacity, const IntRect& rect) const {
    int count = 0;
    for (int i = 0; i < kSpritePoolSize && count < capacity; ++i) {
        const SpriteEffect& e = m_entries[i];
        if (e.self == kSpriteFree || !isPointInRect(rect, e.x, e.y)) continue;
        list[count++] = {e.y, kSortSpriteEffectBase + i};
    }
    return count;
}

void resetSpriteEffectPools() {
    for (SpriteEffectPool& pool : s_spriteEffectPools) pool.reset();
}

int serverEffectPool(uint16_t effect) {
    if (effect >= kMaxEffectCount) return -1;
    static_assert(kEffectPoolTableOffset + kMaxEffectCount <= kEffectHeaderSize);
    // The range check above and the assertion keep this read inside the header. A table byte of 3
    // or more names no pool and gives -1.
    const int pool = s_effectSpriteTable.m_header[kEffectPoolTableOffset + effect];
    return pool < kSpritePoolCount ? pool : -1;
}

void placeServerSpriteEffect(const SpriteEffectPlacement& p) {
    const int pool = serverEffectPool(p.effect);
    if (pool < 0) return;
    // The returned entry is ignored, so a placement into a full pool is dropped silently.
    s_spriteEffectPools[pool].add(p.x, p.y, p.effect, 0, 0, 0, 0, 0, kSpriteNoKey, p.scale, 0);
}

void installSpriteEffectServices() { s_combatServices.placeSpriteEffect = placeServerSpriteEffect; }
