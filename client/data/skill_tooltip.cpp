/*
 * Builds the text of a skill's tooltip from the words of its record, its level and the numbers a
 * SkillTooltipHero supplies. buildSkillTooltip runs buildTooltip, which follows links between
 * skills, clears one shared string and appends to it in display order: title, values at the level,
 * status entries, summon and element sections, requirements, descriptions and warnings. The
 * helpers write straight into that string, so the order of calls is the order of lines. Most
 * stored values are hundredths and are split into whole part and remainder when shown. The
 * returned text lives in the shared string, so the next build or a reset replaces it, and two
 * builds must not overlap.
 */
#include "client/data/skill_tooltip.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "client/data/item_model.h"
#include "client/data/text_table.h"
#include "engine/core/strings.h"
#include "engine/core/text_bytes.h"

namespace {

// Callers of buildSkillTooltip receive a pointer into this string, so they must use or copy the
// text before the next build or resetSkillTooltip.
cSTRING s_tooltip;

// A linked skill's tooltip is its link's: a chain of links ends here rather than loop.
constexpr int kMaxLinkDepth = 4;
constexpr int kLabelBufferSize = 1024;

// A missing message becomes an empty text, so the result can go straight to a %s conversion, which
// must not get null.
const char* msg(int number) {
    const char* t = messageText(number);
    return t ? t : "";
}

const char* slotText(int slot, int number) {
    const char* t = tableText(slot, number);
    return t ? t : "";
}

// Message n used as a format: its conversions are checked against the arguments' first, and
// a text cut to the buffer loses no half of a character.
template <typename... Args>
void appendMessage(cSTRING& text, int number, const char* conversions, Args... args) {
    char line[kLabelBufferSize];
    const int n = formatMessage(line, sizeof line, number, conversions, args...);
    // A length of at least the buffer size means the text was cut. The cut may fall inside a
    // multi-byte character, so the end moves back to a character boundary.
    if (n >= static_cast<int>(sizeof line)) line[charBoundary(line, static_cast<int>(std::strlen(line)))] = '\0';
    // The finished line goes through %s because it may hold percent signs of its own, which must
    // not be read as conversions a second time.
    text.appendf("%s", line);
}

void section(cSTRING& text, int number) { text.appendf("<c:LTCYAN><%s><n>\n", msg(number)); }
void valueLine(cSTRING& text, int number, int value) { text.appendf("- %s <c:LTYELLOW>%d<n>\n", msg(number), value); }
void flagLine(cSTRING& text, int number) { text.appendf("- <c:LTYELLOW>%s<n>\n", msg(number)); }

// A stored text field of `size` bytes, terminated whatever the record holds.
void copyField(char* out, const uint8_t* at, size_t size) {
    // The last byte of the field gives way to the terminator, so a 32-byte name shows at most 31
    // bytes. The out buffer needs room for the full size, and size must not be 0.
    std::memcpy(out, at, size);
    out[size - 1] = '\0';
}

int32_t s32(const uint8_t* entry, int at) { return readI32LE(entry + at); }

// Tests the five-bit field in bits 12 to 16 of the aim flags for the value 24, which is bits 15
// and 16 set and bits 12 to 14 clear. Many sections branch on this: in this mode values come from
// the hero's weapon and attack, otherwise largely from the special kind and the mini-pet.
bool weaponMode(const SkillRecord& r) { return (r.aimFlags() & 0x1f000) == 0x18000; }
// Bits 18 to 22 of the aim flags, so 0 to 31. It counts only for skills outside weapon mode.
int specialKind(const SkillRecord& r) { return static_cast<int>((r.aimFlags() >> 18) & 0x1f); }

// Level products are computed in 64 bits and limited here, so an extreme record word gives the
// nearest int instead of a wrapped number.
int clampInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A value raised by the knowledge rate x knowledge x the value.
int withKnowledge(SkillTooltipHero& hero, const SkillRecord& r, int64_t g) {
    // With g 2000, a rate of 0.005 and knowledge 100 the raise is 1000 and the result 3000. The
    // limit is applied while the value is still a double, since converting an out-of-range double
    // to int is undefined.
    const double raised = static_cast<double>(g) +
                          static_cast<double>(hero.knowledgeRate(r)) * static_cast<double>(hero.knowledge()) *
                              static_cast<double>(g);
    return static_cast<int>(std::clamp(raised, double{INT32_MIN}, double{INT32_MAX}));
}

// A value raised by the hero's boost percent of an element group.
int withBoost(SkillTooltipHero& hero, int group, int level, int64_t g) {
    // The boost is a percent of the value itself: g 1500 with a boost of 20 gives 1800. The
    // division truncates, so small values may gain nothing.
    return clampInt(g + g * hero.elementBoost(group, 0, level) / 100);
}

int typedValue(SkillTooltipHero& hero, const SkillRef& skill, int type) {
    return skill.getTypedValue(type, hero.miniPetLevel());
}

int weaponScaled(SkillTooltipHero& hero, const SkillRef& skill) {
    int weapon = 0;
    // Having no weapon is passed on as a null pointer, which getWeaponScaledValue tells apart from
    // a weapon whose value is 0.
    const bool has = hero.weaponValue(&weapon) != 0;
    return skill.getWeaponScaledValue(has ? &weapon : nullptr);
}

// (L x at(step) + at(base)) / 100 of two record words.
int levelWords(const SkillRecord& r, int level, int stepAt, int baseAt) {
    // The step offset comes before the base offset in the arguments. Step 250, base 1000 and level
    // 5 give 2250, shown as 22. A 16-bit level times a 16-bit word plus another word still fits an
    // int, so no 64-bit step is needed.
    return (level * r.i16(stepAt) + r.i16(baseAt)) / 100;
}

// A pet skill's own adders (first at 1722, second at 1720), doubled while the selected pet
// doubles its skills.
int petAdderScale(SkillTooltipHero& hero) { return hero.miniPetMode() == 2 ? 2 : 1; }
int firstPetAdder(SkillTooltipHero& hero, const SkillRecord& r) { return r.i16(1722) * petAdderScale(hero); }
// These words are whole units, not hundredths: the caller adds them to a value that levelWords has
// already divided by 100.
int petAdders(SkillTooltipHero& hero, const SkillRecord& r) {
    return (r.i16(1722) + r.i16(1720)) * petAdderScale(hero);
}

// Warnings found while the text is being built. They are kept here because their red lines come at
// the very end, after the descriptions.
struct TooltipState {
    bool highRequirement = false;
    bool noSummon = false;
};

// Writes the line or lines of a skill outside weapon mode, chosen by its special kind. Kinds 1 and
// 22 are handled in appendDamageLabelLines instead, and kind 2 gets a second line in
// appendElementSection. A kind without a case adds nothing.
void appendSpecialKindLines(SkillTooltipHero& hero, const SkillRef& skill, const SkillRecord& r, cSTRING& text) {
    const int level = skill.level;
    const int kind = specialKind(r);
    const int weaponType = hero.jobValue();
    const int special = levelWords(r, level, 1526, 1524);
    SkillRef pet{};
    // pet stays zeroed when no attached mini-pet skill serves this one, so its values may be used
    // only under hasPet.
    const bool hasPet = hero.miniPetSkill(6, skill.id, &pet) != 0;
    switch (kind) {
        case 2: {
            // The sum stays in hundredths until the message splits it: 1250 is passed as 12 and
            // 50.
            int v = typedValue(hero, skill, weaponType);
            if (hasPet) v += typedValue(hero, pet, weaponType) + pet.getLevelBonusA(weaponType, pet.level);
            appendMessage(text, 1777, "dd", v / 100, v % 100);
            break;
        }
        case 3: {
            const int key = readI16LE(r.statusEntry(0));
            // Offsets 424 and 428 are words 12 and 16 of status entry 0, which starts at 412: the
            // same base and step that appendStatusEntryLine reads. The entry's key picks the
            // message, and a key other than 258 or 259 prints nothing.
            const int v = clampInt((int64_t{level} * r.i32(428) + r.i32(424)) / 100);
            if (key == 258) appendMessage(text, 1770, "d", v);
            if (key == 259) appendMessage(text, 1771, "d", v);
            break;
        }
        case 5: {
            // The number 5 has a message of its own. Other numbers insert the name held in message
            // 896 + n, so 2 inserts message 898.
            const int n = r.i16(1528);
            if (n == 5) appendMessage(text, 1775, "d", special);
            else appendMessage(text, 1776, "sd", msg(896 + n), special);
            break;
        }
        case 6: {
            char name[32];
            copyField(name, r.b + 22, sizeof name);
            // Every attached skill that serves this one adds its values, not only the first.
            int typed = typedValue(hero, skill, weaponType) + hero.miniPetSkillSum(skill.id);
            // miniPetSkillSum has already brought in the typed values of the attached skills, so
            // the block below adds just bonus A to that sum, while case 2 adds the pet's typed
            // value itself.
            int scaled = weaponScaled(hero, skill);
            int bonus = skill.getLevelBonusC(weaponType, level);
            if (hasPet) {
                typed += pet.getLevelBonusA(weaponType, pet.level);
                scaled += weaponScaled(hero, pet) + pet.getLevelBonusB(weaponType, pet.level);
                bonus += pet.getLevelBonusC(weaponType, pet.level);
            }
            if (typed) appendMessage(text, 1786, "sdd", name, typed / 100, typed % 100);
            if (scaled) appendMessage(text, 1787, "sd", name, scaled);
            // Bonus C comes back from the record in whole units, so it is printed without another
            // division, unlike the typed value. Each of the three lines is left out when its sum
            // is 0.
            if (bonus) appendMessage(text, 1788, "sd", name, bonus);
            break;
        }
        case 9: appendMessage(text, 1781, "d", special); break;
        case 11: appendMessage(text, 1779, "d", special); break;
        case 13: appendMessage(text, 1778, "d", special); break;
        case 20: appendMessage(text, 1785, "d", special); break;
        case 12: appendMessage(text, 1780, "d", typedValue(hero, skill, 0) / 100); break;
        case 14: appendMessage(text, 1772, "dd", typedValue(hero, skill, weaponType) / 100, special); break;
        case 15: appendMessage(text, 1768, "dd", typedValue(hero, skill, weaponType) / 100, special); break;
        case 16: appendMessage(text, 1767, "dd", typedValue(hero, skill, weaponType) / 100, special); break;
        case 17: appendMessage(text, 1769, "dd", typedValue(hero, skill, weaponType) / 100, special); break;
        case 21:
        case 24:
        case 23: {
            // The three kinds share this value but read word 1528 differently: for kind 23 it is
            // the id of a skill whose name is shown, for 21 and 24 a number that selects a name
            // message. An undefined skill id leaves the name empty.
            const int v = special + petAdders(hero, r);
            if (kind == 23) {
                const SkillRecord* named = getSkillRecord(r.i16(1528));
                char name[32] = "";
                if (named) copyField(name, named->b + 22, sizeof name);
                appendMessage(text, 1784, "sd", name, v);
                break;
            }
            const int n = r.i16(1528);
            const int one = kind == 21 ? 1773 : 1782, other = kind == 21 ? 1774 : 1783;
            if (n == 5) appendMessage(text, one, "d", v);
            else appendMessage(text, other, "sd", msg(896 + n), v);
            break;
        }
        default: break;
    }
}

// Shows what the next level asks for. It works on the level without bonus levels, because borrowed
// levels neither meet a requirement nor change the cost of learning.
void appendRequirements(SkillTooltipHero& hero, const SkillRef& skill, const SkillRecord& r, int baseLevel,
                        cSTRING& text, TooltipState& state) {
    text.appendf("\n");
    // Past the last learnable step, 50 in weapon mode and 5 otherwise, there is no next level to
    // describe and just the blank line remains.
    if (baseLevel >= (weaponMode(r) ? 50 : 5)) return;
    section(text, 96);
    // Required skills matter for learning the first level, so they are listed at level 0 alone.
    // They are up to five pairs of id and needed level from offset 1308, and an id of -1 ends the
    // list.
    if (baseLevel == 0) {
        const int job = hero.jobValue();
        for (int k = 0; k < 5; ++k) {
            const int16_t id = r.i16(1308 + 4 * k);
            if (id == -1) break;
            const int need = r.u16(1310 + 4 * k);
            const SkillRecord* required = getSkillRecord(id);
            char name[32] = "";
            if (required) copyField(name, required->b + 22, sizeof name);
            text.appendf("- %s ", msg(95));
            // When just one of the two skills fits the hero's job, the line also names the job the
            // required skill belongs to. If the required skill is the one that does not fit, that
            // is the other job of the pair: job ^ 1 turns 10 into 11 and 11 into 10.
            const bool mine = SkillRecord::matchesWeapon(r, job) != 0;
            const bool theirs = required && SkillRecord::matchesWeapon(*required, job) != 0;
            if (mine != theirs) {
                const int j = mine ? job ^ 1 : job;
                text.appendf("<c:LTYELLOW>%s<n>:<c:LTYELLOW>%s<n>(<c:LTYELLOW>Lv%d<n>)\n", slotText(kJobNameSlot, j),
                             name, need);
            } else {
                text.appendf("<c:LTYELLOW>%s<n>(<c:LTYELLOW>Lv%d<n>)\n", name, need);
            }
            if (need >= 100) state.highRequirement = true;
        }
    }
    // The reference is rebuilt with the base level, because skill.level still includes the bonus
    // levels and would give the cost of a later step.
    text.appendf("- %s <c:LTYELLOW>%u<n>\n", msg(93),
                 static_cast<unsigned>(SkillRef{skill.id, static_cast<uint16_t>(baseLevel)}.getLevelUpCost()));
    text.appendf("\n");
}

void appendType92Lines(const SkillRef& skill, const SkillRecord& r, cSTRING& text) {
    text.appendf("%s\n", msg(2150));
    // Step 150, base 300 and level 4 give 900. A cap word of 800 lowers that to 800, shown as 8,
    // and a cap word of 0 means no cap.
    int v = skill.level * r.i16(1528) + r.i16(1526);
    if (r.i16(1530) != 0 && v > r.i16(1530)) v = r.i16(1530);
    static constexpr int kMessages[10] = {2151, 2152, 2154, 2155, 2156, 2157, 2235, 2236, 2237, 2238};
    const int which = r.i16(1524);
    char line[kLabelBufferSize] = "";
    // Entry 1 is the one message that takes a fractional number; the others take whole units. The
    // conversion letters must match the message text. A selector outside 0 to 9 leaves the line
    // empty.
    if (which == 1) formatMessage(line, sizeof line, kMessages[1], "f", v / 100.0);
    else if (which >= 0 && which < 10) formatMessage(line, sizeof line, kMessages[which], "d", v / 100);
    text.appendf("%s\n\n", line);
}

// Describes how the skill's damage relates to the attack. Outside weapon mode only special kinds 1
// and 22 add lines. In weapon mode the result is either a multiplier or plain label, or a fixed
// amount when getMinimumScaled gives one.
void appendDamageLabelLines(SkillTooltipHero& hero, const SkillRef& skill, const SkillRecord& r, cSTRING& text) {
    const int level = skill.level;
    const int type = r.effectType();
    const char* label = msg(type > 57 && type != 91 ? 1492 : 90);
    if (!weaponMode(r)) {
        if (specialKind(r) == 1) {
            const int v = typedValue(hero, skill, hero.jobValue()) + hero.miniPetSkillSum(skill.id);
            appendMessage(text, 1764, "ddd", r.i16(1278) / 100, v / 100, v % 100);
        } else if (specialKind(r) == 22) {
            // The pet's attack skill value and the skill's first pet adder come off the base.
            appendMessage(text, 1790, "d", r.i16(1524) - hero.miniPetAttackValue() - firstPetAdder(hero, r));
            // This line is left out at 0, while appendElementSection prints the same message for
            // special kind 2 even then.
            if (const int w = weaponScaled(hero, skill)) appendMessage(text, 1789, "d", w);
        }
        return;
    }
    if (r.useKind() == 2) return;
    const int g = skill.getMinimumScaled();
    // Cast flag 22 forces the percent form even when a minimum value exists. A percent of exactly
    // 100 is shown as a plain label with no multiplier.
    if (g == 0 || SkillRecord::hasCastFlag22(r)) {
        const int p = skill.getPercentPlus100();
        const bool anyKind = SkillRecord::matchesWeapon(r, 7) != 0;
        if (p != 100) {
            text.appendf("- %s <c:LTYELLOW>%sx%d%s<n>\n", label, msg(anyKind ? 1174 : 139), p, msg(966));
        } else if (anyKind) {
            text.appendf("- %s <c:LTYELLOW>%s<n>\n", label, msg(1174));
        } else if (type == 15) {
            // formatShortText takes no size and may write up to 100 bytes, so buffers passed to it
            // must be at least this long.
            char value[100];
            const int v = level * r.i16(1662) + r.u16(1660);
            formatShortText(value, msg(140), "dd", v / 100, v % 100);
            text.appendf("- %s <c:LTYELLOW>%s<n>\n", label, value);
        } else {
            text.appendf("- %s <c:LTYELLOW>%s<n>\n", label, msg(139));
        }
        return;
    }
    char value[100];
    // g counts sixteenths: 24 gives 2400 / 1600 = 1 for the whole part and 2400 / 16 % 100 = 50
    // for the hundredths, shown as 1.50.
    formatShortText(value, msg(type == 2 ? 1330 : 140), "dd", g * 100 / 1600, g * 100 / 16 % 100);
    text.appendf("- %s\n", value);
}

void appendElementSection(SkillTooltipHero& hero, const SkillRef& skill, const SkillRecord& r, cSTRING& text) {
    const int level = skill.level;
    text.appendf("\n");
    section(text, 225);
    // Argument 1 asks the hero for the low end and 0 for the high end, in the order the range
    // lines print them. The final 0 means no temporary bonuses are held while the lines are
    // computed.
    appendElementDamageLines(hero, skill, text, hero.attackDamage(skill, 1), hero.attackDamage(skill, 0),
                             hero.attackValue(1), hero.attackValue(0), 0);
    if (specialKind(r) == 2) {
        int w = weaponScaled(hero, skill);
        SkillRef pet{};
        if (hero.miniPetSkill(6, skill.id, &pet))
            w += weaponScaled(hero, pet) + pet.getLevelBonusC(hero.jobValue(), pet.level);
        appendMessage(text, 1789, "d", w);
    }
    // Entries with key 150 are shown here, since appendStatusEntryLine has no case for them. All
    // ten entries are checked, so an empty one in between does not end the search.
    for (int k = 0; k < kSkillStatusEntries; ++k) {
        const uint8_t* e = r.statusEntry(k);
        if (readI16LE(e) != 150) continue;
        // This key keeps its base in word 8, its step in word 12 and a cap in word 16. Base 500,
        // step 100 and level 10 give 15, and a cap of 1200 lowers it to 12.
        int v = clampInt((int64_t{level} * s32(e, 12) + s32(e, 8)) / 100);
        if (s32(e, 16) != 0) v = std::min(v, s32(e, 16) / 100);
        appendMessage(text, 948, "d", v);
    }
    appendDamageLabelLines(hero, skill, r, text);
}

}  // namespace

