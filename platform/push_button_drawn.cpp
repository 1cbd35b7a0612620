/*
 * Keeps a list of button records beside the windows that createWindow makes for them, and looks a
 * record up by its window id. Painting and mouse feeding both walk this list, pick the buttons
 * whose top-level window matches, and convert their rectangles to that window's client
 * coordinates. Feeding the mouse sets the pressed state that painting then shows as a sunk edge,
 * and a completed click goes to the parent as a message. The list owns the records; each is freed
 * when its window receives kMsgDestroy.
 */
#include "platform/push_button.h"

#include <algorithm>
#include <string>
#include <vector>

namespace plat {

namespace {

// createPushButton fills the first three fields by position, so window, id and caption must stay
// in front and in this order.
struct PushButton {
    WindowId window;
    int id;
    std::string caption;
    FontId font = 0;
    bool pressed = false;  // captured: went down inside, not yet released
    // Needed to tell a new press from a held one; otherwise dragging a held mouse button onto the
    // control would press it.
    bool lastDown = false; // the left button at the previous feed
    int check = 0;
    int imageWidth = 0, imageHeight = 0;
    // Holds imageWidth * imageHeight pixels row by row, or nothing, which paint takes as the sign
    // to draw the caption.
    std::vector<uint16_t> image;  // RGB555
};

std::vector<PushButton*>& buttons() {
    static std::vector<PushButton*> list;
    return list;
}

PushButton* find(WindowId w) {
    for (PushButton* b : buttons())
        if (b->window == w) return b;
    return nullptr;
}

// Creates the font on first need, and again if the remembered id no longer names a font.
FontId defaultFont() {
    static FontId font = 0;
    if (!isFont(font)) {
        FontRequest request;
        request.face = "MS UI Gothic";
        request.height = 12;
        font = createFont(request);
    }
    return font;
}

intptr_t buttonProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case kMsgSetFont:
        if (PushButton* b = find(window)) b->font = static_cast<FontId>(wParam);
        return 0;
    // The record leaves the list together with its window, so a PushButton pointer must not be
    // kept across a call that may destroy windows.
    case kMsgDestroy: {
        auto& list = buttons();
        auto it = std::find_if(list.begin(), list.end(), [window](PushButton* b) { return b->window == window; });
        if (it != list.end()) {
            delete *it;
            list.erase(it);
        }
        return 0;
    }
    default: return defaultWindowProc(window, message, wParam, lParam);
    }
}

// The button's rectangle in the top-level window's client coordinates.
Rect rectInTop(WindowId button) {
    const WindowId top = topLevelWindow(button);
    Rect r = clientRectOnScreen(button);
    const Rect t = clientRectOnScreen(top);
    return {r.left - t.left, r.top - t.top, r.right - t.left, r.bottom - t.top};
}

bool inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Right and bottom are exclusive. The rectangle is cut to both the clip area and the picture; if
// that leaves r below l, std::max(l, r) turns the row into an empty range. The pitch counts
// pixels, as it is added to the pixel pointer.
void fill(const GlyphTarget& p, int l, int t, int r, int b, uint16_t colour) {
    l = std::max({l, p.clipLeft, 0});
    t = std::max({t, p.clipTop, 0});
    r = std::min({r, p.clipRight, p.width});
    b = std::min({b, p.clipBottom, p.height});
    for (int y = t; y < b; ++y) std::fill(p.pixels + static_cast<int64_t>(y) * p.pitch + l, p.pixels + static_cast<int64_t>(y) * p.pitch + std::max(l, r), colour);
}

