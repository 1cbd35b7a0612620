/*
 * Turns option codes and their values into coloured display text, and finds the prefix that
 * follows another of the same code. Each builder looks up the template row for its code, then
 * walkTemplate copies the plain stretches and hands each bracketed placeholder to the builder's
 * lambda, which works out and writes the number. Results stand in static buffers, one per kind of
 * text, so a returned pointer holds its text only until the next call of that kind. Fixed options
 * and prefixes also share one tokenizer, so a walk of one must end before the other starts.
 */
#include "client/data/item_option_texts.h"

#include <cstring>

#include "client/data/item_names_hero.h"
#include "client/data/item_names_text.h"
#include "client/data/skill_table.h"
#include "engine/core/tokenizer.h"
#include "platform/text_encoding.h"

namespace {

// A position in g_optionTextTemplates, not an option code: rows added or removed above it move the
// row this has to match.
constexpr int kSkillNameRow = 173;
constexpr uint16_t kJobTextCode = 103;
constexpr uint16_t kHalfBaseCode = 42;
constexpr int kJobTextMessage = 867;
// Checked before a digit is added, so a number can still reach 99999; later digits are passed over
// and the int cannot overflow.
constexpr int kPlaceholderNumberMax = 9999;

char s_entryText[kOptionTextSize];
char s_fixedText[kOptionTextSize];
char s_prefixRangeText[kPrefixRangeTextSize];
// One tokenizer for the option entries, one shared by fixed options and prefixes.
CDecoder s_entryDecoder;
CDecoder s_fixedDecoder;

// One bracketed placeholder of a template: its marks and operands.
struct Placeholder {
    // With plus a positive value is written with its sign; negate turns the value round before
    // that test, so a positive value marked with both shows no "+".
    bool plus = false, negate = false, skill = false;
    // Both are indexes of values, not the values themselves; the builder's lambda resolves them.
    int first = 0, second = -1;  // second >= 0 for a bracketed pair
    char op = 0;
};

// The template walk reads through the tokenizer, so a double-byte character whose second
// byte is "[" or "]" (0x81 0x5B is the long-vowel mark) is never taken for a bracket.
struct Cursor {
    CDecoder& d;
    int peek() const { return d.peekChar(); }  // 0 at the end of the text
    bool take(char c) {
        // The cast matters for bytes above 127: peek gives an unsigned code while char may be
        // signed. The test for 0 keeps the walk from skipping past the end.
        if (peek() == 0 || peek() != static_cast<unsigned char>(c)) return false;
        d.skip(1);
        return true;
    }
    char next() {
        const char c = static_cast<char>(peek());
        d.skip(1);
        return c;
    }
    // Passes one character, a double-byte one whole.
    void pass() { d.skip(plat::isLeadByte(static_cast<unsigned char>(peek())) ? 2 : 1); }
    // Gives 0 when no digit stands here, so "[]" reads as placeholder 0.
    int number() {
        int n = 0;
        while (peek() >= '0' && peek() <= '9') {
            if (n <= kPlaceholderNumberMax) n = n * 10 + (next() - '0');
            else d.skip(1);
        }
        return n;
    }
};

// Reads a placeholder after its "["; false when no "]" closes it, which ends the walk.
bool readPlaceholder(Cursor& c, bool full, Placeholder& p) {
    // The marks are recognised only in the order "+", "-", "*". Whatever is left unread before "]"
    // is passed over without effect.
    p.plus = c.take('+');
    p.negate = c.take('-');
    if (full) p.skill = c.take('*');
    // "[(0*1)]" gives first 0, op '*', second 1. In "[(0)]" no operator is found, so op stays 0
    // and combine returns the first value alone.
    if (full && c.take('(')) {
        p.first = c.number();
        if (c.peek() != 0 && c.peek() != ')') p.op = c.next();
        p.second = c.number();
        c.take(')');
    } else {
        p.first = c.number();
    }
    while (c.peek() != 0 && c.peek() != ']') c.pass();
    return c.take(']');
}

// Copies the template into out, handing each placeholder to `write`; an unclosed "[" ends
// the walk with what was written before it.
template <typename Write>
void walkTemplate(CDecoder& d, const char* text, size_t textSize, bool full, ItemTextOut& out, Write write) {
    // A template may fill its field without a terminator, so it is copied into a buffer one byte
    // longer and ended there.
    char own[sizeof(OptionTextTemplate::text) + 1];
    const size_t length = strnlen(text, textSize < sizeof own ? textSize : sizeof own - 1);
    std::memcpy(own, text, length);
    own[length] = '\0';
    d.UploadText(own, nullptr);
    Cursor c{d};
    int written = 0;
    while (c.peek() != 0) {
        // The stretch up to "[" (consumed); the text's end sets the end flag instead.
        if (const char* stretch = d.readUntil('[')) out.addBytes(stretch, strlen(stretch));
        // Tested after the append, so the text behind the last placeholder is still written.
        if (d.endFlag()) break;
        Placeholder p;
        if (!readPlaceholder(c, full, p)) break;
        // The number passed is the placeholder's place in the text, from 0, which can differ from
        // the value index inside the brackets.
        write(p, written++);
    }
    // The tokenizer outlives the local copy it was given, so both breaks out of the loop also lead
    // here.
    d.Clear();
}

int combine(int a, char op, int b) {
    switch (op) {
        case '*': return a * b;
        case '+':
        case '-': return a + b;
        // A zero divisor leaves the first value as it is; otherwise the quotient is truncated, 7 /
        // 2 giving 3.
        case '/': return b == 0 ? a : static_cast<int>(static_cast<unsigned>(a) / static_cast<unsigned>(b));
        default: return a;
    }
}

// Zero and negative values get no plus sign even when the placeholder asks for one: 5 shows as
// "+5", 0 as "0", -5 as "-5".
void writeNumber(ItemTextOut& out, bool plus, int value) {
    if (plus && value > 0) out.addf("<c:LTYELLOW>+%d<n>", value);
    else out.addf("<c:LTYELLOW>%d<n>", value);
}

const char* skillName(int id) {
    const SkillRecord* r = getSkillRecord(id);
    return r ? r->name() : "";
}

// The row must point into this same table, or the subtraction means nothing.
int rowOf(const OptionTextTemplate* table, const OptionTextTemplate* row) { return static_cast<int>(row - table); }

// A prefix the item file gave. The file puts each record at its own index, and the indexes
// need not run 0 .. count - 1, so the count bounds nothing: a given row is one that holds its
// own index. The reset fill (all 0) does so only in row 0, which counts once the file stored
// any prefix; an empty row's 0xffff never does.
const ItemOptionRecord* prefixRecord(uint16_t index) {
    if (g_itemOptionCount == 0) return nullptr;
    const ItemOptionRecord* r = getItemOptionRecord(index);
    return r && r->u16(0) == index ? r : nullptr;
}

}  // namespace

