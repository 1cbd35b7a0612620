// The guild-skill tooltip: level lines, the hero-side and guild-side effect lines, the
// requirements and the description.
#include <cstdio>
#include <cstring>

#include "client/data/item_model.h"
#include "client/data/text_table.h"
#include "client/hero/guild_skills.h"
#include "client/hero/hero_bonuses_text.h"
#include "client/net/net_services.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"

namespace {

// One buffer serves every call of buildGuildSkillTooltip, so a returned text holds only until the
// next tooltip is built over it.
char s_guildSkillTooltip[kGuildSkillTooltipSize];

// A text that is missing from the table shows as nothing rather than being read.
const char* msg(int number) {
    const char* t = messageText(number);
    return t ? t : "";
}
const char* jobName(int job) {
    const char* t = tableText(kJobNameSlot, job);
    return t ? t : "";
}

// The label of a kind among parallel lists; 0 when the kind is not listed.
int labelOf(int kind, const int (*pairs)[2], size_t count) {
    // The first match wins. The 0 for an unlisted kind can't be mistaken for a label, since no
    // table below holds a 0 in its second column; the callers use it directly as their condition.
    for (size_t i = 0; i < count; ++i)
        if (pairs[i][0] == kind) return pairs[i][1];
    return 0;
}

// Each pair is {effect kind, message number}. No kind stands in two of these tables, so the order
// in which the line builders try them doesn't matter; a kind added twice would be caught by
// whichever table is tried first.
constexpr int kStatLabels[][2] = {{5, 67}, {6, 68}, {9, 71}, {10, 75}, {11, 72}, {12, 76}, {13, 73}, {14, 74}, {15, 77}};
constexpr int kPercentLabels[][2] = {{7, 892}, {8, 81}};
constexpr int kGuildPlusLabels[][2] = {{0, 1687},  {1, 1688},  {2, 1689},  {4, 1690},  {40, 1677}, {60, 1529},
                                       {61, 1530}, {62, 1531}, {63, 1532}, {74, 1533}, {75, 1534}};
constexpr int kGuildSuffixLabels[][2] = {{38, 1675}, {39, 1676}, {41, 1678}, {42, 1679}, {43, 1680},
                                         {44, 1681}, {46, 1683}, {47, 1684}, {77, 1551}, {78, 1552}};
constexpr int kGuildSignedLabels[][2] = {{54, 1543}, {55, 1544}, {56, 1545}, {57, 1546}, {58, 1548}, {59, 1547}};
// The entry count comes from sizeof, so the second argument has to be the array itself; a pointer
// would give a wrong count.
#define LABEL(kind, table) labelOf(kind, table, sizeof table / sizeof table[0])

// The hero-side kinds the guild-side list also shows, with their labels.
int heroKindLabel(int kind) {
    // The first three ranges map onto one unbroken run of messages: 32..37 give 1510..1515, 48..53
    // give 1516..1521 and 64..69 give 1522..1527.
    if (kind >= 32 && kind <= 37) return kind + 1478;
    if (kind >= 48 && kind <= 53) return kind + 1468;
    if (kind >= 64 && kind <= 69) return 1522 + (kind - 64);
    if (kind == 70) return 90;
    if (kind == 71) return 1528;
    if (kind == 72) return 892;
    if (kind == 73) return 81;
    return 0;
}

// Returns a static buffer that the next call overwrites, so each name must be used before another
// is asked for. The copy stops at 63 characters and is terminated here, so the template's name
// needs no terminator within that length. An index outside the template table gives an empty text.
const char* itemName(int templateIndex) {
    if (templateIndex < 0 || templateIndex >= kItemTemplateCapacity) return "";
    static char name[64];
    const ItemTemplate& t = itemTemplateTable()[templateIndex];
    const size_t n = strnlen(reinterpret_cast<const char*>(t.b + kTplName), sizeof name - 1);
    std::memcpy(name, t.b + kTplName, n);
    name[n] = 0;
    return name;
}

// Writes kinds 5..31 and 79..81 and passes over the others, which are left to guildSideLines. At
// effective level 0 the loop doesn't start, so an unlearned skill has no lines here. The four
// columns are printed from v[3] down to v[0].
void heroSideLines(BoundedText& out, const GuildSkillRecord& r, int n, int effective) {
    for (int i = 0; i < kGuildSkillEffects && effective; ++i) {
        const GuildSkillEffect e = r.effect(i);
        const int kind = e.kind();
        if (kind == kNoGuildSkillEffect) break;
        int value = s_hero.guildSkillEntryValue(n, i, effective);
        // A skill-level kind of another job gives the hero nothing: shown as +0.
        if (value == 0xffff) value = 0;
        const int v0 = e.value(0), v1 = e.value(1), v2 = e.value(2), v3 = e.value(3);
        if (const int label = LABEL(kind, kStatLabels)) {
            out.appendf("- %s <c:LTYELLOW>+%d<n> [Lv x %d %d %d %d]\n", msg(label), value, v3, v2, v1, v0);
        } else if (const int label2 = LABEL(kind, kPercentLabels)) {
            // The sign is the game's wide percent sign (code page 932), as its texts write it.
            out.appendf("- %s <c:LTYELLOW>+%d\x81\x93<n> [Lv x %d.%.1d %d.%.1d %d.%.1d %d.%.1d]\n", msg(label2), value,
                        v3 / 100, v3 % 100 / 10, v2 / 100, v2 % 100 / 10, v1 / 100, v1 % 100 / 10, v0 / 100,
                        v0 % 100 / 10);
        } else if ((kind >= 16 && kind <= 31) || (kind >= 79 && kind <= 81)) {
            // Kinds 16..31 are jobs 0..15 and kinds 79..81 continue as jobs 16..18, hence the two
            // different offsets.
            const int job = kind <= 31 ? kind - 16 : kind - 63;
            out.appendf("- %s %s <c:LTYELLOW>+%d<n> [Lv / %d %d %d %d]\n", jobName(job), msg(867), value, v3, v2, v1,
                        v0);
        }
    }
}

// Unlike heroSideLines, this also lists entries that do nothing at present, in gray: those from
// `active` on, and all of them at effective level 0. With an active count of 1, the first entry
// keeps its colours and the rest turn gray.
void guildSideLines(BoundedText& out, const GuildSkillRecord& r, int n, int effective, int active) {
    for (int i = 0; i < kGuildSkillEffects; ++i) {
        const GuildSkillEffect e = r.effect(i);
        const int kind = e.kind();
        if (kind == kNoGuildSkillEffect) break;
        const bool gray = i >= active || effective == 0;
        const char* c1 = gray ? "<c:GRAY>" : "<c:WHITE>";
        const char* c2 = gray ? "<c:GRAY>" : "<c:LTYELLOW>";
        // v[0] is hundredths per level and the division drops the remainder: level 5 with 250
        // gives 1250 / 100 = 12. The product is formed in 64 bits so that a large v[0] can't
        // overflow before the division.
        const int g = static_cast<int>(int64_t{effective} * e.value(0) / 100);
        if (const int l = LABEL(kind, kGuildPlusLabels)) {
            out.appendf("%s- %s %s+%d<n>\n", c1, msg(l), c2, g);
        } else if (const int l2 = LABEL(kind, kGuildSuffixLabels)) {
            out.appendf("%s- %s %s+%d%s<n>\n", c1, msg(l2), c2, g, msg(966));
        } else if (kind == 45) {
            out.appendf("%s- %s %s+0.%d%s<n>\n", c1, msg(1682), c2, g, msg(94));
        } else if (const int l3 = LABEL(kind, kGuildSignedLabels)) {
            out.appendf("%s- %s %s%d%s<n>\n", c1, msg(l3), c2, g, msg(966));
        } else if (const int l4 = heroKindLabel(kind)) {
            out.appendf("%s- %s %s+%d%s<n>\n", c1, msg(l4), c2, s_hero.guildSkillEntryValue(n, i, effective), msg(966));
        } else if (kind == 76) {
            out.appendf("%s- %s %s\n", c1, msg(1549), c2);
            // For this kind the four columns are item template numbers instead of amounts, and a 0
            // marks an unused column.
            for (int c = 0; c < 4; ++c)
                if (e.value(c)) out.appendf("   %s\n", itemName(e.value(c)));
        }
    }
    out.append("\n");
}

// Writes nothing when the skill has no requirement, or once the learned level has reached the
// record's own maximum. A record with maximum 0 still lists its requirements.
void requirementLines(BoundedText& out, const GuildSkillRecord& r, int learned) {
    const uint32_t flags = r.flags();
    // 0x1e covers the title bit (0x2) and the three bits of the minimum guild level (0x1c). Flags
    // of 0x0e, for example, mean a title and guild level 3. Bit 0 is left out because it is no
    // requirement.
    const bool listed = (flags & 0x1e) || r.prerequisite(0) != kNoGuildSkill || r.gold() != 0;
    if (!listed || (r.maxLevel() != 0 && learned >= r.maxLevel())) return;
    out.appendf("<c:LTCYAN><%s><n>\n", msg(661));
    if (flags & kGuildSkillNeedsTitle) out.appendf("- <c:LTYELLOW>%s<n>\n", msg(883));
    for (int i = 0; i < kGuildSkillPrerequisites; ++i) {
        const uint16_t p = r.prerequisite(i);
        if (p == kNoGuildSkill) break;
        const GuildSkillRecord* pr = s_guildSkills.getSkill(p);
        // An undefined prerequisite is skipped without ending the list; only 0xffff does that.
        if (!pr) continue;
        char name[33];
        pr->name(name);
        out.appendf("- %s <c:LTYELLOW>%s<n>(<c:LTYELLOW>Lv %d<n>)\n", msg(95), name, r.prerequisiteLevel(i));
    }
    if (r.gold()) {
        // The formatter is an optional hook. When it is unset or returns null, the plain number is
        // written to `plain`, which has room for any 32-bit value and outlives the use of
        // `amount`.
        const char* amount = s_netServices.formatLargeAmount ? s_netServices.formatLargeAmount(r.gold()) : nullptr;
        char plain[24];
        if (!amount) {
            std::snprintf(plain, sizeof plain, "%d", r.gold());
            amount = plain;
        }
        out.appendf("- %s <c:LTYELLOW>%s<n> Gold\n", msg(662), amount);
    }
    if (r.minimumGuildLevel()) out.appendf("- %s <c:LTYELLOW>%d<n>\n", msg(1664), r.minimumGuildLevel());
    out.append("\n");
}

}  // namespace