// Packs 8-bit channels into 16 bits. Format 1 is 5-5-5 with red on top, format 2 is 5-6-5 with
// blue on top, and other values give 5-6-5 with red on top. There 212, 208, 200 become 26, 52, 25,
// which pack to 0xD699.
uint16_t rgb(int r, int g, int b, int format) {
    if (format == 1) return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    if (format == 2) return static_cast<uint16_t>((b >> 3) << 11 | (g >> 2) << 5 | (r >> 3));
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// The image's pixel in the picture's format.
uint16_t fromRgb555(uint16_t v, int format) {
    const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    // The top bits are repeated in the low ones so that the range stays full: 31 becomes 248 | 7 =
    // 255, not 248.
    return rgb(r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2, format);
}

void paintImage(const PushButton& b, const GlyphTarget& p, const Rect& r, int shift, bool enabled) {
    const int x0 = r.left + (r.width() - b.imageWidth) / 2 + shift, y0 = r.top + (r.height() - b.imageHeight) / 2 + shift;
    const int f = p.pixelFormat;
    // 212, 208, 200 cut to five bits each are 26, 26, 25, which pack to 0x6B59. It must change
    // together with the face colour in paint.
    const uint16_t face555 = 0x6B59;  // the face colour, left out of an etched picture
    // The limits lie one pixel inside the button, so an image larger than the button cannot
    // overwrite its edge.
    const int cl = std::max({p.clipLeft, 0, r.left + 1}), ct = std::max({p.clipTop, 0, r.top + 1});
    const int cr = std::min({p.clipRight, p.width, r.right - 1}), cb = std::min({p.clipBottom, p.height, r.bottom - 1});
    auto put = [&](int x, int y, uint16_t v) {
        if (x >= cl && x < cr && y >= ct && y < cb) p.pixels[static_cast<int64_t>(y) * p.pitch + x] = v;
    };
    // An enabled image takes one pass. A disabled one takes two: a white copy one pixel right and
    // down, then a grey one in place, which must come second to lie on top.
    for (int pass = enabled ? 1 : 0; pass < 2; ++pass)
        for (int y = 0; y < b.imageHeight; ++y)
            for (int x = 0; x < b.imageWidth; ++x) {
                const uint16_t v = b.image[static_cast<size_t>(y) * b.imageWidth + x];
                if (enabled) put(x0 + x, y0 + y, fromRgb555(v, f));
                else if (v != face555) put(x0 + x + (pass == 0), y0 + y + (pass == 0), pass == 0 ? rgb(255, 255, 255, f) : rgb(128, 128, 128, f));
            }
}

void paint(const PushButton& b, const GlyphTarget& p) {
    const Rect r = rectInTop(b.window);
    const bool enabled = isWindowEnabled(b.window);
    // A checked button stays sunk even when disabled, while a press shows only on an enabled one.
    // Check state 2 is drawn raised like state 0.
    const bool down = (b.pressed && enabled) || b.check == 1;
    const int f = p.pixelFormat;
    const uint16_t face = rgb(212, 208, 200, f), light = rgb(255, 255, 255, f), dark = rgb(128, 128, 128, f),
                   black = rgb(0, 0, 0, f);
    fill(p, r.left, r.top, r.right, r.bottom, face);
    // A raised edge, sunk while pressed.
    fill(p, r.left, r.top, r.right, r.top + 1, down ? dark : light);
    fill(p, r.left, r.top, r.left + 1, r.bottom, down ? dark : light);
    // Drawn after the top and left edges, so the bottom and right colours win at the corners they
    // share.
    fill(p, r.left, r.bottom - 1, r.right, r.bottom, down ? light : black);
    fill(p, r.right - 1, r.top, r.right, r.bottom, down ? light : black);
    if (!b.image.empty()) {
        paintImage(b, p, r, down ? 1 : 0, enabled);
        return;
    }
    const FontId font = isFont(b.font) ? b.font : defaultFont();
    FontMetrics m{};
    // Without a usable font the button still has its face and edge, just no caption.
    if (!font || !fontMetrics(font, m)) return;
    const int length = static_cast<int>(b.caption.size());
    const int w = textExtent(font, b.caption.c_str(), length);
    // Narrows a copy of the target so that a long caption is cut inside the edge; the caller's
    // clip area stays as it was.
    GlyphTarget clip = p;
    clip.clipLeft = std::max(p.clipLeft, r.left + 1);
    clip.clipTop = std::max(p.clipTop, r.top + 1);
    clip.clipRight = std::min(p.clipRight, r.right - 1);
    clip.clipBottom = std::min(p.clipBottom, r.bottom - 1);
    const int shift = down ? 1 : 0;
    // A button 80 wide with a caption 30 wide starts the text 25 pixels in, or 26 when sunk. A
    // caption wider than the button gets a negative offset and loses both ends.
    const int x = r.left + (r.width() - w) / 2 + shift, y = r.top + (r.height() - m.height) / 2 + shift;
    // A disabled caption is etched: white one pixel down and right, grey on top.
    if (!enabled) drawText(font, clip, x + 1, y + 1, b.caption.c_str(), length, light);
    drawText(font, clip, x, y, b.caption.c_str(), length, enabled ? black : dark);
}

}  // namespace

