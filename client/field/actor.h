#pragma once
// The actor record: one per unit the player can see in the field, in one table indexed by
// the server's unit id. Units refer to each other by 16-bit index, never by pointer, so a
// slot can be refilled without leaving dangling references; every stored index is checked
// against the table size and the slot's liveness before it is followed.
#include <cstdint>

#include "client/data/skill_table.h"
#include "client/field/actor_manager.h"
#include "client/field/camera_spring.h"
#include "engine/core/fixed_math.h"
#include "engine/sprite/animation.h"

struct CharacterEntry;
struct CharacterActorRecord;
struct CreatureActorRecord;
struct ShortActorRecord;
struct CompactCharacterRecord;
struct CompactCreatureRecord;
struct CompactShortRecord;
struct Job2Entry;
struct PlaceholderEntry;
struct HitResultsRecord;
struct MultiHitRecord;
struct AreaRecord;
struct SkillEndRecord;
struct ItemInstance;

// Area ids below this name the actors a map places (m_wMapNpcSlot).
constexpr uint16_t kMapNpcSlots = 512;
// The skill record's word naming the transformation's effect sprite.
constexpr int kSkillTransformSprite = 1614;
class CHero;
struct SkillEffect;

constexpr int kActorCount = 2048;
static_assert(kActorCount == kActorRequestIdLimit);
constexpr int kPreviewActorCount = 6;
constexpr uint16_t kNoActor = 0xffff;
constexpr int kActorNameSize = 18;  // 17 bytes of text and a terminator
constexpr int kSpeechSize = 128;
constexpr int kHitTargets = 12;
// The most hits a split hit (unit event 15) plays one by one: far above any series a fight
// sends, well inside the field's effect pool; a larger count is played up to it with the rest
// carried by the last hit.
constexpr int kSplitHitLimit = 100;
constexpr int kOrbiterCount = 10;
constexpr int kAfterimageCount = 12;
constexpr int kActorEffectCount = 20;
constexpr int kStatusWords = 5;
constexpr int kWalkSteps = 64;
constexpr int kTrailGroups = 12;
constexpr int kDelayedHitCount = 20;
constexpr int kMiniPetNone = 24;
constexpr int kWaitTicks = 64;
constexpr int kMoveRecordSize = 18;
constexpr int kStopRecordSize = 12;

// Waiting and placeholder states of m_wState.
enum : uint16_t {
    kActorActive = 0,
    kActorWaitNewInfo = 1,
    kActorWaitRecord = 2,
    kActorWaitInfo = 3,
    kActorPlaceholder4 = 4,
    kActorPlaceholder = 5,
    kActorParked = 6,
};

// Actions with a fixed meaning.
enum : int {
    kActionWalk = 0,
    kActionRun = 1,
    kActionStand = 2,
    kActionGuard = 3,
    kActionChangeOut = 4,
    kActionChangeIn = 5,
    kActionDeath = 6,
    kActionFrozen = 7,
    kActionFirstAttack = 8,
    kActionHoverStand = 10,
    kActionCreatureHit = 16,
    kActionRest = 18,
    kActionFirstDefault = 100,
    kActionSecondDefault = 101,
};

// Bit 9 of m_dwStatus[3]: the server knocked the actor down. It is drawn lying where it stands,
// and the hero does not walk while its own actor lies.
constexpr uint32_t kStatusKnockedDown = 0x200;
// Bit 16 of m_dwStatus[0] cloaks the actor; bit 5 of m_dwStatus[3] shows it while it fights.
constexpr uint32_t kCloakBit = 0x10000;
constexpr uint32_t kRevealedInCombat = 0x20;

// Pending-hit kinds of m_wPendingHit (below 256 it is a skill-effect slot).
enum : uint16_t { kContinuousHits = 0xfffc, kNoPendingHit = 0xffff };

// Hit flags of a target entry.
enum : uint32_t {
    kHitLanded = 0x1,
    kHitCritical = 0x2,
    kHitHeavy = 0x100,
    kHitTriple = 0x400000,
    kHitMarkedMultiHit = 0x80000,
    kHitNoResult = 0xFFFFFFFF,
};

// One target's result. The extra word travels with message 0x129d.
struct HitEntry {
    int64_t damage;
    int64_t second;
    uint32_t flags;
    uint32_t extra;
};
static_assert(sizeof(HitEntry) == 24);

struct HitInfo {
    SkillRef skill;
    uint16_t target;
    HitEntry entries[kHitTargets];
};

// Sets the target to none and every entry to zero with the flag word "no result".
void clearHitInfo(HitInfo& info);

struct Orbiter {
    uint16_t kind;  // 0xffff = free
    uint32_t key;
    IntPoint position;
    uint16_t angleOffset;  // 0..359
};

struct AfterimageEntry {
    IntPoint point;
    uint8_t action;
    uint8_t direction;
    uint8_t frame;
    uint8_t life;  // 32 at start
};

