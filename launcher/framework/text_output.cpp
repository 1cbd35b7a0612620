/*
 * Draws, measures and wraps text with the platform's fonts, all from the one shared state s_text.
 * Fonts are created first, then setTextDC binds a surface; without a surface or a font the draw
 * calls do nothing, while measuring needs only a font. Wrapped boxes fetch one line at a time from
 * breakLines, which leaves it in the shared line buffer, and pass it to drawMarkupText. The
 * mark-up colour lives in s_text as well, so it carries over from one line to the next.
 */
#include "launcher/framework/text_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/render/render_target.h"
#include "platform/text_encoding.h"

namespace fw {

namespace {

constexpr const char* kUIFace = "Meiryo UI";
constexpr uint32_t kMarkupGreen = 0x00FF00;  // red 0, green 255, blue 0
constexpr uint8_t kMarkupOn = 1, kMarkupOff = 2;

// Everything not set here is zero: no surface, no fonts, a black shadow. The previous shadow
// starts switched on too, so restoring before any setTextShadow keeps it on.
TextState initialTextState() {
    TextState t{};
    std::snprintf(t.faceName, sizeof t.faceName, "%s", kUIFace);
    t.lineHeight = 14;
    t.shadowOn = 1;
    t.previousShadowOn = 1;
    return t;
}

// The face comes from s_text.faceName, so that must be written before the call.
plat::FontId makeFont(int width, int height, int weight) {
    plat::FontRequest request;
    request.face = s_text.faceName;
    request.height = height;
    request.width = width;
    request.weight = weight;
    return plat::createFont(request);
}

void selectFont(plat::FontId font) {
    // Without a surface the choice is dropped, and currentFont falls back to the normal font.
    if (s_text.dc) s_text.selectedFont = font;
}

plat::FontId currentFont() { return s_text.selectedFont ? s_text.selectedFont : s_text.normalFont; }

// One piece of text at (x, y); returns the pen x after it.
int drawBytes(int x, int y, uint32_t colour, const char* text, int length, const uint32_t* background = nullptr) {
    const plat::FontId font = currentFont();
    if (!s_text.dc || !font || length <= 0) return x;
    const uint16_t bg = background ? textPixel(*background) : 0;
    return plat::drawText(font, *s_text.dc, x, y, text, length, textPixel(colour), 0, background ? &bg : nullptr);
}

void drawShadowed(int x, int y, uint32_t colour, const char* text, int length) {
    // The shadow goes first so that the text covers it where they overlap.
    if (s_text.shadowOn) drawBytes(x + 1, y + 1, s_text.shadowColour, text, length);
    drawBytes(x, y, colour, text, length);
}

int widthOf(const char* text, int length) {
    const plat::FontId font = currentFont();
    return font && length > 0 ? plat::textExtent(font, text, length) : 0;
}

// Walks the text as the breaker does. With wanted >= 0 it stops at that line (copied to the
// line buffer; 1) or returns 0 when the text has fewer lines; with wanted < 0 it returns
// the number of lines.
int breakLines(int width, const char* text, int wanted) {
    char* buf = s_text.lineBuffer;
    // Wrapping counts in this fixed advance. When it is 0, as with the UI fonts, x never grows and
    // lines end only at line breaks or a full buffer.
    const int cw = s_text.charWidth;
    int line = 0, x = 0, used = 0;
    // Closes the current line and tells whether it is the wanted one; with wanted at -1 that is
    // never so, and the walk runs to the end.
    auto finish = [&](bool breakLine) {
        buf[used] = '\0';
        if (breakLine && used == 0) std::snprintf(buf, kTextLineBufferSize, " ");
        return line == wanted;
    };
    auto newLine = [&] {
        ++line;
        x = 0;
        used = 0;
    };
    const auto* p = reinterpret_cast<const uint8_t*>(text ? text : "");
    size_t i = 0;
    while (p[i] != 0) {
        const uint8_t b = p[i];
        // Mark-up bytes go into the line for the drawing code but take no width. In a full buffer
        // they are dropped rather than ending the line.
        if (b == kMarkupOn || b == kMarkupOff) {
            if (used < kTextLineBufferSize - 1) buf[used++] = static_cast<char>(b);
            ++i;
            continue;
        }
        // A lead byte right before the terminator counts as a single byte, so the walk cannot step
        // over the end.
        const bool lead = isLeadByte(b) && p[i + 1] != 0;
        const int advance = lead ? 2 * cw : cw;
        const int bytes = lead ? 2 : 1;
        // A character that does not fit an empty line is placed there anyway, so a box
        // narrower than one character still ends; a full buffer ends its line too.
        if ((x > 0 && x + advance > width) || used + bytes > kTextLineBufferSize - 1) {
            // With an advance of 7 and a width of 20, two characters reach 14 and a third would
            // reach 21, so it opens the next line. The character is not consumed here; the loop
            // looks at it again.
            if (finish(false)) return 1;
            newLine();
            // When a space caused the wrap, the whole run of spaces is skipped, so the new line
            // does not start with blanks.
            if (b == ' ')
                while (p[i] == ' ') ++i;
            continue;
        }
        if (b == '\r' || b == '\n') {
            if (finish(true)) return 1;
            i += (b == '\r' && p[i + 1] == '\n') ? 2 : 1;
            newLine();
            continue;
        }
        std::memcpy(buf + used, p + i, static_cast<size_t>(bytes));
        used += bytes;
        x += advance;
        i += static_cast<size_t>(bytes);
    }
    // The last line counts even when empty, so an empty or null text has one line.
    if (wanted < 0) return line + 1;
    return finish(false) ? 1 : 0;
}

}  // namespace

TextState s_text = initialTextState();

uint16_t textPixel(uint32_t c) { return static_cast<uint16_t>(packRGB555(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)); }

void deleteUIFont() {
    if (s_text.normalFont) plat::destroyFont(s_text.normalFont);
    // Compared before normalFont is cleared: a selection of the destroyed font is dropped, while a
    // selected bold font stays.
    if (s_text.selectedFont == s_text.normalFont) s_text.selectedFont = 0;
    s_text.normalFont = 0;
}

void createUIFonts() {
    deleteUIFont();
    if (s_text.boldFont) plat::destroyFont(s_text.boldFont);
    std::snprintf(s_text.faceName, sizeof s_text.faceName, "%s", kUIFace);
    s_text.charWidth = 0;
    s_text.lineHeight = 14;
    s_text.normalFont = makeFont(0, 14, 400);
    s_text.boldFont = makeFont(0, 15, 700);
    // The old selection may be the bold font destroyed above, and selectFont changes nothing
    // without a surface, so it is cleared by hand.
    s_text.selectedFont = 0;
    selectFont(s_text.normalFont);
}

// Replaces only the normal font; the bold one stays. The width also becomes the advance that the
// line breaker and putTextSelection count in.
void createTextFont(int width, int height, const char* face, int weight) {
    deleteUIFont();
    std::snprintf(s_text.faceName, sizeof s_text.faceName, "%s", face ? face : "");
    s_text.charWidth = width;
    s_text.lineHeight = height;
    s_text.normalFont = makeFont(width, height, weight);
    selectFont(s_text.normalFont);
}

void setTextDC(const plat::GlyphTarget* dc) {
    s_text.dc = dc;
    if (s_text.normalFont) {
        // Each binding goes back to the normal font, so bold must be selected again afterwards.
        // The line height becomes the font's measured height instead of the requested one.
        s_text.selectedFont = s_text.normalFont;
        plat::FontMetrics m{};
        if (plat::fontMetrics(s_text.normalFont, m)) s_text.lineHeight = m.height;
    }
    // The background mode stays transparent: texts are drawn over the canvas.
}

void selectBoldFont() { selectFont(s_text.boldFont); }
void selectNormalFont() { selectFont(s_text.normalFont); }

// Only one earlier setting is remembered: after two calls in a row, restoreTextShadow brings back
// the first call's values, not those before it.
void setTextShadow(int on, uint32_t colour) {
    s_text.previousShadowOn = s_text.shadowOn;
    s_text.previousShadowColour = s_text.shadowColour;
    s_text.shadowOn = on;
    s_text.shadowColour = colour;
}

void restoreTextShadow() {
    s_text.shadowOn = s_text.previousShadowOn;
    s_text.shadowColour = s_text.previousShadowColour;
}

void putText(int x, int y, uint32_t colour, const char* text) {
    if (text) drawShadowed(x, y, colour, text, static_cast<int>(std::strlen(text)));
}

void putTextOpaque(int x, int y, uint32_t background, uint32_t colour, const char* text) {
    if (text) drawBytes(x, y, colour, text, static_cast<int>(std::strlen(text)), &background);
}

// Half the width is rounded down: a text 31 wide centred on 100 starts at 85.
void putTextCentred(int x, int y, uint32_t colour, const char* text) { putText(x - getTextWidth(text) / 2, y, colour, text); }

void putTextOpaqueCentred(int x, int y, uint32_t background, uint32_t colour, const char* text) {
    putTextOpaque(x - getTextWidth(text) / 2, y, background, colour, text);
}

// Draws the whole text, then the bytes first to last, both included, over it with the text colour
// as background. The place is first times charWidth, so it fits only a font of that fixed advance.
void putTextSelection(int x, int y, int first, int last, uint32_t colour, uint32_t selectionColour, const char* text) {
    if (!text) return;
    putText(x, y, colour, text);
    const int length = static_cast<int>(std::strlen(text));
    if (first < 0 || first >= length || last < first) return;
    // For a text of 10 bytes with first 7 and last 20 this is min(14, 3, 255) = 3.
    const int count = std::min({last - first + 1, length - first, kMarkupRunMax});
    drawBytes(x + first * s_text.charWidth, y, selectionColour, text + first, count, &colour);
}

int getTextWidth(const char* text) { return text ? widthOf(text, static_cast<int>(std::strlen(text))) : 0; }

void drawMarkupText(int x, int y, uint32_t defaultColour, const char* text) {
    if (!text) return;
    const int length = static_cast<int>(std::strlen(text));
    const bool marked = std::any_of(text, text + length, [](char c) { return c >= 1 && c <= 6; });
    // Unmarked text uses the colour left by earlier calls, not defaultColour. That is how green
    // opened on one wrapped line lasts over the following ones until byte 2.
    if (!marked) return drawShadowed(x, y, s_text.markupColour, text, length);
    int start = 0;
    // Draws the run from start up to end and moves x on by its measured width; an empty run does
    // neither.
    auto flush = [&](int end) {
        drawShadowed(x, y, s_text.markupColour, text + start, end - start);
        x += widthOf(text + start, end - start);
    };
    for (int i = 0; i < length; ++i) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        if (b == kMarkupOn || b == kMarkupOff) {
            flush(i);
            s_text.markupColour = b == kMarkupOn ? kMarkupGreen : defaultColour;
            start = i + 1;
        } else if (i - start + (isLeadByte(b) ? 2 : 1) > kMarkupRunMax) {
            // A long run is drawn in pieces, never between the two bytes of a character.
            flush(i);
            // The character that would have made the run too long opens the next piece: after 255
            // single bytes, the 256th starts a new run.
            start = i;
        }
        // The second byte is stepped over so that it is never taken for a mark-up byte or a place
        // to split.
        if (isLeadByte(b) && i + 1 < length) ++i;
    }
    flush(length);
}

