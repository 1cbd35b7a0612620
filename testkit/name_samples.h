#pragma once
// Names that text and path code must carry whole: Shift-JIS file names whose second bytes
// are 0x5C ('\\') or 0x7C ('|'), a Unicode name that code page 932 cannot hold, and
// character names at the edges of the name field.
#include <string>

namespace testkit {

// Shift-JIS (code page 932), as game text holds them.
inline constexpr char kSjisHyoji[] = "\x95\x5c\x8e\xa6";            // 表示
inline constexpr char kSjisSofuto[] = "\x83\x5c\x83\x74\x83\x67";   // ソフト
inline constexpr char kSjisPotion[] = "\x83\x7c\x81\x5b\x83\x56\x83\x87\x83\x93";  // ポーション

// The same names in UTF-8, as they stand on disk.
inline constexpr char kUtf8Hyoji[] = "\xe8\xa1\xa8\xe7\xa4\xba";                // 表示
inline constexpr char kUtf8Sofuto[] = "\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88";   // ソフト
inline constexpr char kUtf8Potion[] =
    "\xe3\x83\x9d\xe3\x83\xbc\xe3\x82\xb7\xe3\x83\xa7\xe3\x83\xb3";             // ポーション

// Latin accents, the euro sign and Hangul: none of them is in code page 932.
inline constexpr char kUtf8Unicode[] =
    "\xc3\x9c" "n" "\xc3\xaf" "c" "\xc3\xb6" "d" "\xc3\xa9" "_" "\xe2\x82\xac" "_" "\xed\x95\x9c\xea\xb8\x80";  // Ünïcödé_€_한글

// Character names against the 17-byte name field: one that fills it, one a byte too long, and
// one whose double-byte character would be split by the field's end.
inline const std::string kName17(17, 'N');
inline const std::string kName18(18, 'N');
inline const std::string kNameWideAtEnd = std::string(16, 'K') + "\x82\xa0" /* あ */;

}  // namespace testkit