// A small animation played on the actor's behalf (trails, skill images); all -1 when empty.
struct ActorAnimState {
    uint16_t subFrame;    // 1/64
    uint16_t frameCount;
    uint16_t delay;       // sub-frame step per tick
    uint16_t action;
    uint16_t frame;
    uint16_t flags;       // bit 0 hit frame, bit 1 cue frame, bits 2 and up the motion number
    int32_t value;
};
static_assert(sizeof(ActorAnimState) == 16);

struct JumpArc {
    int32_t active;
    uint16_t step;  // degrees per tick
    uint16_t peak;  // px
    int32_t lift;   // px
    uint16_t angle; // 0..179
};

struct ContinuousDamage {
    uint16_t remaining;
    int32_t amount;
    uint16_t duration;
    float clock;
    uint16_t action;
    int32_t shown;
};

// Hits that arrive later; a slot is free while its count is 0.
struct DelayedHit {
    uint16_t count;
    uint16_t done;
    uint16_t interval;
    uint16_t skill;
    uint16_t attacker;
    uint32_t lastFrame;
    HitEntry entries[kHitTargets];
};

class cACTOR {
public:
    cACTOR();

    // ---- Record and table (construction, reset, requests) ----
    void clearRecord();
    void resetActor();
    void releaseSlot();
    void clearOrbiters();
    // Each enters its waiting state (1, 2, 3) and returns the old state; 0 when the request
    // list refused the id; the current state when the actor already waits.
    int requestNewInfo();
    int requestRecord();
    int requestInfo();
    int isSummonedKind() const;
    void setPendingDirection(int direction);
    void setRepeat(int count);
    void jumpToLastFrame();
    // 0 when the vanish countdown reached 0 this tick (the actor goes), else 1.
    int checkVanishTimer();
    int isDead() const { return m_wDeadTimer != 0; }

    // ---- Animation set and actions ----
    cANM_BASE* getAnimationSet();
    int computeMotion();
    void setAction(int action);
    void startAction(int x, int y, int action, int angle);
    void setDirection(int index, int force);
    int directionTo(int x, int y, int store);
    int directionFromAngle(int angle, int store);
    int directionBetween(int x0, int y0, int x1, int y1, int store);
    int getDirections(int action);
    void getBodyCentre(IntPoint* out);
    void advanceFrame();
    void advanceAnimation();
    void playHitReaction(int attacker, int holdTicks);
    void playGuard();
    void warpTo(int x, int y, int frozen);
    void die(int flag, int style);
    int isPointOnBody(int px, int py);
    int isHitFrame(int action, int frame);
    int isCueFrame(int action, int frame);
    void setFrameSpeedFor(int ticks, int speed);
    void turnRandomly();
    // light 1 leaves out status bit 0x800000.
    int isDisabled(int light);
    // Held by a status (stun, sleep, freeze, ...) or a transformation that forbids acting.
    int isIncapacitated();

    // ---- Movement ----
    void stopAction(int clearCast);
    void setPosition(int x, int y);
    // 1 when a walk toward (x, y) started. tryDetour allows the one-tile side step when the
    // straight first step is blocked; stopAtDest puts the actor on the destination when a
    // later step is blocked; keepAction leaves the current action playing.
    int walkTo(int x, int y, int tryDetour, int stopAtDest, int keepAction);
    // Aims the walk at (x, y) and builds its step table; 1 when the first step is free.
    int setDestination(int x, int y);
    // The one-tile side step toward (x, y); 1 when it was started.
    int tryDetour(int x, int y);
    // The point of the next step; cell receives its cell.
    IntPoint nextStep(IntPoint* cell);
    // 0 free, 1 free only if the straight line is (isPathBlocked), 2 blocked.
    int checkCell(int cx, int cy);
    // 1 when the straight line between two map points meets a blocked cell.
    int isPathBlocked(int x0, int y0, int x1, int y1);
    // 1 when the step from cell (x0, y0) to cell (x1, y1) is blocked, corners included.
    int checkDiagonalPair(int x0, int y0, int x1, int y1);
    // One tick of a walk: 1 while walking, 0 when stopped.
    int moveStep();
    // Stops an actor that has a pending hit or a leader.
    void stopIfBusy();
    // msg: the whole frame of a move record (0x1123, kMoveRecordSize bytes) or a stop
    // record (0x1124, kStopRecordSize bytes).
    void applyMoveRecord(const uint8_t* msg);
    void applyStopRecord(const uint8_t* msg);
    // Jumps to (x, y) leaving a fading trail of afterimages; the skill's sprite shows on the
    // actor, flash shakes the view at the end point, keepMoving places the actor without
    // stopping what it does.
    void dashTo(int x, int y, uint16_t skillId, int flash, int keepMoving);

