/*
 * Shows capa records as scrolling, reorderable lists, one per page and group: the window's tab
 * chooses the group, a selector button the page. The lists hold indexes into the window's capa
 * table and are built once, by whichever of the draw and update callbacks first runs with the
 * layout loaded. Drawing turns the indexes into names and values; updating turns clicks and the
 * wheel into changes of page, scroll, help or row order. Both work on s_statusDetail, so the
 * detail tabs share one page and scroll.
 */
#include "client/hud/status_detail_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "client/data/language_table.h"
#include "client/data/status_texts.h"
#include "client/hud/status_window.h"
#include "client/net/messages/world_messages.h"
#include "engine/display/input_device.h"
#include "engine/ui/text.h"

StatusDetailPages s_statusDetail;

void resetStatusDetailPages() { s_statusDetail = StatusDetailPages{}; }

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kImagesDrawn = 21;
constexpr int kMaxNameBytes = 507;
constexpr int kTextGroupTitle = 1, kTextFirstName = 5, kTextFirstValue = 24, kTextFirstFixed = 62;
constexpr int kTextOwnFirst = 42, kTextOwnLast = 60;
constexpr int kButtonPages = 0, kButtonHelp = 2, kButtonFirstArrow = 3;
constexpr int kRowTipWidth = 334, kRowTipHeight = 22, kRowTipTop = 55;

// The built-in group names when the text data has none: 攻撃, 防御, 補助, その他.
constexpr const char* kGroupNames[kDetailGroups] = {
    "\x82\xbb\x82\xcc\x91\xbc", "\x8d\x55\x8c\x82", "\x96\x68\x8c\xe4", "\x95\xe2\x8f\x95"};

struct Box {
    int l, t, r, b;
    bool holds(int px, int py) const { return px >= l && px < r && py >= t && py < b; }
};

// A button child's box: its normal frame's size, or the page's default for a frame without one.
Box childBox(const IntegratedStatusWindow& w, const UILayoutButtonChild& c, int defaultW, int defaultH) {
    const int l = w.x + c.x, t = w.y + kStatusPageTop + c.y;
    return {l, t, l + statusFrameWidth(c.frame(kLayoutStateNormal), defaultW),
            t + statusFrameHeight(c.frame(kLayoutStateNormal), defaultH)};
}

const UILayoutButtonChild* child(const UILayout& layout, int button, int n) {
    const UILayoutButton* b = layout.buttonAt(button);
    return b && static_cast<int>(b->children) > n && n < kLayoutButtonChildCapacity ? &b->child[n] : nullptr;
}

bool mouseIn(const Box& b) { return b.holds(s_mousePos.x, s_mousePos.y); }

// Pressed while hovered with the button held, hover while hovered, else normal.
int hoverState(const Box& b) {
    if (!mouseIn(b)) return kLayoutStateNormal;
    return s_leftDown ? kLayoutStatePressed : kLayoutStateHover;
}

const char* detailText(int number) {
    return s_languageTable.getKeyedText(kCategoryStatusLines, kStatusLineStat, number);
}

// The capa name text, or null when the id has none or it is empty.
const char* capaName(int id) {
    const char* t = s_languageTable.getKeyedText(kCategoryStatusDetails, id, 0);
    return t && *t ? t : nullptr;
}

const CapaRecord* recordAt(const IntegratedStatusWindow& w, int index) {
    return index >= 0 && index < w.capaTable.count ? &w.capaTable.records[index] : nullptr;
}

int& scroll() { return s_statusDetail.detailScroll; }

int rowCountOf(int group) { return s_statusDetail.rowCount[s_statusDetail.detailPage & 1][group]; }

// The scroll is shared by groups of different lengths: a position reached in a long list can lie
// past the end of a short one, so it is pulled back before rows are read.
void clampScroll(int group) { scroll() = std::clamp(scroll(), 0, detailMaxScroll(group)); }