// The result points into the shared buffer, which the next call here or to countTextLines
// overwrites. The text itself must therefore not lie in that buffer.
const char* getTextLine(int width, int line, const char* text) {
    if (line < 0) return nullptr;
    return breakLines(width, text, line) ? s_text.lineBuffer : nullptr;
}

int countTextLines(int width, const char* text) { return breakLines(width, text, -1); }

namespace {
// Lines are two pixels apart: a height of 14 in a box of 60 gives 60 / 16 = 3 lines.
int linesThatFit(int boxHeight) { return boxHeight / (s_text.lineHeight + 2); }
}  // namespace

void drawTextLines(int x, int y, int boxWidth, int boxHeight, uint32_t colour, const char* text, int firstLine) {
    // Set once before the loop so that mark-up runs on between lines. Mark-up in lines skipped by
    // firstLine has no effect, as those are never drawn.
    s_text.markupColour = colour;
    const int fit = linesThatFit(boxHeight);
    for (int n = firstLine; n < firstLine + fit; ++n) {
        const char* line = getTextLine(boxWidth, n, text);
        if (!line) break;
        drawMarkupText(x, y, colour, line);
        y += s_text.lineHeight + 2;
    }
}

int countTextLinesList(int width, const char* const* texts) {
    if (!texts) return 0;
    int total = countTextLines(width, texts[0]);
    // A null pointer ends the list just as an empty text does.
    for (int i = 1; texts[i] && texts[i][0]; ++i) total += countTextLines(width, texts[i]);
    return total;
}