    // ---- Look ----
    int fillFromPreviewRecord(const CharacterEntry& entry);
    int validateAppearance();
    // The same with the animation set the caller has already looked up.
    int validateAppearance(cANM_BASE* set);

    // ---- Filled from server records ----
    void fillFromCharacterRecord(const CharacterActorRecord& record);
    void fillFromCreatureRecord(const CreatureActorRecord& record);
    void fillFromShortRecord(const ShortActorRecord& record);
    void fillFromCharacterUpdate(const CompactCharacterRecord& record, int smooth);
    void fillFromCreatureUpdate(const CompactCreatureRecord& record, int smooth);
    void fillFromShortUpdate(const CompactShortRecord& record, int smooth);
    void fillFromPlaceholder(const PlaceholderEntry& record);
    void fillFromHero(CHero& hero);
    void setMiniPets(uint16_t left, uint16_t right);
    // The local player's mini-pet of that side (0 left, 1 right) speaks and plays action 2.
    void playMiniPetVoice(int side);
    // msg: the whole frame of the look-change message.
    void applyLookChange(const uint8_t* msg);
    void applyPendingLook();
    // msg: the whole frame of the hero speed message.
    void applyHeroSpeed(const uint8_t* msg);
    void startTransformAnimation(int action);
    // One tick of the transformation sprite: its shake timer runs down, its action plays
    // once and then loops action 1, and a body that stays transformed is marked (flag bit 0).
    void stepTransformSprite();

    // ---- Tick ----
    // The per-frame bookkeeping that ends a ridden actor's or a dead actor's tick: arrival
    // flash, wobble angle, frozen pose and hover height.
    void updateTimedEffects();
    // Parks or wakes the actor by the relevance box around the view, and counts the waiting
    // states down. 0 go on with the tick, 1 skip the rest of it, 2 the actor was removed.
    int updateRelevance();
    // The number shown once per pass through the display action while continuous damage
    // lasts; each pass takes the damage's duration.
    void updateContinuousDamage();

    // ---- Small animations: orbiters, mini-pets, afterimages ----
    // The animation set's body height and width; scaled: times the height or width percentage.
    int getHeight(int scaled);
    int getBodyWidth(int scaled);
    // The body's lift above the ground in height-scaled pixels; withFloat adds the hover height.
    int getLiftHeight(int withFloat) const;
    // The same lift before the height percentage, without the hover height: where the
    // shadow lies under a raised body.
    int getUnscaledLift() const;
    // A sprite circling the upper body at a random angle; refused once kOrbiterCount circle.
    void addOrbiter(uint16_t kind, uint32_t key);
    // Removes at most n orbiters of that kind and key; the last one moves into each freed place.
    void removeOrbiters(uint16_t kind, uint32_t key, int n);
    // Keeps each orbiter near its point beside the upper body as the actor moves and turns.
    void updateOrbiters();
    // Floats a mini-pet's point toward the point 40 pixels from the lifted body at angle.
    void followWithMiniPet(IntPoint* point, int angle);
    // The afterimage entries: trail images, images at skill targets, fading and trail modes.
    void updateAfterimages();
    // Each tick: the mini-pets follow the owner's walk or stand and play their frames.
    void stepMiniPets();
    // 1 when the record played its last frame (it is cleared then).
    int advanceAnimState(ActorAnimState& record);
    void clearAnimState(ActorAnimState& record);
    // The trail records the skill effects bind (the release layer, the clones' layers): each
    // live one advances, and one that played its last frame frees its id and its images.
    void stepTrailRecords();
    // The overlay sprite m_wOverlayAnim: its state (m_bOverlayAction) is the action it plays.
    void startOverlay(uint16_t sprite);
    void endOverlay();
    // At the end of each overlay cycle: the next state; after the end action the overlay ends.
    void stepOverlayState();
    void stopOverlay();
    // The tick's step of the overlay sprite.
    void stepOverlayAnimation();
    // The tick's step of the second layer a release strike binds; raises the release flag on
    // the layer's flagged frames and lets the layer go after its last frame.
    void stepReleaseLayer();

