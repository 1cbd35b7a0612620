// The item description: title, properties, option lines, fixed options, prefixes, set and
// description texts, requirements and jobs, built into one shared text with a one-entry
// cache for the item last described.
#include <cstring>

#include "client/data/book_table.h"
#include "client/data/item_names.h"
#include "client/data/item_names_hero.h"
#include "client/data/item_names_text.h"
#include "client/data/item_option_texts.h"
#include "client/data/item_pieces.h"
#include "client/data/item_sets.h"
#include "client/data/job_table.h"
#include "client/data/pet_skills.h"
#include "client/data/quest_table.h"
#include "client/data/skill_table.h"
#include "client/data/text_table.h"
#include "engine/core/text_bytes.h"

namespace {

constexpr uint32_t kExtended = 0x2, kMarked = 0x20;
constexpr int kRequirementTextSlot = 1, kSelectorTextSlot = 2, kNoteTextSlot = 23;
// Matches the 26 low bits of the job masks, 0x3ffffff.
constexpr int kJobCount = 26;

// Doubles as the cache's stored text, so whatever writes here must leave s_cache describing what
// it wrote.
char s_description[kItemDescriptionBufferSize];
// A second buffer, so that a description built for one item can be copied back into s_description
// for another.
char s_descriptionCopy[kItemDescriptionSize];
char s_summary[kItemDescriptionSize];

// The saved text's keys: the item's serial, check value and template, and the digest of the
// hero and the variant names (the text shows the hero's level, stats and job against the
// item's requirements, and a variant item's name, which may come after the text was made).
struct DescriptionCache {
    bool valid = false;
    uint32_t serial = 0, check = 0;
    // -1 stands for an item without a template.
    int32_t templateId = -1;
    uint32_t hero = 0;
} s_cache;

// newlineFirst gives the blank line above a section when the one before it ended with just its own
// line end.
void heading(ItemTextOut& out, int message, bool newlineFirst = false) {
    if (newlineFirst) out.add("\n");
    out.addf("<c:LTCYAN><%s><n>\n", itemMessage(message));
}

// A date written with message 468 (year, month, day, hour, minute).
void addDate(ItemTextOut& out, int year, int month, int day, int hour, int minute) {
    out.add("- ");
    out.addMessage(468, "ddddd", year, month, day, hour, minute);
    out.add("\n");
}

struct Date {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // Each multiplier is larger than the greatest calendar value of the field below it, so
    // comparing keys compares dates. January 31 gives 1 * 32 + 31 = 63 and February 1 gives 65.
    // The year is multiplied by 634400 in all, and a 16-bit template year could then exceed 32
    // bits, hence long long.
    long long key() const { return ((((year * 13LL + month) * 32 + day) * 25 + hour) * 61) + minute; }
};

void addEndDate(const ItemInstance& item, const ItemTemplate& t, ItemTextOut& out) {
    const uint16_t kind = t.kind();
    const uint16_t count = item.word(6);
    Date d;
    // These kinds can carry a date without a time in word 6: year since 2000 in bits 1-5, month in
    // 6-9, day in 10-14. 2024-03-15 is 48 + 192 + 15360 = 15600. A zero year falls through to the
    // flags word.
    if ((kind == 222 || kind == 227 || kind == 228) && (count & 0x3e)) {
        d = {((count >> 1) & 0x1f) + 2000, (count >> 6) & 0xf, (count >> 10) & 0x1f, 0, 0};
    } else {
        // Here the flags word holds the year since 2000 in bits 7-11, month in 12-15, day in
        // 16-20, hour in 21-25 and minute in 26-31.
        const uint32_t f = item.flags();
        const Date own{static_cast<int>((f >> 7) & 0x1f) + 2000, static_cast<int>((f >> 12) & 0xf),
                       static_cast<int>((f >> 16) & 0x1f), static_cast<int>((f >> 21) & 0x1f),
                       static_cast<int>((f >> 26) & 0x3f)};
        const Date fixed{t.u16(kTplEndDate), t.u16(kTplEndDate + 2), t.u16(kTplEndDate + 4), t.u16(kTplEndDate + 6),
                         0};
        // With a date of its own the item shows the earlier of the two, and the template's counts
        // only from year 2000 on. Without one the template's date is used as it stands.
        if ((f >> 7) & 0x1f) d = fixed.year >= 2000 && fixed.key() < own.key() ? fixed : own;
        else d = fixed;
    }
    // Year 2000 or lower, which includes an unset date, writes no line.
    if (d.year - 2000 <= 0) return;
    addDate(out, d.year, d.month, d.day, d.hour, d.minute);
}

bool isRestrictedForLine(const ItemInstance& item) { return isItemRestricted(item) != 0; }

// The properties section; returns the template the rest is described with (an expired
// special item is described with its expired template).
const ItemTemplate* addProperties(ItemInstance& item, const ItemTemplate* t, ItemTextOut& out) {
    // A missing hook gives 0. hasCounter is kept apart from the value so that a counter standing
    // at 0 still gets its line.
    const int heroCounter = t->u16(kTplHeroCounterEnabled) && s_itemNameHero.counter
                                ? s_itemNameHero.counter(t->b[kTplHeroCounterIndex])
                                : 0;
    const bool hasCounter = t->u16(kTplHeroCounterEnabled) != 0;
    // If none of these holds, the section is left out with its heading and t comes back unchanged.
    // A kind of 0xffff means the first option entry is empty.
    const bool shown = isTimedItem(item) || isClassJobAllowed(*t, heroItemJob()) || t->kind() != 0xffff ||
                       hasRandomQuality(item) || hasVariableQuality(item) || (t->flags() & 0x8000000) || hasCounter;
    if (!shown) return t;
    heading(out, 84);
    // The restriction line wins; the line for flag bit 3 appears only when the item is not
    // restricted.
    if (isRestrictedForLine(item)) out.addf("<c:LTPINK>- %s<n>\n", itemMessage(1241));
    else if (t->noExtendedData() == 0 && (item.flags() & kExtended) && (item.flags() & 0x8))
        out.addf("<c:LTPINK>- %s<n>\n", itemMessage(1242));
    if (hasCounter) out.addf("- %s <c:LTYELLOW>%d%s<n>\n", itemMessage(2019), heroCounter, itemMessage(94));
    // Three bits give a number from 1 to 7, shown behind the count from the hook, as in 1/3; 0
    // writes no line.
    if (const int bits = (t->flags2() >> 25) & 7) {
        const int held = s_itemNameHero.equippedCopies ? s_itemNameHero.equippedCopies(item) : 0;
        out.addf("- <c:LTPINK>%s(<n><c:LTYELLOW>%d/%d<n><c:LTPINK>)<n>\n", itemMessage(2076), held, bits);
    }
    if (t->flags() & 0x8000000) {
        // Indexed by a value that starts at 1. The message numbers do not rise steadily (994 comes
        // before 993), so they cannot be computed from the grade.
        static const int kGrades[7] = {989, 990, 991, 992, 994, 993, 1907};
        const int g = item.value(0);
        if (g >= 1 && g <= 7) out.addf("- <c:LTYELLOW>%s<n>\n", itemMessage(kGrades[g - 1]));
        static const struct {
            int bit, message;
        } kCountBits[] = {{1, 985}, {2, 986}, {3, 987}, {6, 1909}, {4, 988}, {5, 984}};
        // Several bits may be set, and each gives a line. The table's order is the order of the
        // lines, which is why bit 6 stands between 3 and 4.
        for (const auto& b : kCountBits)
            if ((item.word(6) >> b.bit) & 1) out.addf("- %s\n", itemMessage(b.message));
    }
    if (isTimedItem(item)) addEndDate(item, *t, out);
    if (isSpecialItem(item, 0)) {
        if (t->u16(kTplNoteText) != 0xffff)
            out.addf("- <c:LTYELLOW>%s<n> %s\n", itemTableText(kNoteTextSlot, t->u16(kTplNoteText)), itemMessage(972));
        if (t->kind() != 204) {
            const int r = getItemExpiryPercent(item);
            // Must run before word 6 is read here and again in describe, since both take the
            // condition from it. It writes to the item, which is the working copy made in
            // buildItemDescription, so the caller's instance stays untouched.
            updateItemCondition(item);
            // Read as signed, so a stored 0xffff is -1, the expired state tested below.
            const int condition = static_cast<int16_t>(item.word(6));
            if (condition >= 100)
                out.addf("- %s <c:LTYELLOW>%d%s<n> [%s <c:LTGREEN>%d%s<n>]\n", itemMessage(965), r, itemMessage(966),
                         itemMessage(967), condition, itemMessage(966));
            else if (condition >= 0)
                out.addf("- %s <c:ORANGE>%d%s<n> [%s <c:ORANGE>%d%s<n>]\n", itemMessage(965), r, itemMessage(966),
                         itemMessage(967), condition, itemMessage(966));
            else
                out.addf("- %s <c:RED>%d%s<n> [%s <c:RED>- <n>]\n", itemMessage(965), r, itemMessage(966),
                         itemMessage(967));
            // From here on the lines come from the expired template, and returning it carries the
            // change to the options, description and requirements. The bound also rejects 0xffff,
            // which names no template.
            if (condition == -1) {
                const uint16_t expired = t->u16(kTplExpiredTemplate);
                if (expired < kItemTemplateCapacity) t = &itemTemplateTable()[expired];
            }
        }
    }
    if (isClassJobAllowed(*t, heroItemJob())) {
        out.addf("- %s<c:LTYELLOW> %d~%d<n>", itemMessage(70), t->u16(kTplRangeMin), t->u16(kTplRangeMax));
        // Stored in hundredths: 105 prints as 1.05, the two-digit format keeping the zero. Either
        // branch ends the line begun above.
        if (const int w = t->u16(114)) out.addf("(<c:LTYELLOW>%d.%.2d<n>%s)\n", w / 100, w % 100, itemMessage(94));
        else out.add("\n");
        if (const int w = t->u16(110)) out.addf("- %s<c:LTYELLOW> %d<n>\n", itemMessage(108), w);
    }
    // The template's flag: on the instance that bit is part of the expiry hour.
    if (t->flags() & 0x2000000) out.addf("- <c:LTGREEN>%s<n>\n", itemMessage(901));
    if (isItemMarked(item)) out.addf("- <c:LTYELLOW>%s<n>\n", itemMessage(1161));
    // Callers must go on with this pointer instead of the one they passed in.
    return t;
}

// The percent of a book's entries the item has found (option code 231).
int bookCompletion(const ItemInstance& item) {
    const BookRecord* book = getBook(item.word(6));
    if (!book) return 0;
    // Clamped to the capacity of the book record, so a larger stored count does not lead past its
    // steps.
    const int steps = book->stepCount() < kBookStepCapacity ? book->stepCount() : kBookStepCapacity;
    int found = 0, entries = 0;
    for (int s = 0; s < steps; ++s) {
        const uint32_t stored = book->entryCount(s);
        // Compared while still unsigned; converting first could turn a huge stored count negative
        // and slip under the limit.
        const int c = stored > kBookEntryCapacity ? kBookEntryCapacity : static_cast<int>(stored);
        entries += c;
        // The item keeps one byte of found bits per step, starting at byte 8. Step 19 would be
        // byte 27, past the instance, so from there on nothing counts as found, though the entries
        // still count in the total.
        const int at = 8 + s;
        const uint8_t bits = at < kItemInstanceSize ? item.b[at] : 0;
        // One byte covers 8 entries, so entries beyond the eighth raise the total but not the
        // found count.
        for (int k = 0; k < c && k < 8; ++k) found += (bits >> k) & 1;
    }
    // One entry per step is taken off both sides. With 5 steps of 4 entries and 11 found, that is
    // (11 - 5) * 100 / (20 - 5) = 40 percent.
    const int numerator = found - steps > 0 ? found - steps : 0;
    // Stays at least 1, so a book with no more entries than steps, or an empty one, does not
    // divide by zero.
    const int denominator = entries - steps >= 2 ? entries - steps : 1;
    return numerator * 100 / denominator;
}

void addWaypointLine(const ItemInstance& item, ItemTextOut& line) {
    // Written before the checks, so it stands alone when the place cannot be told.
    line.add(itemMessage(554));
    const int kind = s_itemNameHero.serverKind ? s_itemNameHero.serverKind() : 0;
    uint32_t word = 0;
    if (kind == 4 || !s_itemNameHero.waypoint || !s_itemNameHero.waypoint(item.value(0), &word)) return;
    // The low 12 bits are the map and the two 10-bit fields above are the numbers shown after its
    // name. Map 5 with 100 and 200 is stored as 839270405. Twelve bits reach 4095, but names are
    // asked for only below 2048.
    const int map = static_cast<int>(word & 0xfff);
    const char* name = map < 2048 && s_itemNameHero.mapName ? s_itemNameHero.mapName(map) : nullptr;
    if (!name) return;
    line.addMessage(555, "sdd", name, static_cast<int>((word >> 12) & 0x3ff), static_cast<int>(word >> 22));
}

// One option entry's line (with the per-code replacements); false when it has none.
bool addOptionLine(const ItemInstance& item, const ItemTemplate& t, int e, ItemTextOut& out, bool& showedDescription) {
    const uint16_t code = t.optionCode(e);
    char buffer[kOptionTextSize];
    // Built apart from out, so a case can still give up without leaving half a line in the
    // description.
    ItemTextOut line(buffer, sizeof buffer);
    switch (code) {
        case 214: {
            const int c = t.u16(kTplHeroCounterEnabled) && s_itemNameHero.counter
                              ? s_itemNameHero.counter(t.b[kTplHeroCounterIndex])
                              : 0;
            // A counter at 0 writes no option line, unlike the properties section, which shows the
            // 0.
            if (!c) return false;
            line.addMessage(1250, "d", c);
            break;
        }
        case 215:
        case 216: {
            const int caption = item.value(0);
            // The value byte can reach 255, so it is checked against the 40 captions, and a null
            // caption becomes an empty text.
            line.addMessage(code == 215 ? 1257 : 1256, "s",
                            caption < 40 && g_attributeCaptions[caption] ? g_attributeCaptions[caption] : "");
            break;
        }
        case 222: {
            char content[17];
            // Bytes 10 to 25 hold text that may fill all 16, so the terminator is added here. The
            // second copy drops a character cut in half at the end.
            std::memcpy(content, item.b + 10, 16);
            content[16] = '\0';
            char cut[17];
            copyTextDbcs(cut, content, sizeof cut);
            line.addMessage(1314, "s", cut);
            break;
        }
        case 226:
            // Here the selector byte starts at 0 and is moved up by one for the text table. Code
            // 328 stores it from 1 and uses 0 for none, so the two cases cannot share a line.
            line.addMessage(1313, "sd", itemTableText(kSelectorTextSlot, item.value(1) + 1), item.value(0));
            break;
        case 328:
            if (!item.value(1)) return false;
            line.addMessage(1313, "sd", itemTableText(kSelectorTextSlot, item.value(1)), item.value(0));
            break;
        case 230: {
            // Only a book-entry item has entries to number.
            if (t.kind() != 230) return false;
            const int book = item.word(6), step = item.word(8);
            // Zero-based, with 1 added for display, as in the item name.
            const int lo = entryNumber(book, step, item.word(10)), hi = entryNumber(book, step, item.word(12));
            if (lo == hi) line.addf("%s <c:LTYELLOW>%d<n>", itemMessage(1337), lo + 1);
            else line.addf("%s <c:LTYELLOW>%d~%d<n>", itemMessage(1337), lo + 1, hi + 1);
            break;
        }
        case 231: line.addMessage(1338, "d", bookCompletion(item)); break;
        case 272: {
            const uint32_t f = item.flags();
            // The same bit layout as the item's own date in addEndDate.
            line.addMessage(1839, "ddddd", static_cast<int>((f >> 7) & 0x1f) + 2000, static_cast<int>((f >> 12) & 0xf),
                            static_cast<int>((f >> 16) & 0x1f), static_cast<int>((f >> 21) & 0x1f),
                            static_cast<int>((f >> 26) & 0x3f));
            break;
        }
        default: {
            const char* text = buildOptionEntryText(e, &item, &t);
            if (!text) return false;
            // A few results are markers, not text for the player: this one suppresses the line,
            // and the way point marker below is replaced by a line built from the item.
            if (std::strcmp(text, "isItemPiece") == 0) return false;
            // Compares pointers, not contents: it asks whether the entry returned the template's
            // description itself, so that the description section need not repeat it.
            if (text == t.getDescription()) showedDescription = true;
            if (std::strcmp(text, "isWayPoint") == 0) addWaypointLine(item, line);
            else line.add(text);
        }
    }
    out.addf("- %s\n", line.text());
    return true;
}

void addFixedOptions(const ItemTemplate& t, int condition, ItemTextOut& out) {
    // The condition is a percentage. An expired special item stands at -1 and shows no fixed
    // options.
    if (condition <= 0) return;
    for (int i = 0; i < 6; ++i) {
        FixedOptionEntry e = readFixedOptionEntry(t.b + kTplFixedOptions + kItemFixedOptionSize * i);
        // 0xffff ends the list, while code 171 is passed over and the entries after it are still
        // read.
        if (e.code == 0xffff) break;
        if (e.code == 171) continue;
        // Integer division rounds down: 55 at condition 30 gives 16. A condition above 100 raises
        // the values, and one of 100 leaves them as stored.
        for (auto& v : e.values) v = static_cast<uint16_t>(v * condition / 100);
        if (const char* text = buildFixedOptionText(e)) out.addf("- %s\n", text);
    }
}

void addSetSection(const ItemInstance& item, const uint8_t* memberEntry, ItemTextOut& out) {
    const int setNumber = itemSetNumber(item);
    ItemSetRecord set{};
    // An unknown set writes nothing at all, not even the description, because a set member comes
    // here instead of to addDescriptionSection.
    if (!findItemSet(setNumber, set)) return;
    heading(out, 1298);
    int worn = 0;
    for (int k = 0; k < kItemSetMembers; ++k) {
        const uint8_t* m = set.getMember(k);
        // Empty places are skipped without renumbering: the hooks are asked with the position in
        // the set, not with a running count.
        if (!m || isItemSetMemberEmpty(m)) continue;
        const bool wears = s_itemNameHero.wearsSetMember && s_itemNameHero.wearsSetMember(setNumber, k);
        const bool has = s_itemNameHero.hasSetMember && s_itemNameHero.hasSetMember(setNumber, k);
        worn += wears;
        char name[kItemSetNameSize + 1];
        ItemSetMember{m}.copyName(name, sizeof name);
        // Worn outranks owned, so a member that is both shows in the worn colour.
        out.addf("  %s%s<n>\n", wears ? "<c:LTGREEN>" : has ? "<c:DKGREEN>" : "<c:GRAY>", name);
    }
    // Needs the final worn count, so it follows the member loop. The bonus is repacked as a fixed
    // option entry to reuse that formatter, and its values are not scaled by a condition.
    set.forEachBonus(worn, [&](const ItemSetBonus& bonus) {
        FixedOptionEntry e;
        e.code = bonus.code;
        for (int v = 0; v < 8; ++v) e.values[v] = static_cast<uint16_t>(bonus.values[v]);
        if (const char* text = buildFixedOptionText(e)) out.addf("- %s\n", text);
    });
    out.add("\n");
    heading(out, 86);
    const char* setText = set.readDescription();
    if (setText) out.addf("- %s\n", setText);
    const char* memberText = ItemSetMember{memberEntry}.readDescription();
    if (memberText) out.addf("- %s\n", memberText);
}

void addDescriptionSection(const ItemInstance& item, const ItemTemplate& t, bool showedDescription,
                           ItemTextOut& out) {
    const QuestRecord* quest = nullptr;
    if (hasQuestReference(t)) {
        const uint16_t ref = t.u16(kTplQuestRef);
        // One number packs both arguments: the remainder by 4 goes first and the quotient second,
        // so 13 asks for (1, 3).
        quest = getQuestTableRecord(ref % 4, ref / 4);
    }
    const bool kind231 = t.kind() == 231;
    // Nothing is left to say when the description already appeared among the option lines and
    // there is neither a quest nor a book text.
    if (!quest && !kind231 && showedDescription) return;
    heading(out, 86);
    if (quest) out.addf("-<c:CTPURPLE> %s<n> %s\n", quest->name(), itemMessage(459));
    // Kind 231 takes its text from the book in word 6, in place of the template's description.
    if (kind231) {
        const char* text = getBookText(item.word(6));
        if (text) out.addf("- %s\n", text);
    } else if (!showedDescription) {
        out.addf("- %s\n", t.getDescription());
    }
}

// Exactly meeting the requirement is enough; only a lower value turns the line red.
void addRequirementLine(ItemTextOut& out, const char* label, int required, int have) {
    out.addf("- %s%s %d<n>\n", have < required ? "<c:LTRED>" : "", label, required);
}

// The requirement section; false when the description ends before it.
bool addRequirements(const ItemInstance& item, const ItemTemplate& t, ItemTextOut& out) {
    const int required = getItemRequiredLevel(item);
    // The sum has no meaning as a number. It only tells whether any level or stat requirement
    // exists.
    int total = required + t.u16(kTplRequiredLevel) + t.u16(kTplMaxLevel);
    for (int s = 0; s < 7; ++s) total += t.u16(130 + 2 * s);
    const uint16_t selector = t.u16(124);
    // False makes the caller stop before the job section too, so an item with a job restriction
    // must not return here.
    if (total == 0 && selector == 0xffff && !isJobRestrictedItem(item)) return false;
    const bool sealed = t.noExtendedData() == 0 && (item.flags() & kExtended) && (item.flags() & 0x8000000);
    // Returning true skips the requirements but lets the jobs follow. That serves a sealed item as
    // well as one that is limited by job alone.
    if (!(total > 0 || selector != 0xffff) || sealed) return true;
    heading(out, 87, true);
    if (const uint16_t text = t.u16(144)) out.addf("%s", itemTableText(kRequirementTextSlot, text));
    if (required) {
        const int level = heroItemLevel(), maxLevel = t.u16(kTplMaxLevel);
        // The level bonus helps with the lower bound only; the upper bound is held against the
        // plain level, and 0 means no upper bound. Level 48 with a bonus of 2 meets 50.
        const bool ok = level + heroItemLevelBonus() >= required && (!maxLevel || maxLevel >= level);
        if (maxLevel)
            out.addf("- %s%s %d ~ %d<n>\n", ok ? "" : "<c:LTRED>", itemMessage(83), required, maxLevel);
        else
            out.addf("- %s%s %d<n>\n", ok ? "" : "<c:LTRED>", itemMessage(83), required);
    }
    // Follows the order of the seven words from offset 130, which is also the order heroItemStat
    // takes.
    static const int kStatMessages[7] = {71, 75, 72, 73, 76, 74, 77};
    for (int s = 0; s < 7; ++s)
        if (const int need = t.u16(130 + 2 * s)) addRequirementLine(out, itemMessage(kStatMessages[s]), need, heroItemStat(s));
    if (selector != 0xffff && selector <= 7) {
        const int amount = t.u16(122);
        // -1 means no line. An unknown rule leaves it so, and so does a division by 0.
        int need = -1;
        // Rules 0 and 1 multiply the amount by an item value, 2 and 3 divide the value by it, and
        // 0xffff takes the amount as it is. Amount 3 with value 40 needs 120 under rule 0 and 13
        // under rule 2.
        switch (t.u16(126)) {
            case 0: need = amount * item.value(0); break;
            case 1: need = amount * item.value(1); break;
            case 2: need = amount ? item.value(0) / amount : -1; break;
            case 3: need = amount ? item.value(1) / amount : -1; break;
            case 0xffff: need = amount; break;
            default: break;
        }
        // Selector order: level, then Strength, Agility, Health, Charisma, Knowledge, Wisdom, Luck.
        static const int kSelectorStats[8] = {-1, 0, 1, 2, 5, 4, 3, 6};
        // Selector 0 is handled apart because its table entry, -1, is not a stat index.
        const int have = selector == 0 ? heroItemLevel() : heroItemStat(kSelectorStats[selector]);
        // A rule that divides by an amount of 0 has no result and writes no line.
        if (need >= 0) addRequirementLine(out, itemTableText(kSelectorTextSlot, selector), need, have);
    }
    return true;
}

void addJobs(const ItemInstance& item, const ItemTemplate& t, ItemTextOut& out) {
    if (!isJobRestrictedItem(item)) return;
    heading(out, 105, true);
    const uint8_t* member = getItemSetEntry(item);
    // A member mask of 0 means the set gives none, and the template's mask then decides.
    const uint32_t memberMask = member ? itemSetMemberJobMask(member) : 0;
    const int heroJob = heroItemJob();
    const bool allJobs = memberMask ? (memberMask & 0x3ffffff) == 0x3ffffff : (t.u32(kTplJobMask) & 0x3ffffff) == 0x3ffffff;
    // With some jobs shut out, the ones that may wear the item are listed, red unless it is the
    // hero's own. The return keeps the group lines below for items open to all jobs.
    if (!allJobs) {
        for (int j = 0; j < kJobCount; ++j) {
            if (!canJobWearItem(item, j)) continue;
            out.addf(j == heroJob ? "- %s\n" : "- <c:LTRED>%s<n>\n", itemTableText(kJobNameSlot, j));
        }
        return;
    }
    const uint16_t rule = t.u16(kTplGenderRule);
    // A line is due only when exactly one of the two bits is set; both or neither limit nothing.
    const bool firstOnly = (rule & 0x10) && !(rule & 0x20), secondOnly = (rule & 0x20) && !(rule & 0x10);
    const bool heroFirst = isSecondJobGroup(heroJob) != 0;
    if (firstOnly) out.addf(heroFirst ? "- %s\n" : "- <c:LTRED>%s<n>\n", itemMessage(106));
    if (secondOnly) out.addf(!heroFirst ? "- %s\n" : "- <c:LTRED>%s<n>\n", itemMessage(107));
}

void describeCreatureItem(const ItemInstance& item, const ItemTemplate& t, ItemTextOut& out);
void describeCompanionItem(const ItemInstance& item, const ItemTemplate& t, ItemTextOut& out);

void describe(ItemInstance& item, const ItemTemplate* t, int a, int b, ItemTextOut& out) {
    const uint8_t* memberEntry = getItemSetEntry(item);
    // -1 is an ordinary item. Any other value is the piece number for the item a piece makes, with
    // b as the piece count.
    if (a == -1) {
        if (memberEntry) {
            char name[kItemSetNameSize + 1], setName[kItemSetNameSize + 1] = "";
            ItemSetMember{memberEntry}.copyName(name, sizeof name);
            ItemSetRecord set{};
            // A set that is not found leaves the name empty from its initialiser.
            if (findItemSet(itemSetNumber(item), set)) set.copyName(setName, sizeof setName);
            out.addf("<c:LTGREEN>%s<n>(<c:BTBLUE>%s<n>)\n", name, setName);
        } else {
            const char* name = buildItemName(item, 1);
            out.addf("%s\n", name ? name : "");
        }
    } else {
        const char* name = buildItemName(item, 1);
        out.addf("%s\n\n", name ? name : "");
        out.addf("<c:LTPINK>%s No. %d<n>\n", itemMessage(1160), a);
        out.addMessage(1243, "d", b);
    }
    // t may change to the expired template here, so everything below has to come after this call.
    t = addProperties(item, t, out);
    bool showedDescription = false;
    // Entries are packed from the front: the first 0xffff ends them. showedDescription collects
    // over the loop and is read by the description section.
    for (int e = 0; e < 4 && t->optionCode(e) != 0xffff; ++e) addOptionLine(item, *t, e, out, showedDescription);
    // t is the template the linked item really is; the link's own lines follow the item's kind.
    if (const ItemInstance* linked = asLinkedItem(item)) {
        // Bytes 10 to 15 belong to messages 1351 to 1356 in order, and a zero byte writes nothing.
        for (int i = 0; i < 6; ++i)
            if (linked->b[10 + i]) out.addMessage(1351 + i, "d", linked->b[10 + i]);
        if (linked->word(16)) out.addMessage(1357, "d", linked->word(16));
    }
    // The rank line appears only for a hero who has mini pets.
    if (s_itemNameHero.miniPetCount && s_itemNameHero.miniPetCount() > 0) {
        const uint16_t kind = t->kind();
        const int points =
            kind >= 252 && kind <= 254 ? item.value(0) * 255 + item.value(1) : getItemPoints(item);
        const int rank = getItemPointRank(item);
        // The points serve only as a test for nonzero; the rank picks the message, 1 to 3 giving
        // 1803 to 1805.
        if (points && rank >= 1 && rank <= 3)
            out.addf("- %s <c:LTYELLOW>%s<n>\n", itemMessage(1806), itemMessage(1802 + rank));
    }
    // Read after addProperties refreshed the word. Other items use 100, which leaves their fixed
    // options unscaled.
    const int condition = isSpecialItem(item, 0) ? static_cast<int16_t>(item.word(6)) : 100;
    addFixedOptions(*t, condition, out);
    if (!t->noExtendedData() && !isLinkedItem(item))  // a link's bytes there are its values
        for (int i = 0; i < 3 && item.prefix(i) != 0xffff; ++i)
            if (const char* text = buildItemOptionText(item.prefix(i), item.prefixValueA(i), item.prefixValueB(i), 0))
                out.addf("- %s\n", text);
    const uint16_t itemClass = t->itemClass();
    if ((itemClass == 25 || itemClass == 27 || itemClass == 31) && !isNonStackable(item))
        out.addf("- <c:LTPINK>%s<n>\n", itemMessage(817));
    out.add("\n");
    if (memberEntry) addSetSection(item, memberEntry, out);
    else addDescriptionSection(item, *t, showedDescription, out);
    if (!t->noExtendedData()) {
        int prefixes = 0;
        while (prefixes < 3 && item.prefix(prefixes) != 0xffff) ++prefixes;
        if (item.flags() & 0x1) out.addf("- %s\n", itemMessage(818));
        // The line belongs to a free prefix slot, so three prefixes suppress it.
        if (!asExtendedItem(item) && (item.flags() & 0x40) && prefixes < 3) out.addf("- %s\n", itemMessage(819));
    }
    // An expired item answers the requirement and job questions as the template it became.
    ItemInstance asShown = item;
    // The distance from the table's start is the template index. It is replaced only when
    // addProperties switched templates.
    if (t != getItemTemplate(item, 1)) asShown.setTemplateIndex(static_cast<uint16_t>(t - itemTemplateTable()));
    if (!addRequirements(asShown, *t, out)) return;
    addJobs(asShown, *t, out);
}

void describeCreatureItem(const ItemInstance& item, const ItemTemplate& t, ItemTextOut& out) {
    const char* name = buildItemName(item, 1);
    out.addf("%s\n", name ? name : "");
    out.add("\n");
    heading(out, 84);
    // The item stands in for its own record. When the hook finds one under the serial, that record
    // replaces all 27 bytes, so the lines below must read data and not item.
    ItemInstance data = item;
    if (s_itemNameHero.creatureRecord)
        if (const uint8_t* stored = s_itemNameHero.creatureRecord(item.serial())) std::memcpy(data.b, stored, kItemInstanceSize);
    // Ten bytes that may lack a terminator; the second copy drops a character split at the end.
    char creature[11];
    std::memcpy(creature, data.b + 6, 10);
    creature[10] = '\0';
    char cut[11];
    copyTextDbcs(cut, creature, sizeof cut);
    out.addf("- %s <c:LTYELLOW>%s<n>\n", itemMessage(258), cut);
    const uint32_t f = data.flags();
    // An 11-bit number in two places: bits 16-25 hold the low ten and bit 31 adds 1024, so 5 with
    // bit 31 set is 1029.
    const int k = static_cast<int>((f >> 16) & 0x3ff) + ((f & 0x80000000u) ? 1024 : 0);
    const int entry = kJob2IndexBase + k;
    out.addf("- %s <c:LTYELLOW>%s<n>\n", itemMessage(259), entry < kJob2TableSize ? g_job2Table.entries[entry].name : "");
    out.addf("- %s <c:LTYELLOW>%d<n>\n", itemMessage(83), data.word(20) & 0x3ff);
    out.addf("- %s <c:LTYELLOW>%d<n>\n", itemMessage(66), static_cast<int>(data.serial()));
    out.add("\n");
    heading(out, 86);
    out.addf("- %s\n", t.getDescription());
    heading(out, 105, true);
    const uint32_t mask = t.u32(kTplJobMask);
    // An item open to all 26 jobs lists none under the heading.
    if ((mask & 0x3ffffff) != 0x3ffffff)
        for (int j = 0; j < kJobCount; ++j)
            if (canJobWearTemplate(t, j)) out.addf("- %s\n", itemTableText(kJobNameSlot, j));
    // Masking both bits together leaves a value that matches neither test when both are set. No
    // line is coloured here, since the hero's job is not compared.
    const uint16_t rule = t.u16(kTplGenderRule) & 0x30;
    if (rule == 0x10) out.addf("- %s\n", itemMessage(106));
    if (rule == 0x20) out.addf("- %s\n", itemMessage(107));
}

void describeCompanionItem(const ItemInstance& item, const ItemTemplate& t, ItemTextOut& out) {
    const char* name = buildItemName(item, 1);
    out.addf("%s\n", name ? name : "");
    out.add("\n");
    heading(out, 84);
    // The word at 10 packs three fields: bits 0-6, the creature kind in 7-11, and a 16-bit number
    // in 12-27.
    const uint32_t w = readU32LE(item.b + 10), f = item.flags();
    out.addf("- %s <c:LTYELLOW>%d<n>\n", itemMessage(83), static_cast<int>(w & 0x7f));
    out.addf("- %s <c:LTYELLOW>%d<n>\n", itemMessage(66), static_cast<int>((w >> 12) & 0xffff));
    out.addf("- %s <c:LTYELLOW>%d<n>\n", itemMessage(91), static_cast<int>(f & 0x7f));
    const char* kindName = s_itemNameHero.creatureKindName ? s_itemNameHero.creatureKindName((w >> 7) & 0x1f) : nullptr;
    out.addf("- %s <c:LTYELLOW>%s<n>\n", itemMessage(1725), kindName ? kindName : "");
    const uint32_t six = readU32LE(item.b + 6);
    // Bit 31 outranks bit 30, so at most one of the two lines appears.
    if (six & 0x80000000u) out.addf("- <c:LTYELLOW>%s<n>\n", itemMessage(1983));
    else if (six & 0x40000000u) out.addf("- <c:LTYELLOW>%s<n>\n", itemMessage(1982));
    // This layout has the month in bits 7-10 and the year in 11-15, unlike the date in addEndDate,
    // so the two readers cannot be merged.
    out.addMessage(468, "ddddd", static_cast<int>((f >> 11) & 0x1f) + 2000, static_cast<int>((f >> 7) & 0xf),
                   static_cast<int>((f >> 16) & 0x1f), static_cast<int>((f >> 21) & 0x1f),
                   static_cast<int>((f >> 26) & 0x3f));
    out.add(itemMessage(1801));
    out.add("\n");
    out.addf("<c:LTCYAN><%s><n>\n- ", itemMessage(1800));
    // Zeroed beforehand, so words the hook does not fill start out as 0.
    uint16_t words[11] = {};
    if (s_itemNameHero.creatureSkillWords && s_itemNameHero.creatureSkillWords(item, words)) {
        // Slots of level 0 are skipped, so the loop index cannot tell whether a comma is due.
        bool first = true;
        for (const uint16_t word : words) {
            const int level = petSkillLevel(word);
            if (!level) continue;
            const SkillRecord* skill = getSkillRecord(petSkillNumber(word));
            out.addf("%s[%s:Lv %d]", first ? "" : ",", skill ? skill->name() : "", level);
            first = false;
        }
    }
    out.add("\n\n");
    heading(out, 1726);
    // Held as 64-bit, because the sum of three 32-bit numbers and the multiplication by 100 below
    // would both overflow 32 bits.
    const long long parts[3] = {item.serial(), readU32LE(item.b + 14), readU32LE(item.b + 18)};
    const long long sum = parts[0] + parts[1] + parts[2];
    static const int kShares[3] = {1727, 1728, 1729};
    // Shares round down and need not add up to 100: three equal parts show 33 each. A sum of 0
    // shows 0 throughout.
    for (int i = 0; i < 3; ++i)
        out.addf("- %s <c:LTYELLOW>%d%s<n>\n", itemMessage(kShares[i]), sum ? static_cast<int>(parts[i] * 100 / sum) : 0,
                 itemMessage(966));
    out.add("\n");
    heading(out, 86);
    out.addf("- %s\n", t.getDescription());
}

}  // namespace

