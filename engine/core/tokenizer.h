#pragma once
// CDecoder, the one tokenizer of the text-shaped data files: scripts (words, numbers,
// braces, semicolons, quoted strings), comma-separated tables and text templates.
// It never reports a syntax error itself: readers return sentinel words and status codes
// and the caller decides. Text is 8-bit; a double-byte character (lead byte 0x80-0xA0 or
// 0xE0-0xFF and the byte after it) is always copied whole and its second byte is never
// taken for a delimiter, quote, backslash or terminator.
//
// Returned strings point into the object's buffers and stay valid until the next read
// of the same kind. A word longer than the word buffer, or a stream, run or field longer
// than the stream buffer, is cut at the last whole character that fits.
//
// cDECODER, the launcher's older tokenizer, is the same scanning with the differences its
// callers see; both stand on DecoderText.
#include <cstddef>
#include <cstdint>

struct KeywordEntry {
    char name[32];
    int32_t code;
};
static_assert(sizeof(KeywordEntry) == 36);

// Codes of the sentinel words in a keyword lookup; a keyword table ends with the entry
// whose code is kCodeEnd.
constexpr int32_t kCodeValid = 0x7FFFFFFC;
constexpr int32_t kCodeOpen = 0x7FFFFFFB;
constexpr int32_t kCodeClose = 0x7FFFFFFA;
constexpr int32_t kCodeEnd = 0x7FFFFFF8;
constexpr int32_t kCodeFinish = 0x7FFFFFF7;
constexpr int32_t kCodeUnknown = 0x7FFFFFFF;
constexpr int32_t kNoNumber = 0x7FFFFFFF;

extern const char kSentinelOpen[];    // "__isOpenCode"
extern const char kSentinelClose[];   // "__isCloseCode"
extern const char kSentinelFinish[];  // "__isFinishCode"
extern const char kSentinelEnd[];     // "__isEndCode"
extern const char kSentinelValid[];   // "__isValidCode"
extern const char kStreamNotFound[];  // "stream not Found!!"

// Status of CDecoder::GetNumber.
enum : int { kNumberNone = 0, kNumberOk = 1, kNumberSemicolon = 2 };

// The five sentinel words of one tokenizer build, in the order of their codes' meaning.
struct SentinelWords {
    const char* open;    // kCodeOpen
    const char* close;   // kCodeClose
    const char* finish;  // kCodeFinish
    const char* end;     // kCodeEnd
    const char* valid;   // kCodeValid
};

// The text a tokenizer reads, and the scanning that both tokenizer builds share: loading,
// the token skip, word and quoted-string copying. The builds differ only in their
// buffers, their sentinel words and a few rules, which they pass in.
class DecoderText {
public:
    DecoderText(const DecoderText&) = delete;
    DecoderText& operator=(const DecoderText&) = delete;

    int peekChar() const;
    // Passes over one character, both bytes of a double-byte one; 0 at the end.
    int skipChar();
    // The token skip: passes blanks, punctuation and '/' comments (and quoted runs when
    // skipQuoted is set); returns the next token character without consuming it, or 0.
    int peekToken(int skipQuoted);
    // Moves just past the next c (1); a '/' that is not c starts a comment. 0 at the end.
    int skipPast(int c);

    int position() const { return m_position; }
    int length() const { return m_length; }
    int endFlag() const { return m_endFlag; }
    const char* text() const { return m_text; }

protected:
    DecoderText() = default;
    ~DecoderText() { clearText(); }

    // Unreadable: too long for a 32-bit length, or the read did not bring the whole file.
    enum class LoadResult { Loaded, NotFound, Unreadable, NoMemory };
    // On anything but Loaded the object is unchanged.
    LoadResult loadFile(const char* path, const KeywordEntry* keywords);
    void loadText(const char* text, const KeywordEntry* keywords);
    // Frees the text; position, keyword table and end flag become 0 (the length stays).
    void clearText();

    bool atEnd() const { return !m_text || m_position >= m_length; }
    unsigned char at(int i) const {
        return (m_text && i >= 0 && i < m_length) ? static_cast<unsigned char>(m_text[i]) : 0;
    }
    // Which bytes start a double-byte character: Shift-JIS lead bytes, or (the older build's
    // word reader) every byte from 0x80 up.
    enum class LeadBytes { ShiftJis, AnyHigh };
    // Bytes of the character at i: 2 for a lead byte with its second byte inside the text.
    int charLength(int i, LeadBytes lead = LeadBytes::ShiftJis) const;

    // The word reader: the token skip, then a brace or semicolon as its sentinel, else the
    // run of word characters copied into out (capacity - 1 characters kept).
    const char* readWord(const SentinelWords& words, char* out, int capacity, int skipQuoted,
                         unsigned char delimiter, LeadBytes lead);