// The scroll bar's geometry from its record.
struct Bar {
    const UILayoutScroll* s = nullptr;
    int x = 0, top = 0, length = 0, visibleRows = 0, up = 0;
    uint32_t upFrame = 0, downFrame = 0, thumbMinFrame = 0, thumbFrame = 0, trackFrame = 0;
};

int interfaceHeight(const IntegratedStatusWindow& w, uint32_t frame) {
    if (static_cast<int64_t>(frame) >= w.interfaceSprites.m_iCount) return 0;
    return std::max(w.interfaceSprites.getFrameHeight(static_cast<int>(frame)), 0);
}

// Drawing and hit testing both take their geometry from here, so the arrows are clicked where they
// are drawn. False means no bar for either.
bool scrollBar(const IntegratedStatusWindow& w, Bar& bar) {
    bar.s = w.detailLayout.findScroll("Detail_Scrollbar");
    if (!bar.s || bar.s->values[0]) return false;
    const uint32_t* v = bar.s->values;
    bar.x = w.x + bar.s->x;
    bar.top = w.y + kStatusPageTop + bar.s->y;
    bar.length = static_cast<int>(v[2]);
    bar.visibleRows = static_cast<int>(v[3]);
    bar.upFrame = v[5], bar.downFrame = v[9], bar.thumbMinFrame = v[13], bar.thumbFrame = v[14], bar.trackFrame = v[17];
    bar.up = interfaceHeight(w, bar.upFrame);
    return true;
}

void putInterface(IntegratedStatusWindow& w, int x, int y, uint32_t frame, int scaleY = 100) {
    if (static_cast<int64_t>(frame) >= w.interfaceSprites.m_iCount) return;
    w.interfaceSprites.Put(x, y, static_cast<int>(frame), 100, scaleY, 7, 32, 0);
}

void drawScrollBar(IntegratedStatusWindow& w, int group) {
    Bar bar;
    if (!scrollBar(w, bar)) return;
    putInterface(w, bar.x, bar.top, bar.upFrame);
    putInterface(w, bar.x, bar.top + bar.length - bar.up, bar.downFrame);
    const int step = interfaceHeight(w, bar.trackFrame);
    // A missing track frame measures 0, and stepping by 0 would never end the loop. Only whole
    // tiles are drawn, so a shorter remainder stays bare.
    if (step > 0)
        for (int y = bar.top + bar.up; y + step <= bar.top + bar.length - bar.up; y += step)
            putInterface(w, bar.x, y, bar.trackFrame);
    const DetailThumb thumb = detailThumb(bar.length, bar.visibleRows, bar.up, interfaceHeight(w, bar.thumbMinFrame),
                                          rowCountOf(group), scroll());
    // The thumb is one frame scaled vertically: a length of 300 gives 300 * 100 / 1200 = 25.
    // Lengths under 12 would divide to 0, hence the floor of 1.
    putInterface(w, bar.x, bar.top + thumb.top, bar.thumbFrame, std::max(thumb.length * 100 / 1200, 1));
}

int measureName(const char* text) {
    cTEXT* t = statusText();
    return t ? t->GetWidth(text) : 0;
}

void drawText(const UILayout& layout, int i, int ox, int oy, const char* text) {
    if (const UILayoutText* e = layout.textAt(i)) drawLayoutText(*e, ox, oy, text);
}

