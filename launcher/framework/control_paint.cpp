// How the simple controls look: a combo box's sunken field with its drop button and the
// list that drops below it, a list box's rows with the selection, a trackbar's channel,
// ticks and thumb, a status bar's sunken parts, an up-down control's two arrow buttons.
#include <algorithm>

#include "launcher/framework/control_look.h"
#include "launcher/framework/control_state.h"
#include "launcher/framework/scroll_bars.h"

namespace fw {

namespace {

// Takes a rectangle from a window's client coordinates into the picture, given the window's corner
// there.
plat::Rect moved(const plat::Rect& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Rows of items from `first` in the area; `lit` says which rows show as selected.
template <class Lit>
void paintRows(const plat::GlyphTarget& t, const plat::Rect& area, const Control& c, int first, Lit lit) {
    look::fill(t, area, look::kWindow);
    const plat::FontId font = look::guiFont(c.font);
    const int h = rowHeight(c);
    // A negative first row counts as 0. The last row may be cut off: 50 pixels of 16-pixel rows
    // paint four, the fourth showing 2 pixels, although rowsIn counts three for scrolling.
    for (int i = std::max(first, 0), y = area.top; i < static_cast<int>(c.items.size()) && y < area.bottom; ++i, y += h) {
        const plat::Rect row{area.left, y, area.right, y + h};
        const bool on = lit(i);
        if (on) look::fill(t, row, look::kSelection);
        look::text(t, row, area.left + 2, y + 1, font, c.items[static_cast<size_t>(i)].text.c_str(),
                   on ? look::kSelectionText : look::kWindowText);
    }
}

void paintListBox(plat::WindowId w, const Control& c, const plat::GlyphTarget& t, const plat::Rect& r) {
    // A client edge takes the place of the plain border when both styles are set.
    if (c.exStyle & kExClientEdge) look::sunkenEdge(t, r);
    else if (c.style & kStyleBorder) look::outline(t, r, look::kWindowText);
    const plat::Rect area = moved(scrollBarFreeArea(w), r.left, r.top);
    const bool multi = isMultipleSelection(c);
    // With multiple selection each item carries its own flag; otherwise only the current item is
    // lit.
    paintRows(t, area, c, c.top, [&](int i) { return multi ? c.items[static_cast<size_t>(i)].selected : i == c.current; });
    // The focused box marks its current item.
    if (plat::focusWindow() == w && c.current >= c.top) {
        const int y = area.top + (c.current - c.top) * rowHeight(c);
        // The dots go on after the rows because they invert what is already painted. A current
        // item scrolled out above or below gets none.
        if (y < area.bottom) look::focusRect(t, {area.left, y, area.right, y + rowHeight(c)});
    }
}

void paintDropList(plat::WindowId w, const Control& list, const plat::GlyphTarget& t, const plat::Rect& r) {
    const Control* combo = controlOfKind(list.combo, ControlKind::ComboBox);
    if (!combo) return;
    look::outline(t, r, look::kWindowText);
    const plat::Rect area = moved(scrollBarFreeArea(w), r.left, r.top);
    // The row last under the mouse is lit, not the combo box's selection, which changes only when
    // a row is chosen.
    paintRows(t, area, *combo, combo->top, [&](int i) { return i == combo->hot; });
}

void paintComboBox(plat::WindowId w, const Control& c, const plat::GlyphTarget& t, const plat::Rect& r) {
    look::sunkenEdge(t, r);
    const plat::Rect inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    look::fill(t, inner, look::kWindow);
    // In a box narrower than the button, the button shrinks to the inner width instead of reaching
    // over the left edge.
    const plat::Rect drop{std::max(inner.left, inner.right - kScrollBarSize), inner.top, inner.right, inner.bottom};
    const bool open = isDroppedDown(w);
    look::button(t, drop, open);
    look::arrow(t, drop, look::Arrow::Down, plat::isWindowEnabled(w), open ? 1 : 0);
    // Without a valid selection the field stays blank, and no focus highlight is drawn either.
    if (c.current < 0 || c.current >= static_cast<int>(c.items.size())) return;
    const plat::FontId font = look::guiFont(c.font);
    const plat::Rect field{inner.left + 1, inner.top + 1, drop.left - 1, inner.bottom - 1};
    // While the list is open the highlight shows there, so the field goes back to plain colours.
    const bool focused = plat::focusWindow() == w && !open;
    if (focused) look::fill(t, field, look::kSelection);
    look::text(t, field, field.left + 1, r.top + (r.height() - look::fontHeight(font)) / 2, font,
               c.items[static_cast<size_t>(c.current)].text.c_str(), focused ? look::kSelectionText : look::kWindowText);
}

void paintTrackbar(plat::WindowId w, const Control& c, const plat::GlyphTarget& t, const plat::Rect& r) {
    const TrackbarLayout l = trackbarLayout(w, c);
    // (along, across) to the picture.
    auto box = [&](int a1, int c1, int a2, int c2) {
        return l.vertical ? plat::Rect{r.left + c1, r.top + a1, r.left + c2, r.top + a2}
                          : plat::Rect{r.left + a1, r.top + c1, r.left + a2, r.top + c2};
    };
    look::fill(t, r, look::kFace);
    const int mid = l.thumbTop + l.thumbHeight / 2;
    look::sunkenEdge(t, box(l.channelStart, mid - 2, l.channelEnd, mid + 2));
    // A span of at least 1 avoids dividing by zero when low equals high. The length runs to the
    // channel's last pixel, so the high end lands on it.
    const int span = std::max(1, c.high - c.low), length = l.channelEnd - 1 - l.channelStart;
    auto at = [&](int v) { return l.channelStart + static_cast<int>(int64_t(length) * (v - c.low) / span); };
    // An empty or reversed selection paints nothing; the added pixel below makes the end position
    // part of the bar.
    if ((c.style & kTrackbarSelectionRange) && c.selEnd > c.selStart)
        look::fill(t, box(at(c.selStart), mid - 1, at(c.selEnd) + 1, mid + 1), look::kSelection);
    // Every tick-frequency step from the low end, and the high end.
    const int below = l.thumbTop + l.thumbHeight + 1;
    // The step must be at least 1, or a tick frequency of 0 would loop forever. From 0 to 10 in
    // steps of 4 this marks 0, 4 and 8.
    for (int v = c.low; v <= c.high; v += std::max(1, c.ticks)) look::fill(t, box(at(v), below, at(v) + 1, below + 3), look::kWindowText);
    // The high end has its own mark, one pixel longer, since the steps may miss it, as they miss
    // 10 above.
    look::fill(t, box(at(c.high), below, at(c.high) + 1, below + 4), look::kWindowText);
    // Eleven pixels along the channel, the same 5 to either side of the centre that trackbarMouse
    // accepts as a grip; change both together.
    look::button(t, box(l.thumbCentre - 5, l.thumbTop, l.thumbCentre + 6, l.thumbTop + l.thumbHeight), false);
}

void paintStatusBar(const Control& c, const plat::GlyphTarget& t, const plat::Rect& r) {
    look::fill(t, r, look::kFace);
    const plat::FontId font = look::guiFont(c.font);
    int left = r.left;
    for (size_t i = 0; i < c.parts.size(); ++i) {
        // Edges count from the bar's left, and a negative one means the bar's right end. In a
        // 300-pixel bar, edges 100 and -1 give parts from 0 to 98 and from 100 to 298, with a
        // 2-pixel gap after each. Every part needs an entry in edges.
        const int right = c.edges[i] < 0 ? r.right : std::min(r.right, r.left + c.edges[i]);
        const plat::Rect part{left, r.top + 2, right - 2, r.bottom};
        look::thinSunkenEdge(t, part);
        look::text(t, {part.left + 1, part.top + 1, part.right - 1, part.bottom - 1}, part.left + 3,
                   part.top + (part.height() - look::fontHeight(font)) / 2, font, c.parts[i].c_str(), look::kWindowText);
        left = right;
    }
}

void paintUpDown(const Control& c, const plat::GlyphTarget& t, const plat::Rect& r, bool enabled) {
    const bool horizontal = (c.style & kUpDownHorizontal) != 0;
    // An odd pixel goes to the lower or right button: a height of 21 gives 10 above and 11 below,
    // as upDownMouse divides it.
    const plat::Rect back = horizontal ? plat::Rect{r.left, r.top, r.left + r.width() / 2, r.bottom}
                                       : plat::Rect{r.left, r.top + r.height() / 2, r.right, r.bottom};
    const plat::Rect forward = horizontal ? plat::Rect{back.right, r.top, r.right, r.bottom}
                                          : plat::Rect{r.left, r.top, r.right, back.top};
    // The sign of held says which arrow is down, so at most one button looks pushed.
    look::button(t, forward, c.held > 0);
    look::button(t, back, c.held < 0);
    look::arrow(t, forward, horizontal ? look::Arrow::Right : look::Arrow::Up, enabled, c.held > 0 ? 1 : 0);
    look::arrow(t, back, horizontal ? look::Arrow::Left : look::Arrow::Down, enabled, c.held < 0 ? 1 : 0);
}

}  // namespace

// Worked out afresh from the client size and position on each call, and shared by painting and
// mouse so that the thumb is grabbed where it is seen. All values are in client coordinates.
TrackbarLayout trackbarLayout(plat::WindowId w, const Control& c) {
    const plat::Rect r = plat::clientRect(w);
    TrackbarLayout l{};
    l.vertical = (c.style & kTrackbarVertical) != 0;
    const int along = l.vertical ? r.height() : r.width(), across = l.vertical ? r.width() : r.height();
    constexpr int kMargin = 8;  // half the thumb and a little
    l.channelStart = kMargin;
    // Keeps the channel at least one pixel long in a very small window.
    l.channelEnd = std::max(kMargin + 1, along - kMargin);
    l.thumbTop = 2;
    // Of the 8 pixels held back, 2 lie above the thumb, 1 separates it from the ticks and up to 4
    // are tick. A window 30 across limits a thumb of 25 to 22.
    l.thumbHeight = std::max(4, std::min(c.thumb, across - 8));
    const int span = std::max(1, c.high - c.low);
    // In a window 117 long the channel runs from 8 to 109, so position 4 of 0 to 10 puts the
    // centre at 8 + 100 * 4 / 10 = 48. The 64-bit product keeps wide ranges from overflowing.
    l.thumbCentre = l.channelStart +
                    static_cast<int>(int64_t(l.channelEnd - 1 - l.channelStart) * (std::clamp(c.position, c.low, std::max(c.low, c.high)) - c.low) / span);
    return l;
}

void paintControl(plat::WindowId w, const Control& c, const ControlPaint& paint) {
    // Each control paints in just one of the two passes: drop lists in the overlay pass, over
    // everything else, the other kinds in the controls' pass.
    if (paint.overlay != (c.kind == ControlKind::DropList)) return;
    // Clipping to the window's own rectangle keeps long text and cut-off rows from running into
    // its neighbours.
    const plat::GlyphTarget t = look::clipTo(*paint.picture, paint.rect);
    const plat::Rect& r = paint.rect;
    switch (c.kind) {
    // No background is filled here, so the page shows through around the white text.
    case ControlKind::Static: look::text(t, r, r.left, r.top, look::guiFont(c.font), c.text.c_str(), look::kHighlight); break;
    case ControlKind::ComboBox: paintComboBox(w, c, t, r); break;
    case ControlKind::ListBox: paintListBox(w, c, t, r); break;
    case ControlKind::DropList: paintDropList(w, c, t, r); break;
    case ControlKind::Trackbar: paintTrackbar(w, c, t, r); break;
    case ControlKind::StatusBar: paintStatusBar(c, t, r); break;
    case ControlKind::UpDown: paintUpDown(c, t, r, plat::isWindowEnabled(w)); break;
    }
}

}  // namespace fw
