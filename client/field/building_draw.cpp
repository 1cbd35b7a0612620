// Buildings are not sorted with the actors: they are interleaved row by row with the sorted
// items (world_draw.cpp), and their state (open, locked, marked, hovered) shows in the frame
// and the palette they are drawn with.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/field/field_map.h"
#include "client/field/object_draw.h"
#include "client/field/view_globals.h"
#include "client/state/game_clock.h"
#include "client/state/game_mode_state.h"
#include "engine/core/datetime.h"
#include "engine/core/text_log.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/ui/text.h"

namespace {

constexpr int kPulsePeriod = 50;          // frames of one highlight pulse
constexpr int kMarkedTint = 190;          // red grey level of a door the player's mark opens
constexpr int kKeyTint = 195;             // cyan grey level of an open door that wants a key
constexpr int kCaptionFirstFrame = 12;    // left end; 13 is the middle, 14 the right end
constexpr int kCaptionGap = 20;           // pixels between the image's top and the caption
constexpr int kCaptionMargin = 80;        // cells beyond the range that may carry a caption
constexpr uint32_t kCaptionColour = 0xFFFFFF;
constexpr int kPaletteSize = 256;

cTEXT s_captionText;

const cOBJECT& objects() { return s_field.objects; }

bool usedInstance(int n) {
    return n >= 0 && n < kObjectInstanceCapacity && objects().instances[n].objectImage != kNoObjectImage;
}

// The palette an instance is drawn with this frame, or null for its own.
uint16_t* instancePalette(const cOBJ_ANM& image, int tint, bool pulse) {
    static uint16_t palette[kPaletteSize];
    if ((!tint && !pulse) || !image.m_pOwnPalette) return nullptr;
    std::memcpy(palette, image.m_pOwnPalette, sizeof palette);
    if (tint) s_paletteEffects[tint == kMarkedTint ? PALFX_RED_GREY : PALFX_CYAN_GREY](palette, palette, tint, 0);
    if (pulse) s_paletteEffects[PALFX_BRIGHTNESS](palette, palette, buildingPulseLevel(s_frameCounter), 0);
    return palette;
}

void drawAttachment(const ObjectAttachment& a, int x, int y, bool withShadow) {
    if (a.image == kNoObjectImage) return;
    cOBJ_ANM* image = objects().fieldObjectImages.get(a.image);
    if (!image) return;
    const int ax = x + a.dx * s_imageScale / 100;
    const int ay = y + a.dy * s_imageScale / 100;
    if (withShadow) image->PutShadow(ax, ay);
    image->Put(ax, ay);
}

// The cell words of a range, one call per cell with an instance or a building placement.
// Words below 0x1000 name neither, and most cells of a map hold one of them.
// The range is walked four words at a time: the pass walks every cell of the map's rows
// within reach of the view, a few times a frame.
template <class Visit>
void forEachCell(const CellRange& cells, int row, Visit visit) {
    const uint16_t* words = s_field.objectLayer + static_cast<ptrdiff_t>(row) * s_field.width;
    int col = cells.firstCol;
    for (; col + 4 <= cells.lastCol; col += 4) {
        uint64_t four;
        std::memcpy(&four, words + col, sizeof four);
        if (!(four & 0xF000F000F000F000ull)) continue;
        for (int k = col; k < col + 4; ++k)
            if (words[k] >= 0x1000) visit(k, words[k]);
    }
    for (; col < cells.lastCol; ++col)
        if (words[col] >= 0x1000) visit(col, words[col]);
}

bool instanceIsUpright(int n) {
    return isUprightImage(objects().objectImage(instanceImageNumber(n)));
}

void drawInstanceShadow(int n, int x, int y) {
    const BuildingInstance& b = objects().instances[n];
    if (!b.shadow) return;
    if (cOBJ_ANM* image = objects().objectImage(instanceImageNumber(n))) image->PutShadow(x, y);
}

}  // namespace

int cellInstance(uint16_t word) {
    if (word >= 0x8000) return -1;
    if (word >= 0x4000) return word - 0x4000;
    if (word >= 0x1000) return word - 0x1000;
    return -1;
}

int cellBuildingPlacement(uint16_t word) {
    if (!(word & 0x8000) || (word & 0x4000) || (word & 0x1000)) return -1;
    const int id = word - 0x8000;
    return id < kBuildingPlacementCapacity ? id : -1;
}

bool isUprightImage(const cOBJ_ANM* image) { return image && (image->m_objectValue & 1u); }

int buildingPulseLevel(int frameCounter) {
    int e = frameCounter % kPulsePeriod;
    if (e < 0) e += kPulsePeriod;
    const int rise = e <= kPulsePeriod / 2 ? e : kPulsePeriod - e;
    return 100 + rise * 100 / (kPulsePeriod / 2);
}

