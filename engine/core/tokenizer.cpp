/*
 * Reads script and table text: a whole file or string is copied into one heap buffer, and the
 * readers move a single position through it. Words are collected in m_word, longer texts and cells
 * in m_stream, so a returned pointer holds until the next call that fills the same buffer. Braces,
 * semicolons, empty words and the end of the text can come back as fixed sentinel words, which the
 * keyword lookup turns into codes. Both tokenizers share the loading, word reading and stream
 * copying; they differ in sentinel words, in which bytes start a two-byte character and in their
 * escapes.
 */
#include "engine/core/tokenizer.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/mcu.h"
#include "engine/core/text_log.h"
#include "platform/text_encoding.h"

// Matched by spelling in lookupWith, not by address, so a word in the text written exactly like
// one of these gets the same code.
const char kSentinelOpen[] = "__isOpenCode";
const char kSentinelClose[] = "__isCloseCode";
const char kSentinelFinish[] = "__isFinishCode";
const char kSentinelEnd[] = "__isEndCode";
const char kSentinelValid[] = "__isValidCode";
const char kStreamNotFound[] = "stream not Found!!";

const char kLegacyBegin[] = "isBeginCode";
const char kLegacyClose[] = "isCloseCode";
const char kLegacyFinish[] = "isFinishCode";
const char kLegacyEnd[] = "isEndCode";
const char kLegacyValid[] = "isValidCode";

namespace {

// kToken marks where peekToken stops, kIdentifier what continues a word: '{', '}' and ';' have the
// first bit alone, so they end a word and are then found as tokens themselves.
enum : uint8_t { kIdentifier = 1, kToken = 2 };

constexpr std::array<uint8_t, 256> makeClasses() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool ident = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '_' || c >= 0x80;
        if (ident) t[c] = kIdentifier | kToken;
        if (c == '{' || c == '}' || c == ';') t[c] = kToken;
    }
    return t;
}

// The one word-character table of the programs: fixed at compile time, so no thread can see
// it half built and start-up has nothing to build.
constexpr std::array<uint8_t, 256> kClasses = makeClasses();

inline bool isIdentifier(unsigned char c) { return kClasses[c] & kIdentifier; }
inline bool isTokenChar(unsigned char c) { return kClasses[c] & kToken; }
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool isNumberChar(unsigned char c) { return isDigit(c) || c == '-'; }

// One byte of m_stream stays free for the terminating zero.
constexpr int kStreamChars = CDecoder::kStreamSize - 1;

// Decimal text to int the way the C library reads it: an optional leading '-', then digits
// up to the first other character. Values beyond 32 bits are clamped.
int64_t decimalValue(const char* s, int n) {
    // n bounds the read, so the text needs no terminator here; "12-5" with n = 4 gives 12.
    int i = 0;
    bool negative = false;
    if (i < n && s[i] == '-') {
        negative = true;
        ++i;
    }
    int64_t v = 0;
    for (; i < n && isDigit(static_cast<unsigned char>(s[i])); ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > (int64_t{1} << 40)) v = int64_t{1} << 40;  // far beyond any int32; stops growth
    }
    return negative ? -v : v;
}

// A table cell as the C library's atoi reads it: leading blanks, tabs and line breaks
// skipped, one '+' or '-', then digits up to the first other character. Values beyond
// 32 bits are clamped.
int64_t cellValue(const char* s) {
    int i = 0;
    while (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\v' || s[i] == '\f') ++i;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    int64_t v = 0;
    for (; isDigit(static_cast<unsigned char>(s[i])); ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > (int64_t{1} << 40)) v = int64_t{1} << 40;  // far beyond any int32; stops growth
    }
    return negative ? -v : v;
}

// Finishes the clamping for the two readers above: their cap of 2^40 still lies outside int32, so
// "9999999999" ends as 2147483647 instead of wrapping.
int32_t clampToInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Collects characters into a fixed buffer. Once a character does not fit, that one and
// everything after it are dropped, so the kept text always ends on a whole character.
struct CutBuffer {
    // capacity leaves out the terminator: out needs capacity + 1 bytes, because finish writes the
    // zero at out[used]. With capacity 3 and "ab" held, a two-byte character sets full, and a
    // later "c" is dropped too although it would fit.
    char* out;
    int capacity;
    int used = 0;
    bool full = false;