void resetSkillTooltip() {
    s_tooltip.clear();
}

// Formats into a caller's buffer of at least 100 bytes. It returns -1 for a null buffer, a null or
// mismatched format or a formatting error, leaving an empty text whenever there is a buffer.
// Otherwise it returns the full length, which is 100 or more when the text was cut.
int formatShortText(char* out, const char* format, const char* conversions, ...) {
    constexpr size_t kSize = 100;
    if (!out) return -1;
    out[0] = '\0';
    // The format comes from the message table, so its conversions are compared with the caller's
    // list before the arguments are read. A mismatch would make vsnprintf read arguments of the
    // wrong type.
    if (!format || !formatAccepts(format, conversions)) return -1;
    va_list args;
    va_start(args, conversions);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::vsnprintf(out, kSize, format, args);
#pragma GCC diagnostic pop
    va_end(args);
    if (n < 0) {
        out[0] = '\0';
        return -1;
    }
    if (n >= static_cast<int>(kSize)) out[charBoundary(out, static_cast<int>(std::strlen(out)))] = '\0';
    return n;
}

// a and b are hundredths. With 1205 and 1800 and 3 hits the line reads 12.05~18.00 followed by x3;
// the two-digit precision keeps the 0 in 12.05. Equal ends print one number, and two zeros print
// no line.
void appendRangeLine(const SkillRef& skill, cSTRING& text, const char* label, int a, int b) {
    if (a == 0 && b == 0) return;
    const SkillRecord* r = skill.getRecord();
    const int hits = r ? skill.getCappedValue(weaponMode(*r) ? 1 : 0) : 0;
    // The hit count is left off for an unknown skill, for effect type 57 and for fewer than two
    // hits.
    const bool single = !r || r->effectType() == 57 || hits < 2;
    if (single) {
        if (a == b) text.appendf("- %s <c:LTYELLOW>%d.%.2d<n>\n", label, a / 100, a % 100);
        else text.appendf("- %s <c:LTYELLOW>%d.%.2d~%d.%.2d<n>\n", label, a / 100, a % 100, b / 100, b % 100);
        return;
    }
    if (a == b)
        text.appendf("- %s <c:LTYELLOW>%d.%.2d<n>x<c:LTYELLOW>%d<n>\n", label, a / 100, a % 100, hits);
    else
        text.appendf("- %s <c:LTYELLOW>%d.%.2d~%d.%.2d<n>x<c:LTYELLOW>%d<n>\n", label, a / 100, a % 100, b / 100,
                     b % 100, hits);
}

