/*
 * Loads animation files and draws their actions through a sprite set. The header goes into one
 * shared buffer, from which the sprite set and action count are prepared; then come the sprite
 * data, a fixed block with the anchor, and the action tables, read in that order. To draw, an
 * action, direction and step are turned into a stored row and frame number, the position is
 * shifted by the anchor and the step's offset, and the sprite set draws the frame. cANM closes its
 * file after loading, while cANMQ keeps it open for its sprite set until Close. Both share the
 * lookup and placement code of cANM_BASE.
 */
#include "engine/sprite/animation.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <cstring>
#include <new>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/fixed_math.h"
#include "engine/core/mcu.h"
#include "engine/core/text_log.h"
#include "engine/render/shadow.h"
#include "engine/render/sprite_blit.h"
#include "engine/sprite/file_signatures.h"
#include "engine/sprite/picture_load.h"
#include "platform/fs.h"

using namespace sprite_io;

// Indexed by layout, then action kind, then direction. An entry gives the row of the action's
// frame grid to use and whether to draw it mirrored.
DirectionFrame s_directionFrameTable[2][ANM_DIRECTION_KINDS][ANM_DIRECTIONS];
// Holds the header of the animation opened last, and each further open overwrites it. headerInto,
// boxesFromHeader and UpgradeFile read it after the open, so no other animation may be opened in
// between.
uint8_t s_animationHeader[64];

