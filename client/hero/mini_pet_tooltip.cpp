// The pet tooltip and the pet values the skill tooltip shows.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "client/data/pet_skills.h"
#include "client/data/text_table.h"
#include "client/hero/mini_pet.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"

namespace {

// Message texts go into the tooltip as arguments, never as formats.
const char* text(int number) {
    // A text that is absent becomes "", since a null pointer must not reach a %s.
    const char* t = messageText(number);
    return t ? t : "";
}

// Appends formatted text while room is left; the buffer stays terminated and what does not
// fit is cut off.
struct TooltipWriter {
    char* out;
    size_t size;
    // Stays at most size - 1, the place of the terminator.
    size_t used = 0;

    void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        // With room for the terminator only, there is nothing left to write.
        if (used + 1 >= size) return;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(out + used, size - used, format, args);
        va_end(args);
        // vsnprintf returns the length the text would have had, not what was written. With size
        // 100, used 90 and a text of 30, nine characters go in and used stops at 99. An error
        // gives a negative n and leaves used alone.
        if (n > 0) used = std::min(size - 1, used + static_cast<size_t>(n));
    }
};

// The hero's stat of each element and of each pet stat gift, with its name text.
constexpr int kStatNameTexts[6] = {71, 73, 75, 72, 76, 74};

// The skill's name (32 bytes in the record, not always terminated).
const char* skillName(const SkillRecord& r) {
    // One shared buffer, so a format call can take only one skill name at a time.
    static char name[33];
    std::memcpy(name, r.name(), 32);
    name[32] = 0;
    return name;
}

// Skill words of the selected pet that count: a level and not switched off.
template <typename Visit>
void forEachActiveWord(const MiniPetRecord& pet, Visit visit) {
    for (int i = 0; i < kMiniPetSkillWords; ++i) {
        const uint16_t w = pet.skillWord(i);
        if (petSkillLevel(w) == 0 || (w & kPetSkillOff)) continue;
        const SkillRecord* r = getSkillRecord(petSkillNumber(w));
        // The visitor returns true to stop the walk; words without a skill record are passed over.
        if (r && visit(i, w, *r)) return;
    }
}

int baseValueSum(const SkillRecord& r) {
    int sum = 0;
    // The six values lie a fixed stride apart in the record, not side by side.
    for (int k = 0; k < 6; ++k) sum += r.u16(kSkillBaseValuesAt + kSkillBaseValueStride * k);
    return sum;
}

}  // namespace

const MiniPetRecord* selectedMiniPet() {
    // The selected index may be out of range, negative too; getMiniPet then returns null and no
    // pet counts as selected.
    const MiniPetRecord* pet = s_hero.getMiniPet(s_hero.m_selectedMiniPet);
    return pet && pet->isUsed() ? pet : nullptr;
}

