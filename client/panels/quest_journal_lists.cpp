// The rows of the quest journal's tab 2: the story tree, the side quests and the two quest
// categories, and the scroll range each spans.
#include "client/panels/quest_journal_lists.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "client/data/quest_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/panels/quest_journal.h"
#include "client/state/hero.h"
#include "engine/sprite/sprite.h"

namespace journal_layout {

Frames frames() {
    return {s_interface2Sprite.getFrameWidth(90), s_interface2Sprite.getFrameHeight(90),
            s_interface2Sprite.getFrameHeight(72), s_interfaceSprite.getFrameHeight(13),
            s_interfaceSprite.getFrameWidth(0),     s_interfaceSprite.getFrameHeight(0)};
}

// Takes 14 pixels off frame 90's width and splits the rest in three, rounded down: a width of 300
// would give 286 / 3 = 95.
int tabWidth() { return (frames().w90 - 14) / 3; }

}  // namespace journal_layout

namespace journal_lists {

namespace {

// Either progress word holding this value means the hero has no story, and the tree then has no
// rows at all.
constexpr int kNoStory = 0xFFFF;
constexpr int kFolderOpen = 117, kFolderShut = 116;
enum : int {
    kTextInSlot = 2255,
    kTextDone = 1844,
    kTextNotDone = 2254,
    kTextSide = 1335,
    kTextSideShare = 2256,
    kTextCategories = 2251,
    kTextQuestWord = 1007,
    kTextCategory1 = 2252,
    kTextCategory2 = 2253,
};

// Turns a missing text into an empty one, because the result goes straight into %s arguments,
// which must not be null.
const char* msg(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
// Anything past 511 characters is cut off. The attribute on the declaration lets the compiler
// check the arguments against the format.
std::string format(const char* f, ...) {
    char line[512];
    va_list a;
    va_start(a, f);
    std::vsnprintf(line, sizeof line, f, a);
    va_end(a);
    return line;
}

bool hasStory() { return s_hero.m_chapterProgress[0] != kNoStory && s_hero.m_chapterProgress[1] != kNoStory; }

// Chapters shown: up to the hero's, never past 32 or the chapter table.
int chaptersShown() {
    // Progress counts chapters from 0, so a hero in chapter 2 sees three of them: 0, 1 and 2.
    int n = s_hero.m_chapterProgress[0] + 1;
    if (n > static_cast<int>(g_chapterManager.m_count)) n = static_cast<int>(g_chapterManager.m_count);
    return n < kJournalChapters ? n : kJournalChapters;
}

// Chapters before the hero's show all their parts; the hero's own stops at the part reached. With
// five parts and a part progress of 1, two are shown.
int partsShown(int chapter) {
    int n = partCount(chapter);
    if (chapter == s_hero.m_chapterProgress[0] && s_hero.m_chapterProgress[1] + 1 < n) n = s_hero.m_chapterProgress[1] + 1;
    return n;
}

// Visits the quests of one chapter and part in table order, from table 0 only, until f returns
// false. Chapter and part come in counted from 0 while the records count from 1, hence the + 1 on
// both; a 0 in the record means the quest lies outside the story.
template <typename F>
void forStoryQuests(int chapter, int part, F f) {
    QuestTable& t = g_questTables[0];
    for (uint32_t i = 0; i < t.count(); ++i) {
        const QuestRecord& q = *t.record(i);
        if (journal_quest::chapter(q) == chapter + 1 && journal_quest::part(q) == part + 1 &&
            journal_quest::storyGate(q) == 0) {
            if (!f(static_cast<int>(i), q)) return;
        }
    }
}

// Selection wins over hover, and hover over the plain colour. A negative selectedTable means the
// table is not compared, which suits the story tree because its quests all come from table 0. The
// hovered index is checked against questRows before use, and a quest matches only by table and
// index together.
uint32_t hoveredRowColour(int quest, int table, int selected, int selectedTable, uint32_t plain) {
    const QuestJournal& j = s_questJournal;
    if (quest == selected && (selectedTable < 0 || table == selectedTable)) return kYellow;
    if (j.hoveredQuestRow >= 0 && j.hoveredQuestRow < static_cast<int>(j.questRows.size())) {
        const JournalQuestRow& h = j.questRows[j.hoveredQuestRow];
        if (h.quest == quest && h.table == table) return kLtBrown;
    }
    return plain;
}

// The state in the journal's own colour, as a tag of its three parts: the mark-up's named
// GREEN and DKGRAY are darker than the journal's.
std::string stateText(const QuestRecord& q, int table, int index) {
    // A quest in a slot counts as active even if it is also marked done, so the done test is made
    // only for the others.
    const bool inSlot = s_hero.isQuestActive(table, index), done = !inSlot && s_hero.isQuestDone(table, index);
    const uint32_t c = inSlot ? kGreen : done ? kDkGray : kWhite;
    // The colours keep red in the lowest byte, so the tag takes the bytes from the bottom up:
    // kGreen, 0x00FF00, becomes 0,255,0.
    return format("%s (<c:%u,%u,%u>%s<n>)", q.name(), c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF,
                  msg(inSlot ? kTextInSlot : done ? kTextDone : kTextNotDone));
}

// The tests shared by the side list and both categories. Done state and filter are left out on
// purpose of the totals: the counters need quests that the filter hides.
bool commonTests(const QuestRecord& q) {
    return journal_quest::map(q) != -1 && q.allowsJob(s_hero.m_job) && s_hero.getLevel(0) >= journal_quest::minLevel(q) &&
           !journal_quest::unlisted(q);
}

// Goes through table 0 and then table 1, which fixes the row order of the side and category views.
// An index is unique only within its table, so f gets both.
template <typename F>
void forBothTables(F f) {
    for (int t = 0; t < 2; ++t) {
        for (uint32_t i = 0; i < g_questTables[t].count(); ++i) f(t, static_cast<int>(i), *g_questTables[t].record(i));
    }
}

// Builds the tree from the top down. A closed chapter or part adds its own row and nothing below
// it.
void storyRows(std::vector<ListRow>& out) {
    QuestJournal& j = s_questJournal;
    if (!hasStory()) return;
    for (int c = 0; c < chaptersShown(); ++c) {
        const char* title = g_chapterManager.getTitle(c);
        ListRow chapter;
        chapter.kind = kChapterRow;
        chapter.indent = 10;
        chapter.chapter = c;
        chapter.folder = j.chapterExpanded[c] ? kFolderOpen : kFolderShut;
        chapter.text = format("CHAPTER %d %s", c + 1, title ? title : "valid");
        out.push_back(chapter);
        if (!j.chapterExpanded[c]) continue;
        for (int p = 0; p < partsShown(c); ++p) {
            ListRow part;
            part.kind = kPartRow;
            part.indent = 20;
            part.chapter = c;
            part.part = p;
            part.folder = j.partExpanded[c][p] ? kFolderOpen : kFolderShut;
            part.text = format("PART %d %s", p + 1, stripPartNumbering(g_chapterManager.getLine(c, p)).c_str());
            out.push_back(part);
            if (!j.partExpanded[c][p]) continue;
            // Returning false from the callback stops only the scan of this part; this flag
            // carries the stop out to the chapter and part loops.
            bool ended = false;
            forStoryQuests(c, p, [&](int i, const QuestRecord& q) {
                ListRow row;
                row.kind = kQuestRow;
                row.indent = 40;
                row.quest = i;
                row.table = 0;
                if (i == j.storyQuest) {
                    row.colour = kGreen;
                    row.text = format("%s (%s)", q.name(), msg(kTextInSlot));
                    ended = true;
                } else {
                    row.colour = hoveredRowColour(i, 0, j.selectedStoryQuest, -1, kDkGray);
                    row.text = q.name();
                }
                out.push_back(row);
                return !ended;
            });
            // The tree ends at the hero's present story quest.
            if (ended) return;
        }
    }
}

// Works in two passes. The header comes first and needs the finished totals, so the first pass
// counts every listed quest whatever the filter, and the second adds the rows that pass it.
void sideRows(std::vector<ListRow>& out) {
    QuestJournal& j = s_questJournal;
    j.sideTotal = j.sideDone = 0;
    forBothTables([&](int t, int i, const QuestRecord& q) {
        if (!listedSideQuest(q)) return;
        ++j.sideTotal;
        j.sideDone += s_hero.isQuestDone(t, i) ? 1 : 0;
    });
    ListRow header;
    header.kind = kSideHeaderRow;
    header.folder = 135;
    // A hero with no side quest at all shows 0 %.
    const int share = j.sideTotal ? j.sideDone * 100 / j.sideTotal : 0;
    // The share is a whole percentage rounded down: 3 done out of 8 give 300 / 8 = 37. The doubled
    // percent sign prints a single one.
    header.text = format("%s <c:RED>(%s %d%%)<n>", msg(kTextSide), msg(kTextSideShare), share);
    out.push_back(header);
    forBothTables([&](int t, int i, const QuestRecord& q) {
        if (!listedSideQuest(q) || !passesFilter(t, i)) return;
        ListRow row;
        row.indent = 10;
        row.quest = i;
        row.table = t;
        row.colour = hoveredRowColour(i, t, j.selectedSideQuest, j.selectedSideTable, kWhite);
        row.text = stateText(q, t, i);
        out.push_back(row);
    });
}

void categoryQuestRows(std::vector<ListRow>& out, int kind) {
    QuestJournal& j = s_questJournal;
    forBothTables([&](int t, int i, const QuestRecord& q) {
        if (!listedCategoryQuest(q, kind) || !passesFilter(t, i)) return;
        ListRow row;
        row.indent = 30;
        row.quest = i;
        row.table = t;
        row.colour = hoveredRowColour(i, t, j.selectedCategoryQuest, j.selectedCategoryTable, kWhite);
        row.text = stateText(q, t, i);
        out.push_back(row);
    });
}

// Counts both categories afresh without looking at the filter, so filteredCount can derive the
// number for any filter setting.
void countCategories() {
    QuestJournal& j = s_questJournal;
    j.category1Total = j.category1Done = j.category2Total = j.category2Done = 0;
    forBothTables([&](int t, int i, const QuestRecord& q) {
        const int done = s_hero.isQuestDone(t, i) ? 1 : 0;
        if (listedCategoryQuest(q, 1)) {
            ++j.category1Total;
            j.category1Done += done;
        } else if (listedCategoryQuest(q, 2)) {
            ++j.category2Total;
            j.category2Done += done;
        }
    });
}

// Head 0 is the parent of the other two: while it is closed the view is that single row. The loop
// index of heads 1 and 2 is also the quest kind listed under them, so the order of the array
// matters.
void categoryRows(std::vector<ListRow>& out) {
    QuestJournal& j = s_questJournal;
    countCategories();
    const struct {
        int indent;
        std::string text;
    } heads[3] = {{10, format("%s %s", msg(kTextCategories), msg(kTextQuestWord))},
                  {20, format("%s %s", msg(kTextCategory1), msg(kTextQuestWord))},
                  {20, format("%s %s %s", msg(kTextCategory2), msg(kTextCategories), msg(kTextQuestWord))}};
    for (int c = 0; c < 3; ++c) {
        ListRow head;
        head.kind = kCategoryRow;
        head.category = c;
        head.indent = heads[c].indent;
        head.folder = j.categoryExpanded[c] ? kFolderOpen : kFolderShut;
        head.text = heads[c].text;
        out.push_back(head);
        if (c == 0 && !j.categoryExpanded[0]) return;
        if (c > 0 && j.categoryExpanded[c]) categoryQuestRows(out, c);
    }
}

// Gives by arithmetic the number of quests passesFilter would let through: with 12 in total and 5
// done, 7 for not done, 5 for done and 12 otherwise.
int filteredCount(int total, int done) {
    switch (s_questJournal.filter.m_iSelected) {
        case kJournalNotDone: return total - done;
        case kJournalDone: return done;
        default: return total;
    }
}

// Counts rows without building their texts, using the same chapter and part limits and the same
// folder flags as storyRows.
int storyRowCount() {
    const QuestJournal& j = s_questJournal;
    if (!hasStory()) return 0;
    int n = 0;
    for (int c = 0; c < chaptersShown(); ++c) {
        ++n;
        if (!j.chapterExpanded[c]) continue;
        for (int p = 0; p < partsShown(c); ++p) {
            ++n;
            if (!j.partExpanded[c][p]) continue;
            forStoryQuests(c, p, [&](int i, const QuestRecord&) {
                // Counted before the test, so the active quest that ends the scan of this part is
                // included.
                ++n;
                return s_hero.isQuestActive(0, i) == 0;
            });
        }
    }
    return n;
}

}  // namespace

// Skips leading digits one at a time, then one dot and one space: "12. Gate" becomes "Gate". The
// separate test for '0' is needed for numbers such as "10.", where atoi gives 0 once the 1 has
// been passed. A null title yields the word "valid".
std::string stripPartNumbering(const char* title) {
    if (!title) return "valid";
    const char* t = title;
    while (*t && (std::atoi(t) != 0 || *t == '0')) ++t;
    if (*t == '.') {
        ++t;
        if (*t == ' ') ++t;
    }
    return t;
}

// The first null or empty title ends the count, so titles after a gap are not reached, and
// kJournalParts caps it.
int partCount(int chapter) {
    int n = 0;
    while (n < kJournalParts) {
        const char* line = g_chapterManager.getLine(chapter, n);
        if (!line || !line[0]) break;
        ++n;
    }
    return n;
}

bool listedSideQuest(const QuestRecord& q) {
    return journal_quest::kind(q) == 0 && commonTests(q) && journal_quest::chapter(q) == 0 && journal_quest::part(q) == 0;
}

// Unlike the side list, this does not ask whether the quest belongs to a chapter or part.
bool listedCategoryQuest(const QuestRecord& q, int kind) { return journal_quest::kind(q) == kind && commonTests(q); }

bool passesFilter(int table, int index) {
    switch (s_questJournal.filter.m_iSelected) {
        case kJournalNotDone: return !s_hero.isQuestDone(table, index);
        case kJournalDone: return s_hero.isQuestDone(table, index) != 0;
        default: return true;
    }
}

// Clears the vector first, so a caller can pass the same one again.
void buildRows(std::vector<ListRow>& out) {
    out.clear();
    switch (s_questJournal.view) {
        case kJournalStoryTree: storyRows(out); break;
        case kJournalSideQuests: sideRows(out); break;
        default: categoryRows(out); break;
    }
}

int countRows() {
    QuestJournal& j = s_questJournal;
    switch (j.view) {
        case kJournalStoryTree: return storyRowCount();
        case kJournalSideQuests: {
            // These rows are thrown away; building them is what refreshes sideTotal and sideDone.
            // The 1 in each result below is the header: 20 quests with 8 done give 13, 9 or 21
            // rows.
            std::vector<ListRow> rows;
            sideRows(rows);
            switch (j.filter.m_iSelected) {
                case kJournalNotDone: return j.sideTotal + 1 - j.sideDone;
                case kJournalDone: return j.sideDone + 1;
                default: return j.sideTotal + 1;
            }
        }
        default: {
            countCategories();
            if (!j.categoryExpanded[0]) return 3;
            // Starts from the three category heads and adds the quests of each open category as
            // the filter leaves them.
            int n = 3;
            if (j.categoryExpanded[1]) n += filteredCount(j.category1Total, j.category1Done);
            if (j.categoryExpanded[2]) n += filteredCount(j.category2Total, j.category2Done);
            return n;
        }
    }
}

}  // namespace journal_lists
