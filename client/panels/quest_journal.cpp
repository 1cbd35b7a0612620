// Panel 4, the quest journal: opening, tabs, the update of every frame, the quests each list
// takes and the scroll range of tab 2.
#include "client/panels/quest_journal.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/quest_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/click_tracker.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/quest_journal_lists.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/strings.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/tooltip.h"

// Holds the journal's one state and turns mouse input into changes of it. Opening lays out the
// panel; after that each update tests the mouse against the rectangles the last drawing left, and
// a press and release over the same part changes the tab, the selection or an expand flag. The
// next drawing rebuilds those rectangles from the new state. Whatever changes the number of rows
// must also recompute the scroll range. Giving up a quest takes two steps: the button stores the
// slot and quest, and the answer is checked against the hero's slots before anything is sent.
QuestJournal s_questJournal;

namespace {

constexpr int kHudJournalButton = 29;
// The value s_hoverOwner takes while the give-up button is hovered or pressed; other code sees
// from it that the mouse is taken.
constexpr int kOwnerButtons = 26;
constexpr int kGiveUpButton = 1;
constexpr int kStoryKind = 3;
enum : int {
    kTextGiveUpCaption = 42,
    kTextFilterAll = 2225,
    kTextFilterNotDone = 2254,
    kTextFilterDone = 1844,
    kTextViewStory = 1336,
    kTextViewSide = 1335,
    kTextViewCategories = 2251,
    kTextQuestWord = 1007,
    kTextGiveUpAsk = 436,
};
constexpr int kAnswerGiveUp = 1025, kAnswerKeep = 1019;
constexpr int kScrollFrames[14] = {87, 89, 88, kNoFrame, 90, 92, 91, kNoFrame, 93, 94, 95, 96, 97, 98};
constexpr int kViewButtonFrame = 189, kViewButtonChecked = 190;

// A missing text becomes an empty string, since the result also goes to %s, where a null pointer
// is undefined behaviour.
const char* msg(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

// The range is tested before the hero is asked, so -1 and kJournalNoRow may be passed and count as
// inactive.
bool slotActive(int slot) { return slot >= 0 && slot < kJournalSlots && s_hero.getQuestSlot(slot).isActive(); }

// Tests only the range, not whether the slot is active; callers that need both ask slotActive as
// well.
const QuestRecord* slotQuest(int slot) {
    return slot >= 0 && slot < kJournalSlots ? s_hero.getQuestRecord(slot) : nullptr;
}

bool slotIsStory(int slot) {
    const QuestRecord* q = slotQuest(slot);
    return q && journal_quest::kind(*q) == kStoryKind;
}

int firstActiveSlot() {
    for (int i = 0; i < kJournalSlots; ++i) {
        if (slotActive(i)) return i;
    }
    return -1;
}

// Rebuilds the panel for each opening. The order matters: the panel rectangle comes before the
// list rectangle taken from it, and the list rectangle and view come before the scroll range,
// which depends on both. selectedSlot is not touched here, so the slot chosen earlier is still
// chosen after reopening.
void layOut() {
    QuestJournal& j = s_questJournal;
    const journal_layout::Frames f = journal_layout::frames();
    const int top = s_layoutOffsetY / 2;
    setPanelRect(s_screenWidth - f.w90, top, s_screenWidth, top + f.h13 + f.h90);
    j.originX = s_screenWidth - f.w90;
    j.originY = top + f.h13;
    s_panelButtons.Reset();
    // Centres the button in the panel. With w90 = 406 and w0 = 80 its left edge is 200 - 40 = 160
    // from originX.
    s_panelButtons.AddButton(msg(kTextGiveUpCaption), kGiveUpButton, (f.w90 - 6) / 2 + j.originX - f.w0 / 2,
                             j.originY + f.h90 - f.h0 - 9, 0, 1, 1, kNoFrame, 2, nullptr);
    s_panelButtons.SetPressOffset(1, 1);
    s_panelButtons.SetTextStyle(0, 0);
    s_hudButtons.UncheckAll();
    s_hudButtons.SetCheck(kHudJournalButton, 1);
    buildPanelCloseButton();
    j.view = kJournalStoryTree;
    j.hoveredChapterRow = j.hoveredPartRow = j.hoveredQuestRow = j.hoveredCategoryRow = -1;
    j.storyQuest = -1;
    // The first active slot of table 0 that has a record gives the story quest, and the loop stops
    // there. With no such slot storyQuest stays -1, and so does the selection copied from it.
    for (int i = 0; i < kJournalSlots; ++i) {
        const QuestSlot s = s_hero.getQuestSlot(i);
        if (s.isActive() && s.table() == 0 && slotQuest(i)) {
            j.storyQuest = s.index();
            break;
        }
    }
    j.selectedStoryQuest = j.storyQuest;
    // Opens all 32 x 32 flags, not just those of chapters on show, so a chapter or part that
    // appears later starts expanded.
    for (int c = 0; c < kJournalChapters; ++c) {
        j.chapterExpanded[c] = 1;
        for (int p = 0; p < kJournalParts; ++p) j.partExpanded[c][p] = 1;
    }
    for (int& e : j.categoryExpanded) e = 1;
    j.sideTotal = j.sideDone = j.category1Total = j.category1Done = j.category2Total = j.category2Done = 0;
    j.selectedSideQuest = j.selectedSideTable = j.selectedCategoryQuest = j.selectedCategoryTable = -1;
    const int x1 = s_panelRect[2];
    j.list = {s_panelRect[0] + 12, j.originY + 50, x1 - 10, j.originY + 390};
    j.dropRect = {x1 - 80, j.originY + 28, x1 - 10, j.originY + 46};
    // The scroll bar is initialised once in the life of the journal object, so its position
    // survives closing. Only its place on the screen is set again at each opening.
    if (!j.scrollBound) {
        j.scroll.Init(&s_interfaceSprite, 0, kScrollFrames);
        j.scroll.SetRange(0, 0);
        j.scroll.SetScroll(0);
        j.scrollBound = true;
    }
    j.scroll.SetPosition(j.list.x1 - 15, j.list.y0 + 3, j.list.y1 - j.list.y0 - 3);
    recomputeJournalScrollRange();
    // The width has 1 added because both edges of a JournalHitRect belong to it: from x1 - 80 to
    // x1 - 10 is 71 pixels.
    j.filter.Init(j.dropRect.x0, j.dropRect.y0, j.dropRect.x1 - j.dropRect.x0 + 1, &panelMainText(), &s_frameBox,
                  &s_interfaceSprite, 90, 91, 92);
    j.filter.m_items = {msg(kTextFilterAll), msg(kTextFilterNotDone), msg(kTextFilterDone)};
}

void buildViewButtons() {
    QuestJournal& j = s_questJournal;
    // Static, so the pointer handed over as a caption still points at valid storage after this
    // function returns.
    static char categories[40];
    std::snprintf(categories, sizeof categories, "%s %s", msg(kTextViewCategories), msg(kTextQuestWord));
    const int x0 = s_panelRect[0], y = j.originY + 32;
    initTabButtons();
    s_tabButtons.Reset();
    const struct {
        const char* caption;
        int dx;
    } rows[] = {{msg(kTextViewStory), 12}, {msg(kTextViewSide), 102}, {categories, 192}};
    // The button ids 0 to 2 are the JournalView values, which lets updateListViews store the id it
    // gets back directly as the view.
    for (int i = 0; i < 3; ++i)
        s_tabButtons.AddButton(rows[i].caption, i, x0 + rows[i].dx, y, kViewButtonFrame, kViewButtonFrame,
                               kViewButtonFrame, kViewButtonChecked, kNoFrame, nullptr);
    s_tabButtons.SetCheck(j.view, 1);
}

// The tab under the mouse, -1 none.
int tabUnderMouse() {
    const QuestJournal& j = s_questJournal;
    const journal_layout::Frames f = journal_layout::frames();
    const int t = journal_layout::tabWidth();
    for (int i = 0; i < 3; ++i) {
        // The same arithmetic as in drawTabs, and the two must change together. With a tab width
        // of 100, tab 1 covers 110 to 209 from originX and tab 2 starts at 212, so the two pixels
        // between them hit nothing.
        const int x = j.originX + 8 + i * (t + 2), y = j.originY + 4;
        if (s_mousePos.x >= x && s_mousePos.x < x + t && s_mousePos.y >= y && s_mousePos.y < y + f.h72) return i;
    }
    return -1;
}

// The active slot shown on row `row` of the slot list (rows count active slots only).
int slotOfRow(int row) {
    for (int i = 0; i < kJournalSlots; ++i) {
        if (!slotActive(i)) continue;
        // Counts down over active slots only. With slots 0, 2 and 5 active, row 1 passes slot 0,
        // skips slot 1 and returns 2; a row beyond the active ones ends in -1.
        if (row-- == 0) return i;
    }
    return -1;
}

void findHoveredSlot() {
    QuestJournal& j = s_questJournal;
    j.hoveredSlot = kJournalNoRow;
    const journal_layout::Frames f = journal_layout::frames();
    const int y0 = j.originY + f.h72 + 14;
    const int mx = s_mousePos.x, my = s_mousePos.y;
    // The test against y0 cannot be dropped: integer division rounds towards zero, so a mouse 5
    // pixels above the list would otherwise count as row 0.
    if (mx < j.originX + 30 || mx > s_screenWidth - 10 || my < y0) return;
    const int row = (my - y0) / 20;
    // Rows are 20 apart but only 18 high to the mouse. At 47 below y0 the row is 2 with offset 7,
    // a hit; at 38 it is row 1 with offset 18, which falls in the gap.
    if (my - y0 - row * 20 >= 18) return;
    const int slot = slotOfRow(row);
    if (slot >= 0) j.hoveredSlot = slot;
}

// Returns an index into the given list, which the next drawing clears and refills, so the index
// must not be kept as a row's identity. An empty list gives -1.
template <typename Row>
int hoveredIn(const std::vector<Row>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].rect.contains(s_mousePos.x, s_mousePos.y)) return static_cast<int>(i);
    }
    return -1;
}