int buildMiniPetTooltip(const MiniPetRecord& pet, char* out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = 0;
    TooltipWriter w{out, size};
    w.add("%s\n", pet.getName());
    w.add("\n");
    w.add("<c:LTCYAN><%s><n>\n", text(84));
    w.add("- %s <c:LTYELLOW>%d<n>\n", text(83), pet.level());
    w.add("- %s <c:LTYELLOW>%d<n>\n", text(66), pet.petValue());
    w.add("- %s <c:LTYELLOW>%d<n>\n", text(91), pet.unspentPoints());
    w.add("- %s <c:LTYELLOW>%s<n>\n", text(1725), miniPetKindName(pet.kind()));
    const int element = pet.kind() % kMiniPetElements;
    // The pet's element picks the counter: kind 8 is element 2, bits 8..11. A counter of 3 is
    // shown as a gain of 30.
    const int nibble = static_cast<int>((s_hero.m_statUpgrades >> (4 * element)) & 0xf);
    char line[512];
    formatMessage(line, sizeof line, 2061, "dsd", nibble, text(kStatNameTexts[element]), nibble * 10);
    // The gift line is a line of its own whether or not its text ends one.
    const size_t length = std::strlen(line);
    w.add(length && line[length - 1] == '\n' ? "%s" : "%s\n", line);
    // A pet with both boost bits set shows the double boost line only.
    if (pet.hasDoubleBoost()) w.add("- <c:LTYELLOW>%s<n>\n", text(1983));
    else if (pet.hasBoost()) w.add("- <c:LTYELLOW>%s<n>\n", text(1982));
    w.add("\n");
    w.add("<c:LTCYAN><%s><n>\n- ", text(1800));
    // Also decides the separator: no comma before the first skill, one before each later skill.
    int listed = 0;
    for (int i = 0; i < kMiniPetSkillWords; ++i) {
        const uint16_t word = pet.skillWord(i);
        const SkillRecord* r = getSkillRecord(petSkillNumber(word));
        // Skills that are switched off are listed too, unlike in forEachActiveWord; what is left
        // out is level 0 and unknown skills.
        if (petSkillLevel(word) == 0 || !r) continue;
        w.add("%s[%s:Lv %d]", listed++ ? "," : "", skillName(*r), petSkillLevel(word));
    }
    w.add("\n\n");
    w.add("<c:LTCYAN><%s><n>\n", text(1726));
    w.add("- %s <c:LTYELLOW>%d%s<n>\n", text(1727), pet.tallyPercentA(), text(966));
    w.add("- %s <c:LTYELLOW>%d%s<n>\n", text(1728), pet.tallyPercentB(), text(966));
    w.add("- %s <c:LTYELLOW>%d%s<n>\n", text(1729), pet.tallyPercentC(), text(966));
    // The length actually written, after any cut, without the terminator.
    return static_cast<int>(w.used);
}

int miniPetSkillValue(const SkillRef& skill, int a, int b, int c, int d, int e, int upper) {
    const SkillRecord* r = skill.getRecord();
    if (!r) return 0;
    const MiniPetRecord* pet = selectedMiniPet();
    const int doubleBoost = pet && pet->hasDoubleBoost();
    const int boost = pet && !doubleBoost && pet->hasBoost();
    // For a boosted pet the caller's b, c, d and e are dropped and read from the record's boost
    // fields instead, doubled for the double boost. The formula number comes from another field as
    // well.
    if (doubleBoost || boost) {
        const int factor = doubleBoost ? 2 : 1;
        b = factor * r->i16(1724);
        c = factor * r->i16(1726);
        d = factor * r->i16(1728);
        e = factor * r->i16(1730);
    }
    const int formula = (doubleBoost || boost) ? static_cast<int>((r->u32(1712) >> 7) & 0xf) : (r->b[1711] & 0xf);
    const int64_t h = skill.level;
    // The result is one end of a range: b and c build the middle, d and e the spread, which is
    // added for the upper end and subtracted for the lower.
    const int sign = upper ? 1 : -1;
    const int64_t rr = d + h * e;
    const double t = h / 2.0;
    const double u = c * (a / 2.0) + b;
    const int64_t wv = d + int64_t{a} * e / 4;
    // Integer division, so halves are lost here while u keeps them: a = 5 and c = 3 give A = 7,
    // but 7.5 inside u. The formulas differ in which of the two they use.
    const int64_t A = int64_t{a} * c / 2;
    const int64_t B = d + int64_t{a} * e / 2;
    // C is the lower end and E the upper: A = 7, b = 10 and B = 4 give 13 and 21.
    const int64_t C = A + b - B, E = A + B + b;
    const double G = e * (a / 2.0) + d;
    const double truncG = std::trunc(G);
    double D;
    switch (formula) {
    case 0: D = upper ? static_cast<double>(rr + h * c + b) : static_cast<double>(h * c + b - rr); break;
    // With a = 5, b = 10, c = 3, d = 2, e = 1 and skill level 4, u is 17.5, rr 6 and t 2: the
    // lower end is trunc(11.5) * 2 = 22, the upper trunc(23.5) * 2 = 46. Truncating before the
    // multiplication is part of the result.
    case 1: D = std::trunc(u + sign * rr) * t; break;
    case 2: D = std::trunc(u + sign * wv) * t; break;
    case 3: D = h * std::trunc(u + sign * rr); break;
    case 4: D = h * std::trunc(u + sign * truncG); break;
    case 5: D = u + sign * rr; break;
    case 6: D = std::trunc(u + sign * truncG) * t; break;
    case 7: D = 2 * h * std::trunc(u + sign * (e + d)); break;
    case 8: D = u + sign * truncG; break;
    case 9: D = 2 * h * std::trunc(u + sign * truncG); break;
    case 10: {
        // Here a is halved as an integer first: a = 5 and c = 3 give 6, not the 7 of A.
        const int64_t cHalf = int64_t{c} * (a / 2);
        D = static_cast<double>(upper ? B + cHalf + b : cHalf + b - B);
        break;
    }
    case 12: D = static_cast<double>(h * (upper ? E : C)); break;
    case 14: D = static_cast<double>(2 * h * (upper ? E : C)); break;
    case 15: D = h * static_cast<double>(A + b + sign * wv) / 2.0; break;
    // Takes the remaining formula numbers, 11 and 13, as the plain range from C to E.
    default: D = static_cast<double>(upper ? E : C); break;
    }
    int64_t result = static_cast<int64_t>(std::trunc(D));
    const int64_t perLevel = r->i16(1722), base = r->i16(1720);
    // The factor is divided by 100 as an integer before it multiplies: a sum of 250 makes 2, while
    // the double boost doubles it first and makes 5.
    if (doubleBoost) result *= (perLevel * s_hero.m_level + base) * 2 / 100;
    else if (boost) result *= (perLevel * s_hero.m_level + base) / 100;
    return static_cast<int>(result);
}

