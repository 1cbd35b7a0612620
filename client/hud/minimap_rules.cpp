/*
 * Holds the minimap's arithmetic and choices apart from its drawing: which sizes a title level
 * allows and how they step, which mark, label or portal animation a type number gets, and how the
 * picture's window, map points and edge arrows are placed. The allowed count from
 * allowedMinimapSizes is what the clamp, expand, grow and shrink steps take as their limit. Marks
 * and labels share one quest rule, so a quest overrides the plain type in both. Apart from the
 * title lookup, results depend on the arguments alone.
 */
#include "client/hud/minimap_rules.h"

#include <algorithm>

#include "client/field/map_list.h"
#include "client/hero/title_manager.h"

namespace {

constexpr MinimapSize kSizes[kMinimapSizeCount] = {{170, 70}, {170, 80}, {170, 100}, {200, 120}, {240, 120}, {280, 160}};
constexpr int kQuestMarks[5] = {10, 9, 11, 13, 12};  // by the tied quest's kind 0..4
constexpr int kArrowInset = 6;

bool between(int v, int lo, int hi) { return v >= lo && v <= hi; }

bool startsMarked(int type) { return between(type, 23, 30) || type == 32 || type == 36; }

// The quest marks an NPC with a script takes; 0 when none applies.
int questMark(bool hasScript, int questState, int heroQuestKind) {
    // A quest state of 20 or 21 is its own mark and wins over the kind of the hero's quest; kind 2
    // alone gives mark 11.
    if (!hasScript) return 0;
    if (questState == 20 || questState == 21) return questState;
    if (heroQuestKind >= 0 && heroQuestKind < 5) return kQuestMarks[heroQuestKind];
    return 0;
}

}  // namespace

MinimapSize minimapAreaSize(int sizeValue) {
    if (sizeValue >= kMinimapCollapsed) return {kMinimapCollapsedWidth, kMinimapCollapsedHeight};
    return kSizes[std::clamp(sizeValue, 0, kMinimapSizeCount - 1)];
}

bool minimapSizesLimited(int requirement) {
    // A map with no requirement, or a missing title record, leaves all sizes open. The callers'
    // null safety rests on this test: past it the title pointer is known to exist.
    return requirement != 0 && s_titleManager.getTitle(kMinimapAccessTitle) != nullptr;
}

int allowedMinimapSizes(int requirement, int ownedLevel) {
    if (!minimapSizesLimited(requirement)) return kMinimapSizeCount;
    const TitleRecord* title = s_titleManager.getTitle(kMinimapAccessTitle);
    if (ownedLevel <= 0) return 0;
    int32_t values[kTitleValues];
    title->levelValues(0, ownedLevel, values);
    return values[1];
}

int clampMinimapSize(int sizeValue, int allowed) {
    const bool collapsed = sizeValue >= kMinimapCollapsed;
    const int v = allowed <= 0 ? 0 : std::min(sizeValue, allowed - 1);
    return collapsed ? v + kMinimapCollapsed : v;
}

int expandMinimapSize(int sizeValue, int allowed) {
    return sizeValue >= kMinimapCollapsed ? clampMinimapSize(sizeValue - kMinimapCollapsed, allowed) : sizeValue;
}

int growMinimapSize(int sizeValue, int allowed, int* refused) {
    if (refused) *refused = 0;
    // A collapsed minimap is only opened at its kept size, not stepped: 103 with six sizes allowed
    // becomes 3.
    if (sizeValue >= kMinimapCollapsed) return expandMinimapSize(sizeValue, allowed);
    int next = sizeValue + 1 >= kMinimapSizeCount ? 0 : sizeValue + 1;
    // With 3 sizes allowed, growing from 2 would give 3, so the size stays 2 and refused is set;
    // with all six allowed, 5 wraps to 0 unrefused.
    if (next >= allowed) {
        next = std::max(allowed - 1, 0);
        if (refused) *refused = 1;
    }
    return next;
}

int shrinkMinimapSize(int sizeValue, int allowed) {
    if (sizeValue >= kMinimapCollapsed) return expandMinimapSize(sizeValue, allowed);
    // With no size allowed there is no largest one to wrap to: the size stays at 0.
    if (sizeValue <= 0) return allowed <= 0 ? 0 : allowed - 1;
    return std::min(sizeValue - 1, std::max(allowed - 1, 0));
}

