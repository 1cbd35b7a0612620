#include "tools/databuild/chat_pane_frames.h"

namespace databuild {

namespace {

constexpr int kTabWidth = 24, kButtonHeight = 14, kSmallButton = 14, kStripHeight = 15, kBarWidth = 12;
// The chat bar: the box lies 40 pixels in and 5 down, with 5 more below it.
constexpr int kChatBoxLeft = 40, kChatBoxTop = 5, kChatBarHeight = kChatBoxTop + 13 + 5;

struct Tone {
    int r, g, b;
};
constexpr Tone kNormal{48, 52, 72}, kHover{78, 86, 120}, kPressed{30, 32, 46}, kSelected{150, 118, 48};

// A small arrow pointing up or down, centred in a square plate.
Picture arrowPlate(int size, Tone t, bool up) {
    Picture p = plate(size, size, t.r, t.g, t.b, "", 1, 0);
    const uint16_t ink = rgb(230, 230, 230);
    const int mid = size / 2, rows = size / 3;
    for (int i = 0; i < rows; ++i) {
        const int y = up ? mid - rows / 2 + i : mid + rows / 2 - i;
        for (int x = mid - i; x <= mid + i; ++x) p.set(x, y, ink);
    }
    return p;
}

// The hide button's bar, and the box the same button shows while the pane is hidden.
Picture markPlate(Tone t, bool box) {
    Picture p = plate(kSmallButton, kSmallButton, t.r, t.g, t.b, "", 1, 0);
    const uint16_t ink = rgb(230, 230, 230);
    if (box)
        outlineBox(p, 3, 3, kSmallButton - 4, kSmallButton - 4, ink);
    else
        fillBox(p, 3, kSmallButton / 2 - 1, kSmallButton - 4, kSmallButton / 2, ink);
    return p;
}

void addTabs(std::vector<Picture>& frames) {
    static const char* const kLetters[4] = {"A", "P", "G", "W"};
    for (int tab = 0; tab < 4; ++tab) {
        const char* c = kLetters[tab];
        frames[213 + tab] = plate(kTabWidth, kButtonHeight, kNormal.r, kNormal.g, kNormal.b, c, 1, rgb(200, 200, 200));
        frames[217 + tab] = plate(kTabWidth, kButtonHeight, kHover.r, kHover.g, kHover.b, c, 1, rgb(255, 255, 255));
        frames[221 + tab] =
            plate(kTabWidth, kButtonHeight, kSelected.r, kSelected.g, kSelected.b, c, 1, rgb(255, 255, 210));
    }
}

void addSizeButtons(std::vector<Picture>& frames) {
    const Tone tones[3] = {kNormal, kPressed, kHover};  // normal, pressed, hover in frame order
    for (int i = 0; i < 3; ++i) {
        frames[171 + i] = arrowPlate(kSmallButton, tones[i], true);
        frames[174 + i] = arrowPlate(kSmallButton, tones[i], false);
        frames[165 + i] = markPlate(tones[i], false);
        frames[168 + i] = markPlate(tones[i], true);
    }
}

// The chat option switch stands where the chat bar stands: its frames cover the bar's strip
// left of the box, with the button in the middle of it.
void addOptionSwitch(std::vector<Picture>& frames) {
    for (int f = 368; f <= 371; ++f) {
        const Tone t = f % 2 ? kSelected : kNormal;
        const Picture button = plate(kSmallButton, kSmallButton, t.r, t.g, t.b, "O", 1, rgb(230, 230, 230));
        Picture strip(kChatBoxLeft - 2, kChatBarHeight, kTransparent);
        const int left = (strip.width - button.width) / 2, top = (strip.height - button.height) / 2;
        for (int y = 0; y < button.height; ++y)
            for (int x = 0; x < button.width; ++x)
                strip.set(left + x, top + y, button.pixels[static_cast<size_t>(y) * button.width + x]);
        frames[f] = strip;
    }
}

void addStrip(std::vector<Picture>& frames) {
    const uint16_t face = rgb(36, 40, 58), edge = rgb(150, 118, 48);
    Picture fill(64, kStripHeight, face);
    fillBox(fill, 0, 0, 63, 0, edge);
    frames[116] = fill;
    Picture end(3, kStripHeight, face);
    fillBox(end, 0, 0, 2, 0, edge);
    outlineBox(end, 0, 0, 2, kStripHeight - 1, edge);
    frames[225] = frames[226] = end;
}

void addScrollBar(std::vector<Picture>& frames) {
    const int f = kChatScrollFirstFrame;
    const Tone arrowTones[3] = {kNormal, kHover, kPressed};
    for (int i = 0; i < 3; ++i) {
        frames[f + i] = arrowPlate(kBarWidth, arrowTones[i], true);
        frames[f + 3 + i] = arrowPlate(kBarWidth, arrowTones[i], false);
    }
    const Tone thumb[2] = {kNormal, kHover};
    for (int k = 0; k < 2; ++k) {
        const Tone t = thumb[k];
        frames[f + 6 + 3 * k] = plate(kBarWidth, 3, t.r + 40, t.g + 40, t.b + 40, "", 1, 0);
        frames[f + 7 + 3 * k] = Picture(kBarWidth, 64, rgb(t.r + 30, t.g + 30, t.b + 30));
        frames[f + 8 + 3 * k] = plate(kBarWidth, 3, t.r + 40, t.g + 40, t.b + 40, "", 1, 0);
    }
}

// The chat bar that frames the open chat box (frame 346): a gold-edged band with a window
// left clear where the box lies (40 pixels in, 5 down, the box's 574 x 13), so the box
// shows through whatever draws it.
void addChatBar(std::vector<Picture>& frames) {
    const uint16_t face = rgb(36, 40, 58), edge = rgb(150, 118, 48);
    constexpr int kBoxLeft = kChatBoxLeft, kBoxTop = kChatBoxTop, kBoxWidth = 574, kBoxHeight = 13;
    Picture bar(kBoxLeft + kBoxWidth + 6, kChatBarHeight, face);
    outlineBox(bar, 0, 0, bar.width - 1, bar.height - 1, edge);
    outlineBox(bar, kBoxLeft - 2, kBoxTop - 2, kBoxLeft + kBoxWidth + 1, kBoxTop + kBoxHeight + 1, edge);
    fillBox(bar, kBoxLeft - 1, kBoxTop - 1, kBoxLeft + kBoxWidth, kBoxTop + kBoxHeight, kTransparent);
    frames[346] = bar;
}

}  // namespace

void addChatPaneFrames(std::vector<Picture>& frames) {
    if (frames.size() < static_cast<size_t>(kChatPaneFrameCount))
        frames.resize(static_cast<size_t>(kChatPaneFrameCount), Picture(1, 1, kTransparent));
    addTabs(frames);
    addSizeButtons(frames);
    addStrip(frames);
    addScrollBar(frames);
    addChatBar(frames);
    addOptionSwitch(frames);
}

}  // namespace databuild