const char* buildItemDescription(const ItemInstance& source, int a, int b, int extra) {
    const ItemTemplate* own = namedTemplate(source);
    const ItemTemplate* redirected = own ? getItemTemplate(source, 1) : nullptr;
    const uint32_t check = getItemChecksum(source);
    // The digest covers the hero's state and the variant names, so a level gained or a name that
    // arrives makes the text stale although the item's bytes are the same.
    const DescriptionCache key{true, source.serial(), check, redirected ? redirected->id() : -1, itemTextStateDigest()};
    if (s_cache.valid && s_description[0] && s_cache.serial == key.serial && s_cache.check == key.check &&
        s_cache.templateId == key.templateId && s_cache.hero == key.hero)
        return s_description;
    s_cache = key;
    ItemTextOut out(s_description, sizeof s_description);
    // A working copy, because describing a special item refreshes its condition in place.
    ItemInstance item = source;
    // The item's own kind chooses the layout, while the text comes from the redirected template.
    // Both layouts return before the piece and marked checks.
    if (own && redirected && (own->kind() == 202 || own->kind() == 251)) {
        if (own->kind() == 202) describeCreatureItem(item, *redirected, out);
        else describeCompanionItem(item, *redirected, out);
        return s_description;
    }
    const bool marked = own && own->noExtendedData() == 0 && (item.flags() & kExtended) && (item.flags() & kMarked);
    if (own) {
        const ItemPieceRecord piece = getItemPieceRecord(item);
        // An unmarked piece is described as the item it makes. If that item cannot be made,
        // control falls through and the piece is described as itself.
        if (!marked && piece) {
            ItemInstance made;
            made.clear();
            if (makeItemFromPiece(item, made)) {
                // Flag bits 2 to 4 are carried from the piece to the made item, replacing its own,
                // so the description shows the piece's state.
                if (asExtendedItem(item) && asExtendedItem(made))
                    made.setFlags((made.flags() & ~0x1cu) | (item.flags() & 0x1c));
                // Re-enters buildItemDescription for the made item. The piece number is stored
                // from 0 and shown from 1.
                const char* text = getItemDescriptionText(made, item.value(0) + 1, piece.countWord(), extra);
                // The nested call left the made item's key in the cache. Without putting this one
                // back, the next request for the piece would miss and build everything again.
                s_cache = key;
                // The text lies in s_descriptionCopy, so source and target do not overlap, and it
                // has already been cut to that smaller buffer.
                copyTextDbcs(s_description, text, sizeof s_description);
                return s_description;
            }
        } else if (marked && !piece) {
            out.addf("- %s\n\n- <c:LTYELLOW>%s<n>\n", itemMessage(1158), itemMessage(1161));
            return s_description;
        }
    }
    if (!redirected) {
        out.add("incorrect item data");
        return s_description;
    }
    describe(item, redirected, a, b, out);
    return s_description;
}

