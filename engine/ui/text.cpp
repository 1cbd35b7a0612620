/*
 * Formats, measures and draws text with inline tags for colour, weight, size, line spacing and
 * inverse video. A formatted print call fills s_printBuffer, opens a drawing context with Begin,
 * passes the buffer to DrawLine or DrawBox and closes with End. DrawLine hands its text to
 * DrawRun, which alternates ApplyTag, changing the object's colours or font, with FindBreak,
 * finding where the next plain piece ends. FindBreak repeats part of the grammar in parseTag, so
 * the two must change together. The print buffer and the context are shared between text objects,
 * while colours, font and flags belong to each object.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/display/canvas.h"
#include "engine/render/render_target.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/core/text_bytes.h"
#include "platform/clock.h"
#include "platform/text_encoding.h"

// Each formatted print replaces the contents, so text left here lasts only until the next such
// call.
char s_printBuffer[kPrintBufferSize];

namespace {
// Red sits in the low byte: rgb(188, 0, 0) is 0x0000BC and rgb(0, 0, 255) is 0xFF0000.
constexpr uint32_t rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}
}  // namespace

// The last entry ends the search; no real colour equals its value, because rgb leaves the top byte
// 0. A colour tag can reach a name only if it is 3 to 31 letters from A to Z.
const ColorName s_colorNames[] = {
    {"WHITE", rgb(255, 255, 255)},    {"BLACK", rgb(0, 0, 0)},          {"LTGRAY", rgb(200, 200, 200)},
    {"GRAY", rgb(128, 128, 128)},     {"DKGRAY", rgb(64, 64, 64)},      {"LTRED", rgb(255, 0, 0)},
    {"RED", rgb(188, 0, 0)},          {"DKRED", rgb(128, 0, 0)},        {"LTGREEN", rgb(0, 255, 0)},
    {"GREEN", rgb(0, 188, 0)},        {"DKGREEN", rgb(0, 128, 0)},      {"LTBLUE", rgb(0, 0, 255)},
    {"BLUE", rgb(0, 0, 188)},         {"DKBLUE", rgb(0, 0, 128)},       {"LTYELLOW", rgb(255, 255, 0)},
    {"YELLOW", rgb(188, 188, 0)},     {"DKYELLOW", rgb(128, 128, 0)},   {"LTCYAN", rgb(0, 255, 255)},
    {"CYAN", rgb(0, 188, 188)},       {"DKCYAN", rgb(0, 128, 128)},     {"BTPURPLE", rgb(239, 223, 247)},
    {"LTPURPLE", rgb(208, 128, 255)}, {"CTPURPLE", rgb(208, 128, 255)}, {"PURPLE", rgb(98, 92, 213)},
    {"DKPURPLE", rgb(184, 15, 255)},  {"GOLDYELLOW", rgb(237, 205, 153)}, {"LTBROWN", rgb(143, 98, 0)},
    {"BROWN", rgb(95, 69, 0)},        {"DKBROWN", rgb(54, 38, 0)},      {"BTBLUE", rgb(80, 160, 255)},
    {"CTBLUE", rgb(180, 180, 255)},   {"LTORANGE", rgb(255, 180, 0)},   {"ORANGE", rgb(200, 140, 0)},
    {"LTPINK", rgb(255, 113, 255)},   {"PINK", rgb(200, 0, 200)},       {"", 0xFFFFFFFFu},
};

namespace {

inline unsigned char byteAt(const char* t, int i) { return static_cast<unsigned char>(t[i]); }
// A lead byte that is the last byte counts as one, so stepping by this length does not pass len.
inline int charLen(const char* t, int i, int len) {
    return plat::isLeadByte(byteAt(t, i)) && i + 1 < len ? 2 : 1;
}
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isLower(char c) { return c >= 'a' && c <= 'z'; }
inline bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

uint32_t complement(uint32_t c) { return rgb(255 - (c & 0xFF), 255 - ((c >> 8) & 0xFF), 255 - ((c >> 16) & 0xFF)); }

// A number of at most three digits ended by any character, which is consumed. Digits that
// run to the end, four digits, or a lead byte as the end make it malformed.
bool readNumber(const char* t, int len, int& pos, int& value) {
    int digits = 0;
    value = 0;
    while (pos < len && isDigit(t[pos])) {
        if (++digits > 3) return false;
        value = value * 10 + (t[pos] - '0');
        ++pos;
    }
    if (pos >= len || plat::isLeadByte(byteAt(t, pos))) return false;
    ++pos;
    return true;
}

bool lookupColourName(const char* name, uint32_t& out) {
    for (const ColorName* c = s_colorNames; c->colour != 0xFFFFFFFFu; ++c) {
        if (std::strcmp(c->name, name) == 0) {
            out = c->colour;
            return true;
        }
    }
    return false;
}

enum TagKind { kTagNone, kTagBreak, kTagColour, kTagDefault, kTagBold, kTagSize, kTagSizeReset, kTagSpacing,
               kTagSpacingReset, kTagInverse };
struct Tag {
    TagKind kind = kTagNone;
    int end = 0;
    int value = 0;
    uint32_t colour = 0;
};

}  // namespace

// ---- construction and fonts ----------------------------------------------------------

cTEXT::cTEXT() {
    // Starting at Pitch() lets UpdateMetrics tell an untouched height from one that was set, and
    // keep the untouched one in step with the font.
    m_iEmptyLineHeight = Pitch();
}

cTEXT::~cTEXT() {
    if (m_hOwnFont) plat::destroyFont(m_hOwnFont);
}

plat::FontId cTEXT::GetFontHandle() const {
    if (m_hOwnFont) return m_hOwnFont;
    return m_iSlot < kFontSlotCount ? s_fontSlots[m_iSlot].m_hFont : 0;
}

int cTEXT::SetFont(int slot, int measure) {
    // Slots are refused once the object owns a font, since GetFontHandle would prefer that font
    // anyway. On a refusal nothing changes.
    if (m_hOwnFont || slot < 0 || slot >= kFontSlotCount || !s_fontSlots[slot].m_hFont) return 0;
    const CTextMT& s = s_fontSlots[slot];
    m_iSlot = static_cast<uint16_t>(slot);
    m_iNominalWidth = s.m_iWidth;
    m_iNominalHeight = s.m_iHeight;
    m_fontDesc = s.m_desc;
    if (measure) UpdateMetrics();
    if (m_iNominalWidth == 0) m_iNominalWidth = m_iAveWidth;
    if (m_iNominalHeight == 0) m_iNominalHeight = m_iFontHeight;
    m_iEmptyLineHeight = m_iNominalHeight + m_iLineSpacing;
    return 1;
}

void cTEXT::UpdateMetrics() {
    plat::FontMetrics m{};
    if (!plat::fontMetrics(GetFontHandle(), m)) return;
    // The pitch must be read before the new sizes go in; the comparison afterwards shows whether
    // the empty line height was following it. A failed measurement has already returned, leaving
    // the old metrics.
    const int oldPitch = Pitch();
    m_iFontHeight = m.height;
    m_iAveWidth = m.averageWidth;
    if (m_iEmptyLineHeight == oldPitch) m_iEmptyLineHeight = Pitch();
}

int cTEXT::CreateFont(int height, const char* face, int weight, int italic, int underline, int escapement,
                      int charset) {
    // The old font goes before the new one is made, so a failed creation leaves the object without
    // its own font and returns 0. Nominal sizes are filled only while they are 0, so a size tag
    // does not alter ones already set. charset is recorded in the description but is not part of
    // the request.
    m_iSlot = kOwnFontSlot;
    if (m_hOwnFont) plat::destroyFont(m_hOwnFont);
    plat::FontRequest request;
    request.face = face ? face : "";
    request.height = height;
    request.weight = weight;
    request.italic = italic != 0;
    request.underline = underline != 0;
    request.escapement = escapement;
    m_hOwnFont = plat::createFont(request);
    UpdateMetrics();
    if (m_iEmptyLineHeight == 0) m_iEmptyLineHeight = Pitch();
    if (m_iNominalWidth == 0) m_iNominalWidth = m_iAveWidth;
    if (m_iNominalHeight == 0) m_iNominalHeight = m_iFontHeight;
    FontDesc d{};
    copyTextDbcs(d.face, face ? face : "", sizeof d.face);
    d.weight = weight;
    d.italic = italic;
    d.underline = underline;
    d.escapement = escapement;
    d.charset = charset;
    d.height = height;
    m_fontDesc = d;
    return m_hOwnFont != 0;
}

int cTEXT::CreateFontFromDesc(const FontDesc& desc) {
    const FontDesc d = desc;  // desc may be our own description
    return CreateFont(d.height, d.face, d.weight, d.italic, d.underline, d.escapement, d.charset);
}

void cTEXT::SetClip(int left, int top, int right, int bottom) {
    m_iClipLeft = left;
    m_iClipTop = top;
    m_iClipRight = right;
    m_iClipBottom = bottom;
}
void cTEXT::SetClipRect(const TextRect& r) { SetClip(r.left, r.top, r.right, r.bottom); }
void cTEXT::ResetClip() { SetClip(0, 0, s_canvas.m_iWidth, s_canvas.m_iHeight); }

void cTEXT::SuspendShadow(int value) {
    // Deeper than the saved places go, the shadow is still switched; its resume keeps the value.
    if (m_iShadowSuspendDepth < kShadowSuspendDepth) m_savedShadows[m_iShadowSuspendDepth] = m_bShadow;
    ++m_iShadowSuspendDepth;
    m_bShadow = value;
}

void cTEXT::ResumeShadow() {
    if (m_iShadowSuspendDepth <= 0) return;
    --m_iShadowSuspendDepth;
    if (m_iShadowSuspendDepth < kShadowSuspendDepth) m_bShadow = m_savedShadows[m_iShadowSuspendDepth];
}

// ---- contexts ------------------------------------------------------------------------

void cTEXT::Begin() {
    // Only the outermost Begin asks for a context, and only while the canvas is locked; without
    // one DrawPiece writes to the render target instead. The counter rises in either case, so
    // every Begin needs its End.
    if (m_iPrintNesting++ == 0 && s_canvasLocked && !s_textDC) s_canvas.getDC(&s_textDC);
}

void cTEXT::End() {
    if (m_iPrintNesting <= 0) return;
    // If the release fails, s_textDC is kept, so that a later End can try again.
    if (--m_iPrintNesting == 0 && s_textDC && s_canvas.releaseDC(s_textDC)) s_textDC = nullptr;
}

// Fonts measure without a context; the counters keep the pairing callers rely on.
void cTEXT::AcquireDC() {
    // Bold tags applied while measuring may switch the slot; the outermost ReleaseDC puts this one
    // back unless the object has its own font by then.
    if (m_iMeasureCount++ == 0) m_iSavedSlot = m_iSlot;
}

void cTEXT::ReleaseDC() {
    if (m_iMeasureCount <= 0) return;
    if (--m_iMeasureCount == 0 && !m_hOwnFont) m_iSlot = static_cast<uint16_t>(m_iSavedSlot);
}

// ---- tags ----------------------------------------------------------------------------

namespace {

// Recognises the break or tag at pos without applying it.
int parseTag(const cTEXT& t, const char* s, int len, int pos, Tag& out) {
    // Returns 0 for plain text, 1 for a tag, 2 for a malformed tag and 3 for a line break. For 1
    // and 3, out.end is the index after the consumed bytes. The text object is only read, which
    // lets FindBreak and TagEnd ask without side effects.
    const char c = s[pos];
    const bool breaksOn = t.m_bMarkup || t.m_bBarBreaks;
    if (breaksOn && (c == '\r' || c == '\n')) {
        out.kind = kTagBreak;
        out.end = pos + 1 + (c == '\r' && pos + 1 < len && s[pos + 1] == '\n');
        return 3;
    }
    if (t.m_bBarBreaks && c == '|') {
        out.kind = kTagBreak;
        out.end = pos + 1;
        return 3;
    }
    if (!t.m_bMarkup || c != '<' || pos + 2 >= len || !isLower(s[pos + 1])) return 0;
    const char k = s[pos + 1], n = s[pos + 2];
    int p = pos + 3;
    if (k == 'c' && n == ':') {
        if (p < len && isDigit(s[p])) {
            int v[3];
            for (int& x : v) {
                // Each number takes its ending character with it, so "<c:255,180,0>" yields 255,
                // 180 and 0 and leaves p after the '>'. A value above 255 makes the tag malformed.
                if (!readNumber(s, len, p, x) || x > 255) return 2;
            }
            out.kind = kTagColour;
            out.colour = rgb(v[0], v[1], v[2]);
        } else {
            char name[32];
            int count = 0;
            while (p < len && isUpper(s[p])) {
                if (count >= 31) return 2;
                name[count++] = s[p++];
            }
            if (count < 3 || p >= len || plat::isLeadByte(byteAt(s, p))) return 2;
            name[count] = 0;
            ++p;
            if (!lookupColourName(name, out.colour)) return 2;
            out.kind = kTagColour;
        }
        out.end = p;
        return 1;
    }
    if (k == 'n' && n == '>') {
        out.kind = kTagDefault;
        out.end = p;
        return 1;
    }
    // Colour-only text still gets the two colour forms above; the other tags stay plain text.
    if (t.m_bColourOnly) return 0;
    if (n == '>') {
        switch (k) {
        case 'b': out.kind = kTagBold; break;
        case 's': out.kind = kTagSizeReset; break;
        case 'l': out.kind = kTagSpacingReset; break;
        case 'r': out.kind = kTagInverse; break;
        default: return 0;
        }
        out.end = p;
        return 1;
    }
    if (n == ':' && (k == 's' || k == 'l')) {
        bool negative = false;
        // Only line spacing takes a sign: "<l:-4>" gives -4.
        if (k == 'l' && p < len && s[p] == '-') {
            negative = true;
            ++p;
        }
        int v;
        if (!readNumber(s, len, p, v)) return 2;
        out.kind = k == 's' ? kTagSize : kTagSpacing;
        out.value = negative ? -v : v;
        out.end = p;
        return 1;
    }
    return 0;
}

}  // namespace

// Gives the index of the first byte where a plain piece has to stop, or -1. The text must be
// zero-terminated, because the look-ahead for a tag may read past n.
int cTEXT::FindBreak(const char* text, int n) const {
    if (!text) return -1;
    const bool breaksOn = m_bMarkup || m_bBarBreaks;
    for (int i = 0; i < n && text[i];) {
        const char c = text[i];
        if (breaksOn && (c == '\r' || c == '\n')) return i;
        if (m_bBarBreaks && c == '|') return i;
        if (m_bMarkup && c == '<') {
            const char k = text[i + 1];
            const char m = k ? text[i + 2] : 0;
            if (k == 'n' && m == '>') return i;
            if (k == 'c' && m == ':') {
                // Only a colour the tag grammar accepts, closed by '>', ends a piece: "<c:RE>"
                // or "<c:,0,0>" is text. A colour tag is far shorter than the look-ahead.
                Tag tag;
                const int end = i + static_cast<int>(strnlen(text + i, 64));
                if (parseTag(*this, text, end, i, tag) == 1 && text[tag.end - 1] == '>') return i;
            }
            if (!m_bColourOnly) {
                if ((k == 'b' || k == 'r' || k == 'n' || k == 'l' || k == 's') && m == '>') return i;
                // The number is not checked here: if ApplyTag finds the tag malformed, DrawRun
                // draws its '<' as text and goes on.
                if (k == 'l' && m == ':') return i;
                if (k == 's' && m == ':') {
                    // Every size tag ends a piece, so it is applied wherever it stands.
                    int j = i + 3, digits = 0;
                    while (isDigit(text[j]) && digits < 4) ++j, ++digits;
                    if (digits >= 1 && digits <= 3 && text[j] == '>') return i;
                }
            }
        }
        // Stepping over whole characters matters because the second byte of a double-byte
        // character can equal '|'.
        i += plat::isLeadByte(static_cast<unsigned char>(c)) && text[i + 1] ? 2 : 1;
    }
    return -1;
}

// pos moves only when a tag or break is consumed; plain or malformed input leaves it, so the
// caller can draw the characters.
int cTEXT::ApplyTag(const char* text, int length, int& pos, bool layout) {
    Tag tag;
    const int r = parseTag(*this, text, length, pos, tag);
    if (r == 0) return kPlain;
    if (r == 2) return kMalformed;
    pos = tag.end;
    switch (tag.kind) {
    case kTagBreak: return kBreak;
    case kTagColour:
        // With m_bColourTags off the tag is still consumed, just without effect. In inverse mode
        // the tag's colour becomes the background and the text takes its complement.
        if (m_bColourTags) {
            if (m_bInverse) {
                m_bkColour = tag.colour;
                m_textColour = complement(tag.colour);
            } else {
                m_textColour = tag.colour;
            }
        }
        break;
    case kTagDefault:
        if (m_bColourTags) {
            if (m_bInverse) {
                m_bkColour = m_defaultColour;
                m_textColour = complement(m_defaultColour);
            } else {
                m_textColour = m_defaultColour;
            }
        }
        break;
    case kTagBold: ToggleBold(); break;
    case kTagSizeReset:
        // Returns to the height held in m_callStartDesc, which PrintBox records on entry; a height
        // of 0 leaves the font alone.
        if (m_callStartDesc.height != 0) SetOwnHeight(m_callStartDesc.height);
        break;
    case kTagSize: SetOwnHeight(tag.value); break;
    case kTagSpacing: m_iLineSpacing = tag.value; break;
    case kTagSpacingReset: m_iLineSpacing = m_iDefaultLineSpacing; break;
    case kTagInverse:
        if (!m_bInverse) {
            m_bInverse = 1;
            m_iBkMode = 2;
            // The text colour moves to the background and later back, so a pair of tags undoes
            // itself: red (255, 0, 0) becomes (0, 255, 255) on red, then red again.
            m_bkColour = m_textColour;
            m_textColour = complement(m_textColour);
        } else {
            m_bInverse = 0;
            m_iBkMode = 1;
            m_textColour = m_bkColour;
        }
        break;
    default: break;
    }
    (void)layout;
    return kApplied;
}

int cTEXT::ApplyTagForLayout(const char* text, int length, int& pos) {
    const int r = ApplyTag(text, length, pos, true);
    return r == kApplied ? 1 : r == kBreak ? 2 : 0;
}

int cTEXT::TagEnd(const char* text, int length, int pos) const {
    Tag tag;
    return parseTag(*this, text, length, pos, tag) == 1 ? tag.end : -1;
}

void cTEXT::ToggleBold() {
    if (!m_hOwnFont) {
        // Among the slots, 1 acts as the bold one: from any other slot the tag goes to 1, and from
        // 1 to 0.
        m_iSlot = m_iSlot != 1 ? 1 : 0;
        return;
    }
    FontDesc d = m_fontDesc;
    // An owned font is rebuilt: weight 700 drops to 400, and any other weight rises to 700.
    d.weight = d.weight == 700 ? 400 : 700;
    CreateFontFromDesc(d);
}

void cTEXT::SetOwnHeight(int height) {
    // After SetFont the description holds the slot's own values, so a size change starting from a
    // slot font keeps its face and weight. Once the new font exists the object owns it, and
    // SetFont refuses slots.
    FontDesc d = m_fontDesc;
    d.height = height;
    CreateFontFromDesc(d);
}

// ---- drawing -------------------------------------------------------------------------

int cTEXT::PieceExtent(const char* text, int length) const {
    return plat::textExtent(GetFontHandle(), text, length, m_iCharSpacing);
}

void cTEXT::DrawPiece(int x, int y, const char* text, int length) {
    plat::GlyphTarget t;
    if (s_textDC) {
        t.pixels = s_textDC->pixels;
        t.width = t.pitch = s_textDC->width;
        t.height = s_textDC->height;
    } else {
        t.pixels = s_renderTarget.pixels;
        t.width = t.pitch = s_renderTarget.width;
        t.height = s_renderTarget.height;
    }
    if (!t.pixels) return;
    t.clipLeft = m_iClipLeft;
    t.clipTop = m_iClipTop;
    t.clipRight = m_iClipRight;
    t.clipBottom = m_iClipBottom;
    t.pixelFormat = s_pixelFormat;
    const plat::FontId font = GetFontHandle();
    if (m_iSlot == 1 && !m_hOwnFont) --y;
    if (m_bShadow && !m_bInverse) {
        plat::drawText(font, t, x + m_iShadowX, y + m_iShadowY, text, length, packColorRef(m_shadowColour), m_iCharSpacing);
    }
    const uint16_t bk = packColorRef(m_bkColour);
    plat::drawText(font, t, x, y, text, length, packColorRef(m_textColour), m_iCharSpacing, m_iBkMode == 2 ? &bk : nullptr);
}

// Alternates between consuming tags and drawing the plain piece up to the next one: "ab<c:RED>cd"
// draws "ab", applies the colour, then draws "cd". Returns the final pen x. With draw 0 nothing is
// painted, but tags still change colours and fonts. A line break is consumed without moving down.
int cTEXT::DrawRun(int x, int y, const char* text, int length, int tags, int draw) {
    m_iPenX = x;
    m_iPenY = y;
    int pos = 0;
    while (pos < length) {
        if (tags) {
            int p = pos;
            const int r = ApplyTag(text, length, p, false);
            if (r == kApplied || r == kBreak) {
                pos = p;
                continue;
            }
        }
        // The first character is plain text whatever it is, so the search starts after it.
        const int first = charLen(text, pos, length);
        int end = length;
        if (tags && pos + first < length) {
            const int idx = FindBreak(text + pos + first, length - pos - first);
            if (idx >= 0) end = pos + first + idx;
        }
        if (end > length) end = length;
        if (draw) DrawPiece(m_iPenX, y, text + pos, end - pos);
        // Measured before the next tag is applied, so each piece advances by the font it was drawn
        // in.
        m_iPenX += PieceExtent(text + pos, end - pos);
        pos = end;
    }
    return m_iPenX;
}

void cTEXT::DrawLine(int x, int y, uint32_t colour, const char* text) {
    // Inverse tags inside the line must not carry over into the next one, so these values are put
    // back at the end, as is the slot. A font the object owns by then stays as the tags left it.
    const int savedInverse = m_bInverse, savedBkMode = m_iBkMode;
    const uint16_t startSlot = m_iSlot;
    if (m_bInverse) {
        m_bkColour = colour;
        m_textColour = complement(colour);
    } else {
        m_textColour = colour;
    }
    m_defaultColour = colour;
    const int length = static_cast<int>(std::strlen(text));
    const int tags = FindBreak(text, length) >= 0;
    DrawRun(x, y, text, length, tags, 1);
    m_bInverse = savedInverse;
    m_iBkMode = savedBkMode;
    m_iLineSpacing = m_iDefaultLineSpacing;
    if (!m_hOwnFont) m_iSlot = startSlot;
}

// ---- print calls ---------------------------------------------------------------------

int cTEXT::FormatV(const char* format, va_list args) {
    // Formatted through a scratch buffer: arguments may point into s_printBuffer itself.
    static char scratch[kPrintBufferSize];
    int n;
    if (m_bPrintf) {
        n = std::vsnprintf(scratch, sizeof scratch, format, args);
        // A formatting error prints nothing; an overlong result is cut at a character boundary, so
        // a double-byte character is not split.
        if (n < 0) n = 0;
        if (n >= kPrintBufferSize) n = charBoundary(scratch, kPrintBufferSize - 1);
        scratch[n] = 0;
    } else {
        // With the printf flag off, format is the text itself and '%' has no special meaning.
        n = copyTextDbcs(scratch, format, sizeof scratch);
    }
    std::memcpy(s_printBuffer, scratch, static_cast<size_t>(n) + 1);
    return n;
}

bool cTEXT::BlinkHidden() const {
    if (!m_bBlink) return false;
    // Hidden for the first m_iBlinkOff ms of each period: with 500 on and 300 off, tick 1700 gives
    // 1700 % 800 = 100, hidden, and tick 2000 gives 400, shown. The lower bound of 1 avoids a
    // division by zero.
    const uint32_t period = static_cast<uint32_t>(std::max(1, m_iBlinkOn + m_iBlinkOff));
    return plat::tickCount() % period < static_cast<uint32_t>(std::max(0, m_iBlinkOff));
}

#define DV_FORMAT_ARGS(fmt)      \
    va_list args_;               \
    va_start(args_, fmt);        \
    FormatV(fmt, args_);         \
    va_end(args_)

void cTEXT::Print(int x, int y, uint32_t colour, const char* format, ...) {
    if (!format || BlinkHidden()) return;
    DV_FORMAT_ARGS(format);
    Begin();
    DrawLine(x, y, colour, s_printBuffer);
    End();
}

void cTEXT::PrintPlain(int x, int y, uint32_t colour, const char* format, ...) {
    if (!format || BlinkHidden()) return;
    DV_FORMAT_ARGS(format);
    // A '<' now prints as it stands, though '|' and line ends still act as breaks while
    // m_bBarBreaks is set.
    m_bMarkup = 0;
    Begin();
    DrawLine(x, y, colour, s_printBuffer);
    End();
    m_bMarkup = 1;
}

void cTEXT::PrintCenter(int x, int y, uint32_t colour, const char* format, ...) {
    if (!format || BlinkHidden()) return;
    DV_FORMAT_ARGS(format);
    Begin();
    const int width = GetWidth(s_printBuffer);
    DrawLine(x - width / 2, y, colour, s_printBuffer);
    End();
}

void cTEXT::PrintRight(int x, int y, uint32_t colour, const char* format, ...) {
    if (!format || BlinkHidden()) return;
    DV_FORMAT_ARGS(format);
    Begin();
    const int width = GetWidth(s_printBuffer);
    DrawLine(x - width, y, colour, s_printBuffer);
    End();
}

void cTEXT::PrintInverse(int x, int y, uint32_t colour, const char* format, ...) {
    if (!format || BlinkHidden()) return;
    DV_FORMAT_ARGS(format);
    Begin();
    // Set before DrawLine, which then uses colour for the background and its complement for the
    // letters.
    m_bInverse = 1;
    m_iBkMode = 2;
    DrawLine(x, y, colour, s_printBuffer);
    m_iBkMode = 1;
    m_bInverse = 0;
    End();
}

// start and end are inclusive byte indices: "abcdef" with 1 and 3 draws "a", then "bcd" inverted,
// then "ef". An end before start, or a start past the text, selects nothing. Tags are drawn as
// text here, so the indices match what is shown.
void cTEXT::PrintSelection(int x, int y, int start, int end, uint32_t colour, const char* text) {
    if (!text || BlinkHidden()) return;
    const int length = static_cast<int>(std::strlen(text));
    Begin();
    m_textColour = colour;
    m_defaultColour = colour;
    if (end >= start && start < length) {
        // Pieces end on character boundaries, whatever indices the caller passes.
        const int a = charBoundary(text, std::max(0, start));
        int b = std::min(length, end + 1);
        // An end on a lead byte would split the character; one more byte takes it in whole.
        if (isTrailByteAt(text, b)) ++b;
        int pen = DrawRun(x, y, text, a, 0, 1);
        m_bInverse = 1;
        m_iBkMode = 2;
        m_bkColour = colour;
        m_textColour = complement(colour);
        pen = DrawRun(pen, y, text + a, b - a, 0, 1);
        m_bInverse = 0;
        m_iBkMode = 1;
        m_textColour = colour;
        DrawRun(pen, y, text + b, length - b, 0, 1);
    } else {
        DrawRun(x, y, text, length, 0, 1);
    }
    End();
}

void cTEXT::PrintClip(int x, int y, int width, int height, int firstLine, uint32_t colour, const char* format, ...) {
    if (!format || BlinkHidden()) return;
    DV_FORMAT_ARGS(format);
    Begin();
    DrawBox(x, y, width, height, firstLine, colour, s_printBuffer, 0);
    End();
}

void cTEXT::PrintClipPlain(int x, int y, int width, int height, int firstLine, uint32_t colour, const char* format,
                           ...) {
    if (!format || BlinkHidden()) return;
    DV_FORMAT_ARGS(format);
    m_bMarkup = 0;
    Begin();
    DrawBox(x, y, width, height, firstLine, colour, s_printBuffer, 0);
    End();
    m_bMarkup = 1;
}

void cTEXT::PrintWrap(int x, int y, int width, int height, int firstLine, uint32_t colour, const char* format, ...) {
    if (!format || BlinkHidden()) return;
    DV_FORMAT_ARGS(format);
    Begin();
    // Passes 1 where PrintBox passes its centring flag, so the lines are centred.
    DrawBox(x, y, width, height, firstLine, colour, s_printBuffer, 1);
    End();
}

void cTEXT::PrintBox(int x, int y, int width, int height, int firstLine, uint32_t colour, int flags,
                     const char* format, ...) {
    if (!format || BlinkHidden()) return;
    m_callStartDesc = m_fontDesc;
    DV_FORMAT_ARGS(format);
    Begin();
    const int centred = flags & 1;
    if (flags & 2) {
        const int lines = CountLines(width, s_printBuffer, centred);
        // One spacing is taken off because none follows the last line: 3 lines at a pitch of 18
        // with spacing 2 use 52, so a height of 100 moves y down by 24. Text taller than the box
        // stays at its top.
        const int used = lines * Pitch() - m_iLineSpacing;
        if (used < height) y += (height - used) / 2;
    }
    DrawBox(x, y, width, height, firstLine, colour, s_printBuffer, centred);
    End();
}

#undef DV_FORMAT_ARGS

// Avoids leaving one to three bytes alone on a second line by splitting nearer the middle. text
// must lie outside s_printBuffer, because the first PrintBox overwrites that buffer before the
// second half is read.
void cTEXT::PrintBoxBalanced(int x, int y, int width, int height, int firstLine, uint32_t colour, int flags,
                             const char* text) {
    if (!text) return;
    const int length = static_cast<int>(std::strlen(text));
    // The text is printed as it stands: through "%s", whatever the printf flag says.
    const int savedPrintf = m_bPrintf;
    m_bPrintf = 1;
    const int fit = plat::fitBytes(GetFontHandle(), text, length, width, m_iCharSpacing);
    const int overflow = length - fit;
    int split = -1;
    if (overflow >= 1 && overflow <= 3) {
        // The shortest prefix of at least half the text that ends before a space.
        for (int i = 0; i < length;) {
            // With 20 bytes of text of which 18 fit, the first space at byte 10 or later ends the
            // first half; for 21 bytes the search accepts a space from 11. Without such a space
            // the text is printed by a single PrintBox.
            if (text[i] == ' ' && i >= (length + 1) / 2) {
                split = i;
                break;
            }
            i += charLen(text, i, length);
        }
    }
    if (split < 0) {
        PrintBox(x, y, width, height, firstLine, colour, flags, "%s", text);
    } else {
        std::vector<char> first(text, text + split);
        first.push_back(0);
        PrintBox(x, y, width, height, firstLine, colour, flags, "%s", first.data());
        PrintBox(x, y + m_iFontHeight + 2, width, height, firstLine, colour, flags, "%s", text + split + 1);
    }
    m_bPrintf = savedPrintf;
}

void resetTextState() {
    std::memset(s_printBuffer, 0, sizeof s_printBuffer);
}
