/*
 * Turns an item instance into its marked-up name and picks the RGB colour of that name.
 * buildItemName resolves the template and then tries the special forms in a fixed order: marked,
 * set member, link, book, dungeon, plain. The first that fits returns, so addOrdinaryName sees
 * only what is left and adds state words, prefix words, grade and level. The text goes through an
 * ItemTextOut into one static buffer, which the next call overwrites. getItemNameColor builds no
 * text, but its grade tests have to agree with those of gradeMark.
 */
#include "client/data/item_names.h"

#include <cstring>

#include "client/data/book_table.h"
#include "client/data/item_names_hero.h"
#include "client/data/item_names_text.h"
#include "client/data/item_sets.h"
#include "client/data/scenario_project.h"
#include "engine/core/text_bytes.h"

namespace {

// Counted in bytes without the terminator, so the cut buffer is one byte larger.
constexpr int kBaseNameMax = 49;
constexpr uint32_t kInstanceExtendedBit = 0x2, kInstanceMarkedBit = 0x20;
constexpr uint32_t kFlags2NeverStacks = 0x10000000;

char s_nameText[kItemNameSize];

// The two instance bits count only when the template's word at 352 is zero, so that word has to be
// tested along with them.
bool isExtendedMarked(const ItemInstance& item, const ItemTemplate& t) {
    return t.noExtendedData() == 0 && (item.flags() & kInstanceExtendedBit) && (item.flags() & kInstanceMarkedBit);
}

// The template name (or the variant name of kinds 203 and 244), at most 49 characters.
void baseName(const ItemInstance& item, const ItemTemplate& t, char* out, size_t size) {
    const char* name = t.name();
    const uint16_t kind = t.kind();
    if (kind == 203 || kind == 244) {
        // The index is one instance byte, 0 to 255, and the table has 256 rows, so it cannot run
        // past the end.
        name = g_itemVariantNames[item.value(0)];
        askMissingVariantName(item);
    }
    // The first copy enforces the 49-byte limit whatever the caller's buffer holds; the second
    // fits the result to that buffer.
    char cut[kBaseNameMax + 1];
    copyTextDbcs(cut, name, sizeof cut);
    copyTextDbcs(out, cut, size);
}

// A prefix name field of 20 bytes, which need not hold its terminator.
struct PrefixName {
    const char* text;
    int length;
};
// Returns a length because the field may fill all 20 bytes with no zero after it; print it with a
// precision, not as a plain string. A nonzero second picks the field at 36 instead of the one at
// 16.
PrefixName prefixName(uint16_t index, int second) {
    const ItemOptionRecord* r = getItemOptionRecord(index);
    if (!r) return {"", 0};
    const char* field = reinterpret_cast<const char*>(r->b) + (second ? 36 : 16);
    return {field, charBoundary(field, static_cast<int>(strnlen(field, 20)))};
}

// An index without a record counts as class 0, the same as a record whose class is 0.
int prefixClass(uint16_t index) {
    const ItemOptionRecord* r = getItemOptionRecord(index);
    return r ? r->u16(58) : 0;
}

// The prefix words in the order the classes of the prefixes ask for.
void addPrefixWords(const ItemInstance& item, const ItemTemplate& t, ItemTextOut& out) {
    if (t.noExtendedData()) return;
    uint16_t p[3];
    int n = 0;
    // The first 0xffff ends the list, so a prefix stored behind an empty slot is not named.
    while (n < 3 && item.prefix(n) != 0xffff) {
        p[n] = item.prefix(n);
        ++n;
    }
    // z is how many of the n prefixes have class 0; together with the slots they sit in, it
    // decides the order.
    int z = 0;
    for (int i = 0; i < n; ++i) z += prefixClass(p[i]) == 0;
    struct Word {
        int prefix, second;
    } words[3];
    int count = 0;
    auto put = [&](int i, int second) { words[count++] = {i, second}; };
    auto c = [&](int i) { return prefixClass(p[i]); };
    if (n == 1) {
        put(0, 0);
    } else if (n == 2) {
        // With classes all zero or all nonzero the slot order stays and the first word takes its
        // second form. Otherwise the prefix with a class leads: classes 0 and 2 give prefix 1,
        // then prefix 0, both in first form.
        if (z == 0 || z == 2) put(0, 1), put(1, 0);
        else if (c(0) != 0) put(0, 0), put(1, 0);
        else put(1, 0), put(0, 0);
    } else if (n == 3) {
        // The same idea for three. Classes 0, 1, 2 give z = 1 with slot 0 classless: prefix 2 in
        // second form, then 1, then 0. Classes 0, 1, 0 give z = 2: prefix 1 first, then prefix 0
        // in second form, then prefix 2.
        if (z == 0 || z == 3) put(0, 1), put(1, 1), put(2, 0);
        else if (z == 1 && c(0) == 0) put(2, 1), put(1, 0), put(0, 0);
        else if (z == 1 && c(1) == 0) put(2, 1), put(0, 0), put(1, 0);
        else if (z == 1) put(0, 1), put(1, 0), put(2, 0);
        else if (c(0) == 1) put(0, 0), put(1, 1), put(2, 0);
        else if (c(1) == 1) put(1, 0), put(0, 1), put(2, 0);
        else put(2, 0), put(0, 1), put(1, 0);
    }
    for (int i = 0; i < count; ++i) {
        const PrefixName n = prefixName(p[words[i].prefix], words[i].second);
        out.addf("%.*s ", n.length, n.text);
    }
}

struct GradeMark {
    const char* colour;
    const char* mark;
};

// The first matching test wins, so an item that passes several takes the highest grade. colour is
// a format that takes the name; mark is finished text with its own tags, or null for no mark.
GradeMark gradeMark(const ItemInstance& item, const ItemTemplate& t) {
    if (t.flags2() & kFlags2NeverStacks) return {"<c:GOLDYELLOW>%s<n>", "<c:GOLDYELLOW>[E] <n>"};
    if (isEquipmentWithPrefixes(item)) return {"<c:GOLDYELLOW>%s<n>", "<c:GOLDYELLOW>[S] <n>"};
    if (isEquipmentItem(item)) return {"<c:GOLDYELLOW>%s<n>", "<c:GOLDYELLOW>[U] <n>"};
    if (isPlainOptionedItem(item)) return {"<c:BTBLUE>%s<n>", "<c:BTBLUE>[R] <n>"};
    if (countItemOptions(item)) return {"<c:PURPLE>%s<n>", "<c:PURPLE>[R] <n>"};
    return {"<c:WHITE>%s<n>", nullptr};
}

// Puts a text in front of what the buffer holds.
void putInFront(ItemTextOut& out, const char* front) {
    // The text has to be saved first, because clear() empties the very buffer it lives in.
    char whole[kItemNameSize];
    copyTextDbcs(whole, out.text(), sizeof whole);
    out.clear();
    out.add(front);
    out.add(whole);
}

// The name of a book entry item: the book name with one entry number or a range.
void addBookEntryName(const ItemInstance& item, int coloured, ItemTextOut& out) {
    // Words 6, 8, 10 and 12 hold the book, the step, and the first and last entry. Entry numbers
    // start at 0 and are shown from 1, so 4 and 6 read as 5~7.
    const int book = item.word(6), step = item.word(8);
    const int lo = entryNumber(book, step, item.word(10)), hi = entryNumber(book, step, item.word(12));
    const char* name = getBookName(book);
    if (!name) name = "";
    if (lo == hi)
        out.addf(coloured ? "<c:CTBLUE>%s[%s %d]<n>" : "%s[%s %d]", name, itemMessage(1337), lo + 1);
    else
        out.addf(coloured ? "<c:CTBLUE>%s[%s %d~%d]<n>" : "%s[%s %d~%d]", name, itemMessage(1337), lo + 1, hi + 1);
}

void addOrdinaryName(const ItemInstance& item, const ItemTemplate& t, const char* base, int coloured,
                     ItemTextOut& out) {
    const ItemInstance* extended = asExtendedItem(item);
    // Bit 0 hides bit 6, and bit 6 is ignored for an extended item.
    if (item.flags() & 0x1) {
        if (coloured) out.addf("<c:LTRED>%s<n> ", itemMessage(628));
    } else if (!extended && (item.flags() & 0x40)) {
        if (coloured) out.addf("<c:LTRED>%s<n> ", itemMessage(629));
    }
    const bool plain = isPlainOptionedItem(item), allHigh = countItemOptions(item);
    // Class 50 keeps its bare name even when it would qualify for a grade.
    if (t.itemClass() != 50 && (plain || isEquipmentItem(item) || allHigh || (t.flags2() & kFlags2NeverStacks))) {
        if (coloured) out.add(plain ? "<c:LTGREEN>" : allHigh ? "<c:GREEN>" : "");
        addPrefixWords(item, t, out);
        const GradeMark g = gradeMark(item, t);
        if (coloured) {
            out.addFormatText(g.colour, "s", base);
        } else {
            out.add(base);
            // This lands before the prefix words too, since they are already in the buffer.
            if (g.mark) putInFront(out, g.mark);
        }
        // "DX" marks a quality the prefixes made random, not one the template's own bit 24
        // gives (on the instance that bit is part of the expiry hour).
        if (hasRandomQuality(item) && !(t.flags() & 0x1000000)) putInFront(out, "<c:LTCYAN>DX<n> ");
        // Added after DX, so it stands in front of it when both apply.
        if (hasVariableQuality(item) && !(t.flags2() & 0x80)) putInFront(out, "<c:LTCYAN>Ultimate<n> ");
    } else {
        out.add(base);
    }
    if ((t.u16(kTplLevelCapBits) & 0x200) && getItemLevel(item)) out.addf("<c:LTGREEN>Lv %d<n>]", getItemLevel(item));
}

}  // namespace

