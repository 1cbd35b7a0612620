#include "client/field/open_panel.h"

#include "client/field/hover_state.h"

int s_currentPanel = kPanelNone;
int32_t s_panelRect[4] = {0, 0, 0, 0};

namespace {

void (*s_panelClose[kPanelCount])() = {};

void clearPanel() {
    s_currentPanel = kPanelNone;
    setPanelRect(0, 0, 0, 0);
    s_hoverOwner = kHoverNone;
}

}  // namespace

void registerPanelClose(int id, void (*close)()) {
    if (id > kPanelNone && id < kPanelCount) s_panelClose[id] = close;
}

int closeCurrentPanel() {
    if (s_currentPanel == kPanelNone) return 0;
    const int id = s_currentPanel;
    if (id > kPanelNone && id < kPanelCount && s_panelClose[id]) s_panelClose[id]();
    clearPanel();
    return 1;
}

void resetPanelState() { clearPanel(); }

void setPanelRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    s_panelRect[0] = x0;
    s_panelRect[1] = y0;
    s_panelRect[2] = x1;
    s_panelRect[3] = y1;
}

int isPointInPanel(int x, int y) {
    if (s_currentPanel == kPanelNone) return 0;
    return x >= s_panelRect[0] && x < s_panelRect[2] && y >= s_panelRect[1] && y < s_panelRect[3] ? 1 : 0;
}
