// The guild messages' effects: the hero's guild record and its members, the hero's guild
// id, rank, name and pending bits, the emblems of other guilds, and the lines, banners and
// boxes the messages show. The guild panels that some messages open are reached through the
// panel hooks; what the messages keep of their own stays here.
#include "client/hero/guild_links.h"

#include <cstring>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/form_panel_hooks.h"
#include "client/field/open_panel.h"
#include "client/hero/guild_skills.h"
#include "client/hero/two_unit_amount.h"
#include "client/net/agent.h"
#include "client/net/messages/guild_messages.h"
#include "client/net/net_services.h"
#include "client/state/guild_info.h"
#include "client/state/guild_name_table.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "client/state/message_box.h"
#include "engine/core/known_id.h"
#include "engine/core/strings.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"

// s_guildSkillFlags is handed whole to setOverlayFlags, so its length has to stay at five flags
// for each special image; changing either constant alone stops the build here.
static_assert(kGuildSkillFlagCount == kSpecialObjectImages * 5, "the guild flags are the special images' overlays");

namespace {

constexpr uint32_t kWhite = 0xffffff;
// This is yellow only with red in the lowest byte (0xbbggrr); read as 0xrrggbb the same number
// would be cyan, so new colours must be written in the same order.
constexpr uint32_t kYellow = 0x00ffff;
constexpr int kServerKindNoNote = 4;
constexpr int kOwnPrivilege = 4;
constexpr int kBannerSeconds = 30;
constexpr int kNoAnswer = -1;
constexpr int kAnswerGuildOutcome = 1056;

// Texts of the message table.
enum : int {
    kTextDisbanded = 470, kTextJoined = 471, kTextLeft = 472, kTextFounded = 473, kTextPointsRose = 483,
    kTextRate = 522, kTextNotice = 523, kTextRankChanged = 524, kTextOutcomeBox = 535,
    kTextMarkChanged = 722, kTextMarkBox = 725, kTextMarkFrame = 885, kTextMemberGone = 1287,
    kTextSkillsReset = 1674, kTextSkillLearned = 1685, kTextSkillFlagged = 1686, kTextMemberNote = 2213, kTextBoxOn = 2198, kTextBoxOff = 2199,
    kTextAmountBanner = 689, kTextOutcomeWon = 692, kTextOutcomeLost = 693, kTextOutcomeOther = 694,
    kTextOutcomeLine = 695, kTextOutcomeTitle = 696, kTextOutcomeFirst = 697, kTextOutcomeExtra = 698,
    kTextOutcomeValues = 699, kTextOutcomeBanner = 702, kTextPrivilegedBox = 1977, kTextPrivilegedEmpty = 1978,
};

// One buffer serves every formatted() call, so a returned line holds only until the next call.
// Show it at once, and never pass one formatted() result as an argument of another.
char s_line[1024];

// The table text is the format, and conversions names the type of each argument in order, one
// letter apiece: "sd" goes with a name and a level. When a call gains or loses an argument, its
// letters must change with it.
template <typename... Args>
const char* formatted(int number, const char* conversions, Args... args) {
    formatText(s_line, sizeof s_line, netText(number), conversions, args...);
    return s_line;
}

// The hook may be unset, as in a run without the screen parts. The text is then dropped, while the
// handler's changes to the hero and the guild record still take place.
void systemLine(const char* text, uint32_t colour) {
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(text, colour);
}

void banner(const char* text) {
    if (s_netServices.showNoticeBanner) s_netServices.showNoticeBanner(text, kBannerSeconds, 1, -1, -1);
}

void box(const char* text, int answerId = kNoAnswer) {
    if (s_netServices.messageBox) s_netServices.messageBox(text, nullptr, answerId);
}

// Handlers that release a bit do so before their early returns, so an answer that is refused or
// shows nothing still ends the wait.
void clearPending(uint32_t bits) { s_hero.m_pendingFlags &= ~bits; }

void recompute() { s_hero.recomputeStats(1, 0, 1); }

// The open guild window's raise buttons follow the record the message changed.
void rebuildRaiseButtons() {
    if (s_netServices.rebuildGuildSkillButtons) s_netServices.rebuildGuildSkillButtons();
}

// The kind-4 server keeps no guild note: 0xff in every byte but the terminator.
void blankGuildNoteOnKind4() {
    if (s_serverKind != kServerKindNoNote) return;
    std::memset(s_hero.m_guildNote, 0xff, sizeof s_hero.m_guildNote - 1);
    s_hero.m_guildNote[sizeof s_hero.m_guildNote - 1] = 0;
}

void copyGuildNameToHero() { copyTextDbcs(s_hero.m_guildName, g_guild.m_szGuildName, sizeof s_hero.m_guildName); }

// The hero's copy of the guild's name holds only while the hero is in that guild: every way
// out (a leave, a disband, a record that says no guild, a join of another guild before its
// record) empties it, so that the status page prints "no guild" and not the former one.
void forgetGuildNameOnHero() { std::memset(s_hero.m_guildName, 0, sizeof s_hero.m_guildName); }

// Leaves m_guildRank and the guild record g_guild as they are. onLeft and onDisbanded reset those
// themselves, each to a different extent.
void heroInNoGuild() {
    s_hero.m_guildId = kNoGuild;
    forgetGuildNameOnHero();
    // The hall's decorations are the guild's flags, which every map load puts back: they go
    // with the guild, off the hall the hero stands in and every map after.
    std::memset(s_guildSkillFlags, 0, sizeof s_guildSkillFlags);
    s_field.objects.setOverlayFlags(s_guildSkillFlags);
}

// The own guild's emblem by id; ids past the table are refused (and logged) there.
void storeOwnEmblem() {
    // Bit 5 of m_iBits is the mark flag; onGuildHeader puts it there from the message.
    s_guildNameTable.set(g_guild.m_wGuildId, g_guild.m_emblem, (g_guild.m_iBits >> 5) & 1, g_guild.m_wMarkNumber,
                         g_guild.m_wGuildLevel);
}

// The rank is kept twice: whole in the hero, and in the top four bits of the hero's own member
// entry, whose other twelve bits must survive. Rank 3 turns an info of 0x1234 into 0x3234. When
// the list has no entry under the hero's name, only the hero's field changes.
void setHeroMemberRank(int rank) {
    s_hero.m_guildRank = static_cast<uint16_t>(rank);
    if (GuildMember* m = g_guild.findMemberEntry(s_hero.m_name))
        m->info = static_cast<uint16_t>((m->info & 0x0fff) | ((rank & 0xf) << 12));
}

// The three member counters; the first is the member count, which a locked list (no
// first chunk since the clear) does not take, as it takes no member.
void storeMemberCounters(const uint8_t counters[3]) {
    g_guild.m_wCount1 = counters[0];
    g_guild.m_wCount2 = counters[1];
    g_guild.m_wCount3 = counters[2];
    if (!g_guild.m_wMemberLock) g_guild.setMemberCount(counters[0]);
}

// ---- Guild record and membership ----

void onGuildData(const GuildDataRecord& r) {
    clearPending(kPendingGuildData);
    if (r.guildId == kNoGuild) {
        heroInNoGuild();
        return;
    }
    // The copy comes first because the name, the emblem and the master's name used below are all
    // read back from g_guild.
    g_guild.copyServerRecord(r.body, r.whole, r.skillWord);
    copyGuildNameToHero();
    storeOwnEmblem();
    // Ranks 0 and 0xffff count as not yet known. Only then is the rank worked out from the record:
    // the master's rank if the master's name equals the hero's, ignoring case, otherwise 1. A rank
    // that is already set is kept.
    if (s_hero.m_guildRank == 0 || s_hero.m_guildRank == 0xffff)
        s_hero.m_guildRank = compareTextNoCase(g_guild.m_szMaster, s_hero.m_name) == 0 ? kGuildMasterRank : 1;
    // applySkills derives the limits and accumulators from the levels just copied, so it runs
    // before the buttons are rebuilt and the hero's stats are computed again.
    g_guild.applySkills();
    rebuildRaiseButtons();
    recompute();
}

// Refreshes the guild's identity, emblem, level, skill levels and hall flags only. The members,
// the notice and the points in g_guild are not written here.
void onGuildHeader(const GuildHeaderRecord& r) {
    clearPending(kPendingGuildHeader);
    if (r.guildId == kNoGuild) {
        heroInNoGuild();
    } else {
        std::memcpy(s_guildSkillFlags, r.skillFlags, sizeof s_guildSkillFlags);
        s_field.objects.setOverlayFlags(s_guildSkillFlags);
        g_guild.m_wGuildId = r.guildId;
        std::memcpy(g_guild.m_emblem, r.mark, sizeof g_guild.m_emblem);
        copyTextDbcs(g_guild.m_szGuildName, r.name, sizeof g_guild.m_szGuildName);
        g_guild.m_wGuildLevel = r.guildLevel;
        g_guild.m_wMarkNumber = r.markNumber;
        // markFlag has to be 0 or 1: a 1 becomes 0x20, the bit just cleared, while a 2 would land
        // in bit 6, part of the six-bit field that onSkillChange copies.
        g_guild.m_iBits = (g_guild.m_iBits & ~0x20u) | (static_cast<uint32_t>(r.markFlag) << 5);
        // The message may carry fewer levels than the array holds, so the array is emptied first
        // and skills past levelCount read as not learned. levelCount must stay within the array,
        // as the copy takes it unchecked.
        std::memset(g_guild.m_bSkillLevel, 0, sizeof g_guild.m_bSkillLevel);
        std::memcpy(g_guild.m_bSkillLevel, r.levels, r.levelCount);
        copyGuildNameToHero();
        storeOwnEmblem();
        g_guild.applySkills();
        rebuildRaiseButtons();
    }
    // Runs on both branches, since a hero found to be in no guild needs new stats as much as one
    // whose guild levels changed.
    recompute();
}

// Only the new guild's id is set at this point. Everything left from an earlier guild is wiped
// first, and the name stays empty until onGuildData or onGuildHeader brings it.
void onJoined(const GuildJoinedRecord& r) {
    g_guild.clear();
    clearPending(kPendingGuildData);
    s_hero.m_guildId = r.guildId;
    forgetGuildNameOnHero();
    blankGuildNoteOnKind4();
    s_agent.sendGuildWindowOpened(1);
    systemLine(formatted(kTextJoined, "s", r.name), kWhite);
}

void onLeft(const GuildLeftRecord& r) {
    clearPending(kPendingGuildRequest);
    heroInNoGuild();
    s_hero.m_guildRank = 0;
    // The mark shown on the player's actor is a copy of its own, so resetting the hero's guild id
    // does not change it. The actor may not exist yet.
    if (s_pPlayerActor) s_pPlayerActor->m_wDisplayMark = kNoGuild;
    // Only the id of the guild record is reset here, whereas onDisbanded clears the whole record.
    g_guild.m_wGuildId = kNoGuild;
    blankGuildNoteOnKind4();
    // The guild's skills raised the hero only while in it.
    recompute();
    // A flag of 0xffff silences the line only; the hero has left the guild all the same.
    if (r.flag != 0xffff) systemLine(formatted(kTextLeft, "s", r.name), kWhite);
}

void onDisbanded() {
    systemLine(netText(kTextDisbanded), kYellow);
    heroInNoGuild();
    s_hero.m_guildRank = 0;
    clearPending(kPendingGuildRequest);
    // The record is cleared before the recompute, so that the new stats are not taken with the old
    // guild's skills.
    g_guild.clear();
    recompute();
}

// A chunk that is not continued opens the list. The pending bit falls with that first chunk, not
// with the last one.
void onMemberChunk(const GuildMemberChunkRecord& r) {
    if (!r.continued) clearPending(kPendingGuildData);
    g_guild.addMemberChunk(r.continued, r.entries, r.count);
}

void onMemberUpdate(const GuildMemberUpdateRecord& r) {
    g_guild.setMember(r.name, r.level, r.rank, r.job, r.serverFlag, r.category);
    // The server's counters are stored after the entry has changed, so its member count has the
    // last word unless the list is locked.
    storeMemberCounters(r.counters);
    recompute();
}

void onMemberRemoved(const GuildMemberRemovedRecord& r) {
    g_guild.removeMember(r.name);
    storeMemberCounters(r.counters);
    // The line is for the guild master and rank 4 only. The guild id is tested as well because
    // heroInNoGuild leaves the rank in place, so the rank alone does not prove membership.
    if (s_hero.m_guildId != kNoGuild && (s_hero.m_guildRank == kGuildMasterRank || s_hero.m_guildRank == 4))
        systemLine(formatted(kTextMemberGone, "s", r.name), kYellow);
}

void onRankChanged(uint16_t rank) {
    setHeroMemberRank(rank);
    // The whole recompute, not the guild-skill step alone: that step adds onto the stats it
    // is given, so running it by itself would count the guild skills twice.
    recompute();
    systemLine(formatted(kTextRankChanged, "s", guildRankName(rank)), kYellow);
}

// Takes the emblem of whichever guild the message names. It goes into the table by id, and g_guild
// is not touched.
void onMark(const GuildMarkRecord& r) {
    s_guildNameTable.set(r.guildId, r.mark, r.markFlag, r.markNumber, r.guildLevel);
}

void onMarkResult(const GuildMarkResultRecord& r) {
    clearPending(kPendingGuildRequest);
    // Both comparisons must run before the copy below, or nothing would ever differ. The first
    // eight bytes and the four after them are compared apart, so one result can print either line,
    // both or neither.
    const bool shapeChanged = std::memcmp(g_guild.m_emblem, r.mark, 8) != 0;
    const bool frameChanged = std::memcmp(g_guild.m_emblem + 8, r.mark + 8, 4) != 0;
    std::memcpy(g_guild.m_emblem, r.mark, sizeof g_guild.m_emblem);
    // The open emblem editor answers the result itself (its box or line); the lines below are
    // for a result that arrives with the editor closed.
    if (s_panelHooks.guildEmblemResult && s_panelHooks.guildEmblemResult(r.flags)) return;
    if (shapeChanged) systemLine(netText(kTextMarkChanged), kYellow);
    if (frameChanged) systemLine(netText(kTextMarkFrame), kYellow);
}

void onOpenEmblem() {
    if (s_panelHooks.openGuildEmblem) s_panelHooks.openGuildEmblem();
}

void onNotice(const GuildTextRecord& r) {
    systemLine(netText(kTextNotice), kWhite);
    copyTextDbcs(g_guild.m_szNotice, r.text, sizeof g_guild.m_szNotice);
}

void onRate(uint16_t rate) {
    clearPending(kPendingGuildRequest);
    // The rate is in hundredths: 1204 is passed on as 12 and 4, so any zero in front of the 4 has
    // to come from the table text.
    g_guild.m_wRate = rate;
    systemLine(formatted(kTextRate, "dd", rate / 100, rate % 100), kWhite);
}

void onGrade(const GuildGradeRecord& r) {
    // Taken before m_wPoints is overwritten, and in int, so that a fall from 120 to 100 gives -20
    // instead of a huge unsigned number.
    const int rise = static_cast<int>(r.points) - static_cast<int>(g_guild.m_wPoints);
    g_guild.m_wMarkNumber = r.markNumber;
    g_guild.m_wRate = r.rate;
    g_guild.m_wPoints = r.points;
    systemLine(formatted(kTextPointsRose, "d", rise), kWhite);
}

// r.skill is either one of three reset codes or a skill number. Every accepted case falls through
// to the shared end, which stores the points, shows the hall flags and derives the totals again.
void onSkillChange(const GuildSkillChangeRecord& r) {
    clearPending(kPendingGuildRequest);
    if (r.skill == kGuildSkillResetAll) {
        std::memset(g_guild.m_bSkillLevel, 0, sizeof g_guild.m_bSkillLevel);
        std::memset(s_guildSkillFlags, 0, sizeof s_guildSkillFlags);
        systemLine("reset all guild skill", kYellow);
    } else if (r.skill == kGuildSkillResetFirst || r.skill == kGuildSkillResetKeepBits) {
        // Only the first 100 levels are emptied. Skills numbered from 100 up and the hall's flags
        // survive these two resets, unlike the full one above.
        std::memset(g_guild.m_bSkillLevel, 0, 100);
        // Copies the six bits 6-11 over bits 12-17 and leaves the source in place: a 5 in the
        // lower field (0x140) also becomes 0x5000, giving 0x5140. The other reset code does not
        // touch these bits.
        if (r.skill == kGuildSkillResetKeepBits)
            g_guild.m_iBits = (g_guild.m_iBits & ~(0x3fu << 12)) | (((g_guild.m_iBits >> 6) & 0x3f) << 12);
        systemLine(netText(kTextSkillsReset), kYellow);
        // Ranks 3 and 4 fall to 2 with this reset, in the hero and in the member entry alike;
        // other ranks stay.
        if (s_hero.m_guildRank == 3 || s_hero.m_guildRank == 4) setHeroMemberRank(2);
    } else if (r.skill >= kGuildSkillLevelCount) {
        // The number is about to index the level array, so one past its end drops the message
        // whole, points included. The pending bit has already been cleared by then.
        writeLog("guild skill %u refused, there are %d", r.skill, kGuildSkillLevelCount);
        return;
    } else {
        g_guild.m_bSkillLevel[r.skill] = r.level;
        char name[33] = "";
        // A skill the table does not define still gets its level stored; the line then shows an
        // empty name.
        const GuildSkillRecord* record = s_guildSkills.getSkill(r.skill);
        if (record) record->name(name);
        if (record && (record->flags() & kGuildSkillSecondList)) {
            // The second-list bit comes from the data file and does not prove that the number lies
            // in the range of the hall flags, so the offset is checked at both ends before it is
            // used.
            const int flag = r.skill - kGuildSkillSetStart;
            if (flag >= 0 && flag < kGuildSkillFlagCount) s_guildSkillFlags[flag] = r.level != 0;
            systemLine(formatted(kTextSkillFlagged, "sd", name, r.level), kWhite);
        } else {
            systemLine(formatted(kTextSkillLearned, "sd", name, r.level), kWhite);
        }
    }
    g_guild.m_wPoints = r.points;
    // A flag learned or reset shows on the hall at once, not only after the next map.
    s_field.objects.setOverlayFlags(s_guildSkillFlags);
    // The order matters: the totals are derived from the new levels first, then the hero's stats,
    // and the raise buttons last.
    g_guild.applySkills();
    recompute();
    rebuildRaiseButtons();
}

// ---- Results and notices ----

void onResult(uint16_t code) {
    // Codes without a row, such as 3, 5 and 6, print nothing. Code 10 is not a line at all but a
    // box with the hero's guild note.
    static const struct {
        uint16_t code;
        int text;
    } kLines[] = {{0, 476}, {1, 477}, {2, 478}, {4, 420}, {7, 420}, {8, 481}, {9, 751}, {11, 482}};
    if (code == 10) {
        box(formatted(kTextMemberNote, "s", s_hero.m_guildNote));
        return;
    }
    for (const auto& l : kLines)
        if (l.code == code) systemLine(netText(l.text), kYellow);
}

void onMemberResult(const GuildMemberResultRecord& r) {
    clearPending(kPendingGuildRequest);
    // Indexed by the code itself, 0 to 25. The 0 at place 19 only keeps the later rows in step,
    // because code 19 has its own box below. Codes 31 to 33 and those above 34 match no branch and
    // show nothing.
    static const int kLines[] = {510, 511, 512, 866, 513, 785, 786, 514, 515, 516, 884, 902, 517, 783, 784,
                                 521, 525, 531, 532, 0,   666, 667, 668, 669, 700, 476};
    if (r.code == 19) {
        // Both values are in hundredths and are split into whole and remainder: 1250 is passed as
        // 12 and 50.
        box(formatted(kTextOutcomeBox, "dddd", r.valueA / 100, r.valueA % 100, r.valueB / 100, r.valueB % 100));
    } else if (r.code == 26) {
        box(netText(kTextMarkBox));
    } else if (r.code == 34) {
        systemLine(netText(1673), kYellow);
    } else if (r.code >= 27 && r.code <= 30) {
        // Covers codes 27 to 30, so code 28 takes the second text. valueA is a rank number here,
        // not an amount in hundredths as it is for code 19.
        static const int kNamed[] = {903, 1284, 1285, 1286};
        systemLine(formatted(kNamed[r.code - 27], "ss", r.name, guildRankName(r.valueA)), r.code == 27 ? kWhite : kYellow);
    } else if (r.code < sizeof kLines / sizeof kLines[0]) {
        systemLine(netText(kLines[r.code]), kYellow);
    }
}

void onFormResult(const GuildCodeNameRecord& r) {
    clearPending(kPendingGuildRequest);
    // Row 0 only keeps the codes in step with the index: code 0 is printed through formatted(),
    // because its text takes the name.
    static const int kLines[] = {kTextFounded, 490, 491, 492, 493, 494, 495};
    // Bounds the index into kLines. A higher code leaves the form and the hero's flags as they
    // were.
    if (r.code > 6) return;
    if (r.code == 0) {
        blankGuildNoteOnKind4();
        s_hero.m_guildFlags &= ~0x4;
        systemLine(formatted(kTextFounded, "s", r.name), kWhite);
    } else {
        s_hero.m_guildFlags |= 0x4;
        systemLine(netText(kLines[r.code]), kWhite);
    }
    // Codes 1 and 6 leave the form open for another try.
    if (r.code != 1 && r.code != 6 && s_formPanelHooks.closeNameChoiceForm) s_formPanelHooks.closeNameChoiceForm();
}

void onOpenForm(const GuildBlockRecord& r) {
    clearPending(kPendingGuildRequest);
    if (s_formPanelHooks.openNameChoiceForm) s_formPanelHooks.openNameChoiceForm(r.data, r.size);
}

void onTextBox(const GuildTextRecord& r) { box(formatted(r.flag ? kTextBoxOn : kTextBoxOff, "s", r.text)); }

void onBannerCode(uint16_t code) {
    // The text numbers have a gap (code 0 is 1993, code 1 is 1995), so they are listed and not
    // computed.
    static const int kTexts[] = {1993, 1995, 1996, 1997, 1998, 1999};
    if (code < 6) banner(netText(kTexts[code]));
}

void onBannerPair(const GuildBannerPairRecord& r) {
    // 255 stands for no number. With both at 255 the plain text is shown, with only a at 255 b is
    // shown, and otherwise a is shown whatever b holds: 3 and 5 print 3.
    if (r.a == 255 && r.b == 255) banner(netText(836));
    else if (r.a == 255) banner(formatted(835, "d", r.b));
    else banner(formatted(834, "d", r.a));
}

void onAmountBanner(const GuildAmountBannerRecord& r) {
    banner(formatted(kTextAmountBanner, "ss", formatTwoUnitAmount(r.amountA, r.amountB), r.text));
}

// A hero with privilege 4 gets only a box, and the guild record stays untouched. For others the
// result must concern their own guild; its values are stored and then shown as a banner or a full
// box.
void onOutcome(const GuildOutcomeRecord& r) {
    if (s_hero.m_privilege == kOwnPrivilege) {
        box(r.text[0] ? formatted(kTextPrivilegedBox, "s", r.text) : netText(kTextPrivilegedEmpty));
        return;
    }
    if (!sameKnownId(s_hero.m_guildId, r.guildId, kNoGuild)) return;
    g_guild.m_serverCounter = r.value;
    std::memcpy(g_guild.m_serverValues, r.values, sizeof g_guild.m_serverValues);
    const char* outcome = netText(r.outcome == 0 ? kTextOutcomeWon : r.outcome == 1 ? kTextOutcomeLost : kTextOutcomeOther);
    // Without s_fastAction the result is one banner line; with it, the full account is built below
    // and opened in a notice box.
    if (!s_fastAction) {
        banner(formatted(kTextOutcomeBanner, "ss", r.text, outcome));
        return;
    }
    // Built in local buffers because it is put together from several formatted parts. Each strncat
    // gets the room left less one byte for the terminator: with 1000 bytes used, 23 more fit and
    // the rest is cut.
    char text[1024];
    char part[256];
    formatText(text, sizeof text, netText(kTextOutcomeLine), "ss", r.text, outcome);
    std::strncat(text, "\n\n", sizeof text - std::strlen(text) - 1);
    if (r.extra) {
        formatText(part, sizeof part, netText(kTextOutcomeExtra), "d", r.extra);
        std::strncat(text, part, sizeof text - std::strlen(text) - 1);
    }
    // The first value is mentioned only from 2 up; 0 and 1 leave the line out, as an extra of 0
    // does above.
    if (r.values[0] > 1) {
        formatText(part, sizeof part, netText(kTextOutcomeFirst), "d", r.values[0]);
        std::strncat(text, part, sizeof text - std::strlen(text) - 1);
    }
    std::strncat(text, "\n", sizeof text - std::strlen(text) - 1);
    formatText(part, sizeof part, netText(kTextOutcomeValues), "dddd", r.values[1], r.values[2], r.values[3],
               static_cast<int>(r.value));
    std::strncat(text, part, sizeof text - std::strlen(text) - 1);
    openNoticeBox(netText(kTextOutcomeTitle), text, kAnswerGuildOutcome);
}

// ---- Storage, hall, tracks, timetable ----

void onStorage(const GuildStorageRecord& r) {
    // The limits, section counts and gold are stored before the panel opens, so a panel that reads
    // them from g_guild finds the new ones. Each copy takes the size of the message's array, which
    // the record's field must be able to hold.
    std::memcpy(g_guild.m_storageGoldLimits, r.goldLimits, sizeof r.goldLimits);
    std::memcpy(g_guild.m_storageItemLimits, r.itemLimits, sizeof r.itemLimits);
    std::memcpy(g_guild.m_bSectionCount, r.pageSizes, sizeof r.pageSizes);
    g_guild.m_qMoney = r.gold;
    // The panel fills the storage as it opens; without it the record still follows.
    if (s_panelHooks.openGuildStorage) s_panelHooks.openGuildStorage(r.entries, r.count);
    else g_guild.fillStorage(r.entries, r.count);
}

void onStoragePut(const GuildStorageItemRecord& r) { g_guild.putStorageItem(r.slot, r.item); }
void onStorageTake(const GuildStorageItemRecord& r) {
    g_guild.takeStorageItem(r.slot, r.item.serial(), r.item.templateIndex());
}
void onStorageSwap(const GuildSlotPairRecord& r) { g_guild.swapStorageSlots(r.a, r.b); }
// These two messages carry a change, not a total; the total is set by onStorage.
void onGoldAdded(uint32_t amount) { g_guild.addMoney(amount); }
void onGoldTaken(uint32_t amount) { g_guild.takeMoney(amount); }
void onHall(const GuildHallRecord& r) { g_guild.setHall(r.block); }

void onTracks(const GuildTracksRecord& r) {
    for (int t = 0; t < kGuildTracks; ++t) g_guild.m_tracks[t] = {r.tracks[t].value, r.tracks[t].points};
}

void onHallList(const GuildBlockRecord& r) {
    if (s_formPanelHooks.openGuildHallList) s_formPanelHooks.openGuildHallList(r.data, r.size, r.value);
}

void onRankingList(const GuildBlockRecord& r) {
    if (s_formPanelHooks.openRankingList) s_formPanelHooks.openRankingList(r.data, r.size);
}

void onMapChoiceList(const GuildBlockRecord& r) {
    if (s_formPanelHooks.openMapChoiceList) s_formPanelHooks.openMapChoiceList(r.data, r.size, r.value);
}

// The pending bit falls whether or not a panel hook is installed, so it cannot stay set for want
// of a panel.
void onTimetableOpen(const GuildTimetableOpenRecord& r) {
    clearPending(kPendingGuildRequest);
    if (s_panelHooks.openGuildTimetable)
        s_panelHooks.openGuildTimetable(r.startHour, r.startMinute, r.blockLength, r.blockCount);
}

void onTimetable(const GuildTimetableRecord& r) {
    clearPending(kPendingGuildRequest);
    if (s_panelHooks.setGuildTimetable) s_panelHooks.setGuildTimetable(r);
}

void onTimetableRow(const GuildTimetableRowRecord& r) {
    clearPending(kPendingGuildRequest);
    if (s_panelHooks.setGuildTimetableRow) s_panelHooks.setGuildTimetableRow(r);
}

void onInvitation(const GuildInvitationRecord& r) {
    if (s_panelHooks.guildInvitation) s_panelHooks.guildInvitation(r.inviter, r.value, r.value26, r.value28);
}

}  // namespace