void drawButtons(IntegratedStatusWindow& w) {
    const UILayout& l = w.detailLayout;
    const int ox = w.x, oy = w.y + kStatusPageTop;
    for (int i = 0; i < 2; ++i) {
        const UILayoutButtonChild* c = child(l, kButtonPages, i);
        if (!c) continue;
        // The open page's selector keeps its selected look under the mouse. The default sizes must
        // match those in detailPartAt, or hover and click areas would differ.
        const int state = s_statusDetail.detailPage == i ? kLayoutStateSelected : hoverState(childBox(w, *c, 80, 16));
        drawButtonChild(*c, ox, oy, state);
    }
    for (int b = 1; b <= 8; ++b)
        if (const UILayoutButtonChild* c = child(l, b, 0)) drawButtonChild(*c, ox, oy, hoverState(childBox(w, *c, 17, 19)));
    // Each line's up (child 0) and down (child 1) arrow.
    for (int b = kButtonFirstArrow; b < kButtonFirstArrow + kDetailLinesShown; ++b)
        for (int n = 0; n < 2; ++n)
            if (const UILayoutButtonChild* c = child(l, b, n))
                drawButtonChild(*c, ox, oy, hoverState(childBox(w, *c, 11, 8)));
}

void drawCentred(const UILayout& layout, int i, int cx, int oy, const char* keyed) {
    const UILayoutText* e = layout.textAt(i);
    cTEXT* t = statusText();
    if (!e || !t) return;
    t->PrintCenter(cx, oy + e->y + e->h / 2, e->color, "%s", keyed ? keyed : e->text);
}

}  // namespace

// Tabs 2, 3 and 4 show groups 1, 2 and 3; tab 5 gives (3 + 1) % 4 = 0, the group of remaining
// records. Lower tabs clamp to group 1, higher ones to group 0.
int detailGroupForTab(int tab) { return (std::min(std::max(tab - 2, 0), 3) + 1) % 4; }

const char* detailGroupTitle(int tab) {
    const char* t = s_languageTable.getKeyedText(kCategoryStatusTabs, int64_t{tab + 1} * 4096 + 2, 0);
    return t && *t ? t : kGroupNames[detailGroupForTab(tab)];
}

int detailMaxScroll(int group) { return std::max(rowCountOf(group & 3) - kDetailLinesShown, 0); }

// Sizes the thumb by the share of rows visible and places it by the share scrolled. With length
// 300, 10 visible rows, arrows of 10, a minimum of 8 and 40 rows, the thumb is 10 * 300 / 40 = 75
// long. The track is 280, so at full scroll the top is 10 + 205 = 215 and the thumb ends at 290,
// where the down arrow begins.
DetailThumb detailThumb(int length, int visibleRows, int upHeight, int thumbMinHeight, int rowCount, int scroll) {
    DetailThumb t;
    const int64_t proportional = int64_t{visibleRows} * length / std::max(rowCount, 1);
    // The cap by the bar's length is applied last, so it wins over the floor of three minimum
    // heights.
    t.length = static_cast<int>(std::min<int64_t>(std::max<int64_t>(proportional, int64_t{3} * thumbMinHeight), length));
    const int track = length - 2 * upHeight;
    t.top = upHeight;
    if (rowCount > kDetailLinesShown && track > t.length)
        t.top += static_cast<int>(int64_t{track - t.length} * scroll / (rowCount - kDetailLinesShown));
    return t;
}

// Copies a name that fits, else the longest run of whole characters that leaves room for "...".
// The cutting path writes at least 4 bytes, so outSize must be 4 or more there. With dots 9 wide,
// characters 12 wide and a width of 50, the room is 41 and three characters stay.
void fitDetailName(const char* name, int width, int (*measure)(const char*), char* out, int outSize) {
    if (outSize <= 0) return;
    out[0] = 0;
    if (!name) return;
    if (measure(name) <= width) {
        std::snprintf(out, static_cast<size_t>(outSize), "%s", name);
        return;
    }
    const int room = width - measure("...");
    // Reserves 4 bytes of out for the dots and the terminator, and keeps part within its own
    // array.
    const int limit = std::min(kMaxNameBytes, outSize - 4);
    char part[kMaxNameBytes + 1];
    int kept = 0;
    for (int at = 0; name[at] && at < limit;) {
        const uint8_t c = static_cast<uint8_t>(name[at]);
        // A Shift-JIS lead byte takes the next byte with it, so no character is split. One right
        // before the terminator counts as a single byte, or the scan would step over the end.
        const int n = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && name[at + 1] ? 2 : 1;
        if (at + n > limit) break;
        std::memcpy(part, name, static_cast<size_t>(at + n));
        part[at + n] = 0;
        // Each longer prefix is measured whole, and the first that is too wide ends the search
        // with the previous one kept.
        if (measure(part) > room) break;
        at += n;
        kept = at;
    }
    std::memcpy(out, name, static_cast<size_t>(kept));
    std::memcpy(out + kept, "...", 4);
}

