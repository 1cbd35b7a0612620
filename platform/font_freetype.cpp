/*
 * Turns code page 932 strings into 16-bit pixels. createFont finds a file through fontconfig,
 * opens it with FreeType at a size that fills the requested cell, and stores it under a new id.
 * Measuring and drawing both split the bytes with charAt and take glyphs from glyphOf, which
 * rasterises on first use, so widths and pen positions agree. Drawing cuts the clip to the picture
 * and blends coverage of 0 to 32 into the pixels. The font map and the FreeType library are
 * globals without locks; resetFonts drops both and the next createFont starts afresh.
 */
#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_encoding.h"

namespace plat {
namespace {

// The Windows faces the game and its data ask for, and the installed family that stands
// in for each. Japanese names arrive as code page 932 bytes and are compared as UTF-8.
struct FaceAlias {
    const char* windowsName;
    const char* family;
};
// The table is searched from the top without regard to ASCII case. The non-ASCII names are spelled
// as UTF-8 bytes, because createFont converts a name before looking it up.
constexpr FaceAlias kFaceAliases[] = {
    {"MS Gothic", "IPAGothic"},
    {"\xef\xbc\xad\xef\xbc\xb3 \xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf", "IPAGothic"},  // ＭＳ ゴシック
    {"MS PGothic", "IPAPGothic"},
    {"\xef\xbc\xad\xef\xbc\xb3 \xef\xbc\xb0\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf", "IPAPGothic"},  // ＭＳ Ｐゴシック
    {"MS UI Gothic", "IPAPGothic"},
    {"Meiryo", "IPAPGothic"},
    {"Meiryo UI", "IPAPGothic"},
    {"\xe3\x83\xa1\xe3\x82\xa4\xe3\x83\xaa\xe3\x82\xaa", "IPAPGothic"},  // メイリオ
    {"MS Mincho", "IPAGothic"},
    {"MS PMincho", "IPAPGothic"},
    {"Gulim", "IPAGothic"},
    {"\xea\xb5\xb4\xeb\xa6\xbc", "IPAGothic"},  // 굴림
    {"Dotum", "IPAGothic"},
    {"DotumChe", "IPAGothic"},
    {"\xeb\x8f\x8b\xec\x9b\x80\xec\xb2\xb4", "IPAGothic"},  // 돋움체
    {"\xeb\x8f\x8b\xec\x9b\x80", "IPAGothic"},  // 돋움
    {"Batang", "IPAGothic"},
    {"Tahoma", "DejaVu Sans"},
    {"Arial", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Times New Roman", "DejaVu Serif"},
    {"Courier New", "DejaVu Sans Mono"},
    {"System", "IPAGothic"},
};
// Serves every character the chosen face lacks, and every name nothing else serves.
constexpr const char* kFallbackFamily = "IPAGothic";

DrawnTextObserver s_drawnTextObserver = nullptr;

// A stretch of one row of a glyph: full coverage (alpha 32) over len pixels, or one
// partly covered pixel (len 1).
struct GlyphRun {
    // Positions count from the glyph's bitmap origin, not from the pen.
    int16_t x, y, len;
    uint8_t alpha;
};

// A glyph may have no pixels and still an advance, as a space does; one that failed to load has
// neither and takes no room.
struct Glyph {
    int16_t left = 0, top = 0;  // bitmap origin relative to the pen and the cell top
    int16_t width = 0, height = 0;
    int16_t advance = 0;
    bool solid = false;              // every covered pixel is full (cell face)
    std::vector<uint8_t> coverage;   // width x height, 0..32
    std::vector<GlyphRun> runs;      // the covered pixels, for glyphs drawn whole
};

// Turns the coverage into runs row by row. A row of 0, 32, 32, 10 gives a run at x 1 with length 2
// and alpha 32, then one at x 3 with length 1 and alpha 10. Partly covered pixels stay single, as
// each is blended with what lies beneath it.
void buildRuns(Glyph& g) {
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* row = g.coverage.data() + static_cast<size_t>(y) * g.width;
        for (int x = 0; x < g.width;) {
            const uint8_t a = row[x];
            if (a == 0) {
                ++x;
                continue;
            }
            int n = 1;
            if (a >= 32) {
                while (x + n < g.width && row[x + n] >= 32) ++n;
            }
            g.runs.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(n),
                              static_cast<uint8_t>(a >= 32 ? 32 : a)});
            x += n;
        }
    }
}