    void put(const char* bytes, int len) {
        if (full || used + len > capacity) {
            full = true;
            return;
        }
        std::memcpy(out + used, bytes, static_cast<size_t>(len));
        used += len;
    }
    char* finish() {
        out[used] = '\0';
        return out;
    }
};

}  // namespace

constexpr SentinelWords kClientWords{kSentinelOpen, kSentinelClose, kSentinelFinish, kSentinelEnd, kSentinelValid};
constexpr SentinelWords kLegacyWords{kLegacyBegin, kLegacyClose, kLegacyFinish, kLegacyEnd, kLegacyValid};

// ---- the shared scanning ----

void DecoderText::clearText() {
    // The guarded release: a text that somehow lives in an arena is reported, not freed.
    freeEngineBlock(m_text);
    m_text = nullptr;
    m_position = 0;
    m_keywords = nullptr;
    m_endFlag = 0;
}

// The new text is read completely before clearText runs, so after a failed load the earlier text,
// keywords and position are still in place.
DecoderText::LoadResult DecoderText::loadFile(const char* path, const KeywordEntry* keywords) {
    cFILE file;
    if (!path || !file.Open(path, "rb")) return LoadResult::NotFound;
    const long size = file.size();
    // Positions are int32, so a larger file could not be addressed.
    if (size < 0 || size >= INT32_MAX) return LoadResult::Unreadable;
    // The extra zeroed byte terminates the text; m_length does not count it, and an empty file
    // still gets a valid buffer.
    char* text = static_cast<char*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    if (!text) return LoadResult::NoMemory;
    // A file that does not read whole is refused as the one that cannot be opened is: its
    // callers would otherwise take a text cut short, or an empty one, as the file.
    if (size > 0 && !file.Read(text, static_cast<size_t>(size), 1)) {
        std::free(text);
        return LoadResult::Unreadable;
    }
    file.Close();
    clearText();
    // The table is kept by pointer, not copied, so it must live as long as lookups are made.
    m_keywords = keywords;
    m_text = text;
    m_length = static_cast<int32_t>(size);
    return LoadResult::Loaded;
}

void DecoderText::loadText(const char* text, const KeywordEntry* keywords) {
    // Unlike loadFile, this gives up the old text first, so the argument must not point into the
    // text already held.
    clearText();
    m_keywords = keywords;
    const size_t n = text ? std::strlen(text) : 0;
    if (n + 1 >= static_cast<size_t>(INT32_MAX)) {
        m_length = 0;
        return;
    }
    m_text = static_cast<char*>(std::malloc(n + 1));
    if (!m_text) {
        m_length = 0;
        return;
    }
    if (n) std::memcpy(m_text, text, n);
    m_text[n] = '\0';
    // Here the length includes the terminating zero, which loadFile leaves out, so the readers
    // meet one more character, a 0, before the end.
    m_length = static_cast<int32_t>(n + 1);
}

namespace {
inline bool startsPair(unsigned char c, bool anyHigh) { return anyHigh ? c >= 0x80 : plat::isLeadByte(c); }
}  // namespace

// A lead byte that is the very last byte counts as a single character, which keeps the position
// from passing m_length.
int DecoderText::charLength(int i, LeadBytes lead) const {
    return (startsPair(at(i), lead == LeadBytes::AnyHigh) && i + 1 < m_length) ? 2 : 1;
}

int DecoderText::peekChar() const { return at(m_position); }

int DecoderText::skipChar() {
    if (atEnd()) return 0;
    m_position += charLength(m_position);
    return 1;
}

// Moves to the next token character and stays on it, so a second call returns the same one; the
// reader that wants it must step over it. Everything before it is dropped, a '-' included, which
// GetNumber has to allow for.
int DecoderText::peekToken(int skipQuoted) {
    if (!m_text) return 0;
    while (m_position < m_length) {
        const unsigned char c = at(m_position++);
        if (skipQuoted && c == '"') {
            while (m_position < m_length && at(m_position) != '"') ++m_position;
            if (m_position >= m_length) return 0;
            ++m_position;
            continue;
        }
        // A single slash already opens a comment that runs to the line end. One on the last line
        // without a line break leaves the position at the end and gives 0.
        if (c == '/') {
            while (m_position < m_length && at(m_position) != '\n') ++m_position;
            if (m_position >= m_length) return 0;
            ++m_position;
            continue;
        }
        if (isTokenChar(c)) {
            --m_position;
            return c;
        }
    }
    return 0;
}

