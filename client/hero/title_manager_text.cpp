// The title tooltip and its bonus lines, written from the bonus description templates of
// the text data.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "client/data/text_table.h"
#include "client/hero/hero_bonuses_text.h"
#include "client/hero/title_manager.h"
#include "client/state/hero.h"
#include "engine/core/tokenizer.h"

namespace {

// Turns a title record into display text held in two static buffers, one for a single bonus line
// and one for the whole tooltip. The tooltip builder asks the record for the active level, fetches
// each bonus entry's values at that level and copies the bonus line into its own buffer before the
// next entry overwrites it. The bonus builder finds a template by kind and, except for kinds 23
// and 28, hands it to a walker that copies plain text and swaps each placeholder for a coloured
// value.
char s_titleBonusText[kTitleBonusTextSize];
char s_titleTooltip[kTitleTooltipSize];

constexpr int kInsightNameTable = 12;

const char* msg(int number) {
    const char* t = messageText(number);
    return t ? t : "";
}

const char* findBonusTemplate(int kind) {
    for (const LongOptionText& t : g_longOptionTexts) {
        // The table ends at its end id, so entries after that mark are not searched.
        if (t.id == kOptionEndId) break;
        if (t.id == static_cast<uint32_t>(kind)) return t.text;
    }
    return nullptr;
}

// One placeholder "[", optional "+", index 0..9, "]" starting at p (on the "["); its end
// (after the "]") or null when it is not one.
const char* readPlaceholder(const char* p, bool* plus, int* index) {
    ++p;
    *plus = *p == '+';
    if (*plus) ++p;
    // The digit test comes first, so a "[" at the very end of the text stops at the terminator and
    // p[1] is not read past it. "[+3]" gives plus true, index 3 and a pointer four bytes on.
    if (!std::isdigit(static_cast<unsigned char>(p[0])) || p[1] != ']') return nullptr;
    *index = p[0] - '0';
    return p + 2;
}

// Writes one value in the form its kind and index call for. Each path ends with "<n>", which
// closes the colour walkTemplate opened, so a new case has to write it too.
void writeValue(BoundedText& out, const TitleRecord& record, int kind, int index, const int32_t v[kTitleValues]) {
    const int value = v[index];
    switch (kind) {
        case 0:
            if (index == 0) {
                const int total = s_hero.getMasteredTierSum(record.firstJob());
                // Shows the smaller of the two: a value of 30 with a tier sum of 12 prints 12.
                out.appendf("%d<n>", value < total ? value : total);
                return;
            }
            if (index == 1) {
                const char* job = tableText(kJobNameSlot, record.firstJob());
                out.appendf("%s<n>", job ? job : "");
                return;
            }
            if (index == 2) {
                // Index 2 prints v[0] again, this time without the cap applied for index 0.
                out.appendf("%d<n>", v[0]);
                return;
            }
            break;
        case 2:
            if (index == 1) {
                // The value is in hundredths: 1234 prints as 12.34.
                out.appendf("%d.%.2d<n>", value / 100, value % 100);
                return;
            }
            if (index == 2) {
                // Here the value is in tenths: 125 prints as 12.5.
                out.appendf("%.1lf<n>", value / 10.0);
                return;
            }
            break;
        case 9:
            // The value is a percentage of the hero's level: 150 at level 80 gives 120. The
            // product is taken in 64 bits so that a large value cannot overflow before the
            // division.
            out.appendf("%d<n>", static_cast<int>(int64_t{value} * s_hero.getLevel(0) / 100));
            return;
        case 14: {
            int amount = 0, flags = 0, figure = -1;
            s_hero.getInsightInfo(&amount, &flags, &figure);
            if (index == 0) {
                out.appendf("%d<n>", amount);
                return;
            }
            if (index == 1) {
                // Pairs of flag bit and message number, written in this order, so bit 2 comes
                // last: flags 6 gives message 898, then 897.
                constexpr int kFlagTexts[][2] = {{1, 896}, {4, 898}, {8, 899}, {16, 900}, {2, 897}};
                bool any = false;
                for (const auto& f : kFlagTexts)
                    if (flags & f[0]) {
                        out.appendf("%s ", msg(f[1]));
                        any = true;
                    }
                if (!any) out.append(msg(642));
                out.append("<n>");
                return;
            }
            if (index == 2) {
                const char* name = figure == -1 ? msg(642) : tableText(kInsightNameTable, figure);
                out.appendf("%s <n>", name ? name : "");
                return;
            }
            break;
        }
        case 15:
            // Hundredths cut to one decimal, not rounded: 1278 prints as 12.7.
            out.appendf("%d.%.1d<n>", value / 100, value / 10 % 10);
            return;
        case 25:
            if (index == 0) {
                out.appendf("%d.%.2d<n>", value / 100, value % 100);
                return;
            }
            break;
        default: break;
    }
    // Kinds without a case of their own, and indexes their case does not handle, print as a plain
    // integer.
    out.appendf("%d<n>", value);
}

void walkTemplate(BoundedText& out, const TitleRecord& record, int kind, const char* text, const int32_t v[kTitleValues]) {
    // Character by character, so that the second byte of a double-byte character is
    // never taken for a bracket.
    CDecoder walk;
    walk.UploadText(text, nullptr);
    while (walk.peekChar() != 0) {
        const char* at = walk.text() + walk.position();
        bool plus = false;
        int index = 0;
        const char* after = walk.peekChar() == '[' ? readPlaceholder(at, &plus, &index) : nullptr;
        if (!after) {
            // Text, or a bracket that opens no placeholder: copied as it stands.
            walk.skipChar();
            // The length is capped by strnlen, so a terminator inside the step ends the copy
            // there.
            out.append(at, strnlen(at, static_cast<size_t>(walk.text() + walk.position() - at)));
            continue;
        }
        // The template's "+" shows for a positive v[index]; zero and negative values get the
        // colour alone.
        out.append(plus && v[index] > 0 ? "<c:LTYELLOW>+" : "<c:LTYELLOW>");
        writeValue(out, record, kind, index, v);
        // A placeholder is made of single-byte characters, so its length in bytes is also its
        // length in characters.
        walk.skip(static_cast<int>(after - at));
    }
}

}  // namespace

