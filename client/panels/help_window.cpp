// Panel 29, the help window: the help text's tabs parsed, the three modes, the tab row, the
// wheel and the scroll bar.
#include "client/panels/help_window.h"

#include <cstring>
#include <memory>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/event_channels.h"
#include "engine/core/text_bytes.h"
#include "engine/core/tokenizer.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

// Opening picks a mode from the two event flags, fills the tab array with copies of the loaded
// texts, measures the first text and ranges the scroll bar by it. A click on another tab measures
// and ranges again, while drawing only reads that state and shifts the text by the bar's position.
// setUpHelpWindow must have handed over the text object before an opening, or the height stays 0
// and no text is printed. The panel manager reaches the window through the callbacks that
// installHelpWindow registers.
HelpWindow s_helpWindow;
HelpTab s_helpTabs[kHelpTabCount];

namespace {

constexpr uint16_t kNoFrame = 0xFFFF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kTextLineSpacing = 6;
constexpr char kHelpAnimationPath[] = "data/interface/game/help.sad";

cTEXT* s_text = nullptr;

bool sameWord(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Copies n + 1 bytes, so the terminator comes along; the tab then owns its text independently of
// the source.
std::unique_ptr<char[]> copyOf(const char* text) {
    const size_t n = std::strlen(text);
    auto copy = std::make_unique<char[]>(n + 1);
    std::memcpy(copy.get(), text, n + 1);
    return copy;
}

void emptyTabs(HelpTab* tabs, int capacity) {
    for (int i = 0; i < capacity; ++i) {
        tabs[i].name[0] = 0;
        tabs[i].text.reset();
    }
}

// An unused or out-of-range tab reads as an empty string, which textHeightOf measures as 0, so
// callers need no null check.
const char* tabText(int tab) {
    if (tab < 0 || tab >= kHelpTabCount || !s_helpTabs[tab].text) return "";
    return s_helpTabs[tab].text.get();
}

int centreX() { return s_screenWidth / 2; }
int centreY() { return s_layoutOffsetY / 2; }

// The wrapped height of a text at the window's width, with the window's line spacing.
int textHeightOf(const char* text) {
    if (!s_text || !*text) return 0;
    // The text object is shared, so its line spacing is borrowed for the measurement and put back;
    // drawHelp sets the same spacing, or the scroll range would not fit the printed text.
    const int spacing = s_text->m_iLineSpacing;
    s_text->m_iLineSpacing = kTextLineSpacing;
    const int h = s_text->GetHeight(kHelpTextWidth, text);
    s_text->m_iLineSpacing = spacing;
    return h;
}

// The track is 330 pixels long with tabs (370 - 40) and 505 for a quiz help (520 - 15).
int scrollLength() { return s_helpWindow.mode == kHelpModeTabs ? s_helpWindow.height - 40 : s_helpWindow.height - 15; }

void addTabButtons() {
    s_panelTabGroup.Reset();
    int x = centreX() - 220;
    // Stopping at the first entry without text is enough, as the parser fills entries without
    // gaps. The index doubles as the button id, which updateHelp takes as the tab number.
    for (int i = 0; i < kHelpTabCount && s_helpTabs[i].text; ++i) {
        s_panelTabGroup.AddButton(s_helpTabs[i].name, i, x, centreY() + 60, kHelpTabFrame, kHelpTabFrame,
                                  kHelpTabFrame, kHelpTabCheckedFrame, kNoFrame, nullptr);
        // The next tab starts 30 pixels after this name ends: a name 50 wide moves x by 80.
        x += (s_text ? s_text->GetWidth(s_helpTabs[i].name) : 0) + 30;
    }
    s_panelTabGroup.SetCheck(0, 1);
}

}  // namespace

int parseHelpTabs(const char* text, HelpTab* tabs, int capacity) {
    emptyTabs(tabs, capacity);
    if (!text) return 0;
    auto d = std::make_unique<CDecoder>();
    d->UploadText(text, nullptr);
    int filled = 0;
    while (filled < capacity) {
        const int before = d->position();
        const char* word = d->GetWord();
        if (std::strcmp(word, "__isEndCode") == 0 || sameWord(word, "__end")) break;
        if (!sameWord(word, "tab")) {
            // A character that starts no word is stepped over, so the loop always moves on.
            if (d->position() == before) d->skip(1);
            continue;
        }
        // The order matters: the first quoted string is the name, the second the text.
        copyTextDbcs(tabs[filled].name, d->GetStream(), kHelpNameSize);
        tabs[filled].text = copyOf(d->GetStream());
        ++filled;
    }
    return filled;
}

// In tab mode a loaded help text gives 1 even if no tab was found in it; the window then opens
// empty.
int loadHelpTabs(int mode) {
    emptyTabs(s_helpTabs, kHelpTabCount);
    if (mode == kHelpModeTabs) {
        if (!g_helpText) return 0;
        parseHelpTabs(g_helpText, s_helpTabs, kHelpTabCount);
        return 1;
    }
    const char* whole = mode == kHelpModeOxQuiz ? g_oxQuizHelpText : g_wordQuizHelpText;
    if (!whole) return 0;
    s_helpTabs[0].text = copyOf(whole);
    return 1;
}

int isHelpOpen() { return s_currentPanel == kPanelHelp ? 1 : 0; }

int openHelp() {
    HelpWindow& h = s_helpWindow;
    // The OX quiz is the join's event flag, the word quiz the map's (bit 17 of its flags).
    h.mode = s_eventFlag0 ? kHelpModeOxQuiz : s_eventFlag1 ? kHelpModeWordQuiz : kHelpModeTabs;
    h.height = h.mode == kHelpModeTabs ? 370 : 520;
    // Loading comes before openPanel, so a mode without text opens nothing.
    if (!loadHelpTabs(h.mode)) return 0;
    // No panel rectangle: that rectangle is a panel at the right edge, whose width the camera
    // leaves out; the world takes no input while this window is open.
    if (!openPanel(kPanelHelp)) return 0;
    startPanelOpen();
    h.textHeight = 0;
    h.selectedTab = 0;
    if (h.mode == kHelpModeTabs) {
        // Closing leaves the animation loaded, so the previous one is released before each load.
        s_helpAnim.Release();
        s_helpAnim.Load(installFile(kHelpAnimationPath).c_str(), 1);
        addTabButtons();
    }
    h.textHeight = textHeightOf(tabText(0));
    const int y = centreY() + (h.mode == kHelpModeTabs ? 85 : 60);
    s_panelScrollA.SetPosition(centreX() + 214, y, scrollLength());
    // The range is the text height plus 20 spare pixels, so a text 1000 high scrolls as 1020
    // against the visible length.
    s_panelScrollA.SetRange(h.textHeight + 20, scrollLength());
    s_panelScrollA.SetScroll(0);
    return 1;
}

void closeHelp() {
    s_hoverOwner = kHoverNone;
    endPanel(kPanelHelp);
    s_panelTabGroup.Reset();
}

void drawHelp() {
    if (!isHelpOpen()) return;
    const HelpWindow& h = s_helpWindow;
    const int cx = centreX(), cy = centreY();
    s_frameBox.DrawFrame({cx - 230, cy + 50, cx + 230, cy + 50 + h.height}, 0, 32, 0, 0);
    if (h.mode == kHelpModeTabs) {
        s_helpAnim.m_sprite.PutShadow(s_layoutOffsetX, s_layoutOffsetY, 0, 100, 100, 16);
        s_helpAnim.m_sprite.Put(s_layoutOffsetX, s_layoutOffsetY, 0);
    }
    drawLine(s_colWhite, cx - 220, cy + 80, cx + 220, cy + 80);
    if (s_text) {
        const int spacing = s_text->m_iLineSpacing;
        // Scrolled text starts above the window's text area; the clip cuts it there and at the
        // bottom, 10 pixels inside the frame.
        s_text->SetClip(cx - 220, cy + 90, cx + 220, cy + 40 + h.height);
        s_text->m_iLineSpacing = kTextLineSpacing;
        const char* text = tabText(h.mode == kHelpModeTabs ? h.selectedTab : 0);
        // The "%s" keeps percent signs in the help text from being read as format codes.
        s_text->PrintBox(cx - 220, cy + 90 - s_panelScrollA.m_iPosition, kHelpTextWidth, 0xFFFF, 0, kWhite, 0, "%s",
                         text);
        s_text->SetClip(0, 0, s_screenWidth, s_screenHeight);
        s_text->m_iLineSpacing = spacing;
    }
    if (h.mode == kHelpModeTabs) s_panelTabGroup.Draw();
    s_panelScrollA.Draw();
}

int updateHelp() {
    if (!isHelpOpen()) return 0;
    HelpWindow& h = s_helpWindow;
    const int mx = s_mousePos.x, my = s_mousePos.y;
    const int cx = centreX(), cy = centreY();
    if (h.mode == kHelpModeTabs) {
        const int id = s_panelTabGroup.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1);
        // Clicking the tab already shown changes nothing, so its scroll position is kept.
        if (id >= 0 && id < kHelpTabCount && id != h.selectedTab) {
            h.selectedTab = id;
            h.textHeight = textHeightOf(tabText(id));
            s_panelScrollA.SetRange(h.textHeight + 20, h.height - 40);
            s_panelScrollA.SetScroll(0);
        }
    }
    if (s_wheel != 0 && mx >= cx - 220 && mx <= cx + 220 && my >= cy + 90 && my <= cy + h.height + 45) {
        // A notch is 120, so 240 gives two steps; a smaller turn such as -30 divides to 0 and
        // counts as one step in its direction.
        const int steps = s_wheel / 120 != 0 ? s_wheel / 120 : (s_wheel < 0 ? -1 : 1);
        s_panelScrollA.SetScroll(s_panelScrollA.m_iPosition - steps * kHelpWheelStep);
    }
    // Only the window's own owner word is cleared here, so another holder of the mouse keeps it.
    if (s_panelScrollA.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown)) s_hoverOwner = kHelpHoverScroll;
    else if (s_hoverOwner == kHelpHoverScroll) s_hoverOwner = kHoverNone;
    return 1;
}

void setUpHelpWindow(cTEXT* text) { s_text = text; }

void installHelpWindow() {
    registerPanel(kPanelHelp, {[] { openHelp(); }, closeHelp, drawHelp, [] { updateHelp(); }, isHelpOpen});
}

// The text object is dropped too, so setUpHelpWindow has to run again before the next opening.
void resetHelpWindow() {
    s_helpWindow = HelpWindow{};
    emptyTabs(s_helpTabs, kHelpTabCount);
    s_text = nullptr;
}