// Called on every draw and update, but works once, after the layout has loaded. rowsBuilt is set
// even if the capa table is still empty, so the table and presets must be filled by then; records
// added later are not listed until a reset.
void buildDetailRows(IntegratedStatusWindow& w) {
    StatusDetailPages& d = s_statusDetail;
    if (d.rowsBuilt || !w.detailLayout.loaded) return;
    std::memset(d.rowCount, 0, sizeof d.rowCount);
    const CapaTable& capas = w.capaTable;
    auto append = [&](int page, int group, int index) {
        int& n = d.rowCount[page][group];
        if (n < kDetailRowCapacity) d.rows[page][group][n++] = index;
    };
    // Turns the preset's ids into table indexes, in preset order. The first record with an id
    // wins, and an id without a record is skipped. The count is capped so the read stays inside
    // the ids array.
    auto appendIds = [&](int page, int group) {
        const StatOrderPresets& p = w.orderPresets;
        for (int k = 0; k < std::min(p.idCount[page][group], kPresetGroupCapacity); ++k) {
            if (d.rowCount[page][group] >= kDetailRowCapacity) break;
            for (int i = 0; i < capas.count; ++i)
                if (capas.records[i].id == p.ids[page][group][k]) {
                    append(page, group, i);
                    break;
                }
        }
    };
    if (w.orderPresets.loaded) {
        // Groups 1 and up go first because the fallback for group 0 below takes what they left.
        for (int page = 0; page < kDetailPages; ++page)
            for (int group = 1; group < kDetailGroups; ++group) appendIds(page, group);
        for (int page = 0; page < kDetailPages; ++page) {
            // A page with its own preset for group 0 uses that list alone, so records named in
            // none of the page's groups are not shown there.
            if (w.orderPresets.idCount[page][0] > 0) {
                appendIds(page, 0);
                continue;
            }
            for (int i = 0; i < capas.count && d.rowCount[page][0] < kDetailRowCapacity; ++i) {
                if (capas.records[i].page != static_cast<uint32_t>(page)) continue;
                // A record already placed in another group of this page is not repeated: if index
                // 7 stands in group 2, group 0 passes over it.
                bool placed = false;
                for (int group = 1; group < kDetailGroups && !placed; ++group)
                    placed = std::find(d.rows[page][group], d.rows[page][group] + d.rowCount[page][group], i) !=
                             d.rows[page][group] + d.rowCount[page][group];
                if (!placed) append(page, 0, i);
            }
        }
    } else {
        // Without presets the records land in group 0 of their page in table order, and the other
        // groups' lists stay empty.
        for (int i = 0; i < capas.count; ++i)
            if (capas.records[i].page < kDetailPages) append(static_cast<int>(capas.records[i].page), 0, i);
    }
    d.detailPage = d.detailScroll = d.detailHelp = 0;
    d.rowsBuilt = 1;
}

