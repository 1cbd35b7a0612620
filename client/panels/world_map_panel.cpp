// Panel 27, the world map: opening with its button layout, the update of every frame, the
// travel question and its answer.
#include "client/panels/world_map_panel.h"

#include <cstring>
#include <memory>

#include "client/data/quest_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/hud/click_tracker.h"
#include "client/hud/hud_bar.h"
#include "client/hud/quest_routes.h"
#include "client/net/agent.h"
#include "client/panels/panel_manager.h"
#include "client/panels/party_info.h"
#include "client/panels/quest_journal.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/tokenizer.h"
#include "engine/display/input_device.h"
#include "platform/clock.h"

const char kWorldMapConfigFile[] = "data/interface/game/wm_config.csv";
WorldMapPanel s_worldMap;

namespace {

// The area (or the ground between areas) a press went down on, that a release over the same
// area clicks: the click that pins the info box.
ClickTracker s_areaClicks;
constexpr int kNoAreaPart = 0x7fff;

constexpr int kConfigCells = 9;
constexpr int kFirstCaption = 1005;
constexpr int kTextTravelAsk = 1252, kTextTravelItemAsk = 1967, kTextWaitToTravel = 1329;
constexpr uint32_t kTravelFlagAsk = 1;

bool wide() { return s_screenWidth != 800; }
int percent() { return wide() ? s_screenWidth * 100 / 800 : 100; }

// The right end of the quest tab's lines.
int questLineRight() { return s_screenWidth - (wide() ? 65 * percent() / 100 : 65); }

bool readRows(CDecoder& d, std::vector<WorldMapConfigRow>& rows) {
    WorldMapCells header{d};
    for (int i = 0; i < kConfigCells; ++i) header.text();
    if (header.ended) return true;
    for (;;) {
        WorldMapCells c{d};
        WorldMapConfigRow r;
        r.x = c.number();
        r.y = c.number();
        for (int32_t& f : r.frames) f = c.number();
        int32_t caption[2];
        c.numbers(caption, 2);
        c.text();
        if (c.ended) return true;
        r.captionX = caption[0];
        r.captionY = caption[1];
        rows.push_back(r);
    }
}

void addButtons(const std::vector<WorldMapConfigRow>& rows) {
    cBUTTONGROUP& g = s_worldMap.tabs;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows 3-5 are read and make no button.
        if (i >= 3 && i <= 5) continue;
        const WorldMapConfigRow& r = rows[i];
        const int id = kWorldMapButtonBase + static_cast<int>(i);
        int x = r.x, y = r.y;
        if (wide()) {
            x += s_screenWidth - 800;
            if (id == kWorldMapCloseButton) y += s_screenHeight - 600;
        }
        const char* caption = messageText(kFirstCaption + static_cast<int>(i));
        if (!g.AddButton(caption ? caption : "", id, x, y, r.frames[0], r.frames[1], r.frames[2], r.frames[3],
                         r.frames[4], nullptr))
            break;
        // The caption offset counts from the button's position.
        g.SetButtonCaptionPos(id, r.captionX, r.captionY);
    }
}

const QuestScript* slotStep(int slot, const QuestRecord** quest) {
    const QuestRecord* q = s_hero.getQuestRecord(slot);
    if (quest) *quest = q;
    return q ? journal_quest::step(*q, s_hero.m_quests[slot]) : nullptr;
}

void rebuildQuestAreas() {
    std::vector<int>& areas = s_worldMap.questAreas;
    areas.clear();
    for (int slot = 0; slot < kJournalSlots; ++slot) {
        const QuestScript* step = slotStep(slot, nullptr);
        if (!step) continue;
        for (const uint16_t map : step->fields) {
            const int area = s_worldMapData.findArea(findFirstFloorMap(map));
            bool known = false;
            for (const int a : areas) known = known || a == area;
            if (!known) areas.push_back(area);
        }
    }
}

void askTravel() {
    WorldMapPanel& w = s_worldMap;
    WorldMapData& d = s_worldMapData;
    if (d.clickedMap == -1 || d.clickedMap == s_hero.m_mapNumber) return;
    w.destinationMap = d.clickedMap;
    d.clickedMap = -1;
    const int text = (CHero::kTravelFlags & kTravelFlagAsk) || w.itemSlot != -1 ? kTextTravelItemAsk : kTextTravelAsk;
    openQuestionBox("", fieldText(text, "s", getMapName(w.destinationMap)), kWorldMapTravelAnswer);
}

// The line under the mouse among `count` lines of 15 pixels from `top` down.
int listLineUnderMouse(int count, int x0, int x1, int top) {
    const int mx = s_mousePos.x, my = s_mousePos.y;
    if (mx < x0 || mx > x1) return -1;
    for (int k = 0; k < count; ++k) {
        const int y = top + 15 * k;
        if (my >= y && my <= y + 14) return k;
    }
    return -1;
}