// The journal's part a press went down on (a slot row, a tab, a row of tab 2's list), that a
// release over the same part clicks.
ClickTracker s_partClicks;
// One integer names both the kind of part and its index, so the tracker can compare press and
// release. Slots use their bare number; the steps of 1000 keep the other kinds apart, so part row
// 7 is 3007 and quest row 7 is 5007.
constexpr int kPartTab = 1000, kPartChapter = 2000, kPartPart = 3000, kPartCategory = 4000, kPartQuest = 5000;

// The part under the mouse a click acts on, -1 none.
int clickPartUnderMouse() {
    const QuestJournal& j = s_questJournal;
    if (j.tab == 0 && j.hoveredSlot != kJournalNoRow) return j.hoveredSlot;
    if (j.hoveredTab >= 0) return kPartTab + j.hoveredTab;
    // While the filter's list is open it lies over the rows, so none of them counts as pressed.
    // The story tree has no filter and is exempt.
    if (j.tab != 2 || (j.view != kJournalStoryTree && j.filter.m_bOpen)) return -1;
    if (j.view == kJournalStoryTree) {
        if (const int r = hoveredIn(j.chapterRows); r >= 0) return kPartChapter + r;
        if (const int r = hoveredIn(j.partRows); r >= 0) return kPartPart + r;
    } else if (j.view != kJournalSideQuests) {
        for (size_t i = 0; i < j.categoryRows.size() && i < 3; ++i)
            if (j.categoryRows[i].contains(s_mousePos.x, s_mousePos.y)) return kPartCategory + static_cast<int>(i);
    }
    if (const int r = hoveredIn(j.questRows); r >= 0) return kPartQuest + r;
    return -1;
}

