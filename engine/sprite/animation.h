#pragma once
// Animations: a sprite set plus a table of actions, each a grid of frame numbers by direction
// and step with optional per-step offsets, an effect and a linked action drawn over it.
// cANM keeps its frames in memory; cANMQ keeps its file open and reads each frame when drawn.
// Callers pick the step ((speed x tick / 64) mod step count); this turns (action, direction,
// step) into a frame and draws it.
#include <cstdint>

#include "engine/sprite/sprite.h"

class cFILE;
class cNUX;
class cMCU;

constexpr int ANM_DIRECTION_KINDS = 10;
constexpr int ANM_DIRECTIONS = 64;
constexpr uint32_t ANM_NO_LINK = 0xFFFF;
constexpr int ANM_BLOCK_SIZE = 60;

struct DirectionFrame {
    uint8_t row;
    uint8_t mirror;  // 0 or BLIT_MIRRORED
};
// [mirror layout][action kind][direction]
extern DirectionFrame s_directionFrameTable[2][ANM_DIRECTION_KINDS][ANM_DIRECTIONS];
// Row and mirror flag; kinds outside 0..9 and directions outside 0..63 give row 0.
DirectionFrame lookupDirection(int layout, int kind, int direction);

class cANM_ACTION {
public:
    cANM_ACTION() = default;
    ~cANM_ACTION() { Release(); }
    cANM_ACTION(const cANM_ACTION&) = delete;
    cANM_ACTION& operator=(const cANM_ACTION&) = delete;

    // Reads one action record; 0 when it leaves the file or cannot be allocated.
    int Read(cFILE* file, cMCU* arena);
    void Release();

    // Frame number of (row, step), or -1 outside the grid.
    int frameAt(int row, int step) const;
    // Step offset of (direction, step); false when the action has none there.
    bool offsetAt(int direction, int step, int* ox, int* oy) const;

    int32_t m_iKind = 0;
    int32_t m_iDirections = 0;
    int32_t m_iEffect = 0;
    int32_t m_iSpeed = 0;
    int32_t m_iReserved = 0;
    int32_t m_bPerDirection = 0;
    int32_t m_bOffsets = 0;
    uint32_t m_linked = ANM_NO_LINK;
    uint8_t m_bArena = 0;
    int16_t* m_pOffsets = nullptr;       // directions x steps (x, y) pairs
    int32_t* m_pPerDirection = nullptr;  // directions
    uint16_t* m_pFrames = nullptr;       // directions x steps
    uint8_t* m_pStepFlags = nullptr;     // steps
    uint8_t* m_pStepValues = nullptr;    // directions x steps
    int32_t m_iSteps = 0;
};

class cANM_BASE {
public:
    cANM_BASE() = default;
    virtual ~cANM_BASE();
    cANM_BASE(const cANM_BASE&) = delete;
    cANM_BASE& operator=(const cANM_BASE&) = delete;

    virtual void Release() {}
    virtual void Close() {}
    virtual int Load(cFILE* file, int ownsPalette, cMCU* arena) { return 1; }
    virtual int Load(const char* path, int ownsPalette, cNUX* archive, cMCU* arena) { return 1; }
    virtual void Put(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int effect,
                     int alpha) {}
    virtual void PutFrame(int x, int y, int frame, int scaleX, int scaleY, int effect, int alpha) {}
    virtual void PutAlpha(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int alpha) {}
    virtual void PutShadow(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int level) {}
    virtual void PutLayer(int x, int y, int action, int direction, int step, uint16_t colour, int scaleX, int scaleY,
                          int effect, int alpha) {}
    virtual void PutAction(int x, int y, int action, int direction, int step, int scaleX, int scaleY) {}
    virtual void Reserved11() {}
    virtual void PutTrail(int x, int y, int action, int direction, int step, int moveDirection, int distance,
                          int stepLength, int count) {}
    virtual int getFrameHeight(int action, int direction, int step) { return 0; }
    virtual int getFrameWidth(int action, int direction, int step) { return 0; }
    virtual int getFrameOriginX(int action, int direction, int step) { return 0; }
    virtual int getFrameOriginY(int action, int direction, int step) { return 0; }

    // The action at index, or null outside the table.
    const cANM_ACTION* action(int index) const;
    // Frame number shown for (action, direction, step) with the given layout, and the mirror
    // flag; -1 for an action or step outside the animation, a negative direction, or a row
    // the direction table gives that the action does not store.
    int frameFor(int action, int direction, int step, int layout, int* mirror) const;
    // As frameFor, and -1 also for a direction not below the action's own direction count:
    // the main draws keep that bound; the linked action's draw, cANMQ::PutAlpha, the frame
    // queries and GetFrameRect reach a row only through the table.
    int drawnFrameFor(int action, int direction, int step, int layout, int* mirror) const;