bool eventAreaWindowHolds(const MapObject& area, const cDATETIME& date) {
    const uint16_t w62 = area.dateWords[0], w64 = area.dateWords[1], w66 = area.dateWords[2], w68 = area.dateWords[3];
    if (!(w62 & 2)) return false;
    // Starts are stored plus one and ends as they are (the minute's plus one); 0 is no bound.
    // A stored minute end of 1 is "before minute 0", which no minute is: the bound is
    // lowered after the test for 0, not before.
    const auto within = [](int value, int start, int end, int endLess) {
        return (!start || value >= start - 1) && (!end || value < end - endLess);
    };
    return within(date.m_wYear - 2000, (w62 >> 2) & 0x7f, w66 & 0x7f, 0) &&
           within(date.m_wMonth, (w62 >> 9) & 0xf, (w66 >> 7) & 0xf, 0) &&
           within(date.m_wDay, w64 & 0x1f, w66 >> 11, 0) && within(date.m_wHour, (w64 >> 5) & 0x1f, w68 & 0x1f, 0) &&
           within(date.m_wMinute, w64 >> 10, (w68 >> 5) & 0x3f, 1);
}

int instanceImageNumber(int instance) {
    const int own = objects().instances[instance].objectImage;
    for (int slot = 0; slot < kMapObjectCapacity; ++slot) {
        const MapObject& o = s_field.mapObjects[slot];
        if (o.slot == kNoMapObject) break;
        if (o.kind != kMapObjectEventArea || o.instance != instance) continue;
        if (eventAreaWindowHolds(o, s_gameClock.now) && objects().objectImage(static_cast<int>(o.replacementImage)))
            return static_cast<int>(o.replacementImage);
        return own;
    }
    return own;
}

IntPoint cellScreenPoint(int col, int row) {
    if (s_halfScaleView) return {col * 32 - s_field.viewHalfX + 16, row * 16 - s_field.viewHalfY + 8};
    return {col * kCellWidth - s_field.viewX + 32, row * kCellHeight - s_field.viewY + 16};
}

void drawBuildingInstance(int n, int x, int y, bool withShadow) {
    if (!usedInstance(n)) return;
    const cOBJECT& o = objects();
    const BuildingInstance& b = o.instances[n];
    const int number = instanceImageNumber(n);
    cOBJ_ANM* image = o.objectImage(number);
    if (!image) return;
    if (withShadow && b.shadow) image->PutShadow(x, y);
    const uint16_t s = b.state;
    const bool highlighted = s & kInstanceStateHighlighted;
    int frame = 0, tint = 0;
    bool pulse = highlighted;
    if (s & kInstanceStateApplied) {
        const bool plain = (s & kInstanceStateLocked) && !(s & kInstanceStateMarkA);
        if (plain)
            pulse = false;
        else if (s & kInstanceStateNotClosed) {
            if ((s & kInstanceStateMarkB) && !(s & kInstanceStateNotUnlockB))
                tint = kMarkedTint;
            else if ((s & kInstanceStateLocked) ? (s & kInstanceStateMarkA)
                                                 : ((s & kInstanceStateKeyItem) && !(s & kInstanceStateNotBlocking)))
                tint = kKeyTint;
        }
        if ((s & kInstanceStateNotClosed) && (s & kInstanceStateNotBlocking) && !plain) frame = 1;
    }
    if (uint16_t* palette = instancePalette(*image, tint, pulse)) image->SetPalette(palette);
    // An instance's frames are its states (closed, open), not an overlay animation.
    image->PutFrame(frame, x, y);
    image->RestorePalette();
    for (const ObjectAttachment& a : b.attachments) drawAttachment(a, x, y, withShadow);
    if (o.objectStateMode) {
        for (int j = 0; j < kSpecialObjectImages; ++j) {
            if (o.specialImages[j] != number) continue;
            for (int k = 0; k < 5; ++k)
                if (o.overlayFlags[j][k]) image->PutFrame(k + 1, x, y);
        }
    }
    if (logFirstInstanceDraw(n))
        writeLog("PUTF %d ser=%d cnt=%d m=%d x=%d y=%d", n, number, o.instanceCount, s, x, y);
}

void drawBuildingPlacement(int id, int x, int y) {
    if (id < 0 || id >= kBuildingPlacementCapacity) return;
    const BuildingPlacement& b = objects().buildings[id];
    cOBJ_ANM* image = objects().buildingImages.get(b.image);
    if (!image) return;
    if (b.shadow) image->PutShadow(x, y);
    image->PutFrame(0, x, y);
    const int frames = b.frameCount < kBuildingFrameCapacity ? b.frameCount : kBuildingFrameCapacity;
    for (int i = 0; i < frames; ++i) image->PutFrame(b.frames[i], x, y);
    const int attachments = b.attachmentCount < kBuildingAttachmentCapacity ? b.attachmentCount
                                                                            : kBuildingAttachmentCapacity;
    for (int i = 0; i < attachments; ++i) drawAttachment(b.attachments[i], x, y, true);
    if (logFirstBuildingDraw(id))
        writeLog("PUTB %d ser=%d cnt=%d x=%d y=%d", id, b.image, objects().buildingCount, x, y);
}