// `click`: the release over the part the press went down on; `deviceClick`: the input
// device's own click, which the filter's drop-down takes.
void updateListViews(bool click, bool deviceClick) {
    QuestJournal& j = s_questJournal;
    const bool filterShown = j.view != kJournalStoryTree;
    // The filter goes first because its open list covers what lies below. While it is open the
    // function returns here, so the view buttons, the scroll bar and the rows get no input.
    if (filterShown) {
        const int before = j.filter.m_iSelected;
        const bool wasOpen = j.filter.m_bOpen != 0;
        j.filter.Process(s_mousePos.x, s_mousePos.y, deviceClick ? 1 : 0);
        if (j.filter.m_iSelected != before) recomputeJournalScrollRange();
        if (j.filter.m_bOpen) return;
        // The click that picks an option (or shuts the open list) is the list's: the row of
        // the journal under the option it covered does not take it too.
        if (wasOpen) click = false;
    }
    const int view = s_tabButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 0);
    if (view >= 0 && view <= 2) {
        j.view = view;
        s_tabButtons.SetCheck(view, 1);
        recomputeJournalScrollRange();
    }
    j.scroll.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown);
    // Moves one row per frame whatever the size of the wheel value: negative goes down the list,
    // positive goes up and stops at 0.
    if (s_wheel != 0 && j.list.contains(s_mousePos.x, s_mousePos.y)) {
        if (s_wheel < 0)
            j.scroll.SetScroll(j.scroll.m_iPosition + 1);
        else if (j.scroll.m_iPosition > 0)
            j.scroll.SetScroll(j.scroll.m_iPosition - 1);
    }
    // Cleared before the switch because each view sets only its own rows; a hover left from
    // another view would colour the wrong row.
    j.hoveredChapterRow = j.hoveredPartRow = j.hoveredQuestRow = j.hoveredCategoryRow = -1;
    switch (j.view) {
        case kJournalStoryTree:
            j.hoveredChapterRow = hoveredIn(j.chapterRows);
            j.hoveredPartRow = hoveredIn(j.partRows);
            j.hoveredQuestRow = hoveredIn(j.questRows);
            if (!click) break;
            if (j.hoveredChapterRow >= 0) {
                // A reference, so the flip lands in the journal's own flag. The row lists still
                // show the old state until the next drawing.
                int& e = j.chapterExpanded[j.chapterRows[j.hoveredChapterRow].chapter];
                e = !e;
                recomputeJournalScrollRange();
            } else if (j.hoveredPartRow >= 0) {
                const JournalPartRow& r = j.partRows[j.hoveredPartRow];
                int& e = j.partExpanded[r.chapter][r.part];
                e = !e;
                recomputeJournalScrollRange();
            } else if (j.hoveredQuestRow >= 0) {
                j.selectedStoryQuest = j.questRows[j.hoveredQuestRow].quest;
            }
            break;
        case kJournalSideQuests:
            j.hoveredQuestRow = hoveredIn(j.questRows);
            if (click && j.hoveredQuestRow >= 0) {
                // Quest and table are stored as a pair, since the detail box needs both to find
                // the record.
                j.selectedSideQuest = j.questRows[j.hoveredQuestRow].quest;
                j.selectedSideTable = j.questRows[j.hoveredQuestRow].table;
            }
            break;
        default:
            // The index here is the category itself. A category scrolled out of sight leaves a
            // default rectangle with x0 = -1, which contains rejects.
            for (size_t i = 0; i < j.categoryRows.size(); ++i) {
                if (j.categoryRows[i].contains(s_mousePos.x, s_mousePos.y)) j.hoveredCategoryRow = static_cast<int>(i);
            }
            j.hoveredQuestRow = hoveredIn(j.questRows);
            if (!click) break;
            if (j.hoveredCategoryRow >= 0 && j.hoveredCategoryRow < 3) {
                int& e = j.categoryExpanded[j.hoveredCategoryRow];
                e = !e;
                recomputeJournalScrollRange();
            } else if (j.hoveredQuestRow >= 0) {
                j.selectedCategoryQuest = j.questRows[j.hoveredQuestRow].quest;
                j.selectedCategoryTable = j.questRows[j.hoveredQuestRow].table;
            }
            break;
    }
}

