#include "launcher/framework/scroll_bars.h"

#include <algorithm>

namespace fw {

namespace {
int clampTo(int v, int low, int high) { return std::max(low, std::min(v, high)); }
}  // namespace

void cWNDSCROLL::SetRange(int bar, int newTotal, int newPage) {
    if (newTotal == total(bar) && (newPage == kScrollKeepPage || newPage == page(bar))) return;
    total(bar) = newTotal;
    if (newPage != kScrollKeepPage) page(bar) = newPage;
    ScrollBarState& b = Bar(bar);
    if (page(bar) < total(bar)) {
        b.minimum = 0;
        b.maximum = total(bar) - 1;
        b.page = page(bar);
        b.position = pos(bar);
        b.enabled = true;
    } else {
        b.enabled = false;
        pos(bar) = 0;
        b.position = 0;
    }
}

void cWNDSCROLL::moveTo(int bar, int position) {
    if (position == pos(bar)) return;
    pos(bar) = position;
    Bar(bar).position = position;
}

void cWNDSCROLL::SetPos(int bar, int position) {
    moveTo(bar, clampTo(position, 0, std::max(0, total(bar) - page(bar))));
}

void cWNDSCROLL::CenterLine(int bar, int line) {
    if (total(bar) == 0) return;
    SetPos(bar, line - page(bar) / 2);
}

int cWNDSCROLL::Scroll(int bar, int code) {
    ScrollBarState& b = Bar(bar);
    const int top = b.maximum - b.page + 1;
    int p = b.position;
    switch (code) {
    case kScrollLineBack: p = std::max(0, p - 1); break;
    case kScrollLineForward:
        if (p <= b.maximum - b.page) ++p;
        break;
    case kScrollPageBack: p = std::max(0, p - b.page); break;
    case kScrollPageForward: p = std::min(top, p + b.page); break;
    case kScrollThumbTrack: p = b.trackPosition; break;
    default: break;
    }
    p = clampTo(p, 0, std::max(0, top));
    if (p == b.position) return 0;
    b.position = p;
    pos(bar) = p;
    return 1;
}

void cWNDSCROLL::LineForward(int bar) {
    ScrollBarState& b = Bar(bar);
    b.position = clampTo(pos(bar) + 1, 0, std::max(0, b.maximum - b.page + 1));
    pos(bar) = b.position;
}

void cWNDSCROLL::LineBack(int bar) {
    ScrollBarState& b = Bar(bar);
    b.position = clampTo(pos(bar) - 1, 0, std::max(0, b.maximum - b.page + 1));
    pos(bar) = b.position;
}

void cWNDSCROLL::ShowDisabled(int bar) {
    ScrollBarState& b = Bar(bar);
    b.enabled = true;
    if (!(total(bar) == 2 && page(bar) == 1)) {
        total(bar) = 2;
        page(bar) = 1;
        b.minimum = 0;
        b.maximum = 1;
        b.page = 1;
        b.position = pos(bar);
    }
    b.enabled = false;  // disabled, still shown
}

void cWNDSCROLL::Enable(int bar, bool on) { Bar(bar).enabled = on; }

void cWNDSCROLL::EnableBoth(bool on) {
    Enable(kScrollHorizontal, on);
    Enable(kScrollVertical, on);
}

}  // namespace fw