    // Copies a quoted run after its opening delimiter into out (tab -> four spaces, a
    // backslash drops itself and what follows up to the next token character).
    struct StreamRules {
        unsigned char delimiter;
        bool doubleByte;     // a lead byte takes the byte after it whatever it is
        bool newlineEscape;  // backslash-n becomes a line feed
    };
    enum class StreamStop { Closed, Full, TextEnd, EscapeAtEnd };
    StreamStop copyStream(const StreamRules& rules, char* out, int capacity, int& count);

    int32_t lookupIn(const SentinelWords& words, const char* word) const;

    int32_t m_position = 0;
    int32_t m_length = 0;
    const KeywordEntry* m_keywords = nullptr;
    char* m_text = nullptr;
    int32_t m_endFlag = 0;
};

class CDecoder : public DecoderText {
public:
    static constexpr int kWordSize = 32;       // 31 characters and the terminator
    static constexpr int kStreamSize = 10240;  // 10239 characters and the terminator
    static constexpr unsigned char kNoDelimiter = 0xFF;

    CDecoder();
    ~CDecoder();

    // Loads a whole file (through the file object, so an enciphered container arrives
    // decoded). 0 and a log record when it cannot be opened; the object is then unchanged.
    int Upload(const char* path, const KeywordEntry* keywords);
    // Loads a text; its terminator is inside the readable range. Always 1.
    int UploadText(const char* text, const KeywordEntry* keywords);
    // Frees the text; position, keyword table and end flag become 0.
    void Clear();

    const char* GetWord(int skipQuoted = 0, unsigned char delimiter = kNoDelimiter);
    int32_t GetNumber(int* status, int stopAtSemicolon);
    const char* GetStream();
    const char* GetStreamUntil(unsigned char delimiter);
    char* readUntil(unsigned char delimiter);
    const char* GetTextUntil(unsigned char delimiter);

    // Comma-separated fields. A field that cannot be read (empty, or the end) sets
    // *endFlag to 1; success leaves it alone.
    char* GetFieldText(int* endFlag);
    int32_t GetFieldNumber(int* endFlag);
    // Stores at most capacity numbers; further numbers in the field are skipped.
    int GetFieldNumbers(int32_t* out, int capacity, int* endFlag);
    template <size_t N>
    int GetFieldNumbers(int32_t (&out)[N], int* endFlag) {
        return GetFieldNumbers(out, static_cast<int>(N), endFlag);
    }

    // Moves the position by count, kept within the text.
    int skip(int count);
    int32_t lookupKeyword(const char* word) const;
    // Reads words until one equals word (1). Not found: the error box, position at the
    // end, 0.
    int findWord(const char* word);

    // Helpers the data files do not need today.
    int seekChar(int c);
    int skipTokenChar();
    int skipPastOpenBrace();
    int skipPastCloseBrace();
    int skipPastSemicolon();
    int skipToNumber();
    int peekNonBlank();

private:
    char* getField(int* endFlag);

    char m_word[kWordSize];
    char m_stream[kStreamSize];
};

// The launcher's older tokenizer: the same scanning with its own sentinel words
// ("isBeginCode", "isCloseCode", ...), an 8192-byte stream buffer, a word reader that takes
// every byte from 0x80 up as the first of a pair, and a quoted-string reader that knows
// neither double-byte characters nor the backslash-n escape.
extern const char kLegacyBegin[];   // "isBeginCode"
extern const char kLegacyClose[];   // "isCloseCode"
extern const char kLegacyFinish[];  // "isFinishCode"
extern const char kLegacyEnd[];     // "isEndCode"
extern const char kLegacyValid[];   // "isValidCode"

class cDECODER : public DecoderText {
public:
    static constexpr int kWordSize = 32;     // 31 characters and the terminator
    static constexpr int kStreamSize = 8192;  // 8191 characters and the terminator

    cDECODER();
    ~cDECODER();

    // Loads a whole file; 0 when it cannot be read (nothing else is reported), the object
    // then unchanged.
    int Upload(const char* path, const KeywordEntry* keywords);
    int UploadText(const char* text, const KeywordEntry* keywords);
    void Clear();

    // Identifier-mode word, or one of the sentinel words.
    const char* GetWord();
    // The next quoted string, searched from the current character (comments are not
    // skipped): "stream not Found!!" without an opening quote, "isValidCode" when empty,
    // "isCloseCode" when the text ends in a backslash continuation. A text that ends
    // before the closing quote shows the error box and gives what was copied.
    const char* GetStream();
    int32_t lookupKeyword(const char* word) const;

private:
    char m_word[kWordSize];
    char m_stream[kStreamSize];
};

// Keyword code of the word: the table's entries up to and including the end entry, then
// the sentinel words, then kCodeUnknown. A null table goes straight to the sentinels.
int32_t lookupKeyword(const KeywordEntry* table, const char* word);
// 1 when the text is not empty and holds only '0'-'9'.
int isDigitText(const char* text);