void updateGiveUpButton() {
    // The button stands under the step of tabs 0 and 1; tab 2 draws its detail box over the
    // place, where a button unseen would ask to give up a quest the tab does not show.
    if (s_questJournal.tab == 2) {
        releaseHoverOwner(kOwnerButtons);
        return;
    }
    const QuestRecord* q = slotQuest(s_questJournal.selectedSlot);
    // A quest that ended (or one that may not be given up) takes the button away, and with it
    // the hold the pointer resting on the button had.
    if (!q || !journal_quest::mayGiveUp(*q)) {
        releaseHoverOwner(kOwnerButtons);
        return;
    }
    if (!hoverOwnerAllows(kOwnerButtons)) return;
    const int id = s_panelButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 0);
    // The group keeps its last hovered entry; only one hovered now holds the mouse.
    const ButtonEntry* hovered = s_panelButtons.GetHoverEntry();
    // A pressed button keeps the hold even when the pointer has slid off it. The release below it
    // is made only when the hold is this button's own, so another owner is not cleared.
    if ((hovered && hovered->m_bHover) || s_panelButtons.m_iPressedId >= 0)
        s_hoverOwner = kOwnerButtons;
    else if (s_hoverOwner == kOwnerButtons)
        s_hoverOwner = kHoverNone;
    if (id == kGiveUpButton) {
        // The answer comes frames later, when a quest-slot message may have selected another
        // slot: Yes gives up the quest asked about.
        s_questJournal.giveUpSlot = s_questJournal.selectedSlot;
        s_questJournal.giveUpQuest = q;
        openQuestionBox("", msg(kTextGiveUpAsk), kAnswerGiveUp);
        s_messageBox.setButtonIds(kAnswerGiveUp, kAnswerKeep, -1);
    }
}

}  // namespace