int DecoderText::skipPast(int c) {
    while (!atEnd()) {
        const unsigned char ch = at(m_position++);
        // Tested before the slash, so '/' itself can be searched for; the wanted character inside
        // a comment is passed over.
        if (ch == static_cast<unsigned char>(c)) return 1;
        if (ch == '/') {
            while (m_position < m_length && at(m_position) != '\n') ++m_position;
            if (m_position >= m_length) return 0;
            ++m_position;
        }
    }
    return 0;
}

const char* DecoderText::readWord(const SentinelWords& words, char* out, int capacity, int skipQuoted,
                                  unsigned char delimiter, LeadBytes lead) {
    // Brings the position to the first character of the word, past blanks and comments, so the
    // loop below starts on a token character.
    const int c = peekToken(skipQuoted);
    if (c == 0) return words.end;
    if (c == '{' || c == '}' || c == ';') {
        ++m_position;
        return c == '{' ? words.open : c == '}' ? words.close : words.finish;
    }
    const bool anyHigh = lead == LeadBytes::AnyHigh;
    // The terminator is taken off the capacity here, since CutBuffer does not count it.
    CutBuffer word{out, capacity - 1};
    while (m_position < m_length) {
        const unsigned char ch = at(m_position);
        int len = 1;
        // Pairs are taken before the stop test because a second byte may have the value of a
        // delimiter or another ASCII character; testing it alone would cut the character in half.
        if (startsPair(ch, anyHigh)) {
            len = charLength(m_position, lead);
        } else {
            bool stop;
            // With a delimiter of its own a word may contain blanks: ',' on "red fox, 3" gives
            // "red fox" and leaves the position on the comma. Without one, the first character
            // outside the identifier set ends it.
            if (skipQuoted && ch == '"') stop = true;
            else if (delimiter == CDecoder::kNoDelimiter) stop = !isIdentifier(ch);
            else stop = ch == delimiter || ch == 0;
            if (stop) break;
        }
        // A word longer than the buffer is read to its end; the tail is dropped.
        word.put(m_text + m_position, len);
        m_position += len;
    }
    // Nothing was kept because the word began on its stop character. full set with used 0 means
    // something else: a first character too big for the buffer.
    if (word.used == 0 && !word.full) return words.valid;
    return word.finish();
}

// Reports why it stopped and passes the length through count; it writes no terminator, so callers
// give a capacity one below their buffer. On Full the position stays on the first character that
// was not copied.
DecoderText::StreamStop DecoderText::copyStream(const StreamRules& rules, char* out, int capacity, int& count) {
    int n = 0;
    auto stop = [&](StreamStop why) {
        count = n;
        return why;
    };
    for (;;) {
        if (atEnd()) return stop(StreamStop::TextEnd);
        if (n >= capacity) return stop(StreamStop::Full);
        const unsigned char ch = at(m_position);
        // In Shift-JIS the second byte can be 0x5C, the code of a backslash, so pairs are copied
        // whole before the escape test sees them.
        if (rules.doubleByte && plat::isLeadByte(ch)) {
            const int len = charLength(m_position);
            if (n + len > capacity) return stop(StreamStop::Full);
            std::memcpy(out + n, m_text + m_position, static_cast<size_t>(len));
            n += len;
            m_position += len;
            continue;
        }
        if (ch == '\\') {
            if (rules.newlineEscape && m_position + 1 < m_length && at(m_position + 1) == 'n') {
                m_position += 2;
                // When a line break is the delimiter, the written escape closes the text just as a
                // real line break does.
                if (rules.delimiter == '\n') return stop(StreamStop::Closed);
                out[n++] = '\n';
                continue;
            }
            // Any other escape drops the backslash and what follows up to the next token
            // character: a backslash at a line end continues the text on the next line.
            ++m_position;
            // peekToken passes everything that is not a token character, so a quote after a
            // backslash is lost as well: a\"b gives "ab". It also skips a comment that follows the
            // backslash.
            if (peekToken(0) == 0) return stop(StreamStop::EscapeAtEnd);
            continue;
        }
        if (ch == rules.delimiter) {
            ++m_position;
            return stop(StreamStop::Closed);
        }
        if (ch == '\t') {
            // A tab becomes four spaces or is left unread; it is not split between two reads.
            if (n + 4 > capacity) return stop(StreamStop::Full);
            std::memcpy(out + n, "    ", 4);
            n += 4;
            ++m_position;
            continue;
        }
        out[n++] = static_cast<char>(ch);
        ++m_position;
    }
}