void updatePartyTab() {
    WorldMapPanel& w = s_worldMap;
    const int members = worldMapPartyLines(nullptr, 0);
    // The member lines start where they are drawn; the quest lines' hit rows stand a pixel higher.
    w.hoveredPartyLine = listLineUnderMouse(members, w.tabView.x0, w.tabView.x1, w.tabView.y0 + 32);
    if (s_leftPressed && w.hoveredPartyLine >= 0) w.selectedPartyLine = w.hoveredPartyLine;
    if (w.selectedPartyLine < 0 && members > 0) w.selectedPartyLine = 0;
}

void updateQuestTab() {
    WorldMapPanel& w = s_worldMap;
    const int quests = s_hero.countActiveQuests();
    w.hoveredQuestLine = listLineUnderMouse(quests, 45, questLineRight(), w.tabView.y0 + 31);
    if (s_leftPressed && w.hoveredQuestLine >= 0) w.selectedQuestLine = w.hoveredQuestLine;
    if (w.selectedQuestLine < 0 && quests > 0) w.selectedQuestLine = 0;
    scheduleWorldMapQuestTips();
}

void runTabButtons() {
    WorldMapPanel& w = s_worldMap;
    const int id = w.tabs.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1);
    if (id >= kWorldMapTabAreas && id <= kWorldMapTabQuests) {
        w.selectedTab = w.selectedTab == id ? kWorldMapNoTab : id;
    } else if (id == kWorldMapCloseButton) {
        closeWorldMap();
    }
}

// The shown tab view and the tab buttons lie over the map picture: a press on them is theirs,
// not one on the area beneath.
bool overTabs(int x, int y) {
    const WorldMapPanel& w = s_worldMap;
    const bool viewShown = w.selectedTab >= kWorldMapTabAreas && w.selectedTab <= kWorldMapTabQuests;
    return (viewShown && w.tabView.contains(x, y)) || w.tabs.GetIdAt(x, y) >= 0;
}

}  // namespace

int readWorldMapConfig(const char* path, std::vector<WorldMapConfigRow>& rows) {
    rows.clear();
    auto d = std::make_unique<CDecoder>();
    if (!d->Upload(path, nullptr)) return 0;
    readRows(*d, rows);
    return 1;
}

int jobMarkerFrame(int job) {
    if (job >= 0 && job <= 15) return job + 1;
    if (job == 16) return 58;
    if (job == 17) return 59;
    if (job >= 18 && job <= 25) return 60;
    return 0;
}

std::string dungeonName(int firstMap) {
    const char* n = getMapName(firstMap);
    std::string s = n ? n : "";
    const size_t len = s.size();
    if (len >= 2 && s[len - 2] == 'B') return s.substr(0, len - 2);
    if (len >= 3 && s[len - 3] == 'B') return s.substr(0, len - 3);
    if (len >= 2 && s[len - 1] == 'F') {
        const bool threeDigits = len >= 3 && s[len - 3] >= '0' && s[len - 3] <= '9';
        return s.substr(0, len - (threeDigits ? 3 : 2));
    }
    return s;
}

uint32_t worldMapTime() { return plat::tickCount(); }

int isWorldMapOpen() { return s_currentPanel == kPanelWorldMap ? 1 : 0; }

int openWorldMap(int mode, int itemSlot) {
    WorldMapPanel& w = s_worldMap;
    if (!s_worldMapData.load()) return 0;
    // The button layout is read before the panel opens: a map that cannot show its buttons
    // opens nothing, so a failed opening leaves no panel behind it.
    std::vector<WorldMapConfigRow> rows;
    if (!readWorldMapConfig(installFile(kWorldMapConfigFile).c_str(), rows)) return 0;
    if (!openPanel(kPanelWorldMap)) return 0;
    cINPDEV::Clear();
    w.itemSlot = itemSlot;
    w.mode = mode;
    if (wide())
        w.tabView = {5, s_screenHeight - 150, s_screenWidth - s_screenWidth * 100 / 1600, s_screenHeight - 5};
    else
        w.tabView = {5, 450, 750, 595};
    s_worldMapData.setHeroMap(s_hero.m_mapNumber);
    startPanelOpen();
    s_areaClicks.forget();
    w.selectedTab = kWorldMapNoTab;
    w.selectedPartyLine = w.hoveredPartyLine = -1;
    w.selectedQuestLine = w.hoveredQuestLine = -1;
    w.tabs.Init(&s_worldMapSprite, kWorldMapButtonCapacity, 1, 0, 0);
    s_fullScreenPanel = 1;
    // The map covers the screen: the world under it takes no clicks.
    setPanelRect(0, 0, s_screenWidth, s_screenHeight);
    addButtons(rows);
    if (mode) {
        w.tabs.HideButton(kWorldMapTabParty);
        w.tabs.HideButton(kWorldMapTabQuests);
        w.selectedTab = kWorldMapTabAreas;
    }
    w.pinned = 0;
    w.pinnedArea = -1;
    w.hoveredInfoLine = 0xFFFF;
    w.lastArea = -1;
    w.infoText.clear();
    w.infoTitle[0] = 0;
    w.tabs.SetCheck(kWorldMapTabAreas, 1);
    rebuildQuestAreas();
    return 1;
}