// Prints one range for each bit set in word 60: bit 0 is the range a to b, computed by the caller,
// and bits 1 to 6 are the element groups. In weapon mode c feeds the low end of a group and d the
// high end; otherwise the mini-pet supplies both.
void appendElementDamageLines(SkillTooltipHero& hero, const SkillRef& skill, cSTRING& text, int a, int b, int c,
                              int d, int flag) {
    const SkillRecord* r = skill.getRecord();
    if (!r) return;
    const uint16_t elements = r->u16(60);
    if (elements & 1) appendRangeLine(skill, text, msg(226), a, b);
    // The hold must be released at the end of the function. The null check stands above it, and no
    // path between the two calls leaves the function.
    if (flag) hero.holdTemporaryBonuses(1);
    const bool noBoost = SkillRecord::hasCastFlag22(*r) != 0;
    for (int n = 1; n <= 6; ++n) {
        if (!((elements >> n) & 1)) continue;
        int lo, hi;
        if (weaponMode(*r)) {
            lo = skill.getElementDamage(n, c, ElementSide::minimum, hero.knowledge(), hero.knowledgeRate(*r));
            hi = skill.getElementDamage(n, d, ElementSide::maximum, hero.knowledge(), hero.knowledgeRate(*r));
            if (!noBoost) {
                lo = withBoost(hero, n, skill.level, lo);
                hi = withBoost(hero, n, skill.level, hi);
            }
            // For group 5 a passive value replaces the low end with a share of the high end. This
            // has to follow the boost so that the share is taken from the final number: a high end
            // of 2000 and p 80 give a low end of 1600.
            if (n == 5) {
                if (const int p = hero.passiveSkillValue(6, 1) / 100) lo = clampInt(int64_t{hi} * p / 100);
            }
        } else {
            lo = hero.miniPetElementDamage(skill, n, ElementSide::minimum);
            hi = hero.miniPetElementDamage(skill, n, ElementSide::maximum);
        }
        appendRangeLine(skill, text, msg(218 + n), lo, hi);
    }
    if (flag) hero.holdTemporaryBonuses(0);
}