// ---- the client's tokenizer ----

CDecoder::CDecoder() : m_word{}, m_stream{} {}

CDecoder::~CDecoder() { Clear(); }

void CDecoder::Clear() { clearText(); }

int CDecoder::Upload(const char* path, const KeywordEntry* keywords) {
    switch (loadFile(path, keywords)) {
        case LoadResult::Loaded: return 1;
        case LoadResult::NotFound:
            writeLog("Error in CDecoder::Upload - can not find '%s' file", path ? path : "");
            return 0;
        // path is not null from here on: loadFile answers a null path with NotFound, handled
        // above.
        case LoadResult::Unreadable: writeLog("Error in CDecoder::Upload - can not read '%s' file", path); return 0;
        case LoadResult::NoMemory: writeLog("Error in CDecoder::Upload - no memory for '%s' file", path); return 0;
    }
    return 0;
}

int CDecoder::UploadText(const char* text, const KeywordEntry* keywords) {
    loadText(text, keywords);
    return 1;
}

const char* CDecoder::GetWord(int skipQuoted, unsigned char delimiter) {
    return readWord(kClientWords, m_word, kWordSize, skipQuoted, delimiter, LeadBytes::ShiftJis);
}

// Finds the next number from the current position, passing comments, blanks and braces, and stops
// at a letter. Since kNoNumber is returned for each kind of failure, status tells a semicolon from
// a missing number.
int32_t CDecoder::GetNumber(int* status, int stopAtSemicolon) {
    int localStatus = 0;
    int& st = status ? *status : localStatus;
    st = kNumberOk;
    if (peekToken(0) == 0) {
        st = kNumberNone;
        return kNoNumber;
    }
    for (;;) {
        if (m_position >= m_length) {
            st = kNumberNone;
            return kNoNumber;
        }
        const unsigned char ch = at(m_position++);
        if (ch == ';' && stopAtSemicolon) {
            // The character after the semicolon goes with it.
            if (m_position < m_length) ++m_position;
            st = kNumberSemicolon;
            return kNoNumber;
        }
        if (isNumberChar(ch)) {
            --m_position;
            break;
        }
        // A letter before any number means there is none here; that letter has already been read.
        if (isIdentifier(ch)) {
            st = kNumberNone;
            return kNoNumber;
        }
    }
    // peekToken stops on the digit and not on the '-' before it, so the sign is recovered by
    // looking back: for "-5" it leaves the position at 1, the character at 0 gives -1, and "5"
    // becomes -5. After a brace, as in "{ -5", the loop stops on the '-' itself and decimalValue
    // reads the sign.
    const int sign = (m_position > 0 && at(m_position - 1) == '-') ? -1 : 1;
    const int start = m_position;
    int count = 0;
    // The whole run of digits and '-' is consumed although the value ends at an inner '-': "3-5"
    // gives 3 and leaves nothing of the run. A run that reaches 16 characters is refused.
    while (m_position < m_length && isNumberChar(at(m_position))) {
        ++m_position;
        if (++count == 16) {
            st = kNumberNone;
            return kNoNumber;
        }
    }
    return clampToInt32(decimalValue(m_text + start, count) * sign);
}

const char* CDecoder::GetStream() { return GetStreamUntil('"'); }