uint32_t getItemNameColor(const ItemInstance& item) {
    // A linked item wears the colour of the item it stands for: a fresh one of that template,
    // since the link's own bytes are its values and its own template is the link's. A link to
    // a link is coloured as its template reads, without a second step.
    if (isLinkedItem(item)) {
        const ItemTemplate* target = getItemTemplate(item, 1);
        if (target && target->kind() != 232) {
            ItemInstance shown;
            shown.clear();
            // Word 6 of a link holds the index of the template it stands for.
            shown.setTemplateIndex(item.word(6));
            return getItemNameColor(shown);
        }
    }
    const ItemTemplate* t = getItemTemplate(item, 1);
    if (!t || t->noExtendedData()) return 0xFFFFFF;
    const uint16_t kind = t->kind();
    // Tested before the grades, so these kinds keep their colour even if a grade would fit.
    if (kind == 212 || kind == 231 || kind == 230) return 0xFFB4B4;
    if (isEquipmentWithPrefixes(item) || (t->flags2() & kFlags2NeverStacks) || isEquipmentItem(item)) return 0x99CDED;
    if (isPlainOptionedItem(item)) return 0xFFA050;
    if (countItemOptions(item)) return 0xD55C62;
    return 0xFFFFFF;
}

void askMissingVariantName(const ItemInstance& item) {
    // The kind test comes first because the byte is a name index only for those kinds. While the
    // row stays empty, each call invokes the hook again.
    if (isItemKind203or244(item) && g_itemVariantNames[item.value(0)][0] == 0 && s_itemNameHero.askVariantName)
        s_itemNameHero.askVariantName(item.value(0));
}