void closeWorldMap() {
    s_hoverOwner = kHoverNone;
    endPanel(kPanelWorldMap);
    s_worldMap.tabs.Release();
    s_fullScreenPanel = 0;
    setPanelRect(0, 0, 0, 0);
}

int updateWorldMap() {
    if (!isWorldMapOpen()) return 0;
    if (s_hoverOwner != kHoverNone) {
        s_areaClicks.update(-1, s_leftPressed, s_leftDown);
        return 0;
    }
    WorldMapPanel& w = s_worldMap;
    WorldMapData& d = s_worldMapData;
    const int mx = s_mousePos.x, my = s_mousePos.y;
    const bool onTabs = overTabs(mx, my);
    const int areaPress = onTabs ? 0 : s_leftPressed;
    switch (w.selectedTab) {
        case kWorldMapTabAreas:
            d.hitTest(mx, my, areaPress, w.mode);
            if (w.mode) askTravel();
            break;
        case kWorldMapTabParty: updatePartyTab(); break;
        case kWorldMapTabQuests: updateQuestTab(); break;
        default: break;
    }
    // The area under the mouse now (the hover of the last frame may lie where the hand was).
    const int area = d.hitTest(mx, my, 0, 0);
    const int part = onTabs ? -1 : area >= 0 ? area : kNoAreaPart;
    if (s_areaClicks.update(part, s_leftPressed, s_leftDown) >= 0) {
        const bool wasPinned = w.pinned != 0;
        w.pinned = !w.pinned;
        if (wasPinned) {
            buildWorldMapInfo();
            w.hoveredInfoLine = 0xFFFF;
        }
        w.pinnedArea = d.hoveredArea;
        if (w.pinnedArea == -1) w.pinned = 0;
    }
    // The area tab took this press already: a second one would ask the travel question again
    // once it was answered.
    d.hitTest(mx, my, w.selectedTab == kWorldMapTabAreas ? 0 : areaPress, 0);
    // A press asks only in the frame the area tab takes it: one kept from while the tab was
    // closed would ask later, when the tab opens again, with no press.
    d.clickedMap = -1;
    if (d.hoveredArea != w.lastArea && !w.pinned) buildWorldMapInfo();
    if (w.pinned) {
        w.hoveredInfoLine = 0xFFFF;
        for (int i = 0; i < kWorldMapQuestLines; ++i) {
            if (w.lineRects[i].contains(mx, my)) {
                w.hoveredInfoLine = i;
                break;
            }
        }
        if (w.hoveredInfoLine != 0xFFFF) placeWorldMapLineTip();
    }
    w.lastArea = d.hoveredArea;
    runTabButtons();
    return 1;
}

void answerWorldMapTravel() {
    // The travel wait counter: the one a monster's hit sets and the travel item reads.
    const uint16_t wait = s_hero.m_hitCounter2;
    if (wait) {
        showCenterNotice(fieldText(kTextWaitToTravel, "d", static_cast<int>(wait)));
        return;
    }
    // A stored slot of -1 goes out as 0xffffffff.
    s_agent.sendItemRequestBB(static_cast<int>(CHero::kTravelFlags & 1), static_cast<uint16_t>(s_worldMap.destinationMap),
                              static_cast<uint32_t>(s_worldMap.itemSlot));
}

void installWorldMapPanel() {
    registerPanel(kPanelWorldMap, {[] { openWorldMap(0, -1); }, closeWorldMap, drawWorldMap,
                                   [] { updateWorldMap(); }, isWorldMapOpen});
    s_panelHooks.openWorldMap = openWorldMap;
    // The HUD neither draws nor takes input under a full-screen panel.
    s_hudBarHooks.fullScreenOpen = [] { return s_fullScreenPanel; };
}

void resetWorldMapPanel() {
    s_areaClicks.forget();
    s_worldMap.tabs.Release();
    s_worldMap.~WorldMapPanel();
    new (&s_worldMap) WorldMapPanel();
}