void drawDetailPage(IntegratedStatusWindow& w, int tab) {
    buildDetailRows(w);
    cTEXT* text = statusText();
    const int ox = w.x, oy = w.y + kStatusPageTop;
    if (!s_statusDetail.rowsBuilt) {
        if (text) text->Print(w.x + 16, oy, kWhite, "-");
        return;
    }
    const UILayout& l = w.detailLayout;
    for (int i = 0; i < std::min(l.imageCount, kImagesDrawn); ++i) drawLayoutImage(l.images[i], ox, oy, true);
    drawButtons(w);
    const int group = detailGroupForTab(tab);
    drawScrollBar(w, group);
    if (l.textCount > 1)
        if (const UILayoutText* e = l.textAt(kTextGroupTitle)) {
            UILayoutText outlined = *e;
            outlined.color = 0;
            drawLayoutText(outlined, ox, oy, detailGroupTitle(tab));
        }
    if (l.textCount > 2) drawCentred(l, 2, w.x + 187, oy, detailText(2));
    if (l.textCount > 3) drawCentred(l, 3, w.x + 267, oy, detailText(3));
    for (int i : {4, 23, 61}) drawText(l, i, ox, oy, detailText(i));

    clampScroll(group);
    const int page = s_statusDetail.detailPage & 1;
    for (int r = 0; r < kDetailLinesShown; ++r) {
        // A line past the end of the list has no record: its name stays empty and both values stay
        // "-".
        const int n = scroll() + r;
        const CapaRecord* rec = n < s_statusDetail.rowCount[page][group]
                                    ? recordAt(w, s_statusDetail.rows[page][group][n])
                                    : nullptr;
        char name[kMaxNameBytes + 4] = "";
        char value[32] = "-", fixed[32] = "-";
        if (rec) {
            const char* full = capaName(rec->id);
            const UILayoutText* e = l.textAt(kTextFirstName + r);
            fitDetailName(full ? full : "-", e ? e->w : kDetailNameWidth, measureName, name, sizeof name);
            // The server table is indexed by id, so ids outside it keep the dash instead of
            // reading past the table.
            if (rec->id < kCapaValueIds) std::snprintf(value, sizeof value, "%.1f", s_serverValueTable[rec->id]);
            if (rec->value != kCapaNoValue) std::snprintf(fixed, sizeof fixed, "%d", static_cast<int>(rec->value));
        }
        drawText(l, kTextFirstName + r, ox, oy, name);
        drawText(l, kTextFirstValue + r, ox, oy, value);
        drawText(l, kTextFirstFixed + r, ox, oy, fixed);
    }
    for (int i = kTextOwnFirst; i <= kTextOwnLast; ++i) drawText(l, i, ox, oy, nullptr);

    // The full name over the line under the mouse.
    if (const UILayoutRect* area = l.findRect("StatWhole_Area");
        area && mouseIn({ox + area->x, oy + area->y, ox + area->x + area->w, oy + area->y + area->h})) {
        for (int r = 0; r < kDetailLinesShown; ++r) {
            const UILayoutRect* hit = l.rectAt(2 + 2 * r);
            if (!hit || !mouseIn({ox + hit->x, oy + hit->y, ox + hit->x + hit->w, oy + hit->y + hit->h})) continue;
            const int n = scroll() + r;
            const CapaRecord* rec = n < s_statusDetail.rowCount[page][group]
                                        ? recordAt(w, s_statusDetail.rows[page][group][n])
                                        : nullptr;
            if (const char* full = rec ? capaName(rec->id) : nullptr) {
                const int tl = w.x + area->x, tt = w.y + area->y + kRowTipTop + kRowTipHeight * r;
                statusTooltip(tl, tt, tl + kRowTipWidth, tt + kRowTipHeight, full);
            }
            break;
        }
    }
    if (s_statusDetail.detailHelp)
        if (const UILayoutText* e = l.findText("Detail_HelpGuide_Text"))
            if (const char* help = detailText(0))
                statusTooltip(ox + e->x, oy + e->y, ox + e->x + e->w, oy + e->y + e->h, help);
}

