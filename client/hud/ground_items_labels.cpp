// The ground items' label texts and their layout: each label is measured once, put over
// its item on the 19-pixel rows, and pushed aside when it would cover a label laid out
// before it in the same pass.
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/view_globals.h"
#include "client/hud/ground_items.h"
#include "client/hud/hud_bar_draw.h"
#include "client/state/config_record.h"
#include "client/state/ground_items.h"
#include "engine/core/fixed_math.h"
#include "engine/sprite/animation.h"
#include "engine/ui/text.h"

namespace {

constexpr int kRowHeight = 19;
constexpr int kLabelHeight = 17;
constexpr int kLabelPadding = 10;
constexpr int kLabelGap = 2;
constexpr int kMaxRowOffset = 741;   // 39 rows above and below
constexpr int kTplGroundFrame = 148;
constexpr int kGlintPeriod = 320;

const char* const kRarityColours[] = {"WHITE", "BTBLUE", "GOLDYELLOW", "PURPLE", "LTPURPLE", "LTPINK"};

char s_labelBuffer[256];
int (*s_measure)(const char* text) = nullptr;

int measure(const char* text) { return s_measure ? s_measure(text) : hudText().GetWidth(text); }

bool isSpecialTemplate(uint16_t templateIndex) {
    ItemInstance probe;
    probe.clear();
    makeItemInstance(probe, templateIndex, 1, 0);
    return probe.templateIndex() == templateIndex && isSpecialItem(probe, 0);
}

const char* templateName(uint16_t templateIndex) {
    // A ground item is known by its template alone, so its label names the template.
    if (templateIndex >= kItemTemplateCapacity) return "";
    const ItemTemplate& t = itemTemplateTable()[templateIndex];
    return t.name();
}

struct Rect {
    int32_t x0, y0, x1, y1;
};

bool overlaps(const Rect& a, const int32_t* b) { return a.x0 < b[2] && b[0] < a.x1 && a.y0 < b[3] && b[1] < a.y1; }

// The labels laid out before, and the first of them a rectangle meets. Labels laid out
// here all sit on the 19-pixel rows and are lower than a row, so only labels of the same
// row can meet: when every earlier label is on the rectangle's rows they are looked up by
// row (in their order), which keeps a crowded screen from testing every label each step.
struct Earlier {
    const GroundItem* const* before;
    int n;
    bool byRow = false;
    std::unordered_map<int32_t, std::vector<int>> rows;

    Earlier(const GroundItem* const* b, int count, int32_t top) : before(b), n(count) {
        byRow = true;
        for (int i = 0; i < n && byRow; ++i) {
            const int32_t* l = before[i]->label;
            byRow = l[3] - l[1] <= kRowHeight && (((l[1] - top) % kRowHeight) + kRowHeight) % kRowHeight == 0;
        }
        if (!byRow) return;
        for (int i = 0; i < n; ++i) rows[before[i]->label[1]].push_back(i);
    }
    // A layout pass: labels join as they are laid out, all on the same rows.
    explicit Earlier(const GroundItem* const* b) : before(b), n(0), byRow(true) {}
    void add() {
        rows[before[n]->label[1]].push_back(n);
        ++n;
    }
    const int32_t* first(const Rect& r) const {
        if (byRow && r.y1 - r.y0 <= kRowHeight) {
            const auto it = rows.find(r.y0);
            if (it == rows.end()) return nullptr;
            for (int i : it->second)
                if (overlaps(r, before[i]->label)) return before[i]->label;
            return nullptr;
        }
        for (int i = 0; i < n; ++i)
            if (overlaps(r, before[i]->label)) return before[i]->label;
        return nullptr;
    }
};

enum Push { kUp, kDown, kLeft, kRight };

// Moves the rectangle past the labels it meets in one direction until it meets none. Each
// step moves strictly on, so n + 1 steps always end it.
Rect push(Rect r, Push way, const Earlier& earlier) {
    for (int step = 0; step <= earlier.n; ++step) {
        const int32_t* o = earlier.first(r);
        if (!o) break;
        const int32_t w = r.x1 - r.x0, h = r.y1 - r.y0;
        switch (way) {
        case kUp: r.y0 = o[1] - kRowHeight; break;
        case kDown: r.y0 = o[1] + kRowHeight; break;
        case kLeft: r.x0 = o[0] - kLabelGap - w; break;
        case kRight: r.x0 = o[2] + kLabelGap; break;
        }
        r.x1 = r.x0 + w;
        r.y1 = r.y0 + h;
    }
    return r;
}

Rect moved(Rect r, int dy) { return {r.x0, r.y0 + dy, r.x1, r.y1 + dy}; }

int64_t centreDistance(const Rect& a, const Rect& b) {
    return groundDistanceSq((static_cast<int64_t>(a.x0) + a.x1) / 2 - (static_cast<int64_t>(b.x0) + b.x1) / 2,
                            (static_cast<int64_t>(a.y0) + a.y1) / 2 - (static_cast<int64_t>(b.y0) + b.y1) / 2);
}

void stepGlint() {
    GroundItemList& l = s_groundItems;
    if (l.glintCountdown <= 0) {
        l.glintCountdown = kGlintPeriod;
        l.glintFrame = 0;
        l.glintAccumulator = 0;
    }
    if (l.glintAccumulator != 0xffff) {
        const cANM_ACTION* a = s_etcAnim.action(0);
        const int speed = a ? a->m_iSpeed : 0;
        const int frames = a ? a->m_iSteps : 0;
        int acc = l.glintAccumulator + speed;
        while (acc > 63) {
            acc -= 64;
            ++l.glintFrame;
        }
        l.glintAccumulator = static_cast<uint16_t>(acc);
        if (l.glintFrame >= frames) {
            l.glintAccumulator = 0xffff;
            l.glintFrame = 0;
        }
    }
    --l.glintCountdown;
}

void placeLabel(GroundItem& item, const Earlier* given, const GroundItem* const* before, int n);

void layOutLabelsInView() {
    static const GroundItem* laidOut[kGroundItemCapacity];
    GroundItemList& l = s_groundItems;
    Earlier pass(laidOut);
    for (int i = 0, seen = 0; i < kGroundItemCapacity && seen < l.liveCount; ++i) {
        GroundItem& g = l.slots[i];
        if (!g.live()) continue;
        ++seen;
        if (!groundItemInView(g)) continue;
        placeLabel(g, &pass, laidOut, pass.n);
        laidOut[pass.n] = &g;
        pass.add();
    }
}

}  // namespace