// Returns null when the kind has no template, which holds for kinds 23 and 28 too because the
// lookup comes first. The text stays valid until the next call.
const char* buildTitleBonusText(const TitleRecord& record, int kind, const int32_t values[kTitleValues]) {
    const char* text = findBonusTemplate(kind);
    if (!text) return nullptr;
    BoundedText out(s_titleBonusText, sizeof s_titleBonusText);
    if (kind == 28) {
        // The template is a printf format of its own; one that asks for anything but two
        // integers is shown as it stands.
        int32_t first[kTitleValues];
        // The caller's values are ignored here: the two numbers are values 3 and 4 of entry 0 at
        // level 1, whatever level is active.
        record.levelValues(0, 1, first);
        formatText(s_titleBonusText, sizeof s_titleBonusText, text, "dd", first[3], first[4]);
        return s_titleBonusText;
    }
    if (kind == 23) {
        // Label i belongs to values[i], so the order of this list must match the order of the
        // values; zero values are left out.
        constexpr int kLabels[9] = {71, 75, 76, 73, 74, 77, 72, 67, 68};
        for (int i = 0; i < 9; ++i)
            if (values[i]) out.appendf("%s <c:LTYELLOW>+%d<n> ", msg(kLabels[i]), values[i]);
        return out.text();
    }
    walkTemplate(out, record, kind, text, values);
    return out.text();
}

const char* buildTitleTooltip(const TitleRecord& record, int ownedLevel, int heroValue) {
    BoundedText out(s_titleTooltip, sizeof s_titleTooltip);
    char name[33];
    record.name(name);
    out.appendf("%s(<c:LTGREEN>Lv %d<n>)\n\n", name, ownedLevel);
    // The active level can differ from the owned one. With 5 owned and 3 active, the bonuses are
    // those of level 3, and the lines after them name level 3 and the requirement of level 5.
    const int n = record.activeLevel(ownedLevel, heroValue);
    if (n > 0) {
        bool first = true;
        for (int e = 0; e < kTitleBonusEntries; ++e) {
            const int kind = record.bonusKind(e);
            if (kind == kNoTitleBonus) continue;
            int32_t values[kTitleValues];
            record.levelValues(e, n, values);
            // A kind without a description has no line: nothing else could stand for it.
            const char* line = buildTitleBonusText(record, kind, values);
            if (!line) continue;
            // The heading waits for the first entry that yields a line, so a title with no
            // describable bonus shows no empty section.
            if (first) out.appendf("<c:LTCYAN><%s><n>\n", msg(413));
            first = false;
            out.appendf("- %s\n", line);
        }
        if (n != ownedLevel) {
            out.appendf("\n<c:LTCYAN><%s><n>\n", msg(416));
            out.appendf("- %s <c:LTYELLOW>%d<n>\n", msg(417), n);
            out.appendf("- %s <c:LTYELLOW>%d<n>\n", msg(418), record.requirement(ownedLevel));
        }
    } else {
        // With no active level, the requirement shown is that of level 1, the first one to reach.
        out.appendf("- %s <c:LTYELLOW>%d<n>\n", msg(414), record.requirement(1));
        out.appendf("<c:LTRED>- %s<n>\n", msg(415));
    }
    char description[255];
    record.description(description);
    out.append("\n");
    out.appendf("<c:LTCYAN><%s><n>\n", msg(86));
    out.appendf("- %s", description);
    return out.text();
}