int isQuestJournalOpen() { return s_currentPanel == kPanelQuestJournal ? 1 : 0; }

void openQuestJournal() {
    if (isQuestJournalOpen()) {
        closeCurrentPanel();
        return;
    }
    if (!openPanel(kPanelQuestJournal)) return;
    startPanelOpen();
    // A press that began before the panel opened must not end as a click on one of its parts.
    s_partClicks.forget();
    s_questJournal.tab = 0;
    layOut();
}

// Clears the hover owner whoever it is, which is why reopenQuestJournalOnSlot saves the owner
// first and puts it back for a message box or popup menu.
void closeQuestJournal() {
    s_hoverOwner = kHoverNone;
    s_hudButtons.SetCheck(kHudJournalButton, 0);
    s_panelButtons.Reset();
}

// The slot is stored unchecked; one out of range is replaced by the first active slot at the next
// update. A quest that is not a story quest leaves the tab as it is.
void selectQuestSlot(int slot) {
    s_questJournal.selectedSlot = slot;
    if (slotIsStory(slot)) s_questJournal.tab = 1;
}

void switchJournalTab(int tab) {
    QuestJournal& j = s_questJournal;
    if (tab == 2) {
        j.tab = 2;
        buildViewButtons();
        return;
    }
    for (int i = 0; i < kJournalSlots; ++i) {
        if (!slotActive(i) || !slotQuest(i)) continue;
        // Tab 1 looks for a story quest, tab 0 for any other kind. With a side quest in slot 0 and
        // the story in slot 2, tab 1 selects 2 and tab 0 selects 0. If none fits, the selection
        // stays.
        if (slotIsStory(i) == (tab == 1)) {
            j.selectedSlot = i;
            j.tab = tab;
            return;
        }
    }
    j.tab = 0;
}

void reopenQuestJournalOnSlot(int slot) {
    if (!isQuestJournalOpen()) return;
    // Built again under an open box or menu, the journal leaves the mouse with it: the press
    // that answers the box is no press of the journal, the dialogue or the world.
    const int owner = s_hoverOwner;
    // openQuestJournal is a toggle: the first call closes the journal, the second opens it with a
    // fresh layout.
    openQuestJournal();
    openQuestJournal();
    selectQuestSlot(slot);
    if (owner == kHoverMessageBox || owner == kHoverPopupMenu) s_hoverOwner = owner;
}

int sendJournalGiveUp() {
    QuestJournal& j = s_questJournal;
    const int slot = j.giveUpSlot;
    const QuestRecord* asked = j.giveUpQuest;
    // Cleared before any check, so one question is answered at most once: a second yes finds slot
    // -1 and returns 0.
    j.giveUpSlot = -1;
    j.giveUpQuest = nullptr;
    const QuestRecord* q = slotActive(slot) ? slotQuest(slot) : nullptr;
    if (!q || q != asked || !journal_quest::mayGiveUp(*q)) return 0;
    const QuestSlot s = s_hero.getQuestSlot(slot);
    return s_agent.sendQuestJournalAnswer(static_cast<uint16_t>(slot), static_cast<uint16_t>(s.index()));
}