void drawFlatBuildings(const CellRange& cells) {
    for (int row = cells.firstRow; row < cells.lastRow; ++row)
        forEachCell(cells, row, [row](int col, uint16_t word) {
            const int n = cellInstance(word);
            if (!usedInstance(n) || instanceIsUpright(n)) return;
            const IntPoint p = cellScreenPoint(col, row);
            drawBuildingInstance(n, p.x, p.y, true);
        });
}

void drawRowBuildings(int row, const CellRange& cells) {
    if (!s_halfScaleView) {
        forEachCell(cells, row, [row](int col, uint16_t word) {
            const int n = cellInstance(word);
            if (!usedInstance(n) || !instanceIsUpright(n)) return;
            const IntPoint p = cellScreenPoint(col, row);
            drawInstanceShadow(n, p.x, p.y);
        });
    }
    forEachCell(cells, row, [row](int col, uint16_t word) {
        const IntPoint p = cellScreenPoint(col, row);
        const int n = cellInstance(word);
        if (usedInstance(n) && instanceIsUpright(n)) drawBuildingInstance(n, p.x, p.y, s_halfScaleView != 0);
        const int id = cellBuildingPlacement(word);
        if (id >= 0) drawBuildingPlacement(id, p.x, p.y);
    });
}

void drawAllBuildings(const CellRange& cells) {
    const auto instances = [&cells](bool shadows) {
        for (int row = cells.firstRow; row < cells.lastRow; ++row)
            forEachCell(cells, row, [row, shadows](int col, uint16_t word) {
                const int n = cellInstance(word);
                if (!usedInstance(n) || !instanceIsUpright(n)) return;
                const IntPoint p = cellScreenPoint(col, row);
                if (shadows)
                    drawInstanceShadow(n, p.x, p.y);
                else
                    drawBuildingInstance(n, p.x, p.y, s_halfScaleView != 0);
            });
    };
    if (!s_halfScaleView) instances(true);
    instances(false);
    for (int row = cells.firstRow; row < cells.lastRow; ++row)
        forEachCell(cells, row, [row](int col, uint16_t word) {
            const int id = cellBuildingPlacement(word);
            if (id < 0) return;
            const IntPoint p = cellScreenPoint(col, row);
            drawBuildingPlacement(id, p.x, p.y);
        });
}

void drawBuildingCaptions(const CellRange& cells) {
    CellRange wide = cells;
    wide.firstRow = std::max(0, cells.firstRow - kCaptionMargin);
    wide.lastRow = std::min(s_field.height, cells.lastRow + kCaptionMargin);
    wide.firstCol = std::max(0, cells.firstCol - kCaptionMargin);
    wide.lastCol = std::min(s_field.width, cells.lastCol + kCaptionMargin);
    for (int row = wide.firstRow; row < wide.lastRow; ++row)
        forEachCell(wide, row, [row](int col, uint16_t word) {
            const int n = cellInstance(word);
            if (!usedInstance(n) || !(objects().instances[n].state & kInstanceStateHighlighted)) return;
            // Looked up without storing it as the hovered object, so that drawing leaves the
            // mouse's hover (and a hover lock) as the update set it.
            const uint32_t slot = s_field.mapObjectAt(col * kCellWidth + 32, row * kCellHeight + 16, false);
            if (slot >= kMapObjectCapacity) return;
            const MapObject& area = s_field.mapObjects[slot];
            if (area.kind != kMapObjectEventArea || !(area.dateWords[0] & 1)) return;
            cOBJ_ANM* image = objects().objectImage(instanceImageNumber(n));
            FrameRect r{0, 0, 0, 0};
            const IntPoint p = cellScreenPoint(col, row);
            const int top = image && image->GetFrameRect(0, &r, image->m_scale) ? p.y + r.top : p.y;
            cTEXT& text = s_captionText;
            // Bound every time: the font slots are made again when the window's fonts change.
            if (!text.SetFont(0, 1)) return;
            char name[sizeof area.name + 1] = {};  // the record's name may fill all its bytes
            std::memcpy(name, area.name, sizeof area.name);
            const int width = text.GetWidth(name);
            const int y = top - kCaptionGap;
            const int left = p.x - width / 2;
            const int endWidth = s_nameBarSprite.getFrameWidth(kCaptionFirstFrame);
            s_nameBarSprite.PutBar3(left - endWidth, y, kCaptionFirstFrame, width + endWidth, 100, 100, 7, 32);
            text.PrintCenter(p.x, y + 2, kCaptionColour, "%s", name);
        });
}
