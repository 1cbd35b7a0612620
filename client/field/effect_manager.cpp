/*
 * Hands out slots of a fixed array to effects, ages them tick by tick and draws each as a sprite,
 * a number or both. Every spawn call ends in take(), which returns the lowest free slot;
 * spawnNumber then adds digits or a word through setNumber. The sprite's frame and the number's
 * life run separately, and update() reports 0 once both are over. The entry stays taken even then,
 * until remove() is called. The id lists at the end do that for their owners and, when full, give
 * up the effect with the least life.
 */
#include "client/field/effect_manager.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/field/actor_set.h"
#include "client/field/view_globals.h"
#include "engine/core/random.h"

cEffectManager s_effectManager;

namespace {

constexpr int kNumberBlend = 10;
constexpr int kNumberRise = 122;  // y offset = life - 122: 40 px above the point at the start

bool validId(uint16_t id) { return id < kEffectPoolSize; }

}  // namespace

int cEffectManager::numberScale(int life) {
    if (life <= 64) return 100;
    // Life counts down, so a number starts large and shrinks by 10 points a tick: 280 at 82, 270
    // at 81, 110 at 65, then 100 to the end.
    return 100 + 10 * (std::min(life, kNumberLife) - 64);
}

void cEffectManager::reset() {
    for (EffectPoolEntry& e : m_entries) {
        e = {};
        // Zero is a usable index in these fields, so a cleared entry needs kNoEffect to read as
        // having no sprite and no number.
        e.effect = e.frame = e.palette = e.blend = e.numberKind = kNoEffect;
    }
    m_count = 0;
    m_lowestFree = 0;
}

const EffectPoolEntry* cEffectManager::entry(uint16_t id) const {
    if (!validId(id) || !m_entries[id].live) return nullptr;
    return &m_entries[id];
}

uint16_t cEffectManager::take() {
    if (m_count >= kEffectPoolSize) return kNoEffect;
    const int id = m_lowestFree;
    EffectPoolEntry& e = m_entries[id];
    e = {};
    e.live = 1;
    e.effect = e.frame = e.palette = e.blend = e.numberKind = kNoEffect;
    e.scaleX = e.scaleY = 100;
    e.life = kNumberLife;
    ++m_count;
    // With nothing free above the entry just taken the index leaves it (the count refuses the
    // next spawn); kept on it, a removal above would not lower it and the next spawn would
    // write over this live entry.
    m_lowestFree = kEffectPoolSize;
    // Everything below id is live, since id was the lowest free entry, so the search starts above
    // it. With 0, 1 and 3 live, taking 2 moves the index to 4.
    for (int i = id + 1; i < kEffectPoolSize; ++i) {
        if (!m_entries[i].live) {
            m_lowestFree = i;
            break;
        }
    }
    return static_cast<uint16_t>(id);
}

uint16_t cEffectManager::spawn(int x, int y, uint16_t effect, int direction, int action, int jitter, int scaleX,
                               int scaleY, int halfSpeed) {
    if (effect == kNoEffect || m_count >= kEffectPoolSize) return kNoEffect;
    const uint16_t id = take();
    EffectPoolEntry& e = m_entries[id];
    const cANM_BASE* sprite = s_effectSpriteTable.getSprite(effect);
    const int actions = sprite ? sprite->m_iActionCount : 0;
    if (action == 0xffff) action = (sprite && sprite->m_iMirrorLayout) ? 0 : randomInt(actions);
    const int directions = getActionDirections(sprite, action);
    e.effect = effect;
    e.action = static_cast<uint16_t>(action);
    // The direction is clamped to those this action has: 7 with five directions gives 4. The outer
    // max turns the -1 from a count of 0 into 0.
    e.direction = static_cast<uint16_t>(std::max(0, std::min(direction, directions - 1)));
    e.frame = 0;
    e.frames = static_cast<uint16_t>(getActionFrames(sprite, action));
    e.speed = static_cast<uint16_t>(getActionDelay(sprite, action));
    if (halfSpeed) e.speed = static_cast<uint16_t>(e.speed / 2);
    e.x = x;
    e.y = y;
    e.scaleX = static_cast<uint16_t>(scaleX);
    e.scaleY = static_cast<uint16_t>(scaleY);
    e.jitter = static_cast<uint16_t>(std::max(0, jitter));
    return id;
}

