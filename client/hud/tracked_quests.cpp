// The tracked quests: the hero's active slots in slot order and the list's selection.
#include "client/hud/tracked_quests.h"

#include "client/data/quest_table.h"
#include "client/data/text_table.h"
#include "client/field/field_map.h"
#include "client/hud/quest_routes.h"
#include "client/net/net_services.h"
#include "client/state/hero.h"
#include "engine/core/strings.h"

TrackedQuestState s_trackedQuests;

namespace {

constexpr const char* kEmptyRowText = "- EMPTY -";
constexpr uint16_t kQuestKindOfTheDay = 3;
constexpr int kTextQuestOfTheDay = 1332;

}  // namespace

void refreshTrackedQuests() {
    int k = 0;
    for (int slot = 0; slot < kTrackedQuestRows; ++slot) {
        if (s_hero.getQuestSlot(slot).isActive()) s_trackedQuests.trackedSlots[k++] = slot;
    }
    while (k < kTrackedQuestRows) s_trackedQuests.trackedSlots[k++] = kNoTrackedQuest;
}

bool isTrackedRowConsidered(int row) {
    if (row < 0 || row >= kTrackedQuestRows || s_trackedQuests.trackedSlots[row] == kNoTrackedQuest) return false;
    return s_trackedQuests.selectedRow == kAllQuestsRow || s_trackedQuests.selectedRow == row;
}

QuestRecord* trackedQuestRecord(int row) {
    if (row < 0 || row >= kTrackedQuestRows) return nullptr;
    const int32_t slot = s_trackedQuests.trackedSlots[row];
    if (slot == kNoTrackedQuest) return nullptr;
    return s_hero.getQuestRecord(slot);
}

std::string trackedRowText(int row) {
    const QuestRecord* quest = trackedQuestRecord(row);
    if (!quest) return kEmptyRowText;
    char title[65];
    if (quest->kind() == kQuestKindOfTheDay) {
        const char* text = messageText(kTextQuestOfTheDay);
        copyTextDbcs(title, text ? text : "", 64);
    } else {
        copyTextDbcs(title, quest->name(), 64);
    }
    if (!s_hero.getQuestSlot(s_trackedQuests.trackedSlots[row]).flag()) return title;
    return std::string(title) + " (<c:LTGREEN>C<n>)";
}

void resetTrackedQuests() { s_trackedQuests = TrackedQuestState{}; }

namespace {

void onQuestsChanged() {
    refreshTrackedQuests();
    buildQuestRoutes(s_field);
}

}  // namespace

void installTrackedQuestLinks() { s_netServices.questsChanged = onQuestsChanged; }
