#pragma once
// The tracked quests beside the minimap: the hero's active quest slots in slot order, the
// list's rows with their hover and selection, and which quests the markers consider.
#include <cstdint>
#include <string>

struct QuestRecord;

constexpr int kTrackedQuestRows = 6;
constexpr int kAllQuestsRow = 6;  // the seventh row: every tracked quest
constexpr int32_t kNoTrackedQuest = 0xFFFF;

struct QuestRowRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct TrackedQuestState {
    int32_t trackedSlots[kTrackedQuestRows];  // hero quest slots; kNoTrackedQuest free
    int32_t questListShown = 0;
    int32_t listHeaderState = 0;  // 0 normal, 1 hovered, 2 pressed
    int32_t selectedRow = kAllQuestsRow;
    int32_t hoveredRow = kNoTrackedQuest;
    QuestRowRect header;
    QuestRowRect rows[kTrackedQuestRows + 1];  // placed by the minimap layout

    TrackedQuestState() {
        for (int32_t& s : trackedSlots) s = kNoTrackedQuest;
    }
};
extern TrackedQuestState s_trackedQuests;

// The hero's active quest slots, in slot order, into trackedSlots.
void refreshTrackedQuests();
// Whether any row holds a tracked quest: without one the list is a small box at its header,
// and its rows are neither drawn nor under the pointer.
bool anyQuestTracked();
// Whether the markers consider tracked row i: every used row while row 6 (all) is
// selected, else only the selected one.
bool isTrackedRowConsidered(int row);
// The quest record of tracked row i, null for a free row or a slot without a record.
QuestRecord* trackedQuestRecord(int row);
// The text of tracked row i: "- EMPTY -" for a free row, else the quest's title (text 1332
// for quests of kind 3) followed by a green C once its completion flag is set.
std::string trackedRowText(int row);

// The detail box of tracked row i before wrapping: the step's target NPCs (text 1105), its
// target maps (1103), its item targets with the count held, green once enough (1104), and
// the step text, the completed one once the flag is set (435). Empty for a free row.
std::string trackedQuestDetailText(int row);

// The list, selection and hover as the minimap's reset leaves them (all rows selected).
void resetTrackedQuests();

// Fills s_netServices.questsChanged: after the quest messages change the hero's slots the
// tracked list and its routes are rebuilt on the current map.
void installTrackedQuestLinks();