    // ---- Effects and hit display ----
    // An anchor's offset from the feet: 0 a random body point, 1 the feet, 2 four fifths of
    // the height, 3 the height.
    void getEffectAnchor(int anchor, IntPoint* out);
    // The slot of m_wEffectIds a new effect takes; -1 when every slot holds a long-lived one.
    int allocEffectSlot();
    // Keeps the id in a slot (the manager's effect is removed when no slot qualifies).
    uint16_t keepEffect(uint16_t id);
    void releaseEffects();
    // Each tick: the attached effects advanced, the ended ones removed.
    void updateEffects();
    void drawEffects(int x, int y) const;
    uint16_t spawnEffect(int anchor, uint16_t effect, int variant, int scaleX, int scaleY);
    uint16_t spawnEffectAt(int x, int y, uint16_t effect, int direction, int variant, int halfSpeed, int jitter);
    uint16_t showDamageNumber(uint16_t effect, int64_t amount, int anchor);
    uint16_t showNumberPopup(uint16_t effect, int64_t amountA, int64_t amountB, int anchor, int action);
    uint16_t showBonusNumber(int mode, int64_t amount);
    uint16_t showPopupSprite(int kind, int anchor);
    uint16_t spawnSkillEffect(uint16_t skillId);
    uint16_t spawnStatusEffectByType(uint16_t skillId, int type);
    uint16_t spawnTimedSkillEffect(uint16_t skillId);
    uint16_t showStatusWord(int variant, int yOffset);
    // The link sprite over the body, where a link with the player's actor is made or ends.
    uint16_t showLinkSprite();
    void showLevelUp();
    // An item given away shows its sprite on the giver when its template is of class 35, 36
    // or 44 or has flag 0x2000; a giver the client does not know is asked for instead.
    static void showItemEffect(int actorId, const ItemInstance& item);
    // The arrival sprites: a summoned kind's own, a mini-pet's beside the owner (x offset),
    // and a creature's at the feet as the table's add shows it.
    void showSummonArrival();
    void showMiniPetArrival(int x);
    void showCreatureArrival();
    // An actor taken away: the removal sprite one body height above the feet, the second
    // one at the feet.
    void showRemoval(int effect, int secondEffect);
    void showSkillLevelUp();
    void showNotice(const char* text);
    // The one-shot flash requests 0x2000, 0x1000 and 0x800 of m_dwFlags, the first `flashes`
    // of them in that order.
    void showHitReactions(int flashes = 3);
    // Shows what one hit did and lowers the bars; returns the amount applied.
    int64_t applyHit(cACTOR* attacker, const SkillRef& skill, const HitEntry& entry, int direction, int sound,
                     int showNumber);
    void applyPlainHit(cACTOR& target, const SkillRef& skill, int64_t amount);
    void applySplitHit(const HitEntry& entry, int count, uint16_t skillId, int skip);
    void showDrain(cACTOR& drainer, int64_t amount, int scale, int big);
    // The sidestep of a dodge away from the attacker.
    void dodgeStep(cACTOR* attacker, uint16_t skillId);
    void addDelayedHits(uint16_t skill, int count, uint16_t attacker, int interval, const HitEntry* entries);
    void applyDueDelayedHit(DelayedHit& slot);
    void applyDueDelayedHits();
    void clearDelayedHits();
    void applyOwnHitInfo();
    void applyObjectHitInfo();
    // The bars: the shield first, then the hit points, never below 1 (death is the
    // server's). ownerRule: only the player's own side of things, or a skill with bit 9.
    void takeDamage(int32_t amount, int ownerRule, const SkillRef* skill);
    int isInRange(cACTOR& other, int reach, int minimum);
    int isPointInReach(int x, int y, int reach);

    // ---- Casts and attack results ----
    // Each cast stops the caster, records m_castSkill and keeps the skill effect's slot in
    // m_wPendingHit; for the player the skill's items go, another caster whose effect did
    // not start is asked for again. Returns the slot (0xffff none).
    uint16_t startSkillCast(uint16_t target, const SkillRef& skill, uint16_t extra);
    // The end every cast shares: the slot kept, the player's items of m_castSkill spent,
    // another caster without an effect (0xffff) asked for again. Returns the slot.
    uint16_t keepCastSlot(uint16_t slot);
    uint16_t startAreaCast(int x, int y, const SkillRef& skill, uint16_t extra);
    uint16_t startEndCast(const SkillRef& skill);
    // args: the list cast's cast parameter, the n target ids, then p0, p2, p1, p3, p4.
    uint16_t startSpecialCast(uint16_t target, const SkillRef& skill, uint16_t extra, const uint16_t* ids, int n,
                              const uint16_t* params);
    // targetKind 0 a map object (0..511), 1 a chest. 0 when refused.
    int startObjectUse(uint16_t index, int targetKind, const SkillRef& skill);
    // The multi-hit casts of 0x11ad, 0x1188 (by the skill's effect type) and 0x11ae (the
    // position and effect value of the shifted block): the hits split into m_hitInfo.
    uint16_t startMultiHitCast(const MultiHitRecord& msg);
    uint16_t startMultiHitCast2(const MultiHitRecord& msg);
    uint16_t startMultiHitCast3(const MultiHitRecord& msg);
    // The hit results of a skill (0x1150), by the skill's effect type.
    void decodeAttackResult(const HitResultsRecord& msg);
    void decodeMultiTargetResult(const HitResultsRecord& msg);
    void decodeChainResult(const HitResultsRecord& msg);
    void decodeEffectTargets(const HitResultsRecord& msg);
    void decodeSplashResult(const HitResultsRecord& msg);
    int decodeContinuousResult(const HitResultsRecord& msg);
    int decodeContinuousResult2(const HitResultsRecord& msg);
    void dropPendingHit();
    void cancelAttackOn(uint16_t target);

