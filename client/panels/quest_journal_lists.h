#pragma once
// The quest journal's geometry and the rows of tab 2's three views: which quests each view
// lists, in which order and colour, and how many rows the scroll bar spans.
#include <cstdint>
#include <string>
#include <vector>

struct QuestRecord;

namespace journal_layout {
struct Frames {
    int w90, h90, h72, h13, w0, h0;
};
// The sizes of the frames the layout is made of (frame 90 and 72 of the second interface
// set, frames 13 and 0 of the first).
Frames frames();
int tabWidth();
}  // namespace journal_layout

namespace journal_lists {

constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kGreen = 0x00FF00, kBlue = 0xFF0000, kGray = 0xC8C8C8,
                   kDkGray = 0x808080, kLtBrown = 0x99CDED, kLtOrange = 0xFFB4B4;

enum RowKind : int { kChapterRow, kPartRow, kQuestRow, kSideHeaderRow, kCategoryRow };

struct ListRow {
    RowKind kind = kQuestRow;
    int indent = 0;  // pixels right of the list's left edge
    int chapter = -1, part = -1, quest = -1, table = -1, category = -1;
    int folder = -1;  // frame of the second interface set, -1 none
    uint32_t colour = kWhite;
    std::string text;
};

// The part title shown in the tree: its leading numbering ("12. ") taken off.
std::string stripPartNumbering(const char* title);
// The number of parts a chapter holds: its part titles up to the first empty one.
int partCount(int chapter);
// Whether a quest passes the side-quest tests of the lists (map, job, level, listed, outside
// the story), and for the side list also kind 0.
bool listedSideQuest(const QuestRecord& q);
bool listedCategoryQuest(const QuestRecord& q, int kind);
// Filter 1 keeps the quests not done, filter 2 those done.
bool passesFilter(int table, int index);

// The rows of the open view in order, before scrolling; side and category counters refreshed.
void buildRows(std::vector<ListRow>& out);
// The rows the scroll bar spans for the open view (counters refreshed on the way).
int countRows();

}  // namespace journal_lists
