// The tracked quests: the hero's active slots in slot order and the list's selection.
#include "client/hud/tracked_quests.h"

#include <cstdio>

#include "client/data/item_model.h"
#include "client/data/quest_table.h"
#include "client/data/text_table.h"
#include "client/field/field_map.h"
#include "client/field/map_list.h"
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

// Packs the active slots to the front and marks the remaining rows free. With slots 1 and 4
// active, the rows become 1, 4 and four times 0xFFFF. Only kTrackedQuestRows slots are read, so k
// cannot run past the array. The selection is a row number, not a slot, and is left as it is.
void refreshTrackedQuests() {
    int k = 0;
    for (int slot = 0; slot < kTrackedQuestRows; ++slot) {
        if (s_hero.getQuestSlot(slot).isActive()) s_trackedQuests.trackedSlots[k++] = slot;
    }
    while (k < kTrackedQuestRows) s_trackedQuests.trackedSlots[k++] = kNoTrackedQuest;
}

bool anyQuestTracked() {
    for (const int32_t slot : s_trackedQuests.trackedSlots)
        if (slot != kNoTrackedQuest) return true;
    return false;
}

bool isTrackedRowConsidered(int row) {
    if (row < 0 || row >= kTrackedQuestRows || s_trackedQuests.trackedSlots[row] == kNoTrackedQuest) return false;
    return s_trackedQuests.selectedRow == kAllQuestsRow || s_trackedQuests.selectedRow == row;
}

QuestRecord* trackedQuestRecord(int row) {
    // The "all" row, number 6, fails this range check too, so it yields null like a free row.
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
        copyTextDbcs(title, text ? text : "", sizeof title);
    } else {
        copyTextDbcs(title, quest->name(), sizeof title);
    }
    // A non-null record has already proved that the row is in range and in use, so
    // trackedSlots[row] can be read without another check.
    if (!s_hero.getQuestSlot(s_trackedQuests.trackedSlots[row]).flag()) return title;
    return std::string(title) + " (<c:LTGREEN>C<n>)";
}

namespace {

constexpr int kTextTargetNpcs = 1105;
constexpr int kTextTargetMaps = 1103;
constexpr int kTextTargetItems = 1104;
constexpr int kTextStep = 435;

// Each section after the first starts on a line of its own.
void section(std::string& out, int textNumber) {
    const char* heading = messageText(textNumber);
    out += out.empty() ? "" : "\n";
    out += "<c:CTBLUE>";
    out += heading ? heading : "";
    out += "<n>\n";
}

// An index past the item table gives an empty name instead of reading beyond its end.
const char* templateName(uint16_t templateIndex) {
    return templateIndex < g_itemTemplateCount ? itemTemplateTable()[templateIndex].name() : "";
}

}  // namespace

std::string trackedQuestDetailText(int row) {
    const QuestRecord* quest = trackedQuestRecord(row);
    if (!quest) return std::string();
    const QuestSlot slot = s_hero.getQuestSlot(s_trackedQuests.trackedSlots[row]);
    // Guards the scripts array below: a step at or past kQuestStages has no script, so the box
    // stays empty.
    if (slot.step() >= kQuestStages) return std::string();
    const QuestScript& step = quest->scripts[slot.step()];
    std::string out;
    char line[512];
    if (!step.npcs.empty()) {
        section(out, kTextTargetNpcs);
        for (const QuestNameEntry& npc : step.npcs) {
            // Each NPC line ends with its own line break and section adds another, so a blank line
            // separates the NPCs from the next heading. The maps below share one line instead.
            std::snprintf(line, sizeof line, "  <c:LTYELLOW>%s<n>  \n", npc.name.c_str());
            out += line;
        }
    }
    if (!step.fields.empty()) {
        section(out, kTextTargetMaps);
        for (uint16_t map : step.fields) {
            std::snprintf(line, sizeof line, "  <c:LTYELLOW>%s<n>  ", getMapName(map));
            out += line;
        }
    }
    if (!step.items.empty()) {
        section(out, kTextTargetItems);
        for (const QuestItemEntry& item : step.items) {
            // Holding 3 of 5 gives a white "3/5"; at 5 or more the name and count turn green.
            const int held = s_hero.countItem(item.templateIndex);
            std::snprintf(line, sizeof line, "<c:%s>%s - %d/<c:LTYELLOW>%d<n>", held >= item.count ? "LTGREEN" : "WHITE",
                          templateName(item.templateIndex), held, item.count);
            out += line;
        }
    }
    section(out, kTextStep);
    const char* text = QuestScriptTable::getTitle(*quest, slot.step(), slot.flag());
    out += text ? text : "";
    return out;
}

// Assigning a fresh state also hides the list and zeroes the header and row rectangles, which stay
// empty until the minimap layout places them again.
void resetTrackedQuests() { s_trackedQuests = TrackedQuestState{}; }

namespace {

void onQuestsChanged() {
    // The rows are refreshed first, so the routes are built when the tracked list already matches
    // the hero's slots.
    refreshTrackedQuests();
    buildQuestRoutes(s_field);
}

}  // namespace

void installTrackedQuestLinks() { s_netServices.questsChanged = onQuestsChanged; }