const char* CDecoder::GetStreamUntil(unsigned char delimiter) {
    // The same character opens and closes the text: what comes before the first one is skipped, so
    // with '"' the line name = "a b" gives "a b".
    if (!skipPast(delimiter)) {
        m_endFlag = 1;
        return kStreamNotFound;
    }
    int n = 0;
    switch (copyStream({delimiter, true, true}, m_stream, kStreamSize - 1, n)) {
        // What was copied so far is not returned in this case, while a text that merely lacks its
        // closing delimiter is returned with the end flag up.
        case StreamStop::EscapeAtEnd: m_endFlag = 1; return kSentinelClose;
        case StreamStop::TextEnd: m_endFlag = 1; break;
        case StreamStop::Closed:
        case StreamStop::Full: break;
    }
    if (n == 0) return kSentinelValid;
    m_stream[n] = '\0';
    return m_stream;
}

// Reads from the current position without looking for an opening character, keeps escapes as they
// stand and consumes the delimiter. A piece that fills the buffer is returned early, and the next
// call goes on with the rest.
char* CDecoder::readUntil(unsigned char delimiter) {
    int n = 0;
    for (;;) {
        if (atEnd()) {
            m_endFlag = 1;
            break;
        }
        if (n >= kStreamChars) break;
        const unsigned char ch = at(m_position);
        if (plat::isLeadByte(ch)) {
            const int len = charLength(m_position);
            if (n + len > kStreamChars) break;
            std::memcpy(m_stream + n, m_text + m_position, static_cast<size_t>(len));
            n += len;
            m_position += len;
            continue;
        }
        ++m_position;
        if (ch == delimiter) break;
        m_stream[n++] = static_cast<char>(ch);
    }
    // Null covers an empty piece between two delimiters as well as the end of the text; the end
    // also raises m_endFlag.
    if (n == 0) return nullptr;
    m_stream[n] = '\0';
    return m_stream;
}

// Leaves the delimiter unread, so a second call without a step past it gives the valid sentinel.
// Text too long for the buffer is read to the delimiter and its tail dropped.
const char* CDecoder::GetTextUntil(unsigned char delimiter) {
    if (atEnd()) return kSentinelEnd;
    CutBuffer text{m_stream, kStreamChars};
    while (!atEnd()) {
        const unsigned char ch = at(m_position);
        int len = 1;
        if (plat::isLeadByte(ch)) {
            len = charLength(m_position);
        } else if (ch == delimiter) {
            if (text.used == 0 && !text.full) return kSentinelValid;
            return text.finish();
        }
        text.put(m_text + m_position, len);
        m_position += len;
    }
    if (text.used == 0 && !text.full) return kSentinelEnd;
    return text.finish();
}

// Reads one table cell, quoted or not, up to a comma or line end. In quotes, separators are
// ordinary characters and a doubled quote stands for one: "a""b",5 gives a"b, going Open, Closed,
// Open, Closed before the comma ends it. Characters between a closing quote and the separator are
// dropped.
char* CDecoder::getField(int* endFlag) {
    enum class State { Plain, Open, Closed };
    State state = State::Plain;
    if (!atEnd() && at(m_position) == '"') {
        state = State::Open;
        ++m_position;
    }
    CutBuffer field{m_stream, kStreamChars};
    while (!atEnd()) {
        const unsigned char ch = at(m_position);
        if (plat::isLeadByte(ch)) {
            const int len = charLength(m_position);
            if (state != State::Closed) field.put(m_text + m_position, len);
            m_position += len;
            continue;
        }
        const bool separator = ch == ',' || ch == '\r' || ch == '\n';
        if (state == State::Open) {
            if (ch == '"') state = State::Closed;
            else field.put(reinterpret_cast<const char*>(&ch), 1);
            ++m_position;
            continue;
        }
        if (separator) {
            ++m_position;
            // Takes CR LF as one line end; without this the LF would be read as another, empty
            // cell.
            if (m_position < m_length && at(m_position) == '\n') ++m_position;
            break;
        }
        if (state == State::Plain) {
            field.put(reinterpret_cast<const char*>(&ch), 1);
        } else if (ch == '"') {
            state = State::Open;
            field.put("\"", 1);
        }
        ++m_position;
    }
    if (field.used == 0 && !field.full) {
        // An empty cell is reported the same way as the end of the text. The flag is raised here
        // but not lowered, so the caller must clear it before the call.
        if (endFlag) *endFlag = 1;
        return nullptr;
    }
    return field.finish();
}

