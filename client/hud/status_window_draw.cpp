// The layout drawing rules the status window's pages share: images (with the fade draw of
// thin gradient frames), texts by colour and alignment, button children, tooltips.
#include <algorithm>
#include <vector>

#include "client/hud/count_popup.h"
#include "client/hud/status_window.h"
#include "engine/render/primitives.h"
#include "engine/render/rle_frame.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace {

// Draws layout elements from the window's uiSprites and text object, which the pages share. An
// image is first decoded to see whether it is a thin gradient frame; if so, its lines are
// stretched and blended pixel by pixel, otherwise the sprite's own Put draws it. Frame numbers
// from the layout are checked against the sprite count, and an unknown one draws nothing or yields
// the fallback size. The text object must be set before any text can appear.
constexpr uint32_t kOutlineInk = 0x99CDED;
constexpr int kThinMaxHeight = 4, kThinMaxWidth = 400;
constexpr int kNeighbours[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// Set once by setUpIntegratedStatus and only borrowed: nothing here deletes it, so it must outlive
// the window's use of it.
cTEXT* s_text = nullptr;

// One line of a frame as pixels (0 outside the runs) and its extent.
struct FrameLine {
    // `extent` is the column just past the last run, leading gaps included, and stays 0 for a line
    // without runs.
    std::vector<uint16_t> pixels;
    int extent = 0;
};

// The lines of a frame of uiSprites, or false when it has none to walk.
bool frameLines(uint32_t frame, int& width, std::vector<FrameLine>& lines) {
    const cSPRITE& s = s_integratedStatus.uiSprites;
    const uint8_t* data = s.frameData(static_cast<int>(frame));
    if (!data) return false;
    const RleFrameHeader h = readRleFrameHeader(data);
    width = h.width;
    // Larger frames cannot be thin ones, so they are turned away before any pixel is decoded.
    if (h.height < 1 || h.height > kThinMaxHeight || h.width < 1 || h.width > kThinMaxWidth) return false;
    // Kind 44 stores one-byte counts and palette indexes. Other kinds are read as 16-bit
    // little-endian counts and pixels.
    const bool eight = s.m_iKind == 44;
    if (eight && !s.m_pPalette) return false;
    lines.assign(static_cast<size_t>(h.height), FrameLine{});
    const uint8_t* p = data + RLE_FRAME_HEADER_SIZE;
    for (int row = 0; row < h.height; ++row) {
        FrameLine& line = lines[static_cast<size_t>(row)];
        line.pixels.assign(static_cast<size_t>(h.width), 0);
        const int runs = eight ? p[0] : readU16LE(p);
        p += eight ? 1 : 2;
        int column = 0;
        for (int r = 0; r < runs; ++r) {
            // A run is a gap, a length and then its pixels. Gap 2 with length 3, then gap 1 with
            // length 2, fills columns 2 to 4 and 6 to 7 and gives an extent of 8.
            const int skip = eight ? p[0] : readU16LE(p);
            const int length = eight ? p[1] : readU16LE(p + 2);
            p += eight ? 2 : 4;
            column += skip;
            for (int i = 0; i < length; ++i) {
                const uint16_t v = eight ? s.m_pPalette[p[i]] : readU16LE(p + 2 * i);
                // Pixels past the width are dropped, but the pointer and column still advance by
                // the full length so that the next run is read from the right place.
                if (column + i < h.width) line.pixels[static_cast<size_t>(column + i)] = v;
            }
            p += eight ? length : 2 * length;
            column += length;
            line.extent = std::max(line.extent, column);
        }
    }
    return true;
}

// One short line is enough, and empty lines do not count. At width 100 an extent of 97 qualifies
// and 98 does not. The decoded lines are handed back so that drawing need not decode them again.
bool thinLines(uint32_t frame, int& width, std::vector<FrameLine>& lines) {
    if (!frameLines(frame, width, lines)) return false;
    for (const FrameLine& l : lines)
        if (l.extent > 0 && l.extent < width - 2) return true;
    return false;
}

// Each line stretched to the frame's width, fading from 29/32 at the left to 15/32.
void fadeDraw(int width, const std::vector<FrameLine>& lines, int left, int top) {
    std::vector<uint16_t> out(static_cast<size_t>(width));
    for (size_t row = 0; row < lines.size(); ++row) {
        const FrameLine& line = lines[row];
        if (line.extent <= 0) continue;
        std::fill(out.begin(), out.end(), 0);
        for (int t = 0; t < line.extent && t < width; ++t) {
            // Source pixel t covers the columns up to where the next one starts, and at least one.
            // With width 10 and extent 4, pixel 1 covers columns 2 to 4 and pixel 2 covers 5 and
            // 6, so no gaps appear.
            const int from = t * width / line.extent;
            const int to = std::min(width, std::max(from + 1, (t + 1) * width / line.extent));
            for (int c = from; c < to; ++c) out[static_cast<size_t>(c)] = line.pixels[static_cast<size_t>(t)];
        }
        for (int c = 0; c < width; ++c) {
            // Zero marks a transparent column.
            if (!out[static_cast<size_t>(c)]) continue;
            // At width 101 the middle column gets 29 - 700 / 100 = 22. The lower bound of 1 avoids
            // a division by zero on a frame one pixel wide.
            blendPixel(out[static_cast<size_t>(c)], left + c, top + static_cast<int>(row),
                       29 - (14 * c) / std::max(width - 1, 1));
        }
    }
}

}  // namespace

