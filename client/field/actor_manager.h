#pragma once
// The world controller: the list of used actor slots, the camera (followed actor, glide,
// scripted pan, eased following), the world-input box, the request batches that ask the
// server for actors the client does not know, marked names and a few display counters.
// One global instance, s_actorManager; main thread only.
#include <cstdint>

#include "client/field/camera_spring.h"
#include "engine/core/fixed_math.h"

class cACTOR;
struct CharacterActorRecord;
struct CreatureActorRecord;
class CHero;
struct WornLooksMessage;

constexpr int kInfoBatchSize = 50;
constexpr int kNewCharacterBatchSize = 50;
constexpr int kRecordBatchSize = 100;
constexpr int kStatusBatchSize = 100;
constexpr int kActorRequestIdLimit = 2048;  // the size of the actor table
constexpr int kBatchWait = 64;              // updates between two sends of one batch
constexpr int kMarkedNameCount = 256;
constexpr int kMarkedNameSize = 18;
constexpr int kPingPointCount = 100;
constexpr int kPingFrames = 640;
constexpr int kDrawKeyActorBase = 10000;    // depth-sort ids of actors: 10000 + index

template <int N>
struct ActorRequestBatch {
    uint16_t count = 0;
    uint16_t wait = 0;  // updates before the batch takes ids again
    uint16_t ids[N] = {};

    // 1 when the id was added; 0 while waiting, when full, for an id outside the actor
    // table or one already queued.
    int add(int id) {
        if (wait != 0 || count >= N || id < 0 || id >= kActorRequestIdLimit || contains(id)) return 0;
        ids[count++] = static_cast<uint16_t>(id);
        return 1;
    }
    int contains(int id) const {
        for (int i = 0; i < count; ++i)
            if (ids[i] == id) return 1;
        return 0;
    }
    void clear() {
        count = 0;
        wait = 0;
    }
};

// Pairs of actor id and the kind of detail asked for (0 transformation, 1 passenger,
// 2 mirror images); one entry per id.
struct StatusDetailBatch {
    uint16_t count = 0;
    uint16_t wait = 0;
    uint16_t pairs[kStatusBatchSize][2] = {};

    int add(int id, int kind);
};

// A timed pan of the view, started by message 0x1278.
struct CameraPan {
    int32_t x = 0, y = 0;
    int32_t frames = 0;
    int32_t hold = 0;
    float fracX = 0.0f, fracY = 0.0f;
    float stepX = 0.0f, stepY = 0.0f;
};

// One entry of the depth sort: the item's map y and its id.
struct DrawEntry {
    int32_t key;
    int32_t id;
};

class cActorManager {
public:
    cActorManager();
    void init();
    // Everything below, the player actor and every actor slot.
    void reset();
    // The reset of the controller's own members only (camera, batches, counters, list).
    void resetOwnState();
    // One world update; nothing while there is no player actor.
    void update();

    // ---- Camera ----
    // 0 when there is no point to look at (no glide, no followed actor, no player actor).
    int getFocusPoint(int32_t* x, int32_t* y);
    void followActor(int id);
    void clearCameraFocus();
    void startCameraGlide(int x, int y, int tenths);
    // 1 when the pan was taken (a player actor stands to start it from).
    int startCameraPan(int on, int cellX, int cellY, int frames, int hold);
    // One count of a running pan: frames first, then the hold.
    void countDownPan();
    void updateFollowCamera();
    void setWideViewRect();

    // ---- Request batches ----
    int queueActorRequest(int id);        // 0x1099
    int queueNewCharacterInfo(int id);    // 0x1028
    int queueRecordRequest(int id);       // 0x1045
    int queueStatusDetail(int id, int kind);  // 0x10be
    void flushNewCharacterInfo();
    void flushRecordRequests();
    void flushActorInfo();
    void flushStatusDetails();