// Scans from the top, so the first of two rows with one id wins, and rows behind the end row are
// not reached.
const OptionTextTemplate* findOptionTemplate(const OptionTextTemplate* table, int capacity, uint32_t id) {
    for (int i = 0; i < capacity && table[i].id != kOptionEndId; ++i)
        if (table[i].id == id) return &table[i];
    return nullptr;
}

// Reads 18 bytes: the code, then value k at byte 2 + 2k. A null image gives the empty entry with
// code 0xffff.
FixedOptionEntry readFixedOptionEntry(const uint8_t* image) {
    FixedOptionEntry e;
    if (!image) return e;
    e.code = readU16LE(image);
    for (int k = 0; k < 8; ++k) e.values[k] = readU16LE(image + 2 + 2 * k);
    return e;
}

// Changes v in place, for the first two placeholders of a text at most; other codes leave it
// alone. Fractions are cut towards zero: code 336 turns a first value of 7 into 4 (7 * 0.5 + 1 =
// 4.5), and code 337 turns 25 into 5 (8 - 2.5 = 5.5).
void adjustOptionValue(int code, int n, int& v) {
    if (n != 0 && n != 1) return;
    switch (code) {
        case 336: v = n == 0 ? static_cast<int>(v * 0.5 + 1) : v + 20; break;
        case 337: v = n == 0 ? static_cast<int>(8 - v * 0.1) : v * 3; break;
        case 338: if (n == 0) v += 5; break;
        case 339: if (n == 1) v = v * 200 + 100; break;
        case 340: if (n == 0) v = v * 2 + 10; break;
        case 341: if (n == 0) v = static_cast<int>(v * 0.3 + 3); break;
        case 342: v = n == 0 ? v * 10 : v + 1; break;
        case 343: if (n == 0) v = (v + 2) * 50; break;
        case 344: v = n == 0 ? v + 5 : v * 2 + 10; break;
        case 349:
        case 350: v *= 100; break;
        default: break;
    }
}