    // ---- Skill moves, heals and revival (actor_skill_moves.cpp, actor_heal.cpp) ----
    // The one writer of an actor's hit points: the player's actor goes through setPlayerHp,
    // so the hero's copy changes with it.
    void setHP(int32_t hp);
    // burst nonzero restarts the revival burst at the feet; 0 ends it: full HP and the
    // fading aura (128 ticks).
    void refill(int burst);
    void startRevivalAura();
    // HP (64-bit sum) capped at the maximum; returns the maximum.
    int64_t addHP(int64_t amount);
    void showHeal(int64_t amount);
    // The heal number (amount in hundredths, shown as at least 1) on the body.
    uint16_t showHealNumber(int64_t amount);
    uint16_t showSkillHeal(uint16_t skillId, int64_t amount);
    // A reviving skill raises a dead actor first; the player's own actor and summoned
    // kinds only show the number (their HP is the server's or the hero's).
    void heal(uint16_t skillId, int64_t amount);
    void revive();
    void setPendingSkill(uint16_t value);
    void clearAttachSprite();
    void playSkillHit(uint16_t skillId);
    void beginSkillCast(const SkillRef& skill);
    // The charge toward (x, y); the skill code sets m_wMoveKind first.
    void startSkillMove(int x, int y, const SkillRef& skill, int shake, int startFrame);
    void leapTo(int x, int y, uint16_t skillId);
    void endSkillMove();
    // record null: the player's actor ends its pending effect without one.
    void endSkillEffect(const SkillEndRecord* record);
    void refreshSkillEffect();
    // The effect this actor's cast is running (the effect slot its pending hit names), or null
    // when that slot is free or the pending hit is another kind. The effect is the skill
    // manager's: the field reads it only through s_skillEffectHooks.
    SkillEffect* getSkillEffectSlot() const;
    // One tick of the scripted move of m_wMoveKind (1-5).
    void runSkillMove();
    // The burst sprite's frame counter; at the end of its action the actor is refilled.
    void stepRevivalBurst();

    // ---- Queries ----
    // The anchor point of the current frame of an action and direction (-1: the current).
    void getFramePoint(IntPoint* out, int action, int direction);
    int getRadius(int scaled);
    const Job2Entry* getJobEntry() const;
    // The map's area record that names an actor the map places (m_wMapNpcSlot below 512),
    // or null.
    const AreaRecord* getMapNpcRecord() const;
    // The name, or for a nameless actor the map's name of its area (localized first).
    const char* getDisplayName() const;
    // Asked several times per actor by each frame's draw: defined here, where the draws see them.
    int isTranslucent() const {
        if (isDead()) return 0;
        return (m_dwStatus[3] & 0x10000) || (m_dwStatus[4] & 0x4) || (m_wCombatTimer == 0 && (m_dwStatus[0] & 0x20000));
    }
    int isCloaked() const {
        if (isDead() || !(m_dwStatus[0] & kCloakBit)) return 0;
        return !((m_dwStatus[3] & kRevealedInCombat) && m_wCombatTimer != 0);
    }
    int isWithinReach(int x, int y, int reach);
    // Whether the hero's skill may be used on this actor; quiet leaves out the level text.
    int canBeSkillTarget(const SkillRef* skill, int quiet);
    // Whether the hero may attack this actor although it is of the hero's own side (or the
    // player's own actor): while the player's actor has a transformation skill, or while this
    // actor's transformation flags carry bit 0. A press on an actor and a skill's target rule
    // both ask it, so a press they accept is never refused by the other.
    int isOpenToOwnSideAttack() const;
    int isPartyLeaderWithFlag() const;
    int isOwnUnit() const;
    int isHeroRelated() const;
    int isHovered() const;
    int isHeroWithTarget() const;
    int isHiddenFromPlayer();
    int isNameShown();
    void setScriptedPose(uint16_t value);