char* CDecoder::GetFieldText(int* endFlag) { return getField(endFlag); }

int32_t CDecoder::GetFieldNumber(int* endFlag) {
    const char* f = getField(endFlag);
    if (!f) return 0;
    return clampToInt32(cellValue(f));
}

int CDecoder::GetFieldNumbers(int32_t* out, int capacity, int* endFlag) {
    const char* f = getField(endFlag);
    // A flag still up from an earlier call gives 0 here too, although the cell has been read.
    if (!f || (endFlag && *endFlag)) return 0;
    int count = 0;
    // Anything but digits and '-' separates the numbers, so a cell 10;-20 30 gives 10, -20 and 30.
    // Numbers beyond capacity are passed over and not counted.
    for (int i = 0; f[i];) {
        if (!isNumberChar(static_cast<unsigned char>(f[i]))) {
            ++i;
            continue;
        }
        const int start = i;
        while (f[i] && isNumberChar(static_cast<unsigned char>(f[i]))) ++i;
        // One number per run; only its first nine characters count.
        const int runLength = i - start < 9 ? i - start : 9;
        if (out && count < capacity) out[count++] = clampToInt32(decimalValue(f + start, runLength));
    }
    return count;
}

int CDecoder::skip(int count) {
    // Summed in 64 bits so a large count cannot overflow before the clamp to 0..m_length; from
    // position 5, a count of -8 ends at 0.
    int64_t p = int64_t{m_position} + count;
    if (p < 0) p = 0;
    if (p > m_length) p = m_length;
    m_position = static_cast<int32_t>(p);
    return 1;
}

int32_t CDecoder::lookupKeyword(const char* word) const { return lookupIn(kClientWords, word); }

// Leaves the position just after the word found; on failure it goes to the end and an error box is
// shown. word must not be a pointer GetWord returned from m_word, because the reads here overwrite
// that buffer.
int CDecoder::findWord(const char* word) {
    do {
        const char* w = GetWord(0, kNoDelimiter);
        if (word && std::strcmp(w, word) == 0) return 1;
    } while (!atEnd());
    m_position = m_length;
    char text[kMessageTextSize];
    std::snprintf(text, sizeof text, "Error in findWord(char *cmpWord) - can not find '%s' word", word ? word : "");
    showErrorMessage(text, nullptr);
    return 0;
}

int CDecoder::seekChar(int c) {
    while (!atEnd()) {
        const unsigned char ch = at(m_position);
        // Stays on the character found. A zero byte stops the search as well and returns 0, the
        // same answer as the end of the text.
        if (ch == static_cast<unsigned char>(c) || ch == 0) return ch;
        ++m_position;
    }
    return 0;
}

int CDecoder::skipTokenChar() {
    if (peekToken(0) == 0) return 0;
    // One byte is stepped over, not a whole word: on "abc" the position ends at "bc".
    ++m_position;
    return 1;
}

namespace {
// Shared by the three skips past a brace or semicolon.
int skipPastChar(CDecoder& d, int c) {
    // A plain byte search, unlike skipPast: a brace inside a comment or a quoted text counts as a
    // hit.
    while (d.position() < d.length() && d.text()) {
        const int ch = static_cast<unsigned char>(d.text()[d.position()]);
        d.skip(1);
        if (ch == c) return 1;
    }
    return 0;
}
}  // namespace

int CDecoder::skipPastOpenBrace() { return skipPastChar(*this, '{'); }
int CDecoder::skipPastCloseBrace() { return skipPastChar(*this, '}'); }
int CDecoder::skipPastSemicolon() { return skipPastChar(*this, ';'); }

int CDecoder::skipToNumber() {
    while (!atEnd()) {
        // A '-' counts as the start of a number, and the position stays on it; comments are not
        // skipped.
        if (isNumberChar(at(m_position))) return 1;
        ++m_position;
    }
    return 0;
}