const char* getItemDescriptionText(const ItemInstance& item, int a, int b, int extra) {
    const char* text = buildItemDescription(item, a, b, extra);
    // The copy outlives the next buildItemDescription call, though not the next call of this
    // function.
    copyTextDbcs(s_descriptionCopy, text ? text : "", sizeof s_descriptionCopy);
    return s_descriptionCopy;
}

const char* buildPrefixSummary(const ItemInstance& item, int amount) {
    ItemTextOut out(s_summary, sizeof s_summary);
    // Uses its own buffer, so the cached description survives a call. An item without prefixes
    // still gets the blank line and the amount.
    for (int i = 0; i < 3 && item.prefix(i) != 0xffff; ++i)
        if (const char* text = buildItemOptionText(item.prefix(i), item.prefixValueA(i), item.prefixValueB(i), 0))
            out.addf("- %s\n", text);
    out.add("\n");
    out.addf("> %s <c:LTGREEN>%d<n>%s\n", itemMessage(367), amount, itemMessage(94));
    return s_summary;
}

void resetItemNames() {
    // The emptied key no longer counts as valid, so the next request builds its text anew.
    // Clearing the buffers also makes pointers handed out earlier read as empty.
    s_cache = {};
    s_description[0] = '\0';
    s_descriptionCopy[0] = '\0';
}
