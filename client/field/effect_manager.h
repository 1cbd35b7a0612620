#pragma once
// The one pool of short-lived sprite effects and number popups that actors, chests and map
// objects attach to themselves: hit sparks, buff sprites, the damage number rising over a
// head, the words of a block or a miss. An effect's id is its slot (0-255); the owner keeps
// the id, draws it at its own point every frame, advances it every tick and removes it
// once its update reports the end. Main thread only.
#include <cstdint>

constexpr int kEffectPoolSize = 256;
constexpr uint16_t kNoEffect = 0xffff;
constexpr int kEffectTextSize = 64;
constexpr int kNumberLife = 82;
constexpr int kOrderValueLimit = 1000;  // owners recycle only effects below this life

// Number kinds: hit-text frame bases. Up to 30 a kind is a digit set, above it a word.
enum : uint16_t {
    kNumberPlain = 0,
    kNumberBig = 10,
    kNumberDamage = 20,
    kNumberSecond = 30,
    kWordMiss = 40,
    kWordBlock = 42,
    kWordEmpty = 45,
    kOwnSideFrames = 46,  // the player's side's frames follow the others' at this distance
};

struct EffectPoolEntry {
    uint8_t live;  // the entry is taken (a number without sprite has no effect index)
    uint16_t effect;
    uint16_t action;
    uint16_t direction;
    uint16_t frame;  // kNoEffect: no sprite, or the sprite has ended
    uint16_t frames;
    uint16_t subframe;
    uint16_t speed;
    uint16_t palette;
    uint16_t blend;
    int32_t x, y;
    uint16_t scaleX, scaleY;
    uint16_t ownSide;
    uint16_t numberKind;  // kNoEffect: no number
    int32_t life;
    uint16_t jitter;
    char text[kEffectTextSize];
};

class cEffectManager {
public:
    cEffectManager() { reset(); }

    // The id, or kNoEffect when all entries are live or the effect is kNoEffect. An action
    // of 0xffff picks 0 for a mirrored sprite, else a random action.
    uint16_t spawn(int x, int y, uint16_t effect, int direction, int action, int jitter, int scaleX, int scaleY,
                   int halfSpeed);
    // A number (or word) with a sprite; effect kNoEffect gives the number alone.
    uint16_t spawnNumber(int x, int y, uint16_t effect, int kind, int64_t amountA, int64_t amountB, int direction,
                         int ownSide, int action);
    uint16_t spawnPopup(int x, int y, int kind, int64_t amountA, int64_t amountB, int ownSide);
    uint16_t spawnTimed(uint16_t effect, int blend, int palette, int scaleX, int scaleY);
    // One tick: 1 while the sprite or the number still runs.
    int update(uint16_t id);
    void draw(uint16_t id, int x, int y);
    int remove(uint16_t id);
    int32_t getOrderValue(uint16_t id) const;
    // Every entry free.
    void reset();
    // The entry, or null for an id outside the pool or a free entry.
    const EffectPoolEntry* entry(uint16_t id) const;
    int liveCount() const { return m_count; }

    // The scale of a number at a life (280 % at 82, 100 % from 64 down).
    static int numberScale(int life);

private:
    uint16_t take();
    void setNumber(EffectPoolEntry& e, int kind, int64_t a, int64_t b, int hasSprite, int ownSide);
    void drawNumber(const EffectPoolEntry& e, int x, int y);

    EffectPoolEntry m_entries[kEffectPoolSize];
    int m_count = 0;
    int m_lowestFree = 0;
};

extern cEffectManager s_effectManager;

// A fixed list of effect ids an owner keeps (chests, map objects). A list made with a count
// of 0 has no slot and takes no ids.
struct EffectIdList {
    uint16_t count = 0;
    uint16_t* ids = nullptr;

    EffectIdList() = default;
    EffectIdList(const EffectIdList&) = delete;
    EffectIdList& operator=(const EffectIdList&) = delete;
    ~EffectIdList() { free(); }

    void init(int n);
    // The id stored in the first empty slot, or in place of the effect with the smallest
    // order value below kOrderValueLimit (that effect is removed). kNoEffect when no slot
    // qualifies; the caller then removes the new effect.
    uint16_t add(uint16_t id);
    // Each running effect advanced; ended ones are removed and their slot emptied.
    void update();
    void draw(int x, int y) const;
    // Every effect removed from the manager, then the list emptied (its slots kept).
    void clear();
    void free();
};

// The slot an owner's id table gives a new effect: the first empty one, else the one whose
// effect has the smallest order value below kOrderValueLimit (removed from the manager).
// -1 when no slot qualifies.
int chooseEffectSlot(uint16_t* ids, int n);