// Prints one value of a summon, for key 76 and keys 80 to 97; other keys add no line. Base and
// step are words 12 and 16, and knowledge raises the value by one two-hundredth per point: 2000
// with knowledge 100 becomes 3000.
void appendSummonValueLine(SkillTooltipHero& hero, const SkillRef& skill, cSTRING& text, const uint8_t* e) {
    const int key = readI16LE(e);
    const int level = skill.level;
    const int knowledge = hero.knowledge();
    if (key == 76) {
        int64_t s = s32(e, 12) + int64_t{level} * s32(e, 16);
        s += static_cast<int64_t>(static_cast<double>(knowledge) * static_cast<double>(s) * 0.005);
        const int t = (level * readI16LE(e + 8) + readI16LE(e + 6)) / 100;
        appendMessage(text, 891, "ddd", clampInt(s / 100), clampInt(s % 100), t);
    } else if (key >= 80 && key <= 97) {
        int64_t s = int64_t{level} * s32(e, 16) + s32(e, 12);
        s += s * knowledge / 200;
        // Keys 80 to 97 map to messages 219 to 236. Passing the same number twice makes
        // appendRangeLine print a single value, and a value of 0 prints no line.
        appendRangeLine(skill, text, msg(139 + key), clampInt(s), clampInt(s));
    }
}