    // ---- Table operations: records come decoded; body means the whole frame ----
    // 1 for a live actor (not dead); a dead one is queued for info. Null gives 0.
    int checkActorAlive(cACTOR* actor);
    int addCharacterActor(const CharacterActorRecord& record, int appear, int flash);
    int addCreatureActor(const CreatureActorRecord& record, int appear, int flash);
    void addPlaceholders(const uint8_t* body);          // 0x112a
    void updatePositions(const uint8_t* body);          // 0x1177
    void updatePositionsAndState(const uint8_t* body);  // 0x117b
    void setNamesAndGrades(const uint8_t* body);        // 0x11fb
    void updateRecord(const uint8_t* body);             // 0x123a
    void updateRecords(const uint8_t* body);            // 0x1179
    void updateRecordB(const uint8_t* body);            // 0x114e
    void updateRecordsB(const uint8_t* body);           // 0x1215
    void updateLook(int id, const uint8_t* body);       // 0x113f
    void killActor(int id, int effect, int value, int secondEffect);
    void removeActor(int id, int keepPlayer);
    void releaseActorSlot(int id);
    // Fills the hero's actor slot (CHero::m_actorIndex) from the hero record and makes it
    // the player's actor.
    void setPlayerActor(CHero& hero);
    void markActors(const uint16_t* ids, int count);
    void clearFirstMarks();
    void rebuildActiveList();

    // ---- Queries ----
    cACTOR* findActorByName(const char* name);
    const char* findNextCharacter();
    const char* findPreviousCharacter();
    int collectActorsInView(cACTOR** out, int n);
    // Adds the actors inside the rectangle to the depth sort; gives how many.
    int collectDrawEntries(DrawEntry* out, int capacity, const IntRect& rect);
    void drawFinishedCorpses(const IntRect& rect);

    // ---- Hover and clicks ----
    // Once per update: what holds the mouse before the world, then the pickers, the clicks
    // and the ground-walk test.
    void updateHoverAndClicks();
    // s_hoveredActor from the live actors' bodies under the mouse.
    void pickHoveredActor();
    // s_hoveredActor from the dead actors' frames when nothing else is hovered.
    void pickHoveredCorpse();
    // Actor clicks, ground items, map objects and placed traps, in this order.
    void handleWorldClicks();
    // 1 when the actor part acted on this frame's buttons.
    int clickActor();
    // Map-object hover and clicks; 1 while the hero acts on the pressed object.
    int clickMapObject();

    // ---- Marked names ----
    int toggleMarkedName(const char* name);
    int isMarkedName(const char* name) const;
    void clearMarkedNames();

    // ---- Members, in order ----
    CameraGlide m_cameraGlide;
    int32_t m_minimapTarget[2] = {-1, -1};
    uint16_t m_followedActor = 0xffff;
    int32_t m_inputBox[4] = {};
    int32_t m_activeCount = 0;
    int32_t m_activeList[kActorRequestIdLimit] = {};
    uint32_t m_lastHoverReport = 0;
    int32_t m_lastFocus[2] = {};
    int32_t m_specialMotionFrames = 0;
    uint32_t m_pingPoints[kPingPointCount] = {};
    int32_t m_pingCount = 0;
    int32_t m_pingFrames = 0;
    char m_markedNames[kMarkedNameCount][kMarkedNameSize] = {};
    int32_t m_markedNameCount = 0;
    int32_t m_cameraEaseFrames = 0;
    ActorRequestBatch<kInfoBatchSize> m_infoQueue;
    ActorRequestBatch<kNewCharacterBatchSize> m_newCharQueue;
    ActorRequestBatch<kRecordBatchSize> m_recordQueue;
    StatusDetailBatch m_statusQueue;
    uint16_t m_characterCursor = 0;
    uint16_t m_markedTally[2] = {};  // marked, unmarked
    uint16_t m_eventCounters[4] = {};
    CameraPan m_pan;

private:
    // The update's pan step: drift, focus and spring, the view on the pan position.
    void stepScriptedPan();
    void placeView(int centreX, int centreY, int freeWidth, int* onceX, int* onceY);
};

extern cActorManager s_actorManager;
// The world camera's spring follower.
extern cCameraSpring s_cameraSpring;

// mark bits 0 and 1 of every listed actor cleared.
void clearTargetMarks();

// 0x113f: a changed costume is stored on the actor (and the hero for its own actor), its
// appearance checked and the actor stood; another actor's worn looks then follow the message.
void applyWornLooks(const WornLooksMessage& m);

// Tests: the controller's own state as constructed (batches empty and not waiting, no
// marked names, an empty active list); the actor table is resetActorTable's.
void resetActorManager();