// The ascent and height are pixels of the requested cell, not the font file's units.
struct Face {
    FT_Face face = nullptr;
    std::string file;
    int ascent = 0;
    int height = 0;
};

struct Font {
    FontRequest request;
    // Holds its own copy of the name, because the pointer in the request belongs to the caller and
    // is cleared in the stored one.
    std::string faceName;
    bool cells = false;
    Face primary, fallback;
    FontMetrics metrics{};
    bool embolden = false;
    // Glyphs are found by the high byte of the code, then the low byte. Single bytes share page 0,
    // and a page of 256 slots is allocated when a character first needs it, so unused lead bytes
    // cost one pointer.
    std::array<std::unique_ptr<std::array<std::unique_ptr<Glyph>, 256>>, 256> pages;
};

FT_Library g_library = nullptr;
// Never destroyed: text objects that live in globals give their fonts back at exit, in any order.
std::map<FontId, std::unique_ptr<Font>>& g_fonts = *new std::map<FontId, std::unique_ptr<Font>>;
FontId g_nextFont = 1;

bool startFreeType() {
    if (g_library) return true;
    // A failed start leaves the handle null, so the next createFont tries again.
    if (FT_Init_FreeType(&g_library) != 0) {
        g_library = nullptr;
        return false;
    }
    return true;
}

std::string lowerAscii(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which bytes above 0x7F
    // would be where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// fontconfig's best file for the family; kanji coverage is preferred for unknown names.
bool matchFamily(const std::string& family, int weight, bool italic, std::string& file, int& index) {
    if (!FcInit()) return false;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // The language is a preference beside the family name, so a name fontconfig does not know
    // tends towards a face with Japanese characters.
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch: the first applies the configured rules, the
    // second fills in what the pattern leaves open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // fontconfig answers with the nearest font it has, so success does not mean that the requested
    // family is installed.
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return false;
    FcChar8* path = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (ok) {
        // The path belongs to the match and is copied before the match is destroyed. The index
        // picks one face out of a collection file.
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    }
    FcPatternDestroy(match);
    return ok;
}

std::string familyFor(const std::string& faceUtf8) {
    const std::string key = lowerAscii(faceUtf8);
    for (const FaceAlias& a : kFaceAliases) {
        if (lowerAscii(a.windowsName) == key) return a.family;
    }
    return faceUtf8.empty() ? kFallbackFamily : faceUtf8;
}

// Sizes the face so that its ascent + descent make the cell height GDI would give.
bool openFace(Face& out, const std::string& family, const FontRequest& request) {
    std::string file;
    int index = 0;
    if (!matchFamily(family, request.weight, request.italic, file, index)) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(g_library, file.c_str(), index, &face) != 0) return false;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return false;
    }
    // FreeType's descender is negative below the baseline, so it is negated to a depth.
    int up = face->ascender, down = -face->descender;
    // The OS/2 table's Windows ascent and descent take precedence where present, since GDI builds
    // its cell from them.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            up = os2->usWinAscent;
            down = os2->usWinDescent;
        }
    }
    // With no usable metrics the em square serves as the cell, all of it above the baseline.
    if (up + down <= 0) {
        up = face->units_per_EM;
        down = 0;
    }
    const int units = up + down;
    double ppem;
    int cell;
    // With ascent 1800, descent 600 and 2048 units per em, height 24 gives 24 * 2048 / 2400 =
    // 20.48 pixels per em and a cell of 24. Height -24 sets 24 pixels per em instead, and the cell
    // becomes 24 * 2400 / 2048 = 28 rounded.
    if (request.height >= 0) {
        cell = std::max(1, request.height == 0 ? 12 : request.height);
        ppem = static_cast<double>(cell) * face->units_per_EM / units;
    } else {
        ppem = -request.height;
        cell = std::max(1, static_cast<int>(std::lround(ppem * units / face->units_per_EM)));
    }
    FT_F26Dot6 size = static_cast<FT_F26Dot6>(std::lround(ppem * 64.0));
    FT_F26Dot6 sizeX = size;
    // Stretches only the horizontal size: if the average character would be 10 pixels wide and 5
    // are asked for, sizeX is half of size. Without a usable average in the OS/2 table, half an em
    // is assumed.
    if (request.width > 0) {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const int avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : face->units_per_EM / 2;
        const double naturalAvg = ppem * avg / face->units_per_EM;
        if (naturalAvg > 0) sizeX = static_cast<FT_F26Dot6>(std::lround(size * (request.width / naturalAvg)));
    }
    // Sizes are in 64ths of a point; at 72 dots per inch a point is a pixel.
    if (FT_Set_Char_Size(face, sizeX, size, 72, 72) != 0) {
        FT_Done_Face(face);
        return false;
    }
    // The match may be an upright face. It is then slanted by 0x366A / 0x10000, about 0.21 pixels
    // sideways per pixel of height, or 12 degrees.
    if (request.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC)) {
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    }
    out.face = face;
    out.file = file;
    out.height = cell;
    // Scales the ascent by the cell's share of the units: 24 * 1800 / 2400 puts the baseline 18
    // pixels below the cell top.
    out.ascent = static_cast<int>(std::lround(static_cast<double>(cell) * up / units));
    return true;
}

