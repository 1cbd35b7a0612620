// The party window's hit tests: the rows, the options area and the application list's box.
#include "client/panels/party_window_layout.h"

#include "client/data/text_table.h"
#include "client/hud/hud_bar_draw.h"
#include "client/panels/panel_texts.h"
#include "client/panels/party_window.h"
#include "engine/ui/text.h"

namespace {

// Computes screen places from the party window's origin and a scroll offset, and turns a mouse
// point back into a row or an option. Nothing is cached: the window's position is read at the
// call, so results follow it when it moves. partyOptionsTop is the common base of partyOptionLineY
// and partyOptionAt, which keeps lines and hits in step while scrolling.
constexpr int kCommentLabel = 1475, kCommentLink = 1480;

// Left and top edges count, right and bottom don't.
bool inside(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

const char* text(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

}  // namespace

int partyOptionsTop(int scroll) { return s_partyWindow.m_y - scroll + 382; }

int partyOptionLineY(int option, int scroll) {
    const int y0 = partyOptionsTop(scroll);
    // By the pitch, option 5 would land at y0 + 70; the link has its own line.
    if (option == kPartyOptionComment) return y0 + 170;
    return y0 + kPartyOptionPitch * option;
}

int partyJobFrame(int job) {
    if (job >= 0 && job <= 14) return 118 + job;
    switch (job) {
        case 15: return 118;
        case 16: return 205;
        case 17: return 206;
        case 18: return 293;
        default: return 0;
    }
}

void partyApplicationBox(int n, int32_t out[4]) {
    const PartyWindow& pw = s_partyWindow;
    out[0] = pw.m_x - 240;
    out[1] = pw.m_y + 5;
    out[2] = pw.m_x - 5;
    out[3] = pw.m_y + 16 + kPartyApplicationPitch * n;
}

int partyBoardRowAt(int x, int y) {
    const PartyWindow& pw = s_partyWindow;
    // A point above the list must be refused here: the division truncates toward zero, so 10
    // pixels too high would otherwise give row 0.
    if (x < pw.m_x + 13 || x > pw.m_x + 269 || y < pw.m_y + 2) return -1;
    const int row = (y - pw.m_y - 2) / kPartyBoardPitch;
    return row < 9 ? row : -1;
}

int partyMemberRowAt(int x, int y) {
    const PartyWindow& pw = s_partyWindow;
    if (x < pw.m_x + 9 || x > pw.m_x + 265 || y < pw.m_y + 6) return -1;
    const int row = (y - pw.m_y - 6) / kPartyMemberPitch;
    return row < 8 ? row : -1;
}

int partyOptionAt(int x, int y, int scroll) {
    const PartyWindow& pw = s_partyWindow;
    const int w = partyPanelWidth(), h = partyPanelHeight();
    // Options scrolled out of this strip can't be hit.
    if (!inside(x, y, pw.m_x + 4, pw.m_y + h - 106, pw.m_x + w, pw.m_y + h - 28)) return kPartyOptionNone;
    const int y0 = partyOptionsTop(scroll);
    int hit = kPartyOptionNone;
    for (int k = 0; k < 5; ++k)
        if (inside(x, y, pw.m_x + w / 2 - 26, y0 - 2 + kPartyOptionPitch * k, pw.m_x + w - 38,
                   y0 - 2 + kPartyOptionPitch * k + 16))
            hit = k;
    // Cells are 58 wide on a step of 56, so in the shared two pixels the later cell wins.
    for (int i = 0; i < 25; ++i) {
        const int cx = pw.m_x + 24 + 56 * (i % 4), cy = y0 + 88 + 16 * (i / 4);
        if (inside(x, y, cx, cy, cx + 58, cy + 16)) hit = kPartyOptionJobCell + i;
    }
    cTEXT& t = panelMainText();
    const int linkX = pw.m_x + 10 + t.GetWidth(text(kCommentLabel)) + 10;
    // Tested last, so the link wins over job cells in its band.
    if (inside(x, y, linkX, y0 + 170, linkX + t.GetWidth(text(kCommentLink)), y0 + 186)) hit = kPartyOptionComment;
    return hit;
}