const char* getTextLineInList(int width, int line, const char* const* texts) {
    if (!texts || line < 0) return nullptr;
    for (int i = 0; texts[i] && (i == 0 || texts[i][0]); ++i) {
        const int n = countTextLines(width, texts[i]);
        if (line < n) return getTextLine(width, line, texts[i]);
        line -= n;
    }
    return nullptr;
}

void drawTextLinesList(int x, int y, int boxWidth, int boxHeight, uint32_t colour, const char* const* texts,
                       int firstLine) {
    s_text.markupColour = colour;
    const int fit = linesThatFit(boxHeight);
    for (int n = firstLine; n < firstLine + fit; ++n) {
        const char* line = getTextLineInList(boxWidth, n, texts);
        if (!line) break;
        drawMarkupText(x, y, colour, line);
        y += s_text.lineHeight + 2;
    }
}

int isLeadByte(uint8_t c) { return plat::isLeadByte(c) ? 1 : 0; }

// How many bytes before index its word starts, a word being ASCII letters, digits and dots: in
// "abc def" index 6 gives 2. It is 0 when index or the byte before it is outside a word, or when
// the word reaches back to the second byte or further. The index must lie within the text, as its
// upper end is not checked.
int wordStartBack(const char* text, int index) {
    auto word = [](uint8_t c) { return c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!text || index < 1) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    if (isLeadByte(p[index]) || !word(p[index]) || !word(p[index - 1])) return 0;
    // After a lead byte, the byte before index may be the second half of a double-byte character
    // that only looks like a letter.
    if (index >= 2 && isLeadByte(p[index - 2])) return 0;
    // The bytes at index and index - 1 have already passed, so counting starts at two.
    int count = 2;
    while (count < index && word(p[index - count])) ++count;
    return count >= index ? 0 : count - 1;
}

void resetTextOutput() {
    // The fonts go first, because the assignment below overwrites their ids.
    if (s_text.normalFont) plat::destroyFont(s_text.normalFont);
    if (s_text.boldFont) plat::destroyFont(s_text.boldFont);
    s_text = initialTextState();
}

}  // namespace fw