const char* buildItemName(const ItemInstance& item, int coloured) {
    const ItemTemplate* t = namedTemplate(item);
    if (!t) return nullptr;
    ItemTextOut out(s_nameText, sizeof s_nameText);
    const uint16_t kind = t->kind();
    // Returns before anything else is written, so neither the base name nor the prefixes of such
    // an item show. Kind 211 is exempt.
    if (kind != 211 && isExtendedMarked(item, *t)) {
        out.add(itemMessage(1158));
        return s_nameText;
    }
    char base[kBaseNameMax * 2 + 2];
    baseName(item, *t, base, sizeof base);
    const char* blue = coloured ? "<c:CTBLUE>%s<n>" : "%s";
    // Comes before the kind tests: a set member is named by its set record, whatever its
    // template's kind.
    if (const uint8_t* member = getItemSetEntry(item)) {
        char name[kItemSetNameSize + 1];
        ItemSetMember{member}.copyName(name, sizeof name);
        out.addFormatText(blue, "s", name);
        return s_nameText;
    }
    if (kind == 232) {
        // t is the link's own template, so the target needs the lookup with redirect 1.
        const ItemTemplate* linked = getItemTemplate(item, 1);
        out.addf(coloured ? "<c:LTPINK>%s<n> <c:GOLDYELLOW>%s<n>" : "%s %s", itemMessage(1350),
                 linked ? linked->name() : "");
        return s_nameText;
    }
    if (kind == 231) {
        out.addFormatText(blue, "s", getQuestItemName(item));
        return s_nameText;
    }
    if (kind == 230) {
        addBookEntryName(item, coloured, out);
        return s_nameText;
    }
    if (kind == 212) {
        const int dungeon = item.word(10);
        // An index past the table or a row with id -1 leaves the base name alone.
        if (dungeon < g_secretDungeons.count && g_secretDungeons.id(dungeon) != -1)
            out.addf(coloured ? "<c:CTBLUE>%s " : "%s ", g_secretDungeons.name(dungeon));
        out.addFormatText(blue, "s", base);
        return s_nameText;
    }
    // Items with a nonzero word at 352 stop here unless bit 28 of flags2 is set; those go on to
    // receive their [E] grade.
    if (kind == 202 || isSpecialItem(item, 0) || (t->noExtendedData() && !(t->flags2() & kFlags2NeverStacks))) {
        if (coloured) out.addFormatText(blue, "s", base);
        return s_nameText;
    }
    addOrdinaryName(item, *t, base, coloured, out);
    return s_nameText;
}