void cEffectManager::setNumber(EffectPoolEntry& e, int kind, int64_t a, int64_t b, int hasSprite, int ownSide) {
    // The amounts decide the text and may override the kind: 120 and 35 give "120+35" in the
    // caller's kind, 0 and 35 give "35" in the second digit set. Two zeros leave the text empty,
    // which a word kind does not need.
    e.text[0] = 0;
    if (b != 0 && a == 0) {
        std::snprintf(e.text, sizeof(e.text), "%" PRId64, b);
        kind = kNumberSecond;
    } else if (a != 0 && b != 0) {
        std::snprintf(e.text, sizeof(e.text), "%" PRId64 "+%" PRId64, a, b);
    } else if (a != 0) {
        std::snprintf(e.text, sizeof(e.text), "%" PRId64, a);
    } else if (kind < kWordMiss && !hasSprite) {
        // A digit kind with nothing to print and no sprite would be an invisible entry, so it
        // becomes a word.
        kind = kWordEmpty;
    }
    e.numberKind = static_cast<uint16_t>(kind);
    e.ownSide = static_cast<uint16_t>(ownSide ? 1 : 0);
    e.life = kNumberLife;
}

uint16_t cEffectManager::spawnNumber(int x, int y, uint16_t effect, int kind, int64_t amountA, int64_t amountB,
                                     int direction, int ownSide, int action) {
    uint16_t id;
    if (effect != kNoEffect) {
        id = spawn(x, y, effect, direction, action, 0, 100, 100, 0);
    } else {
        id = take();
        if (id != kNoEffect) {
            m_entries[id].x = x;
            m_entries[id].y = y;
        }
    }
    if (id == kNoEffect) return kNoEffect;
    setNumber(m_entries[id], kind, amountA, amountB, effect != kNoEffect, ownSide);
    return id;
}

uint16_t cEffectManager::spawnPopup(int x, int y, int kind, int64_t amountA, int64_t amountB, int ownSide) {
    return spawnNumber(x, y, kNoEffect, kind, amountA, amountB, 0, ownSide, 0);
}

uint16_t cEffectManager::spawnTimed(uint16_t effect, int blend, int palette, int scaleX, int scaleY) {
    const uint16_t id = spawn(0, 0, effect, 0, 0, 0, scaleX, scaleY, 0);
    if (id == kNoEffect) return kNoEffect;
    m_entries[id].blend = static_cast<uint16_t>(blend);
    m_entries[id].palette = static_cast<uint16_t>(palette);
    return id;
}

int cEffectManager::update(uint16_t id) {
    if (!validId(id) || !m_entries[id].live) return 0;
    EffectPoolEntry& e = m_entries[id];
    if (e.frame != kNoEffect) {
        // subframe counts 64ths of a frame. At speed 16 it reaches 64 on the fourth tick and the
        // fifth moves to the next frame. No speed passes more than one frame per tick.
        if (e.subframe >= 64) {
            ++e.frame;
            e.subframe = static_cast<uint16_t>(e.subframe - 64);
        }
        e.subframe = static_cast<uint16_t>(e.subframe + e.speed);
        if (e.frame >= e.frames) e.frame = kNoEffect;
    }
    // Runs on below zero for sprites that outlast 82 ticks, which makes them the first to go when
    // an owner's list is full.
    --e.life;
    if (e.life < 1) e.numberKind = kNoEffect;
    return e.frame != kNoEffect || e.numberKind != kNoEffect;
}

void cEffectManager::draw(uint16_t id, int x, int y) {
    if (!validId(id) || !m_entries[id].live) return;
    const EffectPoolEntry& e = m_entries[id];
    x += e.x;
    y += e.y;
    if (e.frame != kNoEffect) {
        int sx = x, sy = y;
        if (e.jitter) {
            sx += randomInt(2 * e.jitter) - e.jitter;
            sy += randomInt(2 * e.jitter) - e.jitter;
        }
        const int scaleX = s_halfScaleView ? e.scaleX / 2 : e.scaleX;
        const int scaleY = s_halfScaleView ? e.scaleY / 2 : e.scaleY;
        s_effectSpriteTable.drawShadow(e.effect, sx, sy, e.action, e.direction, e.frame, scaleX, scaleY);
        s_effectSpriteTable.drawWithPalette(e.effect, sx, sy, e.palette, e.action, e.direction, e.frame, scaleX,
                                            scaleY, e.blend);
    }
    if (e.numberKind != kNoEffect) drawNumber(e, x, y);
}