// A rank without a text gives an empty string, never null, so the result can go straight into
// formatted().
const char* guildRankName(int rank) {
    const char* name = tableText(kRankNameSlot, rank);
    return name ? name : "";
}

// Plain assignments, so calling it again does no harm. The handlers have no name outside this
// source; a new one is reached only once it is assigned here.
void installGuildServices() {
    GuildServices& g = s_guildServices;
    g.guildData = onGuildData;
    g.guildHeader = onGuildHeader;
    g.joined = onJoined;
    g.left = onLeft;
    g.disbanded = onDisbanded;
    g.invitation = onInvitation;
    g.memberChunk = onMemberChunk;
    g.memberUpdate = onMemberUpdate;
    g.memberRemoved = onMemberRemoved;
    g.rankChanged = onRankChanged;
    g.mark = onMark;
    g.markResult = onMarkResult;
    g.openEmblem = onOpenEmblem;
    g.notice = onNotice;
    g.rate = onRate;
    g.grade = onGrade;
    g.skillChange = onSkillChange;
    g.result = onResult;
    g.memberResult = onMemberResult;
    g.formResult = onFormResult;
    g.openForm = onOpenForm;
    g.textBox = onTextBox;
    g.bannerCode = onBannerCode;
    g.bannerPair = onBannerPair;
    g.amountBanner = onAmountBanner;
    g.outcome = onOutcome;
    g.storage = onStorage;
    g.storagePut = onStoragePut;
    g.storageTake = onStorageTake;
    g.storageSwap = onStorageSwap;
    g.goldAdded = onGoldAdded;
    g.goldTaken = onGoldTaken;
    g.hall = onHall;
    g.tracks = onTracks;
    g.hallList = onHallList;
    // These two fields are named by number: panel20 carries the ranking list and panel21 the map
    // choice list.
    g.panel20 = onRankingList;
    g.panel21 = onMapChoiceList;
    g.timetableOpen = onTimetableOpen;
    g.timetable = onTimetable;
    g.timetableRow = onTimetableRow;
    // The online list arrives through the relay and not as a guild message, hence the entry in
    // s_netServices.
    s_netServices.guildMembersOnline = [](const uint32_t* keys, uint16_t count) { g_guild.setMembersOnline(keys, count); };
}