const char* buildGuildSkillTooltip(const GuildInfo& guild, int n, int learnedLevel) {
    const GuildSkillRecord* r = s_guildSkills.getSkill(n);
    if (!r) return nullptr;
    BoundedText out(s_guildSkillTooltip, sizeof s_guildSkillTooltip);
    char name[33];
    r->name(name);
    const int maximum = r->maxLevel();
    const int reduced = guild.getSkillMaxLevel(n);
    const int effective = learnedLevel > 0 ? (learnedLevel < reduced ? learnedLevel : reduced) : 0;
    if (maximum == 0) out.appendf("<c:LTRED> !!! %s<n>\n\n", msg(285));
    if (learnedLevel) out.appendf("<c:LTYELLOW>%s<n><Lv %d>\n\n", name, learnedLevel);
    else out.appendf("<c:LTYELLOW>%s<n>\n\n", name);
    if (maximum) {
        out.appendf("<c:LTCYAN><%s><n>\n", msg(92));
        if (reduced == maximum) out.appendf("- %s [Lv <c:LTYELLOW>%d<n>]<n>\n", msg(665), maximum);
        else out.appendf("- %s [Lv <c:LTRED>%d<n>/<c:LTYELLOW>%d<n>]<n>\n", msg(665), reduced, maximum);
        if (effective != learnedLevel) out.appendf("- %s <c:LTYELLOW>[Lv %d]<n>\n", msg(663), effective);
    }
    const int active = guildSkillEntriesShown(guildSkillViewOf(guild), n);
    heroSideLines(out, *r, n, effective);
    // Only the first entry decides whether this line appears; later entries aren't looked at.
    if (r->effect(0).kind() > 31) out.appendf("- %s\n", msg(2004));
    guildSideLines(out, *r, n, effective, active);
    requirementLines(out, *r, learnedLevel);
    char description[257];
    r->description(description);
    out.appendf("<c:LTCYAN><%s><n>\n", msg(86));
    out.appendf("- %s\n\n", description);
    return out.text();
}