int miniPetAttackValue() {
    const MiniPetRecord* pet = selectedMiniPet();
    if (!pet) return 0;
    int value = 0;
    forEachActiveWord(*pet, [&](int, uint16_t w, const SkillRecord& r) {
        // Returning false moves on to the next word, so the first active attack skill alone sets
        // the value.
        if (petSkillClass(r) != kPetClassAttack) return false;
        int level = petSkillLevel(w);
        if (hasPetSetBoost(r)) level += s_hero.m_petSetS8;
        level += s_hero.m_petBonus[1] + s_hero.m_petSetS9;
        // Hundredths again: level 4 with value 1 at 150 and value 0 at 200 gives (600 + 200) / 100
        // = 8.
        value = static_cast<int>((int64_t{level} * petValue(r, 1) + petValue(r, 0)) / 100);
        return true;
    });
    return value;
}

int miniPetSkillSum(uint16_t key) {
    const MiniPetRecord* pet = selectedMiniPet();
    if (!pet) return 0;
    int64_t sum = 0;
    forEachActiveWord(*pet, [&](int, uint16_t w, const SkillRecord& r) {
        // Uses the level in the word itself, without set or bonus levels, and adds up all active
        // skills with the key.
        if (petSkillClass(r) == kPetClassKeyed && r.u16(kSkillKeyAt) == key) sum += int64_t{petSkillLevel(w)} * baseValueSum(r);
        return false;
    });
    return static_cast<int>(sum);
}

const uint8_t* findMiniPetSkill(uint16_t key) {
    const MiniPetRecord* pet = selectedMiniPet();
    if (!pet) return nullptr;
    const uint8_t* found = nullptr;
    forEachActiveWord(*pet, [&](int i, uint16_t, const SkillRecord& r) {
        if (petSkillClass(r) != kPetClassKeyed || r.u16(kSkillKeyAt) != key) return false;
        // Points into the hero's own record at skill word i, two bytes with the low one first.
        // After swapMiniPets the same address can hold another pet's word, so it should not be
        // kept.
        found = pet->b + 30 + 2 * i;
        return true;
    });
    return found;
}