    int32_t m_iActionCount = 0;
    cANM_ACTION* m_pActions = nullptr;  // always heap
    int32_t m_iMirrorLayout = 0;
    uint32_t m_valueA = 0;
    uint8_t m_bytesB[16] = {};
    int32_t m_rect[4] = {};
    uint32_t m_valueC = 0;
    int32_t m_iAnchorX = 0, m_iAnchorY = 0;
    uint32_t m_valueD = 0, m_valueE = 0;
    int32_t m_valueF = 0;
    uint16_t m_valueG = 0;

protected:
    // Reads the animation block and every action; 0 on failure.
    int readAnimationBlock(cFILE* file, cMCU* arena);
    void releaseActions();
    // Position of a draw: anchor and step offsets applied.
    void placeStep(const cANM_ACTION& a, int direction, int step, int scaleX, int scaleY, bool scaled, int* x,
                   int* y) const;
};

// The animation loaders' shared header buffer (one load at a time).
extern uint8_t s_animationHeader[64];

class cANM final : public cANM_BASE {
public:
    cANM() = default;
    ~cANM() override;

    void Release() override;
    void Close() override;
    int Load(cFILE* file, int ownsPalette, cMCU* arena) override;
    int Load(const char* path, int ownsPalette, cNUX* archive = nullptr, cMCU* arena = nullptr) override;
    void Put(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int effect,
             int alpha) override;
    void PutFrame(int x, int y, int frame, int scaleX, int scaleY, int effect, int alpha) override;
    void PutAlpha(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int alpha) override;
    void PutShadow(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int level) override;
    void PutLayer(int x, int y, int action, int direction, int step, uint16_t colour, int scaleX, int scaleY,
                  int effect, int alpha) override;
    void PutAction(int x, int y, int action, int direction, int step, int scaleX, int scaleY) override;
    int getFrameHeight(int action, int direction, int step) override;
    int getFrameWidth(int action, int direction, int step) override;
    int getFrameOriginX(int action, int direction, int step) override;
    int getFrameOriginY(int action, int direction, int step) override;

    int GetFrameRect(int action, int direction, int step, FrameRect* out, int scale);
    // A fading trail of copies along a direction; with advance the step moves on per copy.
    using cANM_BASE::PutTrail;
    void PutTrail(int x, int y, int action, int direction, int step, int moveDirection, int distance, int stepLength,
                  int count, int alpha, int alphaDecrement, int scale, int advance);
    // Copies of the action along a line, every spacing-th point, at most 100.
    void PutLine(int x1, int y1, int x2, int y2, int action, int direction, int step, int unused, int spacing,
                 int scale);
    static int LoadPlt(uint16_t* paletteOut, const char* path, cNUX* archive = nullptr);
    static bool UpgradeFile(const char* path);

    cSPRITE m_sprite;

private:
    const uint8_t* queryFrame(int action, int direction, int step) const;
};

class cANMQ : public cANM_BASE {
public:
    cANMQ() = default;
    ~cANMQ() override;

    void Release() override;
    void Close() override;
    int Load(cFILE* file, int ownsPalette, cMCU* arena) override;
    int Load(const char* path, int ownsPalette, cNUX* archive = nullptr, cMCU* arena = nullptr) override;
    void Put(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int effect,
             int alpha) override;
    void PutFrame(int x, int y, int frame, int scaleX, int scaleY, int effect, int alpha) override;
    void PutAlpha(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int alpha) override;
    void PutShadow(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int level) override;
    void PutAction(int x, int y, int action, int direction, int step, int scaleX, int scaleY) override;
    void PutTrail(int x, int y, int action, int direction, int step, int moveDirection, int distance,
                  int stepLength, int count) override;
    int getFrameHeight(int action, int direction, int step) override;
    int getFrameWidth(int action, int direction, int step) override;
    int getFrameOriginX(int action, int direction, int step) override;
    int getFrameOriginY(int action, int direction, int step) override;

    int GetFrameRect(int action, int direction, int step, FrameRect* out, int scale);

    cSPRITEQ m_sprite;
    cFILE* m_pFile = nullptr;  // opened by Load (owned)

private:
    const uint8_t* queryFrame(int action, int direction, int step);
};