void setGroundItemTextWidth(int (*m)(const char* text)) { s_measure = m; }

bool groundItemInView(const GroundItem& item) { return isPointInRect(s_worldViewRect, item.x, item.y); }

const char* groundItemLabelText(const GroundItem& item) {
    char* out = s_labelBuffer;
    if (item.templateIndex == kGroundMoneyTemplate) {
        if (item.amount > 65534) formatMessage(out, sizeof s_labelBuffer, 881, "");
        else formatMessage(out, sizeof s_labelBuffer, 128, "d", item.amount);
        return out;
    }
    const bool special = isSpecialTemplate(item.templateIndex);
    const char* colour = special ? "CTBLUE" : item.rarity < 6 ? kRarityColours[item.rarity] : kRarityColours[0];
    const char* name = templateName(item.templateIndex);
    if (item.amount > 1 && !special)
        formatMessage(out, sizeof s_labelBuffer, 129, "ssd", colour, name, item.amount);
    else
        formatText(out, sizeof s_labelBuffer, "<c:%s>%s<n>", "ss", colour, name);
    return out;
}

int groundItemFrame(const GroundItem& item) {
    if (item.templateIndex >= kItemTemplateCapacity) return 0xffff;
    const int frame = itemTemplateTable()[item.templateIndex].u16(kTplGroundFrame);
    if (frame == 0xffff || item.templateIndex != kGroundMoneyTemplate) return frame;
    return frame + (item.amount < 10 ? 0 : item.amount < 100 ? 1 : item.amount < 1000 ? 2 : 3);
}

namespace {

void placeLabel(GroundItem& item, const Earlier* given, const GroundItem* const* before, int n) {
    if (item.labelWidth == 0) {
        const int w = measure(groundItemLabelText(item)) + kLabelPadding;
        item.labelWidth = static_cast<uint16_t>(w < 0 ? 0 : w > 0xffff ? 0xffff : w);
    }
    Rect r;
    r.x0 = item.x - item.labelWidth / 2;
    r.x1 = r.x0 + item.labelWidth;
    r.y0 = (item.y / kRowHeight) * kRowHeight - 9;
    r.y1 = r.y0 + kLabelHeight;
    const Rect initial = r;
    bool met = false;
    if (given) met = given->first(r) != nullptr;
    else
        for (int i = 0; i < n && !met; ++i) met = overlaps(r, before[i]->label);
    if (met) {
        const Earlier own = given ? Earlier(nullptr) : Earlier(before, n, initial.y0);
        const Earlier& earlier = given ? *given : own;
        Rect best = push(initial, kUp, earlier);
        int64_t bestD = centreDistance(best, initial);
        auto consider = [&](const Rect& c) {
            const int64_t d = centreDistance(c, initial);
            if (d < bestD) {
                best = c;
                bestD = d;
            }
        };
        consider(push(initial, kDown, earlier));
        consider(push(initial, kLeft, earlier));
        consider(push(initial, kRight, earlier));
        for (int sign : {-1, 1}) {
            for (int off = kRowHeight; off <= kMaxRowOffset; off += kRowHeight) {
                // A sideways push keeps the row's height: from here on no candidate can be
                // nearer than the best one (the first of equals wins anyway).
                if (4LL * off * off >= bestD) break;
                const Rect row = moved(initial, sign * off);
                if (!earlier.first(row)) break;
                consider(push(row, kLeft, earlier));
                consider(push(row, kRight, earlier));
            }
        }
        r = best;
    }
    item.label[0] = r.x0;
    item.label[1] = r.y0;
    item.label[2] = r.x1;
    item.label[3] = r.y1;
}

}  // namespace

void layoutGroundItemLabel(GroundItem& item, const GroundItem* const* before, int n) {
    placeLabel(item, nullptr, before, n);
}

int groundItemLabelsShown() {
    return (s_clientConfig.flags & kConfigGroundLabels) || s_groundItems.labelsToggle != kGroundLabelsOff;
}

void updateGroundItemLabelKey(int altDown) {
    GroundItemList& l = s_groundItems;
    if (altDown) {
        ++l.altHeldTicks;
        l.labelsToggle = kGroundLabelsHeld;
        return;
    }
    if (l.labelsToggle != kGroundLabelsKept && l.altHeldTicks > 0)
        l.labelsToggle = l.altHeldTicks >= kGroundLabelKeepTicks ? kGroundLabelsKept : kGroundLabelsOff;
    l.altHeldTicks = 0;
}

void updateGroundItemLabels() {
    recheckDropCleanProfile();
    stepGlint();
    if (groundItemLabelsShown()) layOutLabelsInView();
}