void setUpIntegratedStatus(cTEXT* text) { s_text = text; }
cTEXT* statusText() { return s_text; }

int statusFrameWidth(uint32_t frame, int fallback) {
    const cSPRITE& s = s_integratedStatus.uiSprites;
    // Compared in 64 bits, because a large unsigned frame number cast to int could turn negative
    // and pass the check.
    if (static_cast<int64_t>(frame) >= s.m_iCount) return fallback;
    const int v = s.getFrameWidth(static_cast<int>(frame));
    return v > 0 ? v : fallback;
}

int statusFrameHeight(uint32_t frame, int fallback) {
    const cSPRITE& s = s_integratedStatus.uiSprites;
    if (static_cast<int64_t>(frame) >= s.m_iCount) return fallback;
    const int v = s.getFrameHeight(static_cast<int>(frame));
    return v > 0 ? v : fallback;
}

bool isThinGradientFrame(uint32_t frame) {
    int width = 0;
    std::vector<FrameLine> lines;
    return thinLines(frame, width, lines);
}

void drawLayoutImage(const UILayoutImage& image, int ox, int oy, bool thinCheck) {
    cSPRITE& s = s_integratedStatus.uiSprites;
    if (static_cast<int64_t>(image.sprite) >= s.m_iCount) return;
    if (thinCheck) {
        int width = 0;
        std::vector<FrameLine> lines;
        // The fade draw keeps the frame's own size; the image's w and h percentages apply only to
        // the Put below.
        if (thinLines(image.sprite, width, lines)) return fadeDraw(width, lines, ox + image.x, oy + image.y);
    }
    s.Put(ox + image.x, oy + image.y, static_cast<int>(image.sprite), image.w, image.h, 7, 32, 0);
}

void drawLayoutImages(const UILayout& layout, int ox, int oy) {
    for (int i = 0; i < layout.imageCount; ++i) drawLayoutImage(layout.images[i], ox, oy, true);
}

void drawLayoutText(const UILayoutText& e, int ox, int oy, const char* text) {
    if (!s_text) return;
    if (!text) text = e.text;
    const int x = ox + e.x, y = oy + e.y;
    if (e.color != 0) {
        // Right alignment anchors at the element's right edge, and centring uses the middle of
        // both its width and height. The text goes through "%s" because page texts may contain a
        // percent sign, such as 25.00%.
        if (e.align == 2) s_text->PrintRight(x + e.w, y, e.color, "%s", text);
        else if (e.align == 1) s_text->PrintCenter(x + e.w / 2, y + e.h / 2, e.color, "%s", text);
        else s_text->Print(x, y, e.color, "%s", text);
        return;
    }
    s_text->SuspendShadow(0);
    // Eight copies in colour 0, each one pixel off, form the outline. The pale copy must come last
    // or they would cover it.
    for (const auto& n : kNeighbours) s_text->Print(x + n[0], y + n[1], 0, "%s", text);
    s_text->Print(x, y, kOutlineInk, "%s", text);
    s_text->ResumeShadow();
}

void drawButtonChild(const UILayoutButtonChild& child, int ox, int oy, int state) {
    cSPRITE& s = s_integratedStatus.uiSprites;
    const uint32_t frame = child.frame(state);
    if (static_cast<int64_t>(frame) >= s.m_iCount) return;
    s.Put(ox + child.x, oy + child.y, static_cast<int>(frame), 100, 100, 7, 32, 0);
}

void statusTooltip(int l, int t, int r, int b, const char* text) {
    if (!text || !*text) return;
    const TextRect anchor{l, t, r, b};
    s_frameBox.popupTip(&anchor, -1, -1, s_text, 0xFFFFFF, text, 1, -1);
}

// The result points into the caller's buffer and lives only as long as that does. Without a usable
// buffer it is an empty literal, so it can still be printed.
const char* groupedNumber(int64_t value, char* out, int size) {
    if (!out || size < 1) return "";
    // The client's one digit grouping, as the count popup writes its amounts.
    formatDigitGroups(value, out, size);
    return out;
}