// Prints the line or lines of one status entry, chosen by its key. e is the raw entry, from which
// most cases compute their own level values, and scaled is the same entry as getStatusEntry
// returned it. The meaning of words 16 to 40 changes with the key, so check a case before reusing
// its arithmetic. Keys without a case print nothing.
void appendStatusEntryLine(SkillTooltipHero& hero, const SkillRef& skill, cSTRING& text, const uint8_t* e,
                           const SkillStatusValue& scaled) {
    const SkillRecord* rp = skill.getRecord();
    if (!rp) return;
    const SkillRecord& r = *rp;
    const int64_t L = skill.level;
    const int key = scaled.key;
    // The words are widened to 64 bits here so that products with the level in the cases below do
    // not overflow.
    const int64_t e12 = s32(e, 12), e16 = s32(e, 16), e20 = s32(e, 20), e24 = s32(e, 24), e28 = s32(e, 28),
                  e32 = s32(e, 32), e36 = s32(e, 36), e40 = s32(e, 40), e48 = s32(e, 48);
    const int e56 = readU16LE(e + 56);
    // The usual reading of an entry: base in word 12, step in word 16, in hundredths. Base 500,
    // step 50 and level 10 give 10.
    const int A = clampInt((L * e16 + e12) / 100);
    // The entry's own second value wins. When it is 0, the value computed for the skill as a whole
    // takes its place.
    const int v = scaled.secondValue != 0 ? scaled.secondValue / 100 : static_cast<int>(skill.getScaledValue());
    const bool weapon = weaponMode(r);
    const bool option = hero.serverOption() != 0;
    // Splits hundredths for messages with separate whole and fraction arguments. Both parts keep
    // the sign, so -150 becomes -1 and -50.
    auto two = [](int64_t x, int* whole, int* cents) {
        *whole = clampInt(x / 100);
        *cents = clampInt(x % 100);
    };
    int w1, c1, w2, c2, w3, c3;
    auto knowledgeRaised = [&](int64_t g) { return withKnowledge(hero, r, g); };
    const bool fixedElements = r.hasOnlyFixedElements() != 0;

    switch (key) {
        case 22: case 23: case 41: case 139: case 245: {
            if (weapon) return;
            const int m = key == 22 ? 1749 : key == 23 ? 1748 : key == 41 ? 1747 : key == 139 ? 1750 : 1746;
            two(L * e16 + e12, &w1, &c1);
            appendMessage(text, m, "dd", w1, c1);
            return;
        }
        case 24: appendMessage(text, 1758, "d", A); return;
        case 25: appendMessage(text, 1757, "d", A); return;
        case 66: appendMessage(text, 1761, "d", A); return;
        case 67: appendMessage(text, 1762, "d", A); return;
        case 146: appendMessage(text, 1752, "d", A); return;
        case 266: appendMessage(text, 1751, "d", A); return;
        case 33: appendMessage(text, 1753, "d", hero.splitPerHit(A, r)); return;
        case 48: case 49: case 50: case 51: case 52: case 53: case 54: case 128: {
            // This value comes from the record, not from the entry, so several entries of one
            // skill would show the same number. Aim flag bit 23 multiplies it by the mini-pet's
            // level.
            int64_t d = r.i16(1298) + L * r.i16(1300);
            if (r.aimFlags() & (1u << 23)) d *= hero.miniPetLevel();
            if (key != 128) {
                // A value of 100.00 or more drops this first line; the line with A that follows is
                // still printed.
                if (d <= 9999) {
                    two(d, &w1, &c1);
                    appendMessage(text, 1764, "ddd", r.i16(1278) / 100, w1, c1);
                }
                if (key == 48) appendMessage(text, 1765, "d", A);
                else appendMessage(text, 1766, "sd", msg(1394 + key), A);
                return;
            }
            if (!weapon) {
                two(d, &w1, &c1);
                appendMessage(text, 1764, "ddd", r.i16(1278) / 100, w1, c1);
            }
            int64_t k = L * e16 + e12;
            // The hero's current status value is turned into a share of this entry's words. The
            // sum is tested first because it is the divisor; cases 105, 107 and 211 guard their
            // divisions in the same way.
            if (option && e40 + e36 != 0) k += int64_t{hero.statusValue(128)} * 100 / (e40 + e36);
            if (k != 0 && e28 == 0) text.appendf("- %s <c:LTYELLOW>%d<n>(%s)\n", msg(930), clampInt(k / 100), msg(931));
            else appendMessage(text, 1430, "d", clampInt(k / 100));
            return;
        }
        case 105: {
            const int typed = clampInt(typedValue(hero, skill, hero.jobValue()) + L * r.i16(1300));
            int a = A;
            if (option && e24 + e20 / 100 != 0) a += clampInt(hero.statusValue(105) / (e24 + e20 / 100));
            two(r.i16(1278), &w1, &c1);
            two(typed, &w2, &c2);
            // The message depends on the typed value alone, before the level step is added, so a
            // skill with just a step still gets message 1760.
            appendMessage(text, typedValue(hero, skill, hero.jobValue()) == 0 ? 1760 : 1759, "ddddd", w1, c1, w2,
                          c2, a);
            return;
        }
        case 107: {
            int64_t x = r.i16(1298) + L * r.i16(1300);
            if (option && e16 + e12 != 0) x += int64_t{hero.statusValue(107)} * 100 / (e16 + e12);
            two(x, &w1, &c1);
            appendMessage(text, 1754, "ddd", r.i16(1278) / 100, w1, c1);
            return;
        }
        case 152: case 153: {
            int weaponValue = 0;
            const bool has = hero.weaponValue(&weaponValue) != 0;
            two(typedValue(hero, skill, hero.jobValue()), &w1, &c1);
            appendMessage(text, key == 152 ? 1756 : 1755, "dddd", r.i16(1278) / 100,
                          skill.getEffectValue(has ? &weaponValue : nullptr, 0), w1, c1);
            return;
        }
        case 211: {
            int64_t x = e12 + L * e16;
            if (option && e24 + e20 != 0) x += int64_t{hero.statusValue(211)} * 100 / (e24 + e20);
            two(x, &w1, &c1);
            appendMessage(text, 1763, "dd", w1, c1);
            return;
        }
        case 260: case 261: case 262: case 263: case 264: case 265:
            appendMessage(text, 1745, "sd", msg(1183 + key), A);
            return;
        case 9: case 10: {
            // Bits 1 to 4 of the condition word say who the entry reaches. Three combinations have
            // a text, at offsets 0 to 2 from 937 for key 9 and from 940 for key 10; other
            // combinations print nothing.
            const int which = (e56 & 0x1e) == 0xa ? 0 : (e56 & 0x1e) == 0xe ? 1 : (e56 & 0x1e) == 0x10 ? 2 : -1;
            if (which >= 0) appendMessage(text, (key == 9 ? 937 : 940) + which, "d", A);
            return;
        }
        case 59: case 60: case 61: case 62: case 63: case 64: case 65: {
            const char* name = slotText(2, key - 58);
            int a = A;
            // Outside weapon mode word 20 is added to the value. In weapon mode it just selects
            // the longer message, whose last number comes from words 24 and 28.
            if (option && !weapon) a += clampInt(e20 / 100 + hero.statusValue(key) / 10);
            if (weapon && e20 != 0) appendMessage(text, 1436, "sddd", name, a, v, clampInt((L * e28 + e24) / 100));
            else appendMessage(text, weapon ? 1437 : 1744, "sdd", name, a, v);
            return;
        }
        case 77: appendMessage(text, 1438, "d", scaled.value ? scaled.value : 100); return;
        case 86: case 87: case 88: case 89: case 90: case 91: {
            const int group = key - 85;
            // Knowledge is applied first and the element boost then works on the raised value. The
            // boost is added just for skills with fixed elements alone.
            int g = knowledgeRaised(e12 + L * e16);
            if (fixedElements) g = withBoost(hero, group, skill.level, g);
            const int u = clampInt((L * e32 + e28) / 100);
            two(g, &w1, &c1);
            if (u != 0) appendMessage(text, 1441, "sddds", msg(1357 + key), u, w1, c1, msg(1363 + key));
            else appendMessage(text, 1442, "dds", w1, c1, msg(1363 + key));
            return;
        }
        case 114: appendMessage(text, 2131, "dd", r.i16(252) / 100, A); return;
        case 118: appendMessage(text, 1049, "d", clampInt(L * e16 + e12)); return;
        case 122: {
            const int64_t sum = L * e16 + e12;
            // A nonzero word 28 rounds to the nearest whole unit: 1250 gains 50 and gives 13,
            // while 1249 gives 12. Without it both give 12. The value from words 20 and 24 then
            // caps the result unless it is 0.
            const int x = clampInt(e28 != 0 ? (sum + (sum % 100 >= 50 ? 50 : 0)) / 100 : sum / 100);
            const int y = clampInt((L * e24 + e20) / 100);
            appendMessage(text, 945, "d", y == 0 ? x : std::min(x, y));
            return;
        }
        // The stored number counts from 1 and the table rows from 0.
        case 125: appendMessage(text, 1496, "s", slotText(12, clampInt(e24 - 1))); return;
        case 129: appendMessage(text, 1395, "d", A); return;
        case 130: {
            const int y = clampInt((L * e24 + e20) / 100);
            appendMessage(text, 946, "d", y == 0 ? A : std::min(A, y));
            return;
        }
        case 131: appendMessage(text, 947, "d", A); return;
        case 147: {
            appendMessage(text, 949, "dd", A, skill.getRoundedValue());
            const int g = skill.getMinimumScaled();
            char value[100];
            formatShortText(value, msg(1154), "dd", g * 100 / 1600, g * 100 / 16 % 100);
            text.appendf("- %s\n", value);
            return;
        }
        case 155: case 156: {
            const int64_t first = e20 + L * e24, second = L * e16 + e12;
            // The limit is compared while both values are still hundredths, so the fraction
            // survives in the message. A limit of 0 means none.
            two(first == 0 ? second : std::min(first, second), &w1, &c1);
            appendMessage(text, key == 155 ? 943 : 944, "dd", w1, c1);
            return;
        }
        case 186: appendMessage(text, 1440, "d", std::max(A, v)); return;
        case 189: appendMessage(text, 1435, "d", v); return;
        case 203: appendMessage(text, 1394, "d", v); return;
        case 192: appendMessage(text, 1439, "ddd", v, A, clampInt((L * e24 + e20) / 100)); return;
        case 193: {
            two(knowledgeRaised(e12 + L * e16), &w1, &c1);
            appendMessage(text, 1455, "dd", w1, c1);
            return;
        }
        case 212: {
            appendMessage(text, 1433, "d", std::min(A, clampInt((L * e24 + e20) / 100)));
            return;
        }
        case 215: {
            // Word 20 is a floor here, not a cap: the larger of the two is shown.
            two(std::max(e20, L * e16 + e12), &w1, &c1);
            // Rounds up to a whole unit before the cap: step 30 at level 5 gives 150, which
            // becomes 200 and shows as 2.
            const int64_t up = (L * e24 + 99) / 100 * 100;
            appendMessage(text, 1431, "dddd", w1, c1, clampInt(L * e36 + e32),
                          clampInt(std::min(up / 100, e28 / 100)));
            return;
        }
        case 216: case 218: case 221: {
            const int g = withBoost(hero, 6, skill.level, knowledgeRaised(e12 + L * e16));
            two(g, &w1, &c1);
            if (key == 216) appendMessage(text, 1424, "ddd", std::max(clampInt(e20 / 100), v), w1, c1);
            else if (key == 218) appendMessage(text, 1425, "dd", w1, c1);
            else appendMessage(text, 1420, "ddd", clampInt(e20), w1, c1);
            return;
        }
        case 219: appendMessage(text, 1434, "d", A); return;
        case 220:
            if (hero.statusValue(220) < 1) appendMessage(text, 1417, "d", std::min(A, clampInt(e16 / 100)));
            else text.appendf("- %s\n", msg(1416));
            return;
        case 222: {
            // Two element values in one message: groups 1 and 6, each with its own base and step.
            // The third number, word 28, is shown as stored, without knowledge or boost.
            two(withBoost(hero, 1, skill.level, knowledgeRaised(e12 + L * e16)), &w1, &c1);
            two(withBoost(hero, 6, skill.level, knowledgeRaised(e20 + L * e24)), &w2, &c2);
            two(e28, &w3, &c3);
            appendMessage(text, 1421, "ddddddd", v, w1, c1, w2, c2, w3, c3);
            return;
        }
        case 224: {
            two(knowledgeRaised(e12 + L * e16), &w1, &c1);
            appendMessage(text, 1422, "dd", w1, c1);
            two(withBoost(hero, 6, skill.level, L * e24 + e20), &w2, &c2);
            appendMessage(text, 1423, "dd", w2, c2);
            return;
        }
        case 225: {
            appendMessage(text, 1418, "d", std::min(A, clampInt(e20 / 100)));
            two(knowledgeRaised(e28 + L * e32), &w1, &c1);
            appendMessage(text, 1419, "dd", w1, c1);
            return;
        }
        case 228: case 229: case 230: case 231: case 232: case 233: {
            const int group = key - 227;
            // The spread in word 20 is applied before knowledge and boost, so it grows with them:
            // centre 1000 and spread 200 start as 800 and 1200.
            int lo = knowledgeRaised(e12 + L * e16 - e20), hi = knowledgeRaised(e12 + L * e16 + e20);
            if (fixedElements) {
                lo = withBoost(hero, group, skill.level, lo);
                hi = withBoost(hero, group, skill.level, hi);
            }
            two(lo, &w1, &c1);
            two(hi, &w2, &c2);
            appendMessage(text, 1491, "ddddsd", w1, c1, w2, c2, msg(1221 + key),
                          clampInt(std::min((L * e32 + e28) / 100, e36 / 100)));
            return;
        }
        // Base and step sit one word later than usual, in words 16 and 20, because word 12 is a
        // separate number that does not change with the level.
        case 234: appendMessage(text, 1458, "dd", clampInt(e12 / 100), clampInt((L * e20 + e16) / 100)); return;
        case 235: appendMessage(text, 1456, "d", v); return;
        case 236: appendMessage(text, 1457, "d", v); return;
        case 239: appendMessage(text, 1459, "d", A); return;
        case 240: appendMessage(text, 1460, "d", A); return;
        case 274: {
            int64_t q = L * e16 + e12;
            // The raise is a quarter of what withKnowledge would give. The split over the hits is
            // done in hundredths and the division comes last, which keeps precision.
            q += static_cast<int64_t>(static_cast<double>(hero.knowledge()) * static_cast<double>(q) / 4.0 *
                                      static_cast<double>(hero.knowledgeRate(r)));
            appendMessage(text, 2133, "d", hero.splitPerHit(clampInt(q), r) / 100);
            return;
        }
        case 276: appendMessage(text, 2134, "d", clampInt(e24)); return;
        case 277: {
            const int x = withBoost(hero, 1, skill.level, knowledgeRaised(e12 + L * e16));
            // The spread is put around the value after it was raised, so unlike keys 228 to 233 it
            // stays the same size whatever the hero's knowledge.
            appendMessage(text, 2135, "dff", clampInt((L * e28 + e24) / 100), static_cast<double>(x - e20) / 100.0,
                          static_cast<double>(x + e20) / 100.0);
            return;
        }
        case 280: {
            // The kind in word 48 selects one of messages 2167 to 2171; outside 1 to 5 there is no
            // text.
            if (e48 < 1 || e48 > 5) return;
            int64_t x = L * e16 + e12;
            if (e20 != 0) x = std::min(x, e20);
            appendMessage(text, clampInt(2166 + e48), "dd", v, clampInt(x / 100));
            return;
        }
        // The cap is compared with A, which is already in whole units, so word 20 is not in
        // hundredths for this key.
        case 284: appendMessage(text, 2179, "d", e20 != 0 ? clampInt(std::min<int64_t>(A, e20)) : A); return;
        case 288: {
            int64_t first = L * e36 + e32;
            if (e40 != 0) first = std::max(first, e40);
            int64_t third = L * e16 + e12;
            if (e20 != 0) third = std::min(third, e20);
            // The first number is stored in thousandths and has a floor in word 40; the other two
            // are hundredths, and the last has a cap in word 20. A 0 in either limit word means no
            // limit.
            appendMessage(text, 2180, "fdd", static_cast<double>(first) / 1000.0, clampInt((L * e28 + e24) / 100),
                          clampInt(third / 100));
            return;
        }
        case 289: appendMessage(text, 2239, "d", scaled.value + hero.statusValue(7) / 100); return;
        case 291: case 293: {
            // These keys take step, cap and an extra number from blockA of the scaled entry
            // instead of the raw words. Second value 500, step 50 and level 10 give 1000; a cap of
            // 800 makes that 8.
            const int32_t c12 = readI32LE(scaled.blockA), c16 = readI32LE(scaled.blockA + 4),
                          c20 = readI32LE(scaled.blockA + 8);
            int64_t x = L * c12 + scaled.secondValue;
            if (c16 != 0) x = std::min<int64_t>(x, c16);
            if (key == 291)
                appendMessage(text, 2263, "dddd", scaled.secondValue / 100, clampInt(x / 100), c20, scaled.value);
            else
                appendMessage(text, 2267, "dd", scaled.secondValue / 100, clampInt(x / 100));
            return;
        }
        case 292: appendMessage(text, 2265, "dd", scaled.secondValue / 100, scaled.value); return;
        case 294: appendMessage(text, 2266, "dd", scaled.secondValue / 100, scaled.value); return;
        default: return;
    }
}