namespace {

// The page's clickable parts: the two page selectors, the help button, the scroll bar's two
// arrows and each shown line's two row arrows.
enum : int { kPartHelp = 2, kPartScrollUp = 3, kPartScrollDown = 4, kPartFirstRowArrow = 8 };

int detailPartAt(IntegratedStatusWindow& w) {
    const UILayout& l = w.detailLayout;
    for (int i = 0; i < 2; ++i)
        if (const UILayoutButtonChild* c = child(l, kButtonPages, i); c && mouseIn(childBox(w, *c, 80, 16))) return i;
    if (const UILayoutButtonChild* c = child(l, kButtonHelp, 0); c && mouseIn(childBox(w, *c, 17, 19)))
        return kPartHelp;
    for (int r = 0; r < kDetailLinesShown; ++r)
        for (int k = 0; k < 2; ++k)
            if (const UILayoutButtonChild* c = child(l, kButtonFirstArrow + r, k); c && mouseIn(childBox(w, *c, 11, 8)))
                return kPartFirstRowArrow + 2 * r + k;
    Bar bar;
    if (!scrollBar(w, bar)) return -1;
    const int upWidth = std::max(w.interfaceSprites.m_iCount > static_cast<int>(bar.upFrame)
                                     ? w.interfaceSprites.getFrameWidth(static_cast<int>(bar.upFrame))
                                     : 0,
                                 0);
    const int mx = s_mousePos.x, my = s_mousePos.y;
    // Within the bar only the two arrows react; the track and the thumb give -1, so the bar cannot
    // be dragged.
    if (mx < bar.x || mx >= bar.x + upWidth) return -1;
    if (my >= bar.top && my < bar.top + bar.up) return kPartScrollUp;
    if (my >= bar.top + bar.length - bar.up && my < bar.top + bar.length) return kPartScrollDown;
    return -1;
}

}  // namespace

void updateDetailPage(IntegratedStatusWindow& w, int tab) {
    buildDetailRows(w);
    StatusDetailPages& d = s_statusDetail;
    if (!d.rowsBuilt) return;
    const UILayout& l = w.detailLayout;
    const int group = detailGroupForTab(tab);
    const int page = d.detailPage & 1;
    const int count = d.rowCount[page][group];
    // Every button of the page acts on a click: pressed and released on the same one.
    const int part = d.clicks.update(detailPartAt(w), s_leftPressed, s_leftDown);
    if ((part == 0 || part == 1) && d.detailPage != part) {
        d.detailPage = part;
        d.detailScroll = 0;
    } else if (part == kPartHelp) {
        d.detailHelp = !d.detailHelp;
    } else if (part == kPartScrollUp) {
        d.detailScroll = std::max(d.detailScroll - 1, 0);
    } else if (part == kPartScrollDown) {
        d.detailScroll = std::min(d.detailScroll + 1, detailMaxScroll(group));
    } else if (part >= kPartFirstRowArrow) {
        const int n = d.detailScroll + (part - kPartFirstRowArrow) / 2;
        int* rows = d.rows[page][group];
        if ((part - kPartFirstRowArrow) % 2 == 0) {
            // Up needs a row here and one above, down needs one below, so arrows beside empty
            // lines or at the list's ends do nothing. Only the index list changes; the capa table
            // keeps its order.
            if (n > 0 && n < count) std::swap(rows[n], rows[n - 1]);
        } else if (n < count - 1) {
            std::swap(rows[n], rows[n + 1]);
        }
        return;  // an arrow ends the update
    }
    if (s_wheel)
        if (const UILayoutRect* area = l.findRect("StatWhole_Area");
            area && mouseIn({w.x + area->x, w.y + kStatusPageTop + area->y, w.x + area->x + area->w,
                             w.y + kStatusPageTop + area->y + area->h})) {
            // Moves one row per update however far the wheel turned; a positive turn goes toward
            // the top.
            d.detailScroll += s_wheel > 0 ? -1 : 1;
            clampScroll(group);
        }
}

void installStatusDetailPages() {
    // The detail tabs get the same two callbacks, which learn the group to show from the tab
    // number passed to them.
    for (int tab = kStatusTabFirstDetail; tab <= kStatusTabLastDetail; ++tab)
        setStatusPage(tab, {drawDetailPage, updateDetailPage, nullptr});
}