const char* buildOptionEntryText(int entry, const ItemInstance* item, const ItemTemplate* tpl) {
    if (entry < 0 || entry > 3) return nullptr;
    const ItemTemplate* own = item ? getItemTemplate(*item, 0) : nullptr;
    // The given template supplies the codes and slots even when the item has another one; the
    // rolled values still come from the item.
    const ItemTemplate* source = tpl ? tpl : own;
    if (!source) return nullptr;
    const uint16_t code = source->optionCode(entry);
    if (code == 3) return nullptr;
    if (code == 150) return "isWayPoint";
    if (code == 211) return "isItemPiece";
    const OptionTextTemplate* row = findOptionTemplate(g_optionTextTemplatesB, kOptionTemplateBCapacity, code);
    // Without a row there is no text to fill, and without an item there are no values, so the
    // plain description stands in.
    if (!row || !item) return source->getDescription();
    ItemTextOut out(s_entryText, sizeof s_entryText);
    // Two steps: k picks one of the entry's four slot words, and that word names the item value to
    // read. A word other than 0 or 1 gives 0.
    auto valueOf = [&](int k) {
        if (k < 0 || k > 3) return 0;
        const int slot = source->u16(kTplOptions + kItemOptionEntrySize * entry + 2 + 2 * k);
        return slot == 0 || slot == 1 ? static_cast<int>(item->value(slot)) : 0;
    };
    walkTemplate(s_entryDecoder, row->text, sizeof row->text, true, out, [&](const Placeholder& p, int written) {
        int v = valueOf(p.first);
        if (p.second >= 0) v = combine(v, p.op, valueOf(p.second));
        if (p.negate) v = -v;
        if ((code == 127 || code == 128 || code == 129) && v == 0) v = heroItemLevel();
        // Runs after the negation and the hero level, so it sees the final sign: for code 336 a
        // first value of 10 marked "-" becomes -10 * 0.5 + 1 = -4.
        adjustOptionValue(code, written, v);
        // Comes before the skill form, so a placeholder with both marks shows the number whenever
        // it is positive.
        if (p.plus && v > 0) out.addf("<c:LTYELLOW>+%d<n>", v);
        else if (p.skill && tpl)
            out.addf("<c:LTYELLOW>%s - %d Lv<n>", skillName(tpl->u16(kTplValueRange)), tpl->u16(kTplValueRange + 2));
        else out.addf("<c:LTYELLOW>%d<n>", v);
    });
    return s_entryText;
}

const char* buildFixedOptionText(const FixedOptionEntry& entry) {
    const OptionTextTemplate* row = findOptionTemplate(g_optionTextTemplates, kOptionTemplateCapacity, entry.code);
    if (!row) return nullptr;
    ItemTextOut out(s_fixedText, sizeof s_fixedText);
    // This code's wording is built here and the row's text is not used, though a row must exist.
    // Value 1 picks the job name and value 0 is the amount.
    if (entry.code == kJobTextCode) {
        out.addf("<c:LTYELLOW>%s<n> %s +<c:LTYELLOW>%d<n>", itemTableText(kJobNameSlot, entry.values[1]),
                 itemMessage(kJobTextMessage), entry.values[0]);
        return s_fixedText;
    }
    const bool skillRow = rowOf(g_optionTextTemplates, row) == kSkillNameRow;
    walkTemplate(s_fixedDecoder, row->text, sizeof row->text, false, out, [&](const Placeholder& p, int written) {
        int v = p.first < 8 ? entry.values[p.first] : 0;
        // Added before the negation: a stored 5 shows as 55, or as -55 when marked "-".
        if (entry.code == kHalfBaseCode) v += 50;
        if (p.negate) v = -v;
        if (skillRow && written == 0) out.addf("<c:LTYELLOW>%s<n>", skillName(v));
        else writeNumber(out, p.plus, v);
    });
    return s_fixedText;
}