namespace {

// Fills the table once, before main.
struct DirectionTableBuilder {
    DirectionTableBuilder() {
        std::memset(s_directionFrameTable, 0, sizeof s_directionFrameTable);
        // Both layouts first get the same plain rows: kinds 3 to 7 map 4, 8, 16, 32 and 64
        // directions straight to rows of the same number. Entries not set here keep row 0 from the
        // memset, which is also what directions beyond a kind's span get.
        for (int layout = 0; layout < 2; ++layout) {
            auto& t = s_directionFrameTable[layout];
            t[1][0].row = 1;
            t[2][1].row = 1;
            const int spans[5] = {4, 8, 16, 32, 64};
            for (int k = 3; k <= 7; ++k)
                for (int d = 0; d < spans[k - 3]; ++d) t[k][d].row = static_cast<uint8_t>(d);
        }
        auto& m = s_directionFrameTable[1];
        auto mirrored = [&](int kind, int dir, int row) { m[kind][dir] = {static_cast<uint8_t>(row), BLIT_MIRRORED}; };
        // Layout 1 draws the left-facing half of a turn as mirrored right-facing rows.
        for (int d = 0; d < 64; ++d) m[3][d] = m[4][d] = m[5][d] = {0, 0};
        mirrored(1, 1, 1);
        for (int d = 0; d <= 2; ++d) m[3][d].row = static_cast<uint8_t>(d);
        mirrored(3, 3, 1);
        // Eight directions need only rows 0 to 4 here. Directions 5, 6 and 7 reuse rows 3, 2 and 1
        // mirrored, that is, row 8 - d.
        for (int d = 0; d <= 4; ++d) m[4][d].row = static_cast<uint8_t>(d);
        mirrored(4, 5, 3);
        mirrored(4, 6, 2);
        mirrored(4, 7, 1);
        for (int d = 0; d <= 8; ++d) m[5][d].row = static_cast<uint8_t>(d);
        // The same folding for sixteen directions: direction 9 is row 7 mirrored and direction 15
        // is row 1 mirrored. Kinds 6 and 7 are not folded and keep one row per direction in layout
        // 1 too.
        for (int d = 9; d <= 15; ++d) mirrored(5, d, 16 - d);
    }
} s_directionTableBuilder;

// Reads all n bytes or fails. The length is checked against the rest of the file first, and either
// failure marks the picture as damaged, which the path-taking loads later turn into a message.
// Zero bytes succeed without touching the file.
bool readExact(cFILE* file, void* dst, size_t n) {
    if (n == 0) return true;
    if (static_cast<size_t>(remaining(file)) < n || !file->Read(dst, n, 1)) {
        noteDamagedPicture();
        return false;
    }
    return true;
}

void* actionBlock(size_t bytes, cMCU* arena) { return allocBlock(bytes, arena); }

// Anchors and offsets come from files: positions are worked out wide and held to int.
int clampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

DirectionFrame lookupDirection(int layout, int kind, int direction) {
    // Out-of-range input gives row 0 unmirrored, not an error, so callers must check separately
    // whether that row is stored.
    if (kind < 0 || kind >= ANM_DIRECTION_KINDS || direction < 0 || direction >= ANM_DIRECTIONS) return {0, 0};
    return s_directionFrameTable[layout ? 1 : 0][kind][direction];
}

// ---- cANM_ACTION ----

void cANM_ACTION::Release() {
    // Blocks taken from an arena are not freed one by one; only the pointers to them are dropped.
    if (!m_bArena) {
        freeEngineBlock(m_pOffsets);
        freeEngineBlock(m_pPerDirection);
        freeEngineBlock(m_pFrames);
        freeEngineBlock(m_pStepFlags);
        freeEngineBlock(m_pStepValues);
    }
    // Clearing the pointers and the step count in both cases makes frameAt and offsetAt refuse the
    // emptied action.
    m_pOffsets = nullptr;
    m_pPerDirection = nullptr;
    m_pFrames = nullptr;
    m_pStepFlags = m_pStepValues = nullptr;
    m_iSteps = 0;
}

// Reads one action: a step count, eight header fields, then the grids. A failure part way leaves
// m_iSteps at 0, so nothing can be looked up in the action, and blocks already allocated stay with
// it until the next Release.
int cANM_ACTION::Read(cFILE* file, cMCU* arena) {
    Release();
    // Set only after Release, which needs the old value to know how the old blocks were allocated.
    m_bArena = arena ? 1 : 0;
    uint8_t head[32];
    if (!readExact(file, head, 4)) return 0;
    const int32_t steps = readI32LE(head);
    // An empty action is valid and takes just these four bytes in the file; the next action
    // follows at once.
    if (steps <= 0) return 1;
    if (!readExact(file, head, 32)) return 0;
    m_iKind = readI32LE(head);
    m_iDirections = readI32LE(head + 4);
    m_iEffect = readI32LE(head + 8);
    m_iSpeed = readI32LE(head + 12);
    m_iReserved = readI32LE(head + 16);
    m_bPerDirection = readI32LE(head + 20);
    m_bOffsets = readI32LE(head + 24);
    m_linked = readU32LE(head + 28);
    // A grid that cannot fit in what is left of the file is refused before anything is
    // allocated for it. Each count is held against the bytes still unclaimed before it is
    // multiplied, so no product can wrap.
    if (m_iDirections < 0) return noteDamagedPicture(), 0;
    const uint64_t s = static_cast<uint64_t>(steps), d = static_cast<uint64_t>(m_iDirections);
    uint64_t left = static_cast<uint64_t>(remaining(file));
    // Takes count units off the bytes left, or refuses. With 100 bytes left and 4-byte units, 25
    // fit and leave 0, while 30 are refused because 100 / 4 is 25.
    auto claim = [&left](uint64_t count, uint64_t unitBytes) {
        if (count > left / unitBytes) return false;
        left -= count * unitBytes;
        return true;
    };
    const uint64_t cellCount = s * d;  // both below 2^31: no wrap here
    // Per step there is one flag byte; per cell, a 2-byte frame number and a 1-byte value; then
    // optionally 4 bytes per direction and 4 per cell. Ten steps in 4 directions with both options
    // need 10 + 120 + 16 + 160 = 306 bytes.
    if (!claim(s, 1) || !claim(cellCount, 3) || (m_bPerDirection && !claim(d, 4)) ||
        (m_bOffsets && !claim(cellCount, 4)))
        return noteDamagedPicture(), 0;
    const size_t cells = static_cast<size_t>(cellCount);

    m_pStepFlags = static_cast<uint8_t*>(actionBlock(s, arena));
    m_pFrames = static_cast<uint16_t*>(actionBlock(cells * 2, arena));
    m_pStepValues = static_cast<uint8_t*>(actionBlock(cells, arena));
    if (!m_pStepFlags || !m_pFrames || !m_pStepValues) return 0;
    if (!readExact(file, m_pStepFlags, s)) return 0;
    // One scratch buffer serves the three reads that need byte-order conversion. Its size covers
    // the largest of them, whether that is 4 bytes per cell or 4 per direction.
    std::vector<uint8_t> raw(cells * 4 + 4 * d);
    if (!readExact(file, raw.data(), cells * 2)) return 0;
    for (size_t i = 0; i < cells; ++i) m_pFrames[i] = readU16LE(raw.data() + 2 * i);
    if (!readExact(file, m_pStepValues, cells)) return 0;
    if (m_bPerDirection) {
        m_pPerDirection = static_cast<int32_t*>(actionBlock(4 * d, arena));
        if (!m_pPerDirection || !readExact(file, raw.data(), 4 * d)) return 0;
        for (size_t i = 0; i < d; ++i) m_pPerDirection[i] = readI32LE(raw.data() + 4 * i);
    }
    if (m_bOffsets) {
        m_pOffsets = static_cast<int16_t*>(actionBlock(cells * 4, arena));
        if (!m_pOffsets || !readExact(file, raw.data(), cells * 4)) return 0;
        // Two signed words per cell, x then y, which is the order offsetAt relies on.
        for (size_t i = 0; i < cells * 2; ++i) m_pOffsets[i] = readI16LE(raw.data() + 2 * i);
    }
    // Set last, so that the action counts as having steps only once every table has been read.
    m_iSteps = steps;
    return 1;
}

// The grid is stored row by row: with 10 steps, row 2 and step 3 is entry 23. The result is -1
// when the cell is not stored. The row must already have come through the direction table.
int cANM_ACTION::frameAt(int row, int step) const {
    if (!m_pFrames || row < 0 || row >= m_iDirections || step < 0 || step >= m_iSteps) return -1;
    return m_pFrames[static_cast<size_t>(row) * m_iSteps + step];
}

// Offsets are indexed by the direction itself, not by the row the direction table gives, so a
// mirrored direction has offsets of its own. With 10 steps, direction 2 and step 3 is cell 23,
// whose x and y are entries 46 and 47. On false, ox and oy are left untouched.
bool cANM_ACTION::offsetAt(int direction, int step, int* ox, int* oy) const {
    if (!m_pOffsets || direction < 0 || direction >= m_iDirections || step < 0 || step >= m_iSteps) return false;
    const size_t i = static_cast<size_t>(direction) * m_iSteps + step;
    *ox = m_pOffsets[2 * i];
    *oy = m_pOffsets[2 * i + 1];
    return true;
}

// ---- cANM_BASE ----

cANM_BASE::~cANM_BASE() { releaseActions(); }

// The action count is kept, because the header sets it before readAnimationBlock calls this and
// then allocates that many. action() tests the pointer first, so a count without a table does no
// harm.
void cANM_BASE::releaseActions() {
    delete[] m_pActions;
    m_pActions = nullptr;
}

const cANM_ACTION* cANM_BASE::action(int index) const {
    if (!m_pActions || index < 0 || index >= m_iActionCount) return nullptr;
    return &m_pActions[index];
}

// Turns an action, direction and step into a frame number, or -1. The mirror flag is written once
// the action and step are accepted, even if the row then proves not to be stored. For kind 4 in
// layout 1, direction 6 reads row 2 and reports it mirrored.
int cANM_BASE::frameFor(int actionIndex, int direction, int step, int layout, int* mirror) const {
    // A direction reaches a row only through the table of the action's kind: a one-direction
    // kind gives row 0 for every direction, and directions beyond a kind's range use row 0.
    // Here whether that row is stored is the only bound (drawnFrameFor adds the draws' own).
    const cANM_ACTION* a = action(actionIndex);
    if (!a || direction < 0 || step < 0 || step >= a->m_iSteps) return -1;
    const DirectionFrame df = lookupDirection(layout, a->m_iKind, direction);
    if (mirror) *mirror = df.mirror;
    return a->frameAt(df.row, step);
}

// Adds the rule that a direction must be below the action's own count. An action of kind 0 with
// one direction gives row 0 for direction 5 through frameFor, but -1 here.
int cANM_BASE::drawnFrameFor(int actionIndex, int direction, int step, int layout, int* mirror) const {
    const cANM_ACTION* a = action(actionIndex);
    if (!a || direction >= a->m_iDirections) return -1;
    return frameFor(actionIndex, direction, step, layout, mirror);
}

// Needs m_iActionCount already set from the header. On failure, actions read so far stay in place,
// and the callers release them. With no actions, m_pActions stays null and the read still
// succeeds.
int cANM_BASE::readAnimationBlock(cFILE* file, cMCU* arena) {
    uint8_t b[ANM_BLOCK_SIZE];
    if (!readExact(file, b, sizeof b)) return 0;
    m_valueA = readU32LE(b);
    std::memcpy(m_bytesB, b + 4, 16);
    for (int i = 0; i < 4; ++i) m_rect[i] = readI32LE(b + 20 + 4 * i);
    // The corners may be stored in either order; after this, entries 0 and 1 are never greater
    // than entries 2 and 3.
    if (m_rect[0] > m_rect[2]) std::swap(m_rect[0], m_rect[2]);
    if (m_rect[1] > m_rect[3]) std::swap(m_rect[1], m_rect[3]);
    m_valueC = readU32LE(b + 36);
    m_iAnchorX = readI32LE(b + 40);
    m_iAnchorY = readI32LE(b + 44);
    m_valueD = readU32LE(b + 48);
    m_valueE = readU32LE(b + 52);
    m_valueF = readU16LE(b + 56);
    m_valueG = readU16LE(b + 58);
    releaseActions();
    if (m_iActionCount > 0) {
        m_pActions = new (std::nothrow) cANM_ACTION[m_iActionCount];
        if (!m_pActions) return 0;
    }
    for (int i = 0; i < m_iActionCount; ++i)
        if (!m_pActions[i].Read(file, arena)) return 0;
    return 1;
}

// Moves x and y from the animation's base position to where the frame is drawn. The anchor is
// subtracted at full size in both modes; only the step offset follows the scale.
void cANM_BASE::placeStep(const cANM_ACTION& a, int direction, int step, int scaleX, int scaleY, bool scaled, int* x,
                          int* y) const {
    long long px = static_cast<long long>(*x) - m_iAnchorX;
    long long py = static_cast<long long>(*y) - m_iAnchorY;
    int ox, oy;
    if (a.offsetAt(direction, step, &ox, &oy)) {
        if (scaled) {
            // Dividing by -100 scales and subtracts in one go: scale 50 and offset 10 give 500 /
            // -100 = -5. A negative scale turns the shift round, in keeping with a flipped frame.
            px += static_cast<long long>(scaleX) * ox / -100;
            py += static_cast<long long>(scaleY) * oy / -100;
        } else {
            px -= ox;
            py -= oy;
        }
    }
    *x = clampToInt(px);
    *y = clampToInt(py);
}

// ---- cANM ----

namespace {

// Opens, reads and checks the header; the file or null after the message.
cFILE* openAnimation(const char* path, cNUX* archive, const char* who, bool* v2) {
    std::snprintf(s_loadingFileName, sizeof s_loadingFileName, "%s", path ? path : "");
    cFILE* f = openPicture(path, archive);
    if (!f) {
        writeLog("Error in %s::Load - '%s' file not found", who, path ? path : "");
        return nullptr;
    }
    uint8_t* h = s_animationHeader;
    if (!f->Read(h, PICTURE_HEADER_SIZE, 1) ||
        (!matchPictureSignature(h, kAnimationSignatureV1) && !matchPictureSignature(h, kAnimationSignatureV2))) {
        closePicture(f);
        showErrorMessage(std::strcmp(who, "cANMQ") == 0 ? "Error in cANMQ::Load - header not match!!"
                                       : "Error in cANM::Load - header not match!!",
                         nullptr);
        return nullptr;
    }
    *v2 = matchPictureSignature(h, kAnimationSignatureV2);
    return f;
}

// Must run before the sprite set is loaded, since that load works from these header values.
void headerInto(cANM_BASE& anm, cSPRITE& sprite) {
    const uint8_t* h = s_animationHeader;
    // A single byte, so a file can ask for at most 255 actions.
    anm.m_iActionCount = h[54];
    anm.m_iMirrorLayout = h[62] ? 1 : 0;
    sprite.setHeader(readU16LE(h + 56), h[63] == 16 ? 0 : 44, h[61] != 0, h[60] != 0, h[52] & 1);
    sprite.m_storedFileSize = readU32LE(h);
}

// Only the second signature's header is read for these boxes, at the offsets where UpgradeFile
// writes them. Files with the first signature are handled by each class in its own way.
void boxesFromHeader(cSPRITE& sprite) {
    const uint8_t* h = s_animationHeader;
    sprite.m_iBoxWidth = readU16LE(h + 44);
    sprite.m_iBoxHeight = readU16LE(h + 46);
    sprite.m_iShadowBoxWidth = readU16LE(h + 48);
    sprite.m_iShadowBoxHeight = readU16LE(h + 50);
}

}  // namespace

cANM::~cANM() { Release(); }

void cANM::Release() {
    m_sprite.Release();
    releaseActions();
}

// No file stays open after a load, so closing is the same as releasing.
void cANM::Close() { Release(); }

int cANM::Load(const char* path, int ownsPalette, cNUX* archive, cMCU* arena) {
    bool v2 = false;
    cFILE* f = openAnimation(path, archive, "cANM", &v2);
    if (!f) return 0;
    headerInto(*this, m_sprite);
    // Begins the damage tracking that pictureDamaged is asked about below, so it comes before the
    // first read of sprite data.
    beginPictureLoad();
    const int ok = Load(f, ownsPalette, arena);
    closePicture(f);
    if (!ok) {
        // Only damage in the file brings up a message here. A failed allocation in an action, for
        // one, just returns 0.
        if (pictureDamaged()) showErrorMessage("Error in cANM::Load - header not match!!", nullptr);
        return 0;
    }
    if (v2)
        boxesFromHeader(m_sprite);
    else
        m_sprite.CalcBounds();
    return 1;
}

// Expects the file just past the header and the header values already in the sprite set. For that
// reason it starts with releaseBlocks, and not with the full Release used on failure.
int cANM::Load(cFILE* file, int ownsPalette, cMCU* arena) {
    m_sprite.releaseBlocks();  // the header was read into the set before
    releaseActions();
    if (!m_sprite.Load(file, ownsPalette, arena)) return 0;
    if (!readAnimationBlock(file, arena)) {
        Release();  // a half-read action table is never drawn from
        return 0;
    }
    if (m_iActionCount > 0) {
        // The action linked from the first one may raise the display measure to the height of its
        // first frame. The rectangle includes both edges, so top -40 and bottom 9 make 50. The
        // unsigned comparison also drops links that lie outside the table.
        const uint32_t link = m_pActions[0].m_linked;
        if (link < static_cast<uint32_t>(m_iActionCount)) {
            FrameRect r;
            if (GetFrameRect(static_cast<int>(link), 0, 0, &r, 100))
                m_sprite.m_iDisplayMeasure = std::max(m_sprite.m_iDisplayMeasure, r.bottom - r.top + 1);
        }
    }
    m_sprite.m_iDisplayMeasure = clampToInt(static_cast<long long>(m_sprite.m_iDisplayMeasure) + m_iAnchorY);
    return 1;
}

void cANM::Put(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int effect, int alpha) {
    int mirror = 0;
    const int frame = drawnFrameFor(action, direction, step, m_iMirrorLayout, &mirror);
    if (frame < 0) return;
    // A frame number that is not negative proves that the action index is valid, so the table can
    // be indexed directly.
    placeStep(m_pActions[action], direction, step, scaleX, scaleY, true, &x, &y);
    // Effects below FX_OPAQUE double as their own level; for the others the caller's alpha counts.
    m_sprite.drawFrame(x, y, frame, scaleX, scaleY, effect, effect < FX_OPAQUE ? effect : alpha, mirror);
}

void cANM::PutAlpha(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int alpha) {
    int mirror = 0;
    const int frame = drawnFrameFor(action, direction, step, m_iMirrorLayout, &mirror);
    if (frame < 0) return;
    placeStep(m_pActions[action], direction, step, scaleX, scaleY, true, &x, &y);
    m_sprite.drawFrame(x, y, frame, scaleX, scaleY, FX_ALPHA, alpha, mirror);
}

void cANM::PutShadow(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int level) {
    if (!m_sprite.m_bShadow) return;
    // Rows come from layout 0 with no mirroring, so kind 4 direction 6 needs row 6 itself; if the
    // action does not store it, no shadow is drawn.
    const int frame = drawnFrameFor(action, direction, step, 0, nullptr);
    if (frame < 0) return;
    placeStep(m_pActions[action], direction, step, scaleX, scaleY, true, &x, &y);
    m_sprite.PutShadow(x, y, frame, scaleX, scaleY, level);
}

void cANM::PutLayer(int x, int y, int action, int direction, int step, uint16_t colour, int scaleX, int scaleY,
                    int effect, int alpha) {
    int mirror = 0;
    const int frame = drawnFrameFor(action, direction, step, m_iMirrorLayout, &mirror);
    if (frame < 0) return;
    placeStep(m_pActions[action], direction, step, scaleX, scaleY, true, &x, &y);
    m_sprite.PutLayer(x, y, frame, colour, scaleX, scaleY, effect, alpha, mirror);
}

// Draws the action with the effect stored in it, then its linked action on top from the same base
// position. Step offsets are applied unscaled here, unlike in Put. Only one link is followed, so
// actions that link to each other cannot loop.
void cANM::PutAction(int x, int y, int action, int direction, int step, int scaleX, int scaleY) {
    int mirror = 0;
    const int frame = drawnFrameFor(action, direction, step, m_iMirrorLayout, &mirror);
    if (frame < 0) return;
    const cANM_ACTION& a = m_pActions[action];
    int px = x, py = y;
    placeStep(a, direction, step, scaleX, scaleY, false, &px, &py);
    m_sprite.drawFrame(px, py, frame, scaleX, scaleY, a.m_iEffect, a.m_iEffect, mirror);
    // No link becomes index -1, which action() answers with null.
    const cANM_ACTION* linked = this->action(a.m_linked == ANM_NO_LINK ? -1 : static_cast<int>(a.m_linked));
    if (!linked || linked->m_iSteps < 1) return;
    const int linkedIndex = static_cast<int>(a.m_linked);
    // A linked action with fewer steps repeats: step 7 over 3 steps shows step 1. The check for at
    // least one step above keeps this from dividing by zero.
    const int linkedStep = step % linked->m_iSteps;
    int linkedMirror = 0;
    // frameFor is used so that a linked action with a single row still shows when the main action
    // faces a direction beyond the linked one's count.
    const int linkedFrame = frameFor(linkedIndex, direction, linkedStep, m_iMirrorLayout, &linkedMirror);
    if (linkedFrame < 0) return;
    // placeStep has moved px and py for the first action, so the linked one starts again from the
    // caller's position.
    px = x;
    py = y;
    placeStep(*linked, direction, linkedStep, scaleX, scaleY, false, &px, &py);
    m_sprite.drawFrame(px, py, linkedFrame, scaleX, scaleY, linked->m_iEffect, linked->m_iEffect, linkedMirror);
}

// Takes a raw frame number and applies neither the anchor nor a step offset.
void cANM::PutFrame(int x, int y, int frame, int scaleX, int scaleY, int effect, int alpha) {
    m_sprite.drawFrame(x, y, frame, scaleX, scaleY, effect, alpha, 0);  // negative scale x mirrors
}

// Draws up to count copies, the first at the start point, each stepLength further on, and stops
// once the total passes distance. With distance 100 and stepLength 30, copies fall at 0, 30, 60
// and 90, and the total of 120 ends the loop. Alpha drops after each copy; copies at zero or below
// are not drawn but still count and move on.
void cANM::PutTrail(int x, int y, int action, int direction, int step, int moveDirection, int distance,
                    int stepLength, int count, int alpha, int alphaDecrement, int scale, int advance) {
    const cANM_ACTION* a = this->action(action);
    IntPoint p{x, y};
    int sum = 0;
    for (int copies = 0; copies < count;) {
        if (alpha > 0) {
            // At 32 the copy is drawn as a normal action, with its own effect and linked action;
            // below that it is a plain alpha draw without the link.
            if (alpha == 32)
                PutAction(p.x, p.y, action, direction, step, scale, scale);
            else
                Put(p.x, p.y, action, direction, step, scale, scale, FX_ALPHA, alpha);
        }
        alpha -= alphaDecrement;
        moveByDirection(&p, moveDirection, stepLength);
        sum += stepLength;
        if (sum > distance) break;
        ++copies;
        // The step wraps to 0 at the action's end, so a long trail plays the action over again.
        if (advance && a && a->m_iSteps > 0 && ++step >= a->m_iSteps) step = 0;
    }
}

void cANM::PutLine(int x1, int y1, int x2, int y2, int action, int direction, int step, int unused, int spacing,
                   int scale) {
    IntPoint points[100];
    int n = buildSparseLinePoints(x1, y1, x2, y2, points, spacing, 100);
    // A negative result is taken to mean that all 100 points were filled.
    if (n < 0) n = 100;
    for (int i = 0; i < n; ++i) PutAction(points[i].x, points[i].y, action, direction, step, scale, scale);
}

// Finds the frame's data for the four getters below, using the unmirrored layout. The data begins
// with width, height, origin x and origin y, two bytes each. The getters answer 0 when there is no
// such frame.
const uint8_t* cANM::queryFrame(int action, int direction, int step) const {
    const int frame = frameFor(action, direction, step, 0, nullptr);
    return frame < 0 ? nullptr : m_sprite.frameData(frame);
}

int cANM::getFrameHeight(int action, int direction, int step) {
    const uint8_t* f = queryFrame(action, direction, step);
    return f ? readU16LE(f + 2) : 0;
}
int cANM::getFrameWidth(int action, int direction, int step) {
    const uint8_t* f = queryFrame(action, direction, step);
    return f ? readU16LE(f) : 0;
}
int cANM::getFrameOriginX(int action, int direction, int step) {
    const uint8_t* f = queryFrame(action, direction, step);
    return f ? readI16LE(f + 4) : 0;
}
int cANM::getFrameOriginY(int action, int direction, int step) {
    const uint8_t* f = queryFrame(action, direction, step);
    return f ? readI16LE(f + 6) : 0;
}

namespace {
// Shifts a frame's rectangle by the anchor and step offset, both scaled, without changing its
// size. Each term is cut towards zero by itself: scale 50 with anchor 5 and offset 5 gives -2 and
// -2, a shift of -4, where the sum taken together would give -5.
void shiftRect(FrameRect* r, const cANM_BASE& anm, const cANM_ACTION& a, int direction, int step, int scale) {
    long long dx = static_cast<long long>(scale) * anm.m_iAnchorX / -100;
    long long dy = static_cast<long long>(scale) * anm.m_iAnchorY / -100;
    int ox, oy;
    if (a.offsetAt(direction, step, &ox, &oy)) {
        dx += static_cast<long long>(scale) * ox / -100;
        dy += static_cast<long long>(scale) * oy / -100;
    }
    r->left = clampToInt(r->left + dx);
    r->right = clampToInt(r->right + dx);
    r->top = clampToInt(r->top + dy);
    r->bottom = clampToInt(r->bottom + dy);
}
}  // namespace

// Goes through frameFor, so a one-direction kind has a rectangle for directions that the draws
// refuse. On 0, the contents of out must not be used.
int cANM::GetFrameRect(int action, int direction, int step, FrameRect* out, int scale) {
    const int frame = frameFor(action, direction, step, m_iMirrorLayout, nullptr);
    if (frame < 0 || !out) return 0;
    if (!m_sprite.GetFrameRect(frame, out, scale)) return 0;
    shiftRect(out, *this, m_pActions[action], direction, step, scale);
    return 1;
}

int cANM::LoadPlt(uint16_t* paletteOut, const char* path, cNUX* archive) {
    cFILE* f = openPicture(path, archive);
    if (!f) {
        showErrorMessage("Error", "Error in cANM::LoadPlt(char *fn,cNUX *nux) - '%s' file not found", path ? path : "");
        return 0;
    }
    // The palette comes directly after the header, so the rest of the file need not be read.
    const int ok = f->Skip(PICTURE_HEADER_SIZE) && cSPRITE::ReadPlt(paletteOut, f);
    closePicture(f);
    return ok;
}

// Rewrites the header of a first-signature file in place, adding the computed boxes and the second
// signature. A file that already has it is left alone and counts as success. The header being
// edited is the one Load left in s_animationHeader.
bool cANM::UpgradeFile(const char* path) {
    cANM anm;
    if (!anm.Load(path, 1, nullptr, nullptr)) {
        anm.Release();
        return false;
    }
    if (matchPictureSignature(s_animationHeader, kAnimationSignatureV2)) {
        anm.Release();
        return true;
    }
    anm.m_sprite.CalcBounds();
    uint8_t* h = s_animationHeader;
    writeU16LE(h + 44, static_cast<uint16_t>(anm.m_sprite.m_iBoxWidth));
    writeU16LE(h + 46, static_cast<uint16_t>(anm.m_sprite.m_iBoxHeight));
    writeU16LE(h + 48, static_cast<uint16_t>(anm.m_sprite.m_iShadowBoxWidth));
    writeU16LE(h + 50, static_cast<uint16_t>(anm.m_sprite.m_iShadowBoxHeight));
    // The whole field is cleared first, so that nothing of the old signature remains behind the
    // new one.
    std::memset(h + PICTURE_SIGNATURE_OFFSET, 0, PICTURE_SIGNATURE_FIELD);
    std::memcpy(h + PICTURE_SIGNATURE_OFFSET, kAnimationSignatureV2, sizeof kAnimationSignatureV2);
    // A read-only file could not be opened for writing, so the mark is removed first. Mode "rb+"
    // then keeps the contents, and only the header at the start is overwritten.
    plat::setReadOnly(path, false);
    cFILE f;
    // Flushed at the write, so that a header the disk did not take is reported here rather
    // than lost when the file closes.
    if (!f.Open(path, "rb+", 1)) {
        anm.Release();
        return false;
    }
    const bool written = f.Write(h, PICTURE_HEADER_SIZE, 1) != 0;
    f.Close();
    anm.Release();
    return written;
}

// ---- cANMQ ----

cANMQ::~cANMQ() { Close(); }

// Leaves m_pFile open; only Close ends the file's use.
void cANMQ::Release() {
    m_sprite.Release();
    releaseActions();
}

void cANMQ::Close() {
    Release();
    // The sprite set holds the same file pointer, so it is cleared before the file is closed and
    // cannot be used afterwards.
    m_sprite.m_pFile = nullptr;
    closePicture(m_pFile);
    m_pFile = nullptr;
}

int cANMQ::Load(const char* path, int ownsPalette, cNUX* archive, cMCU* arena) {
    Close();
    bool v2 = false;
    cFILE* f = openAnimation(path, archive, "cANMQ", &v2);
    if (!f) return 0;
    headerInto(*this, m_sprite);
    // Set before the sprite data is read, because the Load below carries the boxes across.
    // First-signature files get zero boxes here, with no CalcBounds.
    if (v2)
        boxesFromHeader(m_sprite);
    else
        m_sprite.m_iBoxWidth = m_sprite.m_iBoxHeight = m_sprite.m_iShadowBoxWidth = m_sprite.m_iShadowBoxHeight = 0;
    // Stored before loading, so that Close on the failure path also closes the file.
    m_pFile = f;
    beginPictureLoad();
    if (!Load(f, ownsPalette, arena)) {
        if (pictureDamaged()) showErrorMessage("Error in cANMQ::Load - header not match!!", nullptr);
        Close();
        return 0;
    }
    return 1;
}

int cANMQ::Load(cFILE* file, int ownsPalette, cMCU* arena) {
    // The boxes are saved here and put back after m_sprite.Load, so whatever that load does to
    // them does not last.
    const int32_t bw = m_sprite.m_iBoxWidth, bh = m_sprite.m_iBoxHeight;
    const int32_t sw = m_sprite.m_iShadowBoxWidth, sh = m_sprite.m_iShadowBoxHeight;
    m_sprite.releaseBlocks();
    releaseActions();
    if (!m_sprite.Load(file, ownsPalette, arena)) return 0;
    m_sprite.m_iBoxWidth = bw;
    m_sprite.m_iBoxHeight = bh;
    m_sprite.m_iShadowBoxWidth = sw;
    m_sprite.m_iShadowBoxHeight = sh;
    if (!readAnimationBlock(file, arena)) {
        Release();
        return 0;
    }
    // Attached once the action tables have been read and before the first frame is asked for
    // below.
    m_sprite.setFile(file);
    FrameRect r;
    // The display measure is the distance from the top of frame 0 down to the anchor: anchor 5 and
    // top -60 give 65.
    if (m_sprite.GetFrameRect(0, &r, 100))
        m_sprite.m_iDisplayMeasure = clampToInt(static_cast<long long>(m_iAnchorY) - r.top);
    return 1;
}

void cANMQ::Put(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int effect, int alpha) {
    const int frame = drawnFrameFor(action, direction, step, m_iMirrorLayout, nullptr);
    if (frame < 0) return;
    placeStep(m_pActions[action], direction, step, scaleX, scaleY, true, &x, &y);
    // Effect and alpha are passed on as given, without the replacement of alpha that cANM::Put
    // makes for low effects.
    m_sprite.Put(x, y, frame, scaleX, scaleY, effect, alpha, 0);
}

void cANMQ::PutAlpha(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int alpha) {
    // Uses the looser lookup in layout 0, so a one-direction action is drawn here for directions
    // that Put refuses.
    const int frame = frameFor(action, direction, step, 0, nullptr);
    if (frame < 0) return;
    placeStep(m_pActions[action], direction, step, scaleX, scaleY, true, &x, &y);
    m_sprite.Put(x, y, frame, scaleX, scaleY, FX_ALPHA, alpha, 0);
}

void cANMQ::PutShadow(int x, int y, int action, int direction, int step, int scaleX, int scaleY, int level) {
    if (!m_sprite.m_bShadow) return;
    const int frame = drawnFrameFor(action, direction, step, 0, nullptr);
    if (frame < 0) return;
    placeStep(m_pActions[action], direction, step, scaleX, scaleY, true, &x, &y);
    m_sprite.PutShadow(x, y, frame, scaleX, scaleY, level);
}

void cANMQ::PutAction(int x, int y, int action, int direction, int step, int scaleX, int scaleY) {
    const int frame = drawnFrameFor(action, direction, step, m_iMirrorLayout, nullptr);
    if (frame < 0) return;
    const cANM_ACTION& a = m_pActions[action];
    int px = x, py = y;
    // Offsets follow the scale here: an offset of 20 at scale 50 moves the frame by 10, where
    // cANM::PutAction moves it by 20. The linked action below is placed in the same way.
    placeStep(a, direction, step, scaleX, scaleY, true, &px, &py);
    m_sprite.Put(px, py, frame, scaleX, scaleY, a.m_iEffect, a.m_iEffect, 0);
    const cANM_ACTION* linked = this->action(a.m_linked == ANM_NO_LINK ? -1 : static_cast<int>(a.m_linked));
    if (!linked || linked->m_iSteps < 1) return;
    const int linkedStep = step % linked->m_iSteps;
    const int linkedFrame = frameFor(static_cast<int>(a.m_linked), direction, linkedStep, m_iMirrorLayout, nullptr);
    if (linkedFrame < 0) return;
    px = x;
    py = y;
    placeStep(*linked, direction, linkedStep, scaleX, scaleY, true, &px, &py);
    m_sprite.Put(px, py, linkedFrame, scaleX, scaleY, linked->m_iEffect, linked->m_iEffect, 0);
}

// Stops by the same count and distance rule as cANM::PutTrail, but the copies do not fade, stay on
// one step and are drawn at full size.
void cANMQ::PutTrail(int x, int y, int action, int direction, int step, int moveDirection, int distance,
                     int stepLength, int count) {
    IntPoint p{x, y};
    int sum = 0;
    for (int copies = 0; copies < count;) {
        PutAction(p.x, p.y, action, direction, step, 100, 100);
        moveByDirection(&p, moveDirection, stepLength);
        sum += stepLength;
        if (sum > distance) break;
        ++copies;
    }
}

void cANMQ::PutFrame(int x, int y, int frame, int scaleX, int scaleY, int effect, int alpha) {
    // Anchors come from the file: the difference is worked out wide and held to int.
    m_sprite.Put(clampToInt(static_cast<long long>(x) - m_iAnchorX), clampToInt(static_cast<long long>(y) - m_iAnchorY),
                 frame, scaleX, scaleY, effect, alpha, 0);
}

// Gets the frame through the sprite set's reader, with kind 0 going to the 16-bit one. Each getter
// below calls this anew, so asking for all four measures makes four reader calls.
const uint8_t* cANMQ::queryFrame(int action, int direction, int step) {
    const int frame = frameFor(action, direction, step, 0, nullptr);
    if (frame < 0) return nullptr;
    if (m_sprite.m_iKind == 0) return reinterpret_cast<const uint8_t*>(m_sprite.ReadFrame16(frame));
    return reinterpret_cast<const uint8_t*>(m_sprite.ReadFrame8(frame));
}

int cANMQ::getFrameHeight(int action, int direction, int step) {
    const uint8_t* f = queryFrame(action, direction, step);
    return f ? readU16LE(f + 2) : 0;
}
int cANMQ::getFrameWidth(int action, int direction, int step) {
    const uint8_t* f = queryFrame(action, direction, step);
    return f ? readU16LE(f) : 0;
}
int cANMQ::getFrameOriginX(int action, int direction, int step) {
    const uint8_t* f = queryFrame(action, direction, step);
    return f ? readI16LE(f + 4) : 0;
}
int cANMQ::getFrameOriginY(int action, int direction, int step) {
    const uint8_t* f = queryFrame(action, direction, step);
    return f ? readI16LE(f + 6) : 0;
}

int cANMQ::GetFrameRect(int action, int direction, int step, FrameRect* out, int scale) {
    const int frame = frameFor(action, direction, step, m_iMirrorLayout, nullptr);
    if (frame < 0 || !out) return 0;
    if (!m_sprite.GetFrameRect(frame, out, scale)) return 0;
    shiftRect(out, *this, m_pActions[action], direction, step, scale);
    return 1;
}