    // ---- Drawing ----
    void draw();
    void drawPreview(int x, int y, int inColour);
    void drawBody(int x, int y) { drawBody(x, y, getAnimationSet()); }
    // The draws of one actor share the set the draw looked up once.
    void drawBody(int x, int y, cANM_BASE* body);
    void drawBodyFrame(int x, int y, int frame, int direction, int blend, int action, int keepPalette);
    void drawBodyHalfTone(int x, int y, int frame, int direction);
    cANM* getWeaponSprite();
    int hasOffHand();
    int drawEffectOnBody(cANM_BASE* effect);
    // The afterimage settings; the kind is the trail's interval in ticks between two entries.
    uint16_t setAfterimage(uint16_t mode, uint16_t count, uint16_t spacing, uint16_t step, uint16_t kind);
    // One entry of m_afterimages (an index outside the 12 is ignored).
    void addAfterimage(int index, IntPoint point, int action, int direction, int frame, int life);
    // The shadow of the set the draw looked up (getAnimationSet).
    void drawShadow(int x, int y, cANM_BASE* body);
    // The key of an orbiter that belongs to the player: the name's bytes, upper-cased, folded
    // into a 24-bit remainder with their XOR in the top byte.
    static uint32_t orbiterNameKey(const char* name);
    // The body's palette, tinted as the actor shows, put on the set the draw looked up.
    void applyBodyPalette(cANM_BASE* set);
    void applyWeaponPalette();
    void applySageStonePalette();
    cANM* getOffHandSprite();
    // The off-hand, weapon and wing layers of a hero body that lie behind (behind 1) or in
    // front of the body in the current frame; blend kNoBlend draws each action its own way.
    void drawEquipmentLayers(int x, int y, int behind, int blend, int alpha);

    // ---- Plates, overlays and alternate draws (actor_plate.cpp, actor_overlays.cpp) ----
    void drawNamePlate(int x, int y);
    void drawNpcMark(int x, int y);
    void drawSpeechBubble(int x, int y);
    // The plate's height above the feet (0 without a set).
    int getPlateHeight();
    int isPlateDrawn() const;
    void drawOverlays(int x, int y, int front);
    void drawStatusEffects(int x, int y, int front);
    void drawStatusSprite(int bit, int x, int y, int front);
    void drawRebirthAura(int x, int y, int front);
    void drawOrbitingObject(int x, int y, int front);
    void drawAfterimages(int front);
    void drawCastSkillEffect(int x, int y);
    void drawSkillGhosts(int x, int y);
    // 1 when the actor is vanishing and was drawn (or left out) here.
    int drawVanishing();
    void drawSeeThrough();
    void drawTargetMarker();

