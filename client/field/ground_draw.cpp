#include "client/field/ground_draw.h"

#include <algorithm>
#include <cstring>

#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/ground_item_hooks.h"
#include "client/field/map_object_draw.h"
#include "client/field/object_draw.h"
#include "client/field/trap_list.h"
#include "client/field/view_globals.h"
#include "client/state/game_mode_state.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/render/wide_moves.h"

namespace {

constexpr uint16_t kNoGroundTile = 0x8000;
constexpr uint16_t kTileIndexMask = 0x3FFF;

struct CellGrid {
    int cellWidth, cellHeight;
    int firstCellX, firstCellY;  // the map cell at the screen's top left
    int offsetX, offsetY;        // how far that cell starts left of / above the screen, 0..size-1
};

// Rows of `bytes` bytes each from a tile into the target. A whole row of either tile size is
// a copy of a size known here, made in a few moves in place: a screen of ground is thousands
// of such rows, and a call for each cost more than its bytes. The wide form makes each row
// half the moves (wide_moves.h).
template <size_t Bytes>
DV_INLINE_LOOP void copyRowsLoop(uint16_t* dst, const uint16_t* src, int rows, int srcPitch, int dstPitch) {
    for (int y = 0; y < rows; ++y, src += srcPitch, dst += dstPitch) std::memcpy(dst, src, Bytes);
}
template <size_t Bytes>
DV_WIDE_MOVES void copyRowsWide(uint16_t* dst, const uint16_t* src, int rows, int srcPitch, int dstPitch) {
    copyRowsLoop<Bytes>(dst, src, rows, srcPitch, dstPitch);
}
template <size_t Bytes>
void copyRowsOf(uint16_t* dst, const uint16_t* src, int rows, int srcPitch, int dstPitch) {
    if (useWideMoves()) copyRowsWide<Bytes>(dst, src, rows, srcPitch, dstPitch);
    else copyRowsLoop<Bytes>(dst, src, rows, srcPitch, dstPitch);
}

// Copies one tile to (sx, sy), clipped to the target. Whole rows go as plain copies: the
// pixels were converted at load.
void copyTile(const uint16_t* tile, const CellGrid& g, int sx, int sy) {
    const RenderTarget& t = s_renderTarget;
    const int x0 = std::max(sx, 0), x1 = std::min(sx + g.cellWidth, t.width);
    const int y0 = std::max(sy, 0), y1 = std::min(sy + g.cellHeight, t.height);
    if (x0 >= x1 || y0 >= y1) return;
    const size_t bytes = static_cast<size_t>(x1 - x0) * sizeof(uint16_t);
    const uint16_t* src = tile + static_cast<size_t>(y0 - sy) * g.cellWidth + (x0 - sx);
    uint16_t* dst = t.pixels + static_cast<size_t>(y0) * t.width + x0;
    constexpr size_t kWholeRow = kTileWidth * sizeof(uint16_t), kWholeHalfRow = kHalfTileWidth * sizeof(uint16_t);
    if (bytes == kWholeRow) {
        copyRowsOf<kWholeRow>(dst, src, y1 - y0, g.cellWidth, t.width);
        return;
    }
    if (bytes == kWholeHalfRow) {
        copyRowsOf<kWholeHalfRow>(dst, src, y1 - y0, g.cellWidth, t.width);
        return;
    }
    for (int y = y0; y < y1; ++y, src += g.cellWidth, dst += t.width) std::memcpy(dst, src, bytes);
}

// Fills the part of the cell at (sx, sy) inside the target with the cleared ground.
void clearCell(const CellGrid& g, int sx, int sy) {
    const RenderTarget& t = s_renderTarget;
    const int x0 = std::max(sx, 0), x1 = std::min(sx + g.cellWidth, t.width);
    const int y0 = std::max(sy, 0), y1 = std::min(sy + g.cellHeight, t.height);
    if (x0 >= x1 || y0 >= y1) return;
    uint16_t* dst = t.pixels + static_cast<size_t>(y0) * t.width + x0;
    for (int y = y0; y < y1; ++y, dst += t.width) std::fill(dst, dst + (x1 - x0), uint16_t{0});
}

// Every cell that covers the screen: its tile, or the cleared ground where it has none (off
// the map, no ground, an index past the set). Each pixel is written once, where clearing the
// whole screen first would write most of them twice. The column and row counts the view keeps
// (width / 64 + 1) fall one short when the origin is not on a cell edge, which would leave a
// strip at the right and bottom unpainted: the walk goes by the screen instead.
void paintCells(const CellGrid& g) {
    const cFIELD& f = s_field;
    const cTILE& tiles = f.tileSet;
    const RenderTarget& t = s_renderTarget;
    for (int sy = -g.offsetY, cy = g.firstCellY; sy < t.height; sy += g.cellHeight, ++cy) {
        const bool rowOnMap = cy >= 0 && cy < f.height;
        for (int sx = -g.offsetX, cx = g.firstCellX; sx < t.width; sx += g.cellWidth, ++cx) {
            const uint16_t* tile = nullptr;
            if (rowOnMap && cx >= 0 && cx < f.width) {
                const uint16_t word = f.groundLayer[static_cast<size_t>(cy) * f.width + cx];
                if (!(word & kNoGroundTile)) tile = tiles.tile(word & kTileIndexMask);
            }
            if (tile) copyTile(tile, g, sx, sy);
            else clearCell(g, sx, sy);
        }
    }
}

// The view's cell fields and the map box for the frame; the grid the copy walks. The
// offsets kept in the field are the plain remainders; the walk needs them measured from
// the cell the shift names, which differs for a negative origin.
CellGrid setUpView() {
    cFIELD& f = s_field;
    const int w = s_renderTarget.width, h = s_renderTarget.height;
    f.viewCellX = f.viewX >> 6;
    f.viewCellY = f.viewY >> 5;
    if (s_halfScaleView) {
        f.viewHalfCellX = f.viewHalfX >> 5;
        f.viewHalfCellY = f.viewHalfY >> 4;
        f.cellOffsetX = f.viewHalfX % kHalfTileWidth;
        f.cellOffsetY = f.viewHalfY % kHalfTileHeight;
        f.visibleCols = w / kHalfTileWidth + 1;
        f.visibleRows = h / kHalfTileHeight + 1;
        if (s_panActive)
            s_actorManager.setWideViewRect();
        else
            s_worldViewRect = {f.viewHalfX * 2 - 800, f.viewHalfY * 2 - 800, (f.viewHalfX + w) * 2 + 800,
                               (f.viewHalfY + h) * 2 + 800};
        return {kHalfTileWidth, kHalfTileHeight, f.viewHalfCellX, f.viewHalfCellY,
                f.viewHalfX - f.viewHalfCellX * kHalfTileWidth, f.viewHalfY - f.viewHalfCellY * kHalfTileHeight};
    }
    f.cellOffsetX = f.viewX % kTileWidth;
    f.cellOffsetY = f.viewY % kTileHeight;
    f.visibleCols = w / kTileWidth + 1;
    f.visibleRows = h / kTileHeight + 1;
    // While a scripted pan runs, the box follows the pan so that what lies at its end is
    // collected and drawn as the camera gets there.
    if (s_panActive)
        s_actorManager.setWideViewRect();
    else
        s_worldViewRect = {f.viewX - 400, f.viewY - 400, f.viewX + w + 400, f.viewY + h + 400};
    return {kTileWidth, kTileHeight, f.viewCellX, f.viewCellY, f.viewX - f.viewCellX * kTileWidth,
            f.viewY - f.viewCellY * kTileHeight};
}

}  // namespace

void drawGroundTiles() {
    const CellGrid grid = setUpView();
    if (!s_renderTarget.pixels) return;
    // Tiles loaded for the other view size would be read with the wrong pitch.
    if (s_field.tileSet.halfSize() != (s_halfScaleView != 0)) {
        clearScreen();
        return;
    }
    paintCells(grid);
}

void drawGround() {
    drawGroundTiles();
    drawGroundPlacements();
    s_trapInstances.drawGroundTraps(s_worldViewRect);
    // The half-size pass takes the half-size origin throughout.
    const int originX = s_halfScaleView ? s_field.viewHalfX : s_field.viewX;
    const int originY = s_halfScaleView ? s_field.viewHalfY : s_field.viewY;
    drawMapObjectMarkers(originX, originY, s_frameCounter, false);
    // Dead actors whose death has played out lie under everything upright.
    s_actorManager.drawFinishedCorpses(s_worldViewRect);
    if (s_groundItemHooks.drawItems) s_groundItemHooks.drawItems(originX, originY);
}