void closeFace(Face& f) {
    // A font without a fallback face has null here, as do the built-in cells for both faces.
    if (f.face) FT_Done_Face(f.face);
    f.face = nullptr;
}

Font* lookup(FontId id) {
    auto it = g_fonts.find(id);
    return it == g_fonts.end() ? nullptr : it->second.get();
}

// One character's code from the text: a single byte, or lead << 8 | trail.
inline int charAt(const unsigned char* p, int left, int& bytes) {
    // A lead byte at the very end counts as a single byte, so the byte past the given length is
    // not read. The bytes 0x82 0xA0 become the code 0x82A0.
    if (isLeadByte(p[0]) && left >= 2) {
        bytes = 2;
        return p[0] << 8 | p[1];
    }
    bytes = 1;
    return p[0];
}

// Rebuilds the original bytes, converts them to UTF-8 and decodes the first character. Code 0x82A0
// converts to E3 81 82, which gives 0x3000 + 0x40 + 2 = U+3042. An empty or undecodable conversion
// gives a question mark.
uint32_t codePointOf(int code) {
    if (code < 0x80) return static_cast<uint32_t>(code);
    std::string bytes;
    if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    const std::string u = toUtf8(bytes, kCodePageJapanese);
    const auto* s = reinterpret_cast<const unsigned char*>(u.data());
    if (u.empty()) return '?';
    if (s[0] < 0x80) return s[0];
    if ((s[0] & 0xE0) == 0xC0 && u.size() >= 2) return (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
    if ((s[0] & 0xF0) == 0xE0 && u.size() >= 3) return (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
    if ((s[0] & 0xF8) == 0xF0 && u.size() >= 4)
        return (s[0] & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 | (s[3] & 0x3Fu);
    return '?';
}

// At height 13 a single-byte block is 6 pixels wide and a double-byte one 13. Codes below 0x20 do
// not move the pen; a space moves it but has no pixels.
void cellGlyph(const Font& f, int code, Glyph& g) {
    const int h = f.metrics.height;
    const int w = code > 0xFF ? h : std::max(1, h / 2);
    g.advance = static_cast<int16_t>(code < 0x20 ? 0 : w);
    if (code <= 0x20) return;
    g.width = static_cast<int16_t>(w);
    g.height = static_cast<int16_t>(h);
    g.solid = true;
    g.coverage.assign(static_cast<size_t>(w) * h, 32);
}

void rasterise(Font& f, int code, Glyph& g) {
    if (code < 0x20) return;  // control characters take no room
    uint32_t cp = codePointOf(code);
    Face* face = &f.primary;
    FT_UInt index = FT_Get_Char_Index(face->face, cp);
    // Index 0 means the face lacks the character. The fallback is tried next, then the chosen
    // face's question mark.
    if (!index && f.fallback.face) {
        face = &f.fallback;
        index = FT_Get_Char_Index(face->face, cp);
    }
    if (!index) {
        face = &f.primary;
        index = FT_Get_Char_Index(face->face, '?');
    }
    // Embedded bitmaps are skipped because slanting and emboldening work on outlines. On failure
    // the glyph stays empty with advance 0.
    if (FT_Load_Glyph(face->face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot slot = face->face->glyph;
    // 64 is one pixel in FreeType's units. The outline thickens sideways only, and the advance
    // below grows by one pixel to make room.
    if (f.embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_EmboldenXY(&slot->outline, 64, 0);
    // Adding 32 before the shift rounds to the nearest pixel: 672, or 10.5 pixels, becomes 704 >>
    // 6 = 11.
    int advance = static_cast<int>((slot->advance.x + 32) >> 6) + (f.embolden ? 1 : 0);
    g.advance = static_cast<int16_t>(advance);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = static_cast<int16_t>(slot->bitmap_left);
    // bitmap_top counts upwards from the baseline, while top counts downwards from the cell top:
    // with ascent 18 and bitmap_top 14 the glyph begins 4 rows down.
    g.top = static_cast<int16_t>(f.metrics.ascent - slot->bitmap_top);
    g.width = static_cast<int16_t>(bm.width);
    g.height = static_cast<int16_t>(bm.rows);
    g.coverage.assign(static_cast<size_t>(bm.width) * bm.rows, 0);
    for (unsigned row = 0; row < bm.rows; ++row) {
        // Rows are stepped by pitch, which may be larger than the visible width.
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        uint8_t* dst = g.coverage.data() + static_cast<size_t>(row) * bm.width;
        for (unsigned col = 0; col < bm.width; ++col) {
            unsigned v;
            // Monochrome bitmaps pack eight pixels into a byte, the leftmost in the highest bit.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = (src[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0;
            else v = src[col];
            // Brings 0..255 to 0..32 so that blending can divide by a shift: 128 becomes 16 and
            // 255 becomes 32.
            dst[col] = static_cast<uint8_t>((v * 32 + 127) / 255);
        }
    }
}

// The returned reference stays valid until the font is destroyed, since each glyph has its own
// allocation. A glyph that failed to load is kept too and not tried again.
const Glyph& glyphOf(Font& f, int code) {
    auto& page = f.pages[static_cast<size_t>(code >> 8)];
    if (!page) page = std::make_unique<std::array<std::unique_ptr<Glyph>, 256>>();
    auto& slot = (*page)[static_cast<size_t>(code & 0xFF)];
    if (!slot) {
        slot = std::make_unique<Glyph>();
        if (f.cells) cellGlyph(f, code, *slot);
        else rasterise(f, code, *slot);
        buildRuns(*slot);
    }
    return *slot;
}

// Selects the fields after a pixel is doubled into 32 bits: green in the upper half, the other two
// in the lower. The gaps leave room to multiply by up to 32 without one field reaching the next,
// so one multiplication blends all three. BGR565 has the same field widths as RGB565 and shares
// its mask.
inline uint32_t spreadMask(int format) { return format == 1 ? 0x03E07C1Fu : 0x07E0F81Fu; }

void fillCell(const GlyphTarget& t, int x0, int y0, int x1, int y1, uint16_t colour) {
    x0 = std::max(x0, t.clipLeft);
    y0 = std::max(y0, t.clipTop);
    x1 = std::min(x1, t.clipRight);
    y1 = std::min(y1, t.clipBottom);
    // When clipping leaves x1 below x0, the maximum makes the range empty instead of reversed.
    for (int y = y0; y < y1; ++y) std::fill(t.pixels + static_cast<ptrdiff_t>(y) * t.pitch + x0,
                                            t.pixels + static_cast<ptrdiff_t>(y) * t.pitch + std::max(x0, x1), colour);
}

// Takes one of three ways: solid blocks are filled, glyphs wholly inside the clip follow their
// runs, and cut ones are read pixel by pixel from the coverage.
void putGlyph(const GlyphTarget& t, const Glyph& g, int penX, int cellY, uint16_t colour, uint32_t mask) {
    const int gx = penX + g.left, gy = cellY + g.top;
    const int x0 = std::max(gx, t.clipLeft), x1 = std::min(gx + g.width, t.clipRight);
    const int y0 = std::max(gy, t.clipTop), y1 = std::min(gy + g.height, t.clipBottom);
    if (x0 >= x1 || y0 >= y1) return;
    if (g.solid) {
        fillCell(t, x0, y0, x1, y1, colour);
        return;
    }
    const uint32_t c = (colour | static_cast<uint32_t>(colour) << 16) & mask;
    if (x0 == gx && y0 == gy && x1 == gx + g.width && y1 == gy + g.height) {
        // Wholly inside the clip: only the covered pixels are visited.
        uint16_t* origin = t.pixels + static_cast<ptrdiff_t>(gy) * t.pitch + gx;
        for (const GlyphRun& r : g.runs) {
            uint16_t* dst = origin + static_cast<ptrdiff_t>(r.y) * t.pitch + r.x;
            if (r.alpha >= 32) {
                std::fill_n(dst, r.len, colour);
                continue;
            }
            const uint32_t d = (*dst | static_cast<uint32_t>(*dst) << 16) & mask;
            // White over black in RGB565 at alpha 16 halves the doubled value to 0x03F07C0F; the
            // mask leaves 0x03E0780F, which folds to 0x7BEF.
            const uint32_t v = ((c * r.alpha + d * (32 - r.alpha)) >> 5) & mask;
            *dst = static_cast<uint16_t>(v | v >> 16);
        }
        return;
    }
    for (int y = y0; y < y1; ++y) {
        // Starts at the first coverage value inside the clip, skipping the rows and columns that
        // were cut off.
        const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - gy) * g.width + (x0 - gx);
        uint16_t* dst = t.pixels + static_cast<ptrdiff_t>(y) * t.pitch + x0;
        for (int x = x0; x < x1; ++x, ++cov, ++dst) {
            const uint32_t a = *cov;
            if (a == 0) continue;
            if (a >= 32) {
                *dst = colour;
                continue;
            }
            const uint32_t d = (*dst | static_cast<uint32_t>(*dst) << 16) & mask;
            const uint32_t r = ((c * a + d * (32 - a)) >> 5) & mask;
            *dst = static_cast<uint16_t>(r | r >> 16);
        }
    }
}

// A glyph turned a quarter to the left (escapement 900): the pixel (u, v) of the level glyph,
// u along the text and v down from the cell top, lands at (x + v, y - 1 - u), so the text
// runs upwards from y with the cell's top to the left at x.
void putGlyphTurned(const GlyphTarget& t, const Glyph& g, int along, int x, int y, uint16_t colour, uint32_t mask) {
    const uint32_t c = (colour | static_cast<uint32_t>(colour) << 16) & mask;
    for (int row = 0; row < g.height; ++row) {
        // A row of the level glyph becomes a column of the picture, so a whole row can be skipped
        // by its x alone.
        const int sx = x + g.top + row;
        if (sx < t.clipLeft || sx >= t.clipRight) continue;
        const uint8_t* cov = g.coverage.data() + static_cast<size_t>(row) * g.width;
        for (int col = 0; col < g.width; ++col) {
            const uint32_t a = cov[col];
            if (a == 0) continue;
            // With y 100, pen 0 and left 0, column 0 lands on row 99 and column 5 on row 94.
            const int sy = y - 1 - (along + g.left + col);
            if (sy < t.clipTop || sy >= t.clipBottom) continue;
            uint16_t* dst = t.pixels + static_cast<ptrdiff_t>(sy) * t.pitch + sx;
            if (a >= 32) {
                *dst = colour;
                continue;
            }
            const uint32_t d = (*dst | static_cast<uint32_t>(*dst) << 16) & mask;
            const uint32_t r = ((c * a + d * (32 - a)) >> 5) & mask;
            *dst = static_cast<uint16_t>(r | r >> 16);
        }
    }
}

// The turned text: the same glyphs, pen and underline as a level one, placed by
// putGlyphTurned. The pen moves up, so x comes back unchanged.
int drawTurnedText(Font& f, const GlyphTarget& t, int x, int y, const char* text, int length, uint16_t colour,
                   int extra, const uint16_t* background, bool visible, uint32_t mask) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const int h = f.metrics.height;
    int along = 0;
    for (int i = 0; i < length;) {
        int n;
        const int code = charAt(p + i, length - i, n);
        const Glyph& g = glyphOf(f, code);
        if (visible) {
            // The cell reaches up from the pen by the advance plus the extra space, and h pixels
            // to the right.
            if (background) fillCell(t, x, y - along - g.advance - extra, x + h, y - along, *background);
            putGlyphTurned(t, g, along, x, y, colour, mask);
        }
        along += g.advance + extra;
        i += n;
    }
    if (visible && f.request.underline && along > 0) {
        const int thick = std::max(1, h / 12);
        // The level underline's distance below the cell top becomes a distance to the right of x.
        const int ux = x + f.metrics.ascent + 1;
        fillCell(t, ux, y - along, ux + thick, y, colour);
    }
    if (s_drawnTextObserver)
        s_drawnTextObserver({text, length, x, y - along, x + h, y, t.pixels, t.width, t.height, t.clipLeft, t.clipTop,
                             t.clipRight, t.clipBottom});
    return x;
}

// Brings any angle into 0..3599 first, so 4500 and -2700 count as a quarter turn too.
bool quarterTurn(const Font& f) { return ((f.request.escapement % 3600) + 3600) % 3600 == 900; }

}  // namespace

FontId createFont(const FontRequest& request) {
    auto f = std::make_unique<Font>();
    f->request = request;
    f->faceName = request.face ? request.face : "";
    f->request.face = nullptr;
    if (f->faceName == kFixedCellFace) {
        f->cells = true;
        const int h = request.height < 0 ? -request.height : std::max(1, request.height == 0 ? 12 : request.height);
        // Height 12 gives descent 2, ascent 10, average width 6 and maximum width 12.
        f->metrics = {h, h - h / 5, h / 5, std::max(1, h / 2), h, request.weight};
    } else {
        if (!startFreeType()) return 0;
        // Japanese names come in code page 932, the engine's own (Korean) ones in 949.
        std::string family = familyFor(toUtf8(f->faceName, kCodePageJapanese));
        const std::string korean = familyFor(toUtf8(f->faceName, kCodePageKorean));
        // A difference means familyFor replaced the name, so its Korean reading is in the table
        // (or the name is empty) and wins over the Japanese reading.
        if (korean != toUtf8(f->faceName, kCodePageKorean)) family = korean;
        // Only when the fallback family cannot be opened either does creation fail.
        if (!openFace(f->primary, family, request) && !openFace(f->primary, kFallbackFamily, request)) return 0;
        // A failure here is tolerated: characters the chosen face lacks then show as its question
        // mark.
        if (family != kFallbackFamily) openFace(f->fallback, kFallbackFamily, request);
        FT_Face face = f->primary.face;
        // Strokes are thickened only if the matched file is not bold already.
        f->embolden = request.weight >= 600 && !(face->style_flags & FT_STYLE_FLAG_BOLD);
        int avg = 0;
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
            avg = static_cast<int>(std::lround(static_cast<double>(os2->xAvgCharWidth) * face->size->metrics.x_ppem /
                                               face->units_per_EM));
        const int h = f->primary.height;
        const int maxW = static_cast<int>((face->size->metrics.max_advance + 32) >> 6);
        f->metrics = {h, f->primary.ascent, h - f->primary.ascent, request.width > 0 ? request.width : std::max(1, avg),
                      std::max(maxW, h), request.weight};
    }
    // The id is taken after everything has succeeded, so a failed request uses none up.
    const FontId id = g_nextFont++;
    g_fonts[id] = std::move(f);
    return id;
}

void destroyFont(FontId font) {
    auto it = g_fonts.find(font);
    if (it == g_fonts.end()) return;
    // Font has no destructor that closes its FreeType faces, so both are closed before the entry
    // is erased.
    closeFace(it->second->primary);
    closeFace(it->second->fallback);
    g_fonts.erase(it);
}

bool isFont(FontId font) { return lookup(font) != nullptr; }

bool fontMetrics(FontId font, FontMetrics& out) {
    Font* f = lookup(font);
    if (!f) return false;
    out = f->metrics;
    return true;
}

// The pointer refers to the font's own string and is valid until the font is destroyed. The
// built-in cells have no file and give an empty string.
const char* fontFile(FontId font) {
    Font* f = lookup(font);
    return f ? f->primary.file.c_str() : "";
}

int textExtent(FontId font, const char* text, int length, int extra) {
    Font* f = lookup(font);
    if (!f || !text) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int width = 0;
    for (int i = 0; i < length;) {
        int n;
        const int code = charAt(p + i, length - i, n);
        // The extra space follows the last character as well, just as the pen moves in drawText.
        width += glyphOf(*f, code).advance + extra;
        i += n;
    }
    return width;
}

int fitBytes(FontId font, const char* text, int length, int width, int extra) {
    Font* f = lookup(font);
    if (!f || !text) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int used = 0, i = 0;
    while (i < length) {
        int n;
        const int code = charAt(p + i, length - i, n);
        if (n == 1 && isLeadByte(p[i])) break;  // a lone lead byte at the end is not a character
        const int w = glyphOf(*f, code).advance + extra;
        // With the built-in cells at height 12 and width 20, two single-byte characters use 12
        // pixels; a double-byte one would make 24, so the answer is 2 bytes.
        if (used + w > width) break;
        used += w;
        i += n;
    }
    return i;
}

int drawText(FontId font, const GlyphTarget& target, int x, int y, const char* text, int length, uint16_t colour,
             int extra, const uint16_t* background) {
    Font* f = lookup(font);
    if (!f || !text || !target.pixels) return x;
    // The clip is cut on a copy; later writes rely on it lying within the picture.
    GlyphTarget t = target;
    t.clipLeft = std::max(0, t.clipLeft);
    t.clipTop = std::max(0, t.clipTop);
    t.clipRight = std::min(t.width, t.clipRight);
    t.clipBottom = std::min(t.height, t.clipBottom);
    const uint32_t mask = spreadMask(t.pixelFormat);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // With an empty clip nothing is painted, but the loop still runs so that the returned pen and
    // the observer's report stay the same.
    const bool visible = t.clipLeft < t.clipRight && t.clipTop < t.clipBottom;
    if (quarterTurn(*f)) return drawTurnedText(*f, t, x, y, text, length, colour, extra, background, visible, mask);
    const int startX = x;
    for (int i = 0; i < length;) {
        int n;
        const int code = charAt(p + i, length - i, n);
        const Glyph& g = glyphOf(*f, code);
        if (visible) {
            if (background) fillCell(t, x, y, x + g.advance + extra, y + f->metrics.height, *background);
            putGlyph(t, g, x, y, colour, mask);
        }
        x += g.advance + extra;
        i += n;
    }
    if (visible && f->request.underline && x > startX) {
        // At height 24 and ascent 18 the line is 2 pixels thick and covers rows y + 19 and y + 20.
        // It is drawn after the glyphs, over the full pen distance.
        const int thick = std::max(1, f->metrics.height / 12);
        const int uy = y + f->metrics.ascent + 1;
        fillCell(t, startX, uy, x, uy + thick, colour);
    }
    if (s_drawnTextObserver)
        s_drawnTextObserver({text, length, startX, y, x, y + f->metrics.height, t.pixels, t.width, t.height, t.clipLeft,
                             t.clipTop, t.clipRight, t.clipBottom});
    return x;
}

void observeDrawnText(DrawnTextObserver observer) { s_drawnTextObserver = observer; }

void resetFonts() {
    // The faces are closed before the library that made them. g_nextFont is left alone, so old ids
    // stay invalid afterwards.
    for (auto& [id, f] : g_fonts) {
        closeFace(f->primary);
        closeFace(f->fallback);
    }
    g_fonts.clear();
    if (g_library) FT_Done_FreeType(g_library);
    g_library = nullptr;
    FcFini();
}

}  // namespace plat