namespace {

char s_prefixText[kOptionTextSize];

// Writes into the caller's buffer and returns it, or returns null with the buffer untouched when
// the code has no row. In the record, words 6 and 8 bound value A, and words 10 and 12 bound value
// B.
const char* buildPrefixText(const ItemOptionRecord& rec, uint8_t valueA, uint8_t valueB, int withRange,
                            char* buffer, size_t size) {
    const uint16_t code = rec.u16(4);
    const OptionTextTemplate* row = findOptionTemplate(g_optionTextTemplates, kOptionTemplateCapacity, code);
    if (!row) return nullptr;
    ItemTextOut out(buffer, size);
    if (code == kJobTextCode) {
        if (withRange)
            out.addf("<c:LTYELLOW>%s<n> %s +<c:LTYELLOW>%d<n>~<c:LTYELLOW>%d<n>", itemTableText(kJobNameSlot, valueB),
                     itemMessage(kJobTextMessage), rec.i16(6), rec.i16(8));
        else
            out.addf("<c:LTYELLOW>%s<n> %s +<c:LTYELLOW>%d<n>", itemTableText(kJobNameSlot, valueB),
                     itemMessage(kJobTextMessage), valueA);
        return buffer;
    }
    const bool skillRow = rowOf(g_optionTextTemplates, row) == kSkillNameRow;
    walkTemplate(s_fixedDecoder, row->text, sizeof row->text, false, out, [&](const Placeholder& p, int written) {
        const int k = p.first;
        const int base = code == kHalfBaseCode && k == 0 ? 50 : 0;
        // Placeholder 2 is a constant of the record, the same for each item with this prefix;
        // higher numbers give 0.
        int v = k == 0 ? base + valueA : k == 1 ? base + valueB : k == 2 ? rec.u16(14) : 0;
        if (p.negate) v = -v;
        if (withRange && k != 2 && (k == 0 || k == 1)) {
            // For code 42 with a stored range of 5 to 20, placeholder 0 shows 55~70. The rolled v
            // only decides whether the plus signs appear.
            const int lo = base + rec.i16(k == 0 ? 6 : 10), hi = base + rec.i16(k == 0 ? 8 : 12);
            if (p.plus && v > 0) out.addf("<c:LTYELLOW>+%d<n>~<c:LTYELLOW>+%d<n>", lo, hi);
            else out.addf("<c:LTYELLOW>%d<n>~<c:LTYELLOW>%d<n>", lo, hi);
        } else if (skillRow && written == 0 && !(p.plus && v > 0)) {
            out.addf("<c:LTYELLOW>%s<n>", skillName(v));
        } else {
            writeNumber(out, p.plus, v);
        }
    });
    return buffer;
}

}  // namespace

const char* buildItemOptionText(uint16_t prefixIndex, uint8_t valueA, uint8_t valueB, int withRange) {
    const ItemOptionRecord* rec = prefixRecord(prefixIndex);
    if (!rec) return nullptr;
    return buildPrefixText(*rec, valueA, valueB, withRange, s_prefixText, sizeof s_prefixText);
}

const char* getPrefixRangeText(uint16_t prefixIndex) {
    s_prefixRangeText[0] = '\0';
    const ItemOptionRecord* rec = prefixRecord(prefixIndex);
    if (!rec) return s_prefixRangeText;
    // Built in a local buffer, so a text returned earlier by buildItemOptionText keeps its
    // contents.
    char built[kOptionTextSize];
    // Only the low byte survives the cast: a maximum of 300 is passed as 44.
    const char* t = buildPrefixText(*rec, static_cast<uint8_t>(rec->u16(8)), static_cast<uint8_t>(rec->u16(12)), 1,
                                    built, sizeof built);
    ItemTextOut out(s_prefixRangeText, sizeof s_prefixRangeText);
    // A prefix whose code has no row gives null here, which appends nothing, so the result is
    // empty text, never null.
    out.add(t);
    return s_prefixRangeText;
}

namespace {

// Word 126 is looked at first, so a record with both words set is class 2.
int qualityClass(const ItemOptionRecord& r) { return r.u16(126) ? 2 : r.u16(118) ? 1 : 0; }

// Jobs 0 to 43 have a byte each from byte 72; 54 to 56 are bits 0 to 2 of word 128, so 55 tests
// bit 1. Other numbers are refused.
bool hasJobBit(const ItemOptionRecord& r, int j) {
    if (j >= 0 && j < 44) return r.b[72 + j] != 0;
    if (j >= 54 && j <= 56) return (r.u16(128) >> (j - 54)) & 1;
    return false;
}

}  // namespace

int findNextPrefix(int jobBit, uint16_t prefixIndex, uint16_t& out) {
    const ItemOptionRecord* a = prefixRecord(prefixIndex);
    if (!a || a->u16(2) >= 10000) return 0;
    const uint16_t code = a->u16(4);
    int position = -1, seen = 0;
    // Runs in index order and counts only given records with the same code and word 2 below 10000.
    // The first such record after the starting one decides: if it fails a test the answer is 0,
    // and no later one is tried.
    for (int i = 0; i < kItemOptionCapacity; ++i) {
        const ItemOptionRecord* given = prefixRecord(static_cast<uint16_t>(i));
        if (!given) continue;
        const ItemOptionRecord& r = *given;
        if (r.u16(4) != code || r.u16(2) >= 10000) continue;
        if (&r == a) position = seen;
        else if (position >= 0 && seen == position + 1) {
            // Records of this code form groups of three in that count: places 0 and 1 have a
            // successor, place 2 ends its group.
            if (code == kJobTextCode && (position + 1) % 3 == 0) return 0;
            if (!hasJobBit(r, jobBit) || qualityClass(r) != qualityClass(*a)) return 0;
            out = static_cast<uint16_t>(i);
            return 1;
        }
        ++seen;
    }
    return 0;
}