// Returns the next character without consuming it. A line break is returned like any other
// character, except the one that ends a comment, which is skipped with it.
int CDecoder::peekNonBlank() {
    while (!atEnd()) {
        const unsigned char ch = at(m_position);
        if (ch == ' ' || ch == 0x08) {
            ++m_position;
        } else if (ch == '/') {
            while (m_position < m_length && at(m_position) != '\n') ++m_position;
            if (m_position < m_length) ++m_position;
        } else {
            return ch;
        }
    }
    return 0;
}

namespace {
// The table's entries up to and including the end entry, then the build's sentinel words.
int32_t lookupWith(const KeywordEntry* table, const SentinelWords& words, const char* word) {
    if (!word) return kCodeUnknown;
    if (table) {
        // The loop has no other bound, so a table must hold an entry with kCodeEnd; the name of
        // that entry is still compared before the loop ends.
        for (const KeywordEntry* e = table;; ++e) {
            // The comparison covers the whole name field, which need not be terminated; the length
            // test refuses a longer word that merely agrees in the first sizeof name characters.
            if (std::strncmp(e->name, word, sizeof e->name) == 0 && std::strlen(word) < sizeof e->name)
                return e->code;
            if (e->code == kCodeEnd) break;
        }
    }
    // Searched after the table, so a table entry with the same spelling decides the code.
    const struct {
        const char* word;
        int32_t code;
    } sentinels[] = {{words.finish, kCodeFinish},
                     {words.open, kCodeOpen},
                     {words.close, kCodeClose},
                     {words.end, kCodeEnd},
                     {words.valid, kCodeValid}};
    for (const auto& s : sentinels)
        if (std::strcmp(s.word, word) == 0) return s.code;
    return kCodeUnknown;
}
}  // namespace

int32_t DecoderText::lookupIn(const SentinelWords& words, const char* word) const {
    return lookupWith(m_keywords, words, word);
}

int32_t lookupKeyword(const KeywordEntry* table, const char* word) { return lookupWith(table, kClientWords, word); }

int isDigitText(const char* text) {
    // An empty text has no digits and gives 0; a sign is not a digit either, so "-5" gives 0.
    if (!text || !*text) return 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (!isDigit(*p)) return 0;
    return 1;
}

// ---- the launcher's older tokenizer ----

cDECODER::cDECODER() : m_word{}, m_stream{} {}

cDECODER::~cDECODER() { Clear(); }

void cDECODER::Clear() { clearText(); }

int cDECODER::Upload(const char* path, const KeywordEntry* keywords) {
    // The kinds of failure are folded into 0 and, unlike in CDecoder::Upload, nothing is logged.
    return loadFile(path, keywords) == LoadResult::Loaded ? 1 : 0;
}

int cDECODER::UploadText(const char* text, const KeywordEntry* keywords) {
    loadText(text, keywords);
    return 1;
}

const char* cDECODER::GetWord() {
    // With AnyHigh a byte from 0x80 up takes the next byte into the word whatever it is, even a
    // blank or a brace.
    return readWord(kLegacyWords, m_word, kWordSize, 0, CDecoder::kNoDelimiter, LeadBytes::AnyHigh);
}

const char* cDECODER::GetStream() {
    // The opening quote is looked for from here on, comments included.
    while (!atEnd() && at(m_position) != '"') ++m_position;
    if (atEnd()) {
        m_endFlag = 1;
        return kStreamNotFound;
    }
    ++m_position;
    int n = 0;
    // Without the line-break escape the backslash alone is dropped: a\nb gives "anb" here, where
    // the client's reader gives a line break between a and b.
    switch (copyStream({'"', false, false}, m_stream, kStreamSize - 1, n)) {
        case StreamStop::EscapeAtEnd: m_endFlag = 1; return kLegacyClose;
        case StreamStop::TextEnd:
            m_endFlag = 1;
            // After the box, the text copied so far is still returned.
            showErrorMessage("Error in cDECODER::GetStream()- overfolw", nullptr);
            break;
        case StreamStop::Closed:
        case StreamStop::Full: break;
    }
    if (n == 0) return kLegacyValid;
    m_stream[n] = '\0';
    return m_stream;
}

int32_t cDECODER::lookupKeyword(const char* word) const { return lookupIn(kLegacyWords, word); }