// The hover fields are set first because clickPartUnderMouse and the click handling read them.
// With no active slot the selection stays -1 and the update still runs.
void updateQuestJournal() {
    if (!isQuestJournalOpen()) return;
    QuestJournal& j = s_questJournal;
    if (j.selectedSlot < 0 || j.selectedSlot >= kJournalSlots) {
        const int first = firstActiveSlot();
        j.selectedSlot = first;
        if (slotIsStory(first)) j.tab = 1;
    }
    j.hoveredTab = tabUnderMouse();
    if (j.tab == 0) findHoveredSlot();
    // With another owner holding the mouse the tracker is given no part, so a press on a box above
    // the journal does not start a click here.
    const int part = s_hoverOwner == kHoverNone ? clickPartUnderMouse() : -1;
    const bool click = s_partClicks.update(part, s_leftPressed, s_leftDown) >= 0;
    if (click) {
        if (j.tab == 0 && j.hoveredSlot != kJournalNoRow) {
            selectQuestSlot(j.hoveredSlot);
        } else if (j.hoveredTab >= 0) {
            switchJournalTab(j.hoveredTab);
        }
    }
    if (j.tab == 2) updateListViews(click, s_leftClick != 0 && s_hoverOwner == kHoverNone);
    updateGiveUpButton();
    // An ended quest gives up its selection at the end of the update, and the next update picks
    // the first active slot in its place.
    if (j.selectedSlot >= 0 && j.selectedSlot < kJournalSlots && !slotActive(j.selectedSlot)) j.selectedSlot = -1;
}

// The 19 covers the margins drawListRows leaves. The list is 340 high, so (340 - 19) / 20 gives 16
// rows, the number that function can fit.
int journalVisibleRows() {
    const QuestJournal& j = s_questJournal;
    return (j.list.y1 - j.list.y0 - 19) / 20;
}

void recomputeJournalScrollRange() {
    QuestJournal& j = s_questJournal;
    j.scroll.SetRange(journal_lists::countRows(), journalVisibleRows());
}

void installQuestJournal() {
    initTabButtons();
    registerPanel(kPanelQuestJournal,
                  {openQuestJournal, closeQuestJournal, drawQuestJournal, updateQuestJournal, isQuestJournalOpen});
}

// Destroying and rebuilding the object in place returns each field to its initial value at the
// same address. scrollBound becomes false too, so the next opening initialises the scroll bar
// again.
void resetQuestJournalWords() {
    s_questJournal.~QuestJournal();
    new (&s_questJournal) QuestJournal();
    s_partClicks.forget();
}

void resetQuestJournal() {
    resetQuestJournalWords();
    s_tabButtons.Release();
}

namespace journal_quest {

int kind(const QuestRecord& q) { return q.kind(); }
// The signed 16-bit cast turns a stored 0xFFFF into -1, the value for no map.
int map(const QuestRecord& q) { return static_cast<int16_t>(q.u16(626)); }
int clientMap(const QuestRecord& q) {
    const std::vector<uint16_t>& list = q.scripts[0].fields;
    return list.empty() || list[0] == 0xFFFF ? -1 : list[0];
}
int minLevel(const QuestRecord& q) { return q.u16(622); }
int maxLevel(const QuestRecord& q) { return q.u16(624); }
int storyGate(const QuestRecord& q) { return q.u16(628); }
// The chapter sits above six low bits that include the two flags read below. For the word 0x0145
// the chapter is 5, bit 0x04 is set so the quest may be given up, and bit 0x20 is clear.
int chapter(const QuestRecord& q) { return (q.u16(762) >> 6) & 0x3f; }
int part(const QuestRecord& q) { return q.u16(764) & 0x3f; }
bool mayGiveUp(const QuestRecord& q) { return (q.u16(762) & 0x04) != 0; }
bool unlisted(const QuestRecord& q) { return (q.u16(762) & 0x20) != 0; }

const QuestScript* step(const QuestRecord& q, uint32_t slotWord) {
    const int s = QuestSlot{slotWord}.step();
    return s < kQuestStages ? &q.scripts[s] : nullptr;
}

// The index is tested against the template count before the table is touched; a bad one yields an
// empty name.
const char* itemName(uint16_t templateIndex) {
    if (templateIndex >= g_itemTemplateCount) return "";
    return itemTemplateTable()[templateIndex].name();
}

}  // namespace journal_quest