    // ---- The record, in declared order ----
    uint16_t m_wId;
    char m_szName[kActorNameSize];
    uint16_t m_wSide;
    uint16_t m_wKind;
    uint16_t m_wJob;
    uint16_t m_wLevel;
    uint16_t m_wLookItem0;
    uint16_t m_wLookEffect;
    uint16_t m_wLookItem1;
    uint16_t m_wLookSpare;
    uint16_t m_wLookItem2;
    uint16_t m_wLookGrade;
    char m_szSpeech[kSpeechSize];
    uint16_t m_wSpeechTimer;
    uint16_t m_wSpeechFlags;
    int32_t m_bTransformed;
    uint16_t m_wRecordValid;
    uint16_t m_wPinned;
    uint16_t m_wWidthPct;
    uint16_t m_wHeightPct;
    uint16_t m_wPrevState;
    uint16_t m_wState;
    uint16_t m_wStateTimer;
    int32_t m_iShield;
    int32_t m_iHP;
    int32_t m_iMaxHP;
    uint8_t m_bRunMode;
    uint8_t m_bHeld;
    uint16_t m_wMotion;
    uint16_t m_wMotionVariant;
    uint16_t m_wCostume;
    uint8_t m_bCostumeArg;
    uint16_t m_wJobEntry;
    uint16_t m_wDisplayMark;
    uint16_t m_wDeadTimer;
    uint16_t m_wBlink;
    uint16_t m_wMapNpcSlot;
    uint16_t m_wAuraKind;
    uint16_t m_wMiniPetLeft;
    uint16_t m_wMiniPetRight;
    uint16_t m_wSummonLike;
    uint16_t m_wRidden;
    uint16_t m_wDeathStyle;
    uint16_t m_wBodyVariant;
    uint16_t m_wRidePose;
    char m_szOwnerName[kActorNameSize];
    IntPoint m_miniPetPos[2];
    uint16_t m_pendingLook[7];  // the six look words, then the new job
    uint16_t m_wCastFlags;
    uint16_t m_wMount;
    uint16_t m_wDuelBuff;
    uint16_t m_wGuildBuff;
    uint16_t m_wFieldObject;
    uint16_t m_wAuraEffect;  // index of the effect slot holding the revival aura, 0xffff none
    uint16_t m_wAuraTimer;
    uint16_t m_wBurstFrame;
    uint32_t m_dwFlags;
    Orbiter m_orbiters[kOrbiterCount];
    int32_t m_iOrbiterCount;
    int32_t m_bActionHeld;
    uint16_t m_wHoldTicks;
    uint16_t m_wSkillTargetCount;
    uint16_t m_wImageAngleStep;
    AfterimageEntry m_afterimages[kAfterimageCount];
    uint16_t m_wAfterimageInterval;
    uint16_t m_wAfterimageCounter;
    uint8_t m_bAfterimageMode;
    uint8_t m_bAfterimageCount;
    uint8_t m_bAfterimageLife;
    uint8_t m_bAfterimageFade;
    uint16_t m_wEffectIds[kActorEffectCount];
    uint16_t m_wExtraEffectId;
    uint32_t m_dwStatus[kStatusWords];
    uint16_t m_wMirrorImages;
    uint16_t m_wCombatTimer;
    uint16_t m_wTrailImageCount;
    uint16_t m_wOverlayAnim;
    uint16_t m_wOverlaySubFrame;
    uint8_t m_bOverlayAction;  // 0 start, 1 loop, 2 end
    uint8_t m_bOverlayFrame;
    uint8_t m_bCueFrame;
    uint8_t m_bHitFrame;
    int32_t m_iFrameSpeed;
    int32_t m_iDirections;
    int32_t m_iFrames;
    uint16_t m_wRepeat;
    int32_t m_iAction;
    int32_t m_iDirection;
    int32_t m_iAngle;
    int32_t m_iFrame;
    int32_t m_iSubFrame;
    int32_t m_miniPetAnim[2][5];  // per side: frame speed, action, frame, frames, sub-frame
    uint16_t m_wPendingDir;
    int32_t m_iLinkWord;  // two cast overlay actions, low half first; -1 when free
    int32_t m_iMoveAngleFlat;
    uint16_t m_wForcedDir;
    uint8_t m_bActionDone;
    uint16_t m_wSpeedPct;
    // The trail block.
    uint16_t m_wTrailId;
    ActorAnimState m_trailAnim;
    uint16_t m_wTrailGroupId[kTrailGroups];
    ActorAnimState m_trailGroupAnims[kTrailGroups];
    int32_t m_iX, m_iY;
    int32_t m_iCellX, m_iCellY;
    int32_t m_iDestX, m_iDestY;
    int32_t m_iDestCellX, m_iDestCellY;
    int32_t m_iImageCentreX, m_iImageCentreY;
    IntPoint m_steps[kWalkSteps];
    int32_t m_iStepIndex;
    int32_t m_iWalkSpeed;
    uint16_t m_wSpeedPct2;
    int32_t m_bMoving;
    int32_t m_bStopAtDest;
    int32_t m_bDetour;
    HitInfo m_hitInfo;
    SkillRef m_castSkill;
    uint16_t m_castTarget[2];  // target actor of the cast, a second word
    uint16_t m_wPendingHit;
    uint16_t m_wHoldOnCue;
    uint16_t m_wTarget;
    uint8_t m_bMpReturned;
    uint8_t m_bHitsDone;
    uint8_t m_bHitFrameDealt;  // the hit frame shown now has had its pending hit step
    uint8_t m_bHitCursor;
    uint16_t m_wOffHandAway;
    uint16_t m_wSpinAngle;
    uint16_t m_wSpinKind;
    uint16_t m_wSpinKind2;
    uint16_t m_wSpinDelay;
    uint16_t m_wStunTicks;
    uint16_t m_wAttachSprite;
    uint16_t m_wAttachDir;  // 0xffff = the actor's facing
    uint16_t m_wFloatOffset;
    uint16_t m_wMoveKind;
    uint16_t m_wSkillMoveState;
    // The skill move's further words.
    uint16_t m_wLeapState;
    uint16_t m_wSkillMoveSkill;
    uint16_t m_wSkillMoveDistance;
    uint16_t m_wSkillMoveHeight;
    uint16_t m_wSkillMoveTicks;
    int32_t m_iSkillMoveLift;
    uint16_t m_wSkillMoveScale;
    uint16_t m_wSkillMoveShake;  // the charge's shake flag
    uint16_t m_wSkillMoveSpeedStep;  // an arc's speed gain per tick
    uint16_t m_wSkillMoveArc;  // nonzero: the charge flies an arc (set by the skill code)
    JumpArc m_jump;
    // The aimed bolt's bead on its target: the angle the caster aims at (0xffff none) and
    // the frame of the aiming animation.
    uint16_t m_wAimAngle;
    uint16_t m_wAimFrame;
    uint16_t m_wSkillSlot;
    uint16_t m_wCarried;
    uint16_t m_wLeader;
    uint16_t m_wPassenger;
    uint16_t m_wVanishTimer;
    uint16_t m_wDisplayGrade;
    uint16_t m_wDisguised;
    uint16_t m_wScriptedPose;
    uint16_t m_wTransformSkill;
    uint16_t m_transformAnim[5];  // timer, direction, sub-frame, frame, flags
    ContinuousDamage m_continuousDamage;
    cCameraSpring m_followCamera;
    DelayedHit m_delayedHits[kDelayedHitCount];
    // Bit i stands while m_delayedHits[i] holds hits: the tick looks at no empty slot, and
    // the 20 slots span many cache lines per actor.
    uint32_t m_delayedHitSlots;
    HitInfo m_receivedHit;
    uint16_t m_wTitleIcon;
    // The status record's extra word (cleared by bit 16 of its first word) and, on the
    // player's actor, the link with the actor in m_wLeader and where the link began.
    uint16_t m_statusAux;
    uint16_t m_linkActive;
    int32_t m_linkAnchorX, m_linkAnchorY;

