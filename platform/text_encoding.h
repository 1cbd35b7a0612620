#pragma once
// The only place where 8-bit game text meets Unicode.
#include <string>

namespace plat {

enum CodePage { kCodePageJapanese = 932, kCodePageKorean = 949 };

// Converts 8-bit text in the code page to UTF-8 and back; each character that does not
// convert becomes one '?'.
std::string toUtf8(const std::string& text, int codePage);
std::string fromUtf8(const std::string& utf8, int codePage);
// Lead byte of a double-byte character as the game's text routines see it.
inline bool isLeadByte(unsigned char c) { return (c >= 0x80 && c <= 0xA0) || c >= 0xE0; }
// A byte that can be the second of a double-byte character: never a separator, '.', ':'
// or control byte, but 0x5C ('\\') and 0x7C ('|') are among them.
inline bool isTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

}  // namespace plat
