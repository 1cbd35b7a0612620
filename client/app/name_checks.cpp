/*
 * Decides whether a typed account or character name is acceptable, answering 1 or 0 without saying
 * which rule failed. Both checks measure length in bytes; the character check runs its whole-name
 * tests before it walks the bytes pair by pair.
 */
#include "client/app/name_checks.h"

#include <strings.h>

#include <cstring>

#include "client/data/text_table.h"
#include "client/hud/forbidden_words.h"
#include "platform/text_encoding.h"

namespace {

constexpr int kForbiddenNameTextA = 869;
constexpr int kForbiddenNameTextB = 870;
constexpr const char* kFullWidthBlank = "\x81\x40"; /* 　 */

// A refused-name text the table leaves empty refuses nothing.
bool containsNamePart(const char* text, const char* part) { return part && *part && containsText(text, part); }

// The ranges are spelled out so that the result does not depend on the locale, as isalnum would.
bool isAsciiLetterOrDigit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

int checkAccountName(const char* text) {
    if (!text || std::strlen(text) < 4) return 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (!isAsciiLetterOrDigit(*p) && *p != '.' && *p != '@' && *p != '_') return 0;
    return 1;
}

int checkCharacterName(const char* text) {
    if (!text) return 0;
    const size_t length = std::strlen(text);
    if (length < 4) return 0;
    // The pair is refused anywhere in the name, so "Sigma" fails too.
    for (const char* gm : {"GM", "gm", "Gm", "gM"})
        if (containsText(text, gm)) return 0;
    if (strcasecmp(text, "EMPTY") == 0 || strcasecmp(text, "dummy!!") == 0) return 0;
    // The length test above keeps the last index valid.
    if (text[0] == ' ' || text[length - 1] == ' ') return 0;
    if (containsText(text, kFullWidthBlank)) return 0;
    if (containsNamePart(text, messageText(kForbiddenNameTextA)) || containsNamePart(text, messageText(kForbiddenNameTextB)))
        return 0;
    // Unsigned bytes are needed here: as signed char, a lead byte would be negative and never
    // reach 0x80.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p >= 0x80) {
            // A lead byte whose trail is missing is a broken character, not a name.
            if (!p[1]) return 0;
            // Skips the trail byte, which may look like ASCII: in 0x83 0x5C the second byte is a
            // backslash and would be refused alone.
            ++p;
            continue;
        }
        if (!isAsciiLetterOrDigit(*p) && *p != '_') return 0;
    }
    return 1;
}