WindowId createPushButton(WindowId parent, int id, const char* caption, int x, int y, int width, int height) {
    WindowDesc d;
    d.title = caption ? caption : "";
    d.style = kWindowChild | kWindowVisible;
    d.x = x;
    d.y = y;
    d.clientWidth = width;
    d.clientHeight = height;
    d.parent = parent;
    d.proc = buttonProc;
    const WindowId w = createWindow(d);
    // The record is added only once the window exists, so a failed creation leaves nothing to
    // free.
    if (w) buttons().push_back(new PushButton{w, id, caption ? caption : ""});
    return w;
}

bool isPushButton(WindowId window) { return isWindow(window) && find(window) != nullptr; }

bool setPushButtonCaption(WindowId button, const char* caption) {
    PushButton* b = find(button);
    if (!b) return false;
    b->caption = caption ? caption : "";
    return true;
}

// The text belongs to the record: the pointer is good only until the caption is set again or the
// button is destroyed.
const char* pushButtonCaption(WindowId button) {
    const PushButton* b = find(button);
    return b ? b->caption.c_str() : "";
}

bool isPushButtonPressed(WindowId button) {
    const PushButton* b = find(button);
    return b && b->pressed;
}

bool setPushButtonImage(WindowId button, const uint16_t* rgb555, int width, int height) {
    PushButton* b = find(button);
    if (!b) return false;
    if (!rgb555 || width <= 0 || height <= 0) {
        b->image.clear();
        b->imageWidth = b->imageHeight = 0;
        return true;
    }
    b->image.assign(rgb555, rgb555 + static_cast<size_t>(width) * height);
    b->imageWidth = width;
    b->imageHeight = height;
    return true;
}

bool hasPushButtonImage(WindowId button) {
    const PushButton* b = find(button);
    return b && !b->image.empty();
}

bool setPushButtonCheck(WindowId button, int state) {
    PushButton* b = find(button);
    if (!b || state < 0 || state > 2) return false;
    b->check = state;
    return true;
}

// An unknown id also gives 0, the same as a clear button.
int pushButtonCheck(WindowId button) {
    const PushButton* b = find(button);
    return b ? b->check : 0;
}

void paintPushButtons(WindowId topLevel, const GlyphTarget& picture) {
    if (!picture.pixels) return;
    // Buttons are drawn in the order they were created, so a later one covers an earlier one where
    // they overlap.
    for (const PushButton* b : buttons())
        if (topLevelWindow(b->window) == topLevel && b->window != topLevel && isWindowVisible(b->window)) paint(*b, picture);
}

void feedPushButtonMouse(WindowId topLevel, int x, int y, bool leftDown) {
    // By id: a command's handler may create or destroy buttons.
    std::vector<WindowId> ids;
    for (const PushButton* b : buttons())
        if (b->window != topLevel && topLevelWindow(b->window) == topLevel) ids.push_back(b->window);
    for (WindowId id : ids) {
        PushButton* b = find(id);
        if (!b) continue;
        const bool wentDown = leftDown && !b->lastDown;
        // Stored for hidden and disabled buttons too, so one that becomes live under a held mouse
        // button waits for a fresh press.
        b->lastDown = leftDown;
        const bool live = isWindowVisible(b->window) && isWindowEnabled(b->window);
        const bool over = inside(rectInTop(b->window), x, y);
        if (leftDown) {
            if (wentDown && live && over) b->pressed = true;
            continue;
        }
        // Only the position at release counts here: leaving the button and coming back while
        // holding still clicks, letting go outside does not.
        const bool clicked = b->pressed && live && over;
        // Cleared before the message goes out, because the handler may destroy this button; b is
        // not touched after the call.
        b->pressed = false;
        if (clicked) sendMessage(parentWindow(id), kMsgCommand, static_cast<uintptr_t>(b->id), static_cast<intptr_t>(id));
    }
}

}  // namespace plat