void cEffectManager::drawNumber(const EffectPoolEntry& e, int x, int y) {
    const int scale = numberScale(e.life);
    const int alpha = e.life;  // 32 and above draws opaque
    // The number climbs one pixel a tick: 40 above the point at life 82, 90 above at 32, after
    // which it fades.
    y += e.life - kNumberRise;
    const int side = e.ownSide ? kOwnSideFrames : 0;
    int kind = e.numberKind;
    if (kind > kNumberSecond) {
        s_hitTextSprite.Put(x, y, kind + side, scale, scale, kNumberBlend, alpha);
        return;
    }
    // Digit spacing grows with the scale, 8 pixels at 100 and 22 at 280. Half the text's width
    // then comes off x to centre it.
    const int advance = scale * 8 / 100;
    const int length = static_cast<int>(std::strlen(e.text));
    x -= length * advance / 2;
    for (int i = 0; i < length; ++i) {
        const char c = e.text[i];
        if (c == '+') {
            // The second amount continues a little to the left and below, in its own digits.
            x -= 6;
            y += 8;
            kind = kNumberSecond;
            continue;
        }
        // Digit set, digit and side add up to the frame: a 7 in set 20 on the player's side is
        // frame 73.
        if (c >= '0' && c <= '9') s_hitTextSprite.Put(x, y, kind + (c - '0') + side, scale, scale, kNumberBlend, alpha);
        x += advance;
    }
}

int cEffectManager::remove(uint16_t id) {
    if (!validId(id)) return 0;
    EffectPoolEntry& e = m_entries[id];
    // Only a live entry changes the count, so removing an already free id does not lower it again.
    if (e.live) {
        --m_count;
        if (id < m_lowestFree) m_lowestFree = id;
    }
    e.live = 0;
    e.effect = e.frame = e.numberKind = kNoEffect;
    return 1;
}

int32_t cEffectManager::getOrderValue(uint16_t id) const {
    if (!validId(id)) return 0;
    return m_entries[id].life;
}

// ---- Owners' id lists ----

int chooseEffectSlot(uint16_t* ids, int n) {
    for (int i = 0; i < n; ++i)
        if (ids[i] == kNoEffect) return i;
    int best = -1;
    int32_t bestValue = kOrderValueLimit;
    for (int i = 0; i < n; ++i) {
        // An id outside the pool counts as 0. Lives start at 82, under the limit, so a table with
        // at least one slot yields one. On a tie the earlier slot wins: lives 40, 12, 12 give slot
        // 1.
        const int32_t v = ids[i] < kEffectPoolSize ? s_effectManager.getOrderValue(ids[i]) : 0;
        if (v < bestValue) {
            bestValue = v;
            best = i;
        }
    }
    if (best >= 0) {
        s_effectManager.remove(ids[best]);
        ids[best] = kNoEffect;
    }
    return best;
}

void EffectIdList::init(int n) {
    // free() drops only the array, not the effects named in it, so a list still holding ids needs
    // clear() before a new init().
    free();
    if (n <= 0) return;
    count = static_cast<uint16_t>(std::min(n, 0xffff));
    ids = new uint16_t[count];
    std::fill(ids, ids + count, kNoEffect);
}

uint16_t EffectIdList::add(uint16_t id) {
    // Tested first, or a failed spawn would push a running effect out of a full list.
    if (id == kNoEffect) return kNoEffect;
    const int slot = chooseEffectSlot(ids, count);
    if (slot < 0) return kNoEffect;
    ids[slot] = id;
    return id;
}

void EffectIdList::update() {
    for (int i = 0; i < count; ++i) {
        if (ids[i] == kNoEffect) continue;
        if (!s_effectManager.update(ids[i])) {
            s_effectManager.remove(ids[i]);
            // Emptied at once: the manager may give the freed id to another owner's spawn, and
            // this list would then advance and remove that effect.
            ids[i] = kNoEffect;
        }
    }
}

void EffectIdList::draw(int x, int y) const {
    for (int i = 0; i < count; ++i)
        if (ids[i] != kNoEffect) s_effectManager.draw(ids[i], x, y);
}

void EffectIdList::clear() {
    for (int i = 0; i < count; ++i) {
        if (ids[i] != kNoEffect) s_effectManager.remove(ids[i]);
        ids[i] = kNoEffect;
    }
}

void EffectIdList::free() {
    delete[] ids;
    ids = nullptr;
    count = 0;
}
