// The Johab (combination) codes of the 2350 Hangul syllables of code page 949, in code
// order, and the final-consonant field read from them.
#include <array>
#include <string>

#include "launcher/framework/text_output.h"
#include "platform/text_encoding.h"

namespace fw {

namespace {

constexpr int kRowFirst = 0xB0, kRowCount = 25, kCellFirst = 0xA1, kCellsPerRow = 94;
constexpr uint32_t kFirstSyllable = 0xAC00, kSyllableCount = 11172;
// Johab's 5-bit fields for the 21 vowels (the code skips a few values).
constexpr uint8_t kMedialCode[21] = {3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29};

uint32_t firstCodePoint(const std::string& utf8) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.c_str());
    if (utf8.size() == 3 && (s[0] & 0xF0) == 0xE0) return (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
    return 0;
}

uint16_t johabOf(uint32_t cp) {
    if (cp < kFirstSyllable || cp >= kFirstSyllable + kSyllableCount) return 0;
    const uint32_t s = cp - kFirstSyllable;
    const uint32_t initial = s / 588 + 2, medial = kMedialCode[(s % 588) / 28], t = s % 28;
    const uint32_t final = t == 0 ? 1 : t <= 16 ? t + 1 : t + 2;
    return static_cast<uint16_t>(0x8000 | initial << 10 | medial << 5 | final);
}

// Built once from the code page's own mapping.
const std::array<uint16_t, kWansungHangulCount>& johabTable() {
    static const std::array<uint16_t, kWansungHangulCount> table = [] {
        std::array<uint16_t, kWansungHangulCount> t{};
        for (int n = 0; n < kWansungHangulCount; ++n) {
            const char bytes[3] = {static_cast<char>(kRowFirst + n / kCellsPerRow),
                                   static_cast<char>(kCellFirst + n % kCellsPerRow), 0};
            t[static_cast<size_t>(n)] = johabOf(firstCodePoint(plat::toUtf8(bytes, plat::kCodePageKorean)));
        }
        return t;
    }();
    return table;
}

}  // namespace

uint16_t wansungJohabCode(int n) {
    return n >= 0 && n < kWansungHangulCount ? johabTable()[static_cast<size_t>(n)] : 0;
}

int finalConsonantIndex(const uint8_t* c) {
    if (!c) return 0;
    const int row = c[0] - kRowFirst, cell = c[1] - kCellFirst;
    if (row < 0 || row >= kRowCount || cell < 0 || cell >= kCellsPerRow) return 0;
    const int f = wansungJohabCode(row * kCellsPerRow + cell) & 0x1F;
    if (f >= 2 && f <= 17) return f - 1;
    if (f >= 19 && f <= 29) return f - 2;
    return 0;
}

}  // namespace fw