int minimapActorMark(int type, bool hasScript, int questState, int heroQuestKind) {
    int mark = startsMarked(type) ? 3 : kNoMinimapMark;
    if (hasScript) {
        // A scripted actor of type 20 to 22 without a quest mark stays unmarked, as the later
        // fallback leaves those types out.
        if (const int q = questMark(true, questState, heroQuestKind)) mark = q;
    } else if (between(type, 20, 22)) {
        mark = type;
    }
    if (mark == kNoMinimapMark &&
        (between(type, 3, 8) || between(type, 14, 19) || startsMarked(type)))
        mark = type;
    if (type == 19) mark = 19;
    if (type == 33) mark = 155;
    if (type == 34) mark = 156;
    // Type 35 keeps only quest marks 10 to 13; mark 9 and the states 20 and 21 are replaced by
    // 210.
    if (type == 35 && !between(mark, 10, 13)) mark = 210;
    return mark;
}

bool isMinimapMarkShown(int mark, int type) { return mark >= 3 || type == 19 || type == 35; }

int minimapLabelEntry(int type, bool hasScript, int questState, int heroQuestKind) {
    if (const int q = questMark(hasScript, questState, heroQuestKind)) return q;
    if (type == 19 || between(type, 20, 22) || between(type, 3, 8) || between(type, 14, 18) || between(type, 23, 30) ||
        between(type, 32, 36))
        return type;
    return 0;
}

int minimapPortalAction(int typeByte) {
    if (typeByte > 87) return 2;
    // Types go in blocks of eight: 70 / 8 is 8, giving action 9. The -1 blocks, 24-31 and 40-47,
    // are not drawn.
    switch (typeByte / 8) {
        case 0: return 2;
        case 1:
        case 2: return 4;
        case 3:
        case 5: return -1;
        case 4: return 8;
        case 8: return 9;
        case 9: return 10;
        case 10: return 11;
        default: return 2;
    }
}

bool isMinimapPortalType(int typeByte) { return typeByte < 16 || typeByte > 47; }

MinimapView computeMinimapView(int areaW, int areaH, int imageW, int imageH, int focusX, int focusY) {
    MinimapView v{std::min(areaW, imageW), std::min(areaH, imageH), 0, 0};
    // Centres the window on the focus but stops at the picture's edges: width 170 in a 512 picture
    // with focus 100 gives 15, and focus 500 gives 342 instead of 415.
    v.offsetX = std::clamp(focusX - v.width / 2, 0, std::max(imageW - v.width, 0));
    v.offsetY = std::clamp(focusY - v.height / 2, 0, std::max(imageH - v.height, 0));
    return v;
}

void minimapViewToMap(int px, int py, int x0, int y0, const MinimapView& view, int imageW, int imageH, int mapW,
                      int mapH, int* mapX, int* mapY) {
    // Undoes the placement: screen to picture pixel, then scaled to the map. The 64-bit type keeps
    // the product from overflowing.
    const long long ix = static_cast<long long>(px) - x0 + view.offsetX;
    const long long iy = static_cast<long long>(py) - y0 + view.offsetY;
    if (mapX) *mapX = imageW > 0 ? static_cast<int>(ix * mapW / imageW) : 0;
    if (mapY) *mapY = imageH > 0 ? static_cast<int>(iy * mapH / imageH) : 0;
}

uint16_t placeEdgeArrow(int x, int y, const MinimapRect& rect, int* arrowX, int* arrowY) {
    const bool left = x < rect.x0, right = x > rect.x1, top = y < rect.y0, bottom = y > rect.y1;
    uint16_t frame = kNoEdgeArrow;
    if (right) frame = top ? 278 : bottom ? 279 : 283;
    else if (left) frame = top ? 280 : bottom ? 281 : 282;
    else if (top) frame = 284;
    else if (bottom) frame = 285;
    if (frame == kNoEdgeArrow) return frame;
    // The inner max keeps the upper bound from falling below the lower one in a rectangle narrower
    // than two insets, which std::clamp does not permit.
    if (arrowX) *arrowX = std::clamp(x, rect.x0 + kArrowInset, std::max(rect.x1 - kArrowInset, rect.x0 + kArrowInset));
    if (arrowY) *arrowY = std::clamp(y, rect.y0 + kArrowInset, std::max(rect.y1 - kArrowInset, rect.y0 + kArrowInset));
    return frame;
}
