// The quest journal's drawing: the frame and tabs, the slot list with the selected quest's
// step (tabs 0 and 1) and tab 2's list views with their detail box.
#include <cstdio>
#include <string>

#include "client/data/quest_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar_draw.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/quest_journal.h"
#include "client/panels/quest_journal_lists.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/render/primitives.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

using namespace journal_lists;

namespace {

// Paints the journal from its state and the hero's slots, back to front: background, frame and
// tabs, then either the slot list or story header with the selected step, or the list with its
// detail box. Drawing also writes state: it refills the rectangles the next update tests the mouse
// on, drops a selection whose slot has ended, and picks a quest where a view has none chosen.
// Positions of tabs and slot rows repeat the arithmetic of the update code, so both sides must
// change together.
constexpr int kStoryKind = 3;
enum : int {
    kTextNoQuest = 363,
    kTextStoryRow = 1332,
    kTextTab0 = 1335,
    kTextTab1 = 1336,
    kTextTab2 = 2250,
    kTextClient = 434,
    kTextValue = 437,
    kTextNpcs = 1105,
    kTextMonsters = 1103,
    kTextItems = 1104,
    kTextTitle = 435,
    kTextTimer = 1970,
    kTextNoGiveUp = 469,
    kTextMapOf = 2257,
    kTextLevel = 2258,
    kTextNoUpperLevel = 2259,
};
// The arrows are frames of s_interfaceSprite, the separator one of s_interface2Sprite; the numbers
// are not interchangeable.
constexpr int kArrowLeft = 252, kArrowRight = 253, kSeparator = 91;

const char* msg(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

// A negative map is never looked up, and a map without a name gives an empty string, so the result
// can go straight to %s.
const char* mapName(int map) {
    const char* n = map >= 0 ? getMapName(map) : nullptr;
    return n ? n : "";
}

int lineHeight(cTEXT& text) { return text.m_iFontHeight + text.m_iLineSpacing; }

void drawTabs(const journal_layout::Frames& f) {
    const QuestJournal& j = s_questJournal;
    cTEXT& text = panelMainText();
    const int t = journal_layout::tabWidth();
    const int captions[3] = {kTextTab0, kTextTab1, kTextTab2};
    for (int i = 0; i < 3; ++i) {
        const int x = j.originX + 8 + i * (t + 2);
        // The chosen tab is tested first, so it keeps its own frame under the mouse as well.
        const int frame = i == j.tab ? 75 : (i == j.hoveredTab ? 78 : 72);
        s_interface2Sprite.PutBar3(x + 4, j.originY + 4, frame, t - 8, 100, 100, 7, 32);
        text.PrintCenter(x + t / 2, j.originY + 8, i == j.tab ? kBlue : 0, "<b>%s<b>", msg(captions[i]));
    }
}

// The selected quest's name between the two arrows that move in and out with the frames.
void drawPulsingName(int cx, int y, const char* name) {
    cTEXT& text = panelMainText();
    const int w = text.GetWidth(name);
    // Runs from 0 to 4, holding each value for six frames, then starts again; frame 20 gives 3.
    // Both arrows move inwards by it. Their gap to the name is 4 at rest, so at the far end they
    // touch the name but do not cover it.
    const int pull = s_frameCounter / 6 % 5;
    text.PrintCenter(cx, y, kYellow, "%s", name);
    const int aw = s_interfaceSprite.getFrameWidth(kArrowLeft);
    s_interfaceSprite.Put(cx - w / 2 - aw - 4 + pull, y, kArrowLeft);
    s_interfaceSprite.Put(cx + w / 2 + 4 - pull, y, kArrowRight);
}

// y advances only for active slots, which is what lets slotOfRow turn a mouse row back into a
// slot. The start and the step of 20 must match findHoveredSlot.
void drawSlotList(const journal_layout::Frames& f) {
    const QuestJournal& j = s_questJournal;
    cTEXT& text = panelMainText();
    int y = j.originY + f.h72 + 14;
    const int cx = j.originX + 212;
    int active = 0;
    for (int i = 0; i < kJournalSlots; ++i) {
        const QuestRecord* q = s_hero.getQuestRecord(i);
        const QuestSlot slot = s_hero.getQuestSlot(i);
        if (!slot.isActive()) continue;
        ++active;
        char name[160];
        // A story quest is listed under a general text instead of its name; an active slot without
        // a record gets an empty line but still takes its row.
        const char* base = q && journal_quest::kind(*q) == kStoryKind ? msg(kTextStoryRow) : (q ? q->name() : "");
        if (slot.flag())
            std::snprintf(name, sizeof name, "%s (<c:LTGREEN>C<n>)", base);
        else
            std::snprintf(name, sizeof name, "%s", base);
        if (i == j.selectedSlot)
            drawPulsingName(cx, y, name);
        else
            text.PrintCenter(cx, y, i == j.hoveredSlot ? kLtBrown : kGray, "%s", name);
        y += 20;
    }
    // Goes on from the y the active rows reached, so there are six lines in all. With slots 0 and
    // 4 active, four empty lines follow the two quests.
    for (int i = active; i < kJournalSlots; ++i, y += 20) text.PrintCenter(cx, y, kDkGray, "- EMPTY -");
}

void drawStoryHeader(const QuestRecord& q) {
    const QuestJournal& j = s_questJournal;
    // The header's own title, part-title and name text objects have no font of their own
    // given; the panel's text draws all three.
    cTEXT& text = panelMainText();
    const int cx = j.originX + 212;
    int y = j.originY + journal_layout::frames().h72 + 14;
    // Both numbers count from 0 and are raised by one only for display: progress 0, 0 reads as
    // chapter 1, part 1, while the lookups take the raw values.
    const int chapter = s_hero.m_chapterProgress[0], part = s_hero.m_chapterProgress[1];
    const char* title = g_chapterManager.getTitle(chapter);
    const char* line = g_chapterManager.getLine(chapter, part);
    text.PrintCenter(cx, y, kWhite, "<c:CTBLUE>%s %d<n> %s", "CHAPTER", chapter + 1, title ? title : "valid");
    y += 20;
    text.PrintCenter(cx, y, kWhite, "<c:BTBLUE>PART %d<n>", part + 1);
    y += 16;
    text.PrintCenter(cx, y, kWhite, "%s", line ? line : "valid");
    y += 18;
    s_interface2Sprite.Put(j.originX + 30, y, kSeparator);
    drawPulsingName(cx, y + 6, q.name());
}

// A cursor that moves down the panel. Each block is a heading, its lines and end(), and y carries
// the position on, so a block left out leaves no gap.
struct StepWriter {
    cTEXT& text;
    int x, width, y;
    void heading(int message) {
        text.Print(x - 8, y, kLtOrange, "%s", msg(message));
        y += lineHeight(text);
        s_interface2Sprite.Put(x - 8, y, kSeparator);
        y += 3;
    }
    void line(uint32_t colour, const std::string& s) {
        // The height is measured at the same width the box is printed with, because wrapping
        // decides how far y must move. The text goes in as an argument of %s, so a percent sign in
        // it is not read as a format.
        const int h = text.GetHeight(width, s.c_str());
        text.PrintBox(x, y, width, h + 2, 0, colour, 0, "%s", s.c_str());
        y += h;
    }
    void end() { y += 4; }
};

std::string withMap(int map, const char* t) {
    char line[600];
    // Both -1 and 0xFFFF mean no map, and then the text stands alone without the white map name
    // before it.
    if (map >= 0 && map != 0xFFFF)
        std::snprintf(line, sizeof line, "<c:WHITE>%s<n> %s", mapName(map), t ? t : "");
    else
        std::snprintf(line, sizeof line, "%s", t ? t : "");
    return line;
}

void drawStepDetail(const journal_layout::Frames& f) {
    const QuestJournal& j = s_questJournal;
    const int slot = j.selectedSlot;
    const QuestRecord* q = s_hero.getQuestRecord(slot);
    if (!q) return;
    const QuestSlot word = s_hero.getQuestSlot(slot);
    const int stage = word.step();
    StepWriter w{panelMainText(), j.originX + 38, s_screenWidth - j.originX - 48, j.originY + f.h72 + 150};
    // A stage past the scripts skips the texts only; the timer and the give-up line below are
    // still drawn.
    if (stage < kQuestStages) {
        const QuestScript& s = q->scripts[stage];
        if (const char* client = QuestScriptTable::getClientText(*q, stage)) {
            w.heading(kTextClient);
            w.line(kWhite, withMap(journal_quest::clientMap(*q), client));
            w.end();
        }
        if (const char* value = QuestScriptTable::getValueText(*q, stage)) {
            char line[600];
            // The value text is itself a format, and the slot's counter fills its number.
            formatText(line, sizeof line, value, "d", word.counter());
            w.heading(kTextValue);
            w.line(kWhite, line);
            w.end();
        }
        const struct {
            int heading;
            const std::vector<QuestNameEntry>& list;
        } targets[] = {{kTextNpcs, s.npcs}, {kTextMonsters, s.monsters}};
        // NPCs and monsters share one layout, and an empty list prints no heading. The signed cast
        // makes a number of 0xFFFF into -1, which withMap shows without a map.
        for (const auto& t : targets) {
            if (t.list.empty()) continue;
            w.heading(t.heading);
            for (const QuestNameEntry& e : t.list)
                w.line(kYellow, withMap(static_cast<int16_t>(e.number), e.name.c_str()));
            w.end();
        }
        if (!s.items.empty()) {
            w.heading(kTextItems);
            for (const QuestItemEntry& e : s.items) {
                char line[300];
                // Shows the count the hero carries against the count the quest asks for, such as
                // 3/5.
                std::snprintf(line, sizeof line, "%s - %d/<c:LTYELLOW>%d<n>", journal_quest::itemName(e.templateIndex),
                              s_hero.countItem(e.templateIndex), e.count);
                w.line(kWhite, line);
            }
            w.end();
        }
        const char* title = QuestScriptTable::getTitle(*q, stage, word.flag());
        if (title && title[0]) {
            w.heading(kTextTitle);
            // The last block, so it is given the height of the whole frame and y is not moved on.
            w.text.PrintBox(w.x, w.y, w.width, f.h90, 0, kWhite, 0, "%s", title);
        }
    }
    const int cx = j.originX + (f.w90 - 6) / 2;
    const int ty = j.originY + f.h90 - 57;
    cTEXT& text = panelMainText();
    const uint16_t timer = s_hero.m_timers[slot];
    // 0xFFFF means the slot has no timer. Other values are split by 60, so 125 is shown as 2 and
    // 5.
    if (timer != 0xFFFF) {
        char line[128];
        formatMessage(line, sizeof line, kTextTimer, "dd", timer / 60, timer % 60);
        text.PrintCenter(cx, ty, kYellow, "%s", line);
    }
    // The same test as in updateGiveUpButton, so the button is drawn for the quests on which it
    // can also be pressed.
    if (journal_quest::mayGiveUp(*q))
        s_panelButtons.Draw();
    else
        text.PrintCenter(cx, ty + 32, kYellow, "%s", msg(kTextNoGiveUp));
}

// Tab 2's rows into the list rectangle from the scroll position; the hit lists rebuilt.
void drawListRows() {
    QuestJournal& j = s_questJournal;
    cTEXT& text = panelMainText();
    std::vector<ListRow> rows;
    // Rows are built for the whole list on each drawing, including those scrolled away; the loop
    // below then picks the ones in view.
    buildRows(rows);
    j.chapterRows.clear();
    j.partRows.clear();
    j.questRows.clear();
    j.categoryRows.clear();
    s_frameBox.DrawFrame({j.list.x0, j.list.y0, j.list.x1, j.list.y1}, 0, 16, 0, 0);
    const int skip = j.scroll.m_iPosition;
    int y = j.list.y0 + 10;
    bool firstQuestDrawn = false;
    for (size_t r = 0; r < rows.size(); ++r) {
        const ListRow& row = rows[r];
        if (static_cast<int>(r) < skip) continue;
        // A row is drawn only if it fits whole above the bottom margin. In a list 340 high the
        // sixteenth row starts at 310 and ends at 327, within 330; the next would start at 330 and
        // stops the loop.
        if (y + 17 > j.list.y1 - 10) break;
        const int x = j.list.x0 + row.indent;
        // The hit area ends 30 pixels before the list's right edge, which keeps it clear of the
        // scroll bar at x1 - 15. It starts at the row's indent, so a click on the folder picture
        // counts too.
        const JournalHitRect hit{x, y, j.list.x1 - 30, y + 16};
        int tx = x;
        if (row.folder >= 0) {
            s_interface2Sprite.Put(x, y + 2, row.folder);
            tx += s_interface2Sprite.getFrameWidth(row.folder) + 4;
        }
        switch (row.kind) {
            case kChapterRow: j.chapterRows.push_back({hit, row.chapter}); break;
            case kPartRow: j.partRows.push_back({hit, row.chapter, row.part}); break;
            case kCategoryRow:
                // The hit list is indexed by category: one scrolled away leaves its place empty.
                if (j.categoryRows.size() <= static_cast<size_t>(row.category)) j.categoryRows.resize(row.category + 1);
                j.categoryRows[row.category] = hit;
                break;
            case kQuestRow:
                j.questRows.push_back({hit, row.quest, row.table});
                // With nothing chosen in this view, the first quest row drawn becomes the
                // selection, so the detail box has something to show. That is the first row in
                // view, not the first of the list. The story tree gets its selection at opening
                // instead.
                if (!firstQuestDrawn && j.view == kJournalSideQuests && j.selectedSideQuest < 0) {
                    j.selectedSideQuest = row.quest;
                    j.selectedSideTable = row.table;
                } else if (!firstQuestDrawn && j.view == kJournalCategories && j.selectedCategoryQuest < 0) {
                    j.selectedCategoryQuest = row.quest;
                    j.selectedCategoryTable = row.table;
                }
                firstQuestDrawn = true;
                break;
            default: break;
        }
        uint32_t colour = row.colour;
        // The last index is that of the row just added, so this comparison has to follow the
        // switch. The hovered index comes from the update, which counted the rows of the previous
        // drawing.
        if (row.kind == kChapterRow && static_cast<int>(j.chapterRows.size()) - 1 == j.hoveredChapterRow) colour = kLtBrown;
        if (row.kind == kPartRow && static_cast<int>(j.partRows.size()) - 1 == j.hoveredPartRow) colour = kLtBrown;
        text.Print(tx, y + 2, colour, "%s", row.text.c_str());
        y += 20;
    }
}

void drawDetailBox() {
    const QuestJournal& j = s_questJournal;
    cTEXT& text = panelMainText();
    const int x0 = s_panelRect[0] + 12, y0 = j.originY + 400, x1 = s_panelRect[2] - 10, y1 = j.originY + 470;
    s_frameBox.DrawFrame({x0, y0, x1, y1}, 0, 16, 0, 0);
    int quest = -1, table = 0;
    switch (j.view) {
        case kJournalStoryTree:
            // A progress value of 0xFFFF means the hero has no place in the story; quest then
            // stays -1 and the box shows the text for no quest.
            if (s_hero.m_chapterProgress[0] != 0xFFFF && s_hero.m_chapterProgress[1] != 0xFFFF) quest = j.selectedStoryQuest;
            break;
        case kJournalSideQuests: quest = j.selectedSideQuest, table = j.selectedSideTable; break;
        default: quest = j.selectedCategoryQuest, table = j.selectedCategoryTable; break;
    }
    const QuestRecord* q = quest >= 0 && table >= 0 ? getQuestTableRecord(table, static_cast<uint32_t>(quest)) : nullptr;
    if (!q) {
        text.PrintCenter((x0 + x1) / 2, (y0 + y1) / 2 - 6, kLtOrange, "%s", msg(kTextNoQuest));
        return;
    }
    int y = y0 + 10;
    const int x = x0 + 8;
    const char* npc = q->npcName();
    int map = journal_quest::map(*q);
    if (j.view == kJournalStoryTree) {
        const QuestScript& s0 = q->scripts[0];
        // In the story tree the first NPC and the map of step 0 take precedence over the record's
        // own values, which remain where the step gives none.
        if (!s0.npcs.empty()) npc = s0.npcs[0].name.c_str();
        if (journal_quest::clientMap(*q) >= 0) map = journal_quest::clientMap(*q);
    }
    text.Print(x, y, kWhite, "<c:CTBLUE>%s<n>           %s", msg(kTextNpcs), npc);
    y += 20;
    text.Print(x, y, kWhite, "<c:CTBLUE>%s<n>           %s", msg(kTextMapOf), map >= 0 ? mapName(map) : "");
    y += 20;
    // A maximum of 1000 stands for no upper limit. Levels 30 and 45 print as 30 ~ 45, while 30 and
    // 1000 print 30 followed by the text.
    if (journal_quest::maxLevel(*q) == 1000)
        text.Print(x, y, kWhite, "<c:CTBLUE>%s<n>    %d %s", msg(kTextLevel), journal_quest::minLevel(*q),
                   msg(kTextNoUpperLevel));
    else
        text.Print(x, y, kWhite, "<c:CTBLUE>%s<n>    %d ~ %d", msg(kTextLevel), journal_quest::minLevel(*q),
                   journal_quest::maxLevel(*q));
}

}  // namespace

void drawQuestJournal() {
    if (!isQuestJournalOpen()) return;
    QuestJournal& j = s_questJournal;
    // A slot can empty after the last update, so the selection is checked again before a step is
    // drawn for it.
    if (j.selectedSlot >= 0 && j.selectedSlot < kJournalSlots && !s_hero.getQuestSlot(j.selectedSlot).isActive())
        j.selectedSlot = -1;
    const journal_layout::Frames f = journal_layout::frames();
    const int ox = j.originX, oy = j.originY;
    if (s_clientConfig.translucentPanels)
        halfFillRect(0, ox + 8, oy + 6, ox + f.w90 - 4, oy + 474);
    else
        fillRect(0, ox + 8, oy + 6, ox + f.w90 - 4, oy + 474);
    if (j.tab != 2) s_interfaceJapanSprite.Put(ox + 9, oy + f.h72 + 10, 0);
    s_interface2Sprite.Put(ox, oy, 90);
    s_interfaceJapanSprite.Put(ox, s_layoutOffsetY / 2, 1);
    drawTabs(f);
    cTEXT& text = panelMainText();
    if (j.tab != 2) {
        if (s_hero.countActiveQuests() == 0) {
            text.PrintCenter(ox + 227, oy + f.h72 + 14, kWhite, "%s", msg(kTextNoQuest));
            return;
        }
        // Tab 1 shows the story's place where tab 0 lists the slots (its rows take no clicks).
        const QuestRecord* q = s_hero.getQuestRecord(j.selectedSlot);
        // A selection that is not a story quest falls back to the slot list even on tab 1.
        if (j.tab == 1 && q && journal_quest::kind(*q) == kStoryKind)
            drawStoryHeader(*q);
        else
            drawSlotList(f);
        if (j.selectedSlot >= 0) drawStepDetail(f);
        return;
    }
    // The journal's lists are drawn in the bold face throughout; the HUD shares the text object.
    text.SetFont(1, 1);
    s_tabButtons.Draw();
    j.scroll.Draw();
    // Must come before the detail box, which reads the selection this call may have just made.
    drawListRows();
    drawDetailBox();
    // Drawn after the rows and the detail box so that the filter's open list lies on top of them.
    if (j.view != kJournalStoryTree) j.filter.Draw();
    // Puts the shared text object back to the regular face; a return added above this line would
    // leave later users of it in bold.
    text.SetFont(0, 1);
}