    // ---- Read by the actor drawing; not in the record's table ----
    uint16_t m_wOffHandHidden;   // set while a skill effect hides the off-hand (m_wOffHandAway
                                 // is the other hiding word, set by the server)

    // ---- Written by the skill effects ----
    uint16_t m_wMarkSprite;      // the mark a skill effect shows on its target (0xffff none)
    uint16_t m_wFollowUpState;   // the follow-up a finished skill leaves on its caster
    uint8_t m_bHitFlagCopy;      // the cast's hit flag, kept from the skill's record
    // ---- Read by the hero's walk requests; nothing in the client sets it ----
    uint16_t m_wEffectSlot2;     // a second effect link, 0xffff none: a walk stops the action first
    // The inputs the cast and strike effects set for the actor's own moves.
    uint16_t m_wSkillBusy;       // 1 while a carried skill or a volley runs
    uint32_t m_dwHeldStatus;     // bit 30: held by the caster that grabbed the actor
    uint16_t m_wLeapValue;       // the leap strike's effect value
    uint8_t m_bReleaseFlags;     // bit 1: the second layer is on its release frame (frame flag 0x02)
    ActorAnimState m_releaseLayer;  // the second layer; its action is the release action
    uint8_t m_bCharging;         // set while a charged attack gathers its orbs
    // The movement attacks' words: the dash's sub-step and (player's actor) whether the
    // camera follows the leap. A dash's arc and skill, and a leap's length, go into the skill
    // move's words above, which the charge and the flight read.
    uint16_t m_wMoveSubState;
    uint16_t m_wLeapCamera;
    // The frame (+1) in which the plate, the see-through redraw and the plate's attached
    // effects were last drawn: a value of a past frame reads as not drawn, so nothing has to
    // clear them each frame.
    int32_t m_plateFrame;
    int32_t m_seeThroughFrame;
    int32_t m_plateEffectsFrame;
};

extern cACTOR s_actors[kActorCount];
extern cACTOR s_previewActors[kPreviewActorCount];
extern cACTOR* s_pPlayerActor;
// The player's hit points, written to both words that hold them: the hero's (s_hero.m_hp,
// which the HUD and the hero's rules read) and its actor's (m_iHP, which the field reads).
// Every change of either goes through here (scripts/check_copies.sh).
void setPlayerHp(int32_t hp);
extern cACTOR* s_pCarrierActor;
// Set once an action without directions has been reported to the server (once per run).
extern int s_emptyActionReported;

// 1 when the name equals "EMPTY" or "dummy!!" without regard to case, or holds the
// double-byte space 0xA1 0xA1.
int isInvalidCharacterName(const cACTOR& actor);
// The actor of a stored id when the id is below the table size and its slot is live (used,
// not a placeholder); null otherwise.
cACTOR* getLiveActor(int id);

// Whether the actor carries the local player and fights with it (flag 0x40 of m_dwFlags):
// its attacks and walks count as the hero's combat.
int carriesPlayerIntoCombat(const cACTOR& actor);
// Whether the actor id is one of the hero's party; index receives the member index.
int isPartyMember(uint16_t id, int* index);
int isPartyLeader(uint16_t id);
// applyHit on the target, the MP return of a landed hit for the hero, the hit flashes.
void applyPendingHit(cACTOR* attacker, cACTOR& target, const SkillRef& skill, const HitEntry& entry, int direction,
                     int mpFlag, int sound);
// Splits a multi-hit skill's totals into per-hit results (entries, or the actor's m_hitInfo
// when null). 0 when refused (nothing written).
int setContinuousAttackDamage(cACTOR& actor, int64_t totalDamage, int64_t totalSecond, int hits, int misses,
                              int criticals, int heavies, int mark, int minDamage, int minSecond, int kind6, int kind7,
                              int kind8, HitEntry* entries, int triples);
// The actor's speech bubble: the text (at most 127 bytes, cut on a character boundary), shown
// for `value` ticks; the plate's keep word is cleared, so a new bubble lets the plate go.
void setCaption(cACTOR& actor, const char* text, int value);
// Binds the record to the actor's animation set at the start of an action.
void bindActorAnimation(ActorAnimState& record, cACTOR& actor, int action, int32_t value);

// One frame of an actor on the world controller's active list: 0 when the tick removed the
// actor (the caller's list was rebuilt), else 1.
int tickActor(cACTOR& actor);
// The map box outside which actors are parked: the view plus 400 pixels on every side.
IntRect getRelevanceBox();

// Tests: every slot reset, no player or carrier actor.
void resetActorTable();
// Tests: no failed detour remembered.
void resetDetourMemory();
