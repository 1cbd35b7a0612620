#pragma once
// Panel 4, the quest journal: the hero's six quest slots with the selected quest's current
// step (tabs 0 and 1), and the journal proper (tab 2): the main story as a tree of chapters,
// parts and quests that ends at the hero's present quest, the side quests, and the two quest
// categories, each list narrowed by a filter (all / not done / done). It keeps no quest data
// of its own: everything is read from the hero, the two quest tables and the chapter table.
#include <cstdint>
#include <vector>

#include "client/panels/panel_widgets.h"
#include "engine/ui/drop_down.h"
#include "engine/ui/scroll_bar.h"

class cBUTTONGROUP;
struct QuestRecord;
struct QuestScript;

constexpr int kJournalSlots = 6;
constexpr int kJournalChapters = 32;
constexpr int kJournalParts = 32;
constexpr int kJournalNoRow = 0xFFFF;

enum JournalView : int { kJournalStoryTree = 0, kJournalSideQuests = 1, kJournalCategories = 2 };
enum JournalFilter : int { kJournalAll = 0, kJournalNotDone = 1, kJournalDone = 2 };

struct JournalHitRect {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    bool contains(int x, int y) const { return x0 >= 0 && x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
struct JournalChapterRow {
    JournalHitRect rect;
    int chapter = 0;
};
struct JournalPartRow {
    JournalHitRect rect;
    int chapter = 0, part = 0;
};
struct JournalQuestRow {
    JournalHitRect rect;
    int quest = 0, table = 0;
};

struct QuestJournal {
    int hoveredSlot = kJournalNoRow;
    int selectedSlot = -1;
    int tab = 0;
    int hoveredTab = -1;
    int originX = 0, originY = 0;
    cSCROLLBAR scroll;
    bool scrollBound = false;
    int view = kJournalStoryTree;
    int storyQuest = -1;
    JournalHitRect list;
    // The rows the last draw of tab 2 put on the screen; the next update tests the mouse on them.
    std::vector<JournalChapterRow> chapterRows;
    std::vector<JournalPartRow> partRows;
    std::vector<JournalQuestRow> questRows;
    std::vector<JournalHitRect> categoryRows;  // index = category (0 root, 1, 2)
    int hoveredChapterRow = -1, hoveredPartRow = -1, hoveredQuestRow = -1, hoveredCategoryRow = -1;
    int selectedStoryQuest = -1;
    int chapterExpanded[kJournalChapters] = {};
    int partExpanded[kJournalChapters][kJournalParts] = {};
    int sideTotal = 0, sideDone = 0;
    int selectedSideQuest = -1, selectedSideTable = -1;
    int category2Total = 0, category2Done = 0, category1Total = 0, category1Done = 0;
    int categoryExpanded[3] = {};
    int selectedCategoryQuest = -1, selectedCategoryTable = -1;
    JournalHitRect dropRect;
    cDROPDOWN filter;
    // The slot and quest the open give-up question asks about (-1 and null: none).
    int giveUpSlot = -1;
    const QuestRecord* giveUpQuest = nullptr;
};
extern QuestJournal s_questJournal;

// The fields of a quest record the journal and the world map read.
namespace journal_quest {
int kind(const QuestRecord& q);         // 0 side quest, 1 and 2 the categories, 3 main story, 4 other
int map(const QuestRecord& q);          // -1 none
// The quest's client's map: step 0's map list opens with it; -1 when that list is empty or
// opens with none (0xFFFF). A step's client NPC number is no map.
int clientMap(const QuestRecord& q);
int minLevel(const QuestRecord& q);
int maxLevel(const QuestRecord& q);     // 1000: no upper limit
int storyGate(const QuestRecord& q);    // must be 0 for the quest to stand in the story tree
int chapter(const QuestRecord& q);      // 1-based, 0 none
int part(const QuestRecord& q);         // 1-based, 0 none
bool mayGiveUp(const QuestRecord& q);
bool unlisted(const QuestRecord& q);
// The step a slot word names, null past the quest's scripts.
const QuestScript* step(const QuestRecord& q, uint32_t slotWord);
// An item template's name, "" past the table.
const char* itemName(uint16_t templateIndex);
}  // namespace journal_quest

// Toggle: closes the journal when it is open, else opens it on tab 0 (every expand flag on,
// the journal's selections and counters cleared).
void openQuestJournal();
void closeQuestJournal();
int isQuestJournalOpen();
// The slot whose step tabs 0 and 1 show; a main-story quest takes tab 1.
void selectQuestSlot(int slot);
// Tab 2 builds the view buttons; tabs 0 and 1 select the first slot of their kind (tab 0 when
// there is none).
void switchJournalTab(int tab);
// The scroll range of tab 2's list for the current view, filter and expand flags.
void recomputeJournalScrollRange();
// The visible rows of tab 2's list.
int journalVisibleRows();
void drawQuestJournal();
void updateQuestJournal();

// The quest-slot message (0x11bd) while the journal is open: closed, opened again and the
// changed slot selected.
void reopenQuestJournalOnSlot(int slot);
// The give-up question's yes (answer 1025): 0x106a for the slot and quest the question asked
// about, nothing when that slot no longer holds that quest or it may not be given up.
int sendJournalGiveUp();

// Registers panel 4 and the quest-slot message's reopen.
void installQuestJournal();
// Tests: the journal's words and the shared view buttons the start-up made.
void resetQuestJournal();
// What one character's play left in the journal, as the start-up left it: no slot chosen, the
// first tab, the story tree with its open chapters and parts, the view, the chosen quests, the
// filter, the scroll, the hit lists, the give-up question and a press on its way to a click.
// The view buttons the start-up made in the shared tab group stay.
void resetQuestJournalWords();