namespace {

// Builds the text for one skill, or for the skill it links to. skill.level includes bonusLevels,
// so level 12 with 2 bonus levels has a base level of 10. Returns null for an undefined skill or a
// link that cannot be followed.
const char* buildTooltip(SkillTooltipHero& hero, SkillRef skill, int bonusLevels, int b, int c, int depth) {
    const SkillRecord* rp = skill.getRecord();
    if (!rp) return nullptr;
    const SkillRecord& r = *rp;
    const int L = skill.level;
    const int baseLevel = L - bonusLevels;
    TooltipState state;

    // A negative word here makes the hero object answer with a summon's values for the rest of the
    // build, so this must come before any value is read. buildSkillTooltip switches it back.
    if (r.i32(88) < 0) {
        const uint32_t flags = r.castFlags();
        state.noSummon = !hero.describeSummon(static_cast<int>((flags >> 18) & 3), static_cast<int>((flags >> 16) & 3));
    }

    if (r.effectType() == 86 && r.u16(1696) != 0xffff) {
        // Four links can be followed. A fifth, or a link to an undefined skill, gives no tooltip
        // at all, and the shared string keeps its earlier text because it is cleared further down.
        if (depth >= kMaxLinkDepth || !getSkillRecord(r.u16(1696))) {
            return nullptr;
        }
        // The linked record itself is changed for the duration of the nested build: its word at 16
        // takes this skill's value and is put back afterwards. There must be no return between the
        // change and the restore, and no one else may read the table meanwhile.
        SkillRecord& linked = skillRecords()[r.u16(1696)];
        const uint16_t kept = linked.u16(16);
        linked.b[16] = r.b[16];
        linked.b[17] = r.b[17];
        const char* result = buildTooltip(hero, SkillRef{r.u16(1696), skill.level}, bonusLevels, b, c, depth + 1);
        writeU16LE(linked.b + 16, kept);
        return result;
    }

    cSTRING& text = s_tooltip;
    text.clear();
    char name[32];
    copyField(name, r.b + 22, sizeof name);
    // A skill not yet learned shows its name without a level, even when bonus levels apply.
    if (baseLevel < 1) text.appendf("<c:LTYELLOW>%s<n>\n\n", name);
    else if (bonusLevels != 0) text.appendf("<c:LTYELLOW>%s<n><Lv %d+<c:LTGREEN>%d<n>>\n\n", name, baseLevel, bonusLevels);
    else text.appendf("<c:LTYELLOW>%s<n><Lv %d>\n\n", name, L);

    section(text, 92);
    valueLine(text, 97, r.u16(54));
    if (hero.hudSwitchOn() && r.i16(226) < 0) text.appendf("<c:LTRED>- %s<n>\n", msg(1954));

    // At base level 0 there are no level values to show, so the text goes from the title and cost
    // straight to the requirements and descriptions.
    if (baseLevel != 0) {
        const bool weapon = weaponMode(r);
        if (weapon && r.effectType() != 92 && r.effectType() != 112) {
            const int t = getSkillUseThreshold(r.u16(54));
            const int m = r.u16(72) + L * r.u16(74);
            const int v = skill.getBaseValue() + hero.baseValueExtra();
            if (m != 0 || t != 0) {
                // A cost that is not 0 must not show as 0, so anything from 1 to 199 shows as 1.
                // Above that the hundredths are cut: 250 shows as 2.
                const int mp = m == 0 ? 0 : m < 200 ? 1 : m / 100;
                if (r.useKind() == 1) {
                    text.appendf("- <c:CTBLUE>%s<n> <c:LTYELLOW>%d<n>\n", msg(206), mp);
                } else {
                    text.appendf("- <c:CTBLUE>%s<n> <c:LTYELLOW>%d<n>\n", msg(206), t / 100);
                    valueLine(text, 99, mp);
                }
            }
            if (v != 0) valueLine(text, 100, v < 200 ? 1 : v / 100);
        }
        if (const int delay = r.u16(70))
            text.appendf("- %s <c:LTYELLOW>%s%d.%.2d%s<n>\n", msg(536), msg(537), delay / 100, delay % 100, msg(966));
        if (const int n = static_cast<int>((r.castFlags() >> 13) & 7))
            text.appendf("- %s <c:LTYELLOW>%d<n>%s\n", msg(926), n, msg(927));
        if (const int group = hero.skillGroupLevel(skill)) appendMessage(text, 1362, "d", group);
        if (r.effectType() == 50 && (r.b[1306] & 0x80)) {
            // The pairs run inside the record whatever count it claims.
            const int count = std::min<int>(r.i16(1528), (kSkillRecordSize - 1530) / 4);
            for (int k = 0; k < count; ++k) {
                const int need = r.i16(1530 + 4 * k);
                const uint16_t item = r.u16(1532 + 4 * k);
                // The pairs need not be sorted by level, so one that does not apply is skipped and
                // the search goes on. The item index is checked because it comes from the file and
                // addresses the template table.
                if (L < need || item >= kItemTemplateCapacity) continue;
                char itemName[72];
                copyField(itemName, itemTemplateTable()[item].b + kTplName, sizeof itemName);
                appendMessage(text, 1369, "s", itemName);
            }
        }
        if (const int bonus = skill.getValueWithBonus(b, c) / 100) valueLine(text, 928, bonus);
        if (const int adjusted = skill.getHeroAdjustedValue(
                [&hero](int value, const SkillRecord& record) { return hero.splitPerHit(value, record); }))
            appendMessage(text, 929, "d", adjusted);
        if (const int chance = skill.getChancePercent()) appendMessage(text, (r.u32(64) & (1u << 10)) ? 932 : 933, "d", chance);

        const int d = (L * r.i16(1100) + r.i16(1098)) / 100;
        // The result is in tenths. A fixed word at 1164 wins: 250 becomes 25 and shows as 2.5.
        // Otherwise step 20, base 100 and level 10 give 30, and a cap word of 250 lowers that to
        // 25.
        const int e = r.i16(1164) / 10 != 0 ? r.i16(1164) / 10
                                             : std::min((L * r.i16(1160) + r.i16(1158)) / 10, r.i16(1162) / 10);
        const int f = L * r.i16(316) + r.i16(314);
        if (d) text.appendf("- %s <c:LTYELLOW>%d%s<n>\n", msg(1035), d, msg(966));
        if (e) text.appendf("- %s <c:LTYELLOW>%d.%d%s<n>\n", msg(1036), e / 10, e % 10, msg(966));
        if (f) valueLine(text, 1038, f / 100);

        if (r.b[410] & 0x4) flagLine(text, 463);
        if (r.castFlags() & (1u << 24)) flagLine(text, 958);
        static constexpr int kFlag208Messages[5] = {1130, 1129, 1132, 1131, 1133};
        for (int bit = 1; bit <= 5; ++bit)
            if (r.u32(208) & (1u << bit)) flagLine(text, kFlag208Messages[bit - 1]);
        if (const int kind216 = r.i16(216)) {
            appendMessage(text, 959, "dd", r.u16(224), r.u16(222));
            // Kinds count from 1, so slot 0 is a filler that the range check below keeps out of
            // reach.
            static constexpr int kKindMessages[5] = {0, 960, 962, 963, 961};
            if (kind216 >= 1 && kind216 <= 4) flagLine(text, kKindMessages[kind216]);
        }

        if (!weapon) appendSpecialKindLines(hero, skill, r, text);

        for (int k = 0; k < kSkillStatusEntries; ++k) {
            SkillStatusValue scaled{};
            // The list ends at the first entry getStatusEntry refuses, so entries behind a gap get
            // no line here.
            if (!skill.getStatusEntry(k, scaled)) break;
            appendStatusEntryLine(hero, skill, text, r.statusEntry(k), scaled);
        }
        // 0x7fff marks a skill without this limit. Hero level 80, skill level 10 and a word of -5
        // give 85; sums below 1 show as 1.
        if (const int limit = r.i16(266); limit != 0x7fff) {
            const int sum = hero.level() + L + limit;
            appendMessage(text, 1432, "d", sum < 2 ? 1 : std::max(1, sum));
        }
        if (skill.hasSummonEntry()) {
            text.appendf("\n<c:LTCYAN><%s><n>\n", msg(269));
            for (int n = 0;; ++n) {
                const uint8_t* entry = skill.findSummonEntry(n);
                // The loop has no count of its own: it ends when no further entry is found or when
                // an entry has the key -1.
                if (!entry || readI16LE(entry) == -1) break;
                appendSummonValueLine(hero, skill, text, entry);
            }
        }
        // Effect types below 58 and type 91 get the section even without element bits, because it
        // also carries the damage label lines. Other types need at least one bit in word 60.
        if (r.effectType() < 58 || r.effectType() == 91 || r.u16(60) != 0) appendElementSection(hero, skill, r, text);

        if (const int capped = skill.getCappedValueB()) valueLine(text, 964, capped);
        if (const int perLevel = r.i16(1752)) {
            appendMessage(text, 2264, "d", hero.level() * perLevel / 100);
            text.appendf("\n");
        }
        if (const int flat = r.i16(1754)) {
            appendMessage(text, 2268, "d", flat / 100);
            text.appendf("\n");
        }
        if (r.u16(1750) & (1u << 14)) text.appendf("%s\n", msg(2269));
    }

    // This stands outside the level block, so unlearned skills get it too; for them it lists the
    // required skills.
    appendRequirements(hero, skill, r, baseLevel, text, state);

    if (r.castFlags() & (3u << 16)) {
        section(text, 969);
        const uint32_t flags = r.castFlags();
        // The two bit pairs are the same ones given to describeSummon above: bits 18 and 19 select
        // the name row, bits 16 and 17 are the number shown.
        text.appendf("- <c:LTYELLOW>%s %d %s<n>\n\n", slotText(14, static_cast<int>((flags >> 18) & 3)),
                     static_cast<int>((flags >> 16) & 3), msg(957));
    }
    if (r.effectType() == 92) appendType92Lines(skill, r, text);

    char description[256];
    char second[64];
    // The two texts fill the end of the record exactly: 256 bytes from 1772 reach 2028, and 64
    // more reach 2092. Neither size can grow without reading past the record.
    copyField(description, r.b + 1772, sizeof description);
    copyField(second, r.b + 2028, sizeof second);
    section(text, 86);
    text.appendf("- %s\n\n", description);
    section(text, 300);
    text.appendf("- %s\n", second);

    if (state.highRequirement) text.appendf("<c:LTRED> !!! %s<n>\n\n", msg(285));
    if ((r.u16(226) & (1u << 10)) && !hero.areaPermission()) text.appendf("<c:LTRED> !!! %s<n>\n\n", msg(369));
    if (state.noSummon) text.appendf("<c:LTRED> !!! %s<n>\n\n", msg(968));
    // Null is kept for the case of no tooltip, so a string without a buffer is returned as an
    // empty text.
    return text.text() ? text.text() : "";
}

}  // namespace

const char* buildSkillTooltip(SkillTooltipHero& hero, SkillRef skill, int bonusLevels, int b, int c) {
    // The hero's words are restored even when this is null, because a linked skill may switch to a
    // summon before its link turns out to be unusable.
    const char* text = buildTooltip(hero, skill, bonusLevels, b, c, 0);
    // A summon's words stand in for the hero's only while its tooltip is built.
    hero.describeHero();
    return text;
}
