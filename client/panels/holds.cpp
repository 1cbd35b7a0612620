#include "client/panels/holds.h"

#include "client/field/hover_state.h"
#include "client/field/panel_ids.h"
#include "client/hud/hud_bar.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/inventory_items.h"
#include "client/panels/personal_shop.h"
#include "client/panels/skill_window.h"
#include "client/panels/skill_window_requirements.h"
#include "client/panels/storage2_panel.h"
#include "client/panels/trade_data.h"
#include "client/panels/trade_window.h"
#include "client/panels/upgrade_shop.h"
#include "client/panels/warehouse.h"
#include "client/state/hero.h"

namespace {

int panelIs(int id) { return s_currentPanel == id ? 1 : 0; }

// The mouse-owner words only a panel takes (the shared ones, 7, 9, 12, 17, 24 and 35, are the
// HUD's, the world's or the popups' as well, and are left to their rows).
bool panelOwnerWord(int owner) {
    switch (owner) {
    case kHoverInventoryButtons:  // 10
    case 11: case 13:             // the trade's buttons and grid
    case kPersonalShopGrabOwner:  // 14
    case 15: case 28:             // the storage's grid and buttons
    case 16: case 29:             // the guild storage's grid and buttons
    case kSkillDragHoverOwner: case kSkillScrollHoverOwner:
    case kSkillRequirementScrollHoverOwner:  // 20, the storages' scrolls too
    case 30: case 31:             // the second storage's grid and buttons
        return true;
    default: return false;
    }
}

const HoldRow kRows[] = {
    {"trade entry grab", [] { return s_tradeWindow.grabbed != kTradeNoEntry ? 1 : 0; },
     [] { return panelIs(kPanelTradeWindow) && s_tradeData.active ? 1 : 0; }},
    // A row is grabbed while the shop is set up; open for business the rows take no press.
    {"personal shop row grab", [] { return s_personalShop.grabbedRow != kPersonalShopNoRow ? 1 : 0; },
     [] { return panelIs(kPanelPersonalShop) && !s_personalShop.visitor && !s_personalShop.open ? 1 : 0; }},
    {"storage grab", [] { return s_storagePanel.grabbed != kStorageGrabNone ? 1 : 0; },
     [] { return panelIs(kPanelStorage); }},
    {"second storage grab", [] { return s_storage2Panel.grabbed != kStorage2None ? 1 : 0; },
     [] { return panelIs(kPanelStorage2); }},
    {"upgrade shop drag", [] { return s_upgradeShop.draggedCell != kUpgradeShopEmpty ? 1 : 0; },
     [] { return panelIs(kPanelUpgradeShop); }},
    {"guild storage drag", [] { return s_guildStoragePanel.dragged != kGuildStorageNothing ? 1 : 0; },
     [] { return panelIs(kPanelGuildStorage); }},
    {"skill window drag", [] { return s_draggedSkill < kHeroSkillSlots ? 1 : 0; },
     [] { return panelIs(kPanelSkillWindow); }},
    // A bag or worn item is dragged out of a panel that shows the inventory; one that started
    // on the HUD (a quick slot or the belt) is the HUD's.
    {"panel item drag",
     [] { return s_draggedItemSlot != kInventoryNoSlot && !isHudItemDrag() ? 1 : 0; },
     [] { return s_currentPanel != kPanelNone ? 1 : 0; }},
    {"panel mouse owner", [] { return panelOwnerWord(s_hoverOwner) ? 1 : 0; },
     [] { return s_currentPanel != kPanelNone ? 1 : 0; }},
};

}  // namespace

const HoldRow* holdRows(int& count) {
    count = static_cast<int>(sizeof kRows / sizeof kRows[0]);
    return kRows;
}

void endPanelHolds() {
    s_tradeWindow.grabbed = kTradeNoEntry;
    s_personalShop.grabbedRow = kPersonalShopNoRow;
    s_storagePanel.grabbed = kStorageGrabNone;
    s_storage2Panel.grabbed = kStorage2None;
    s_upgradeShop.draggedCell = kUpgradeShopEmpty;
    s_guildStoragePanel.dragged = kGuildStorageNothing;
    if (s_draggedSkill < kHeroSkillSlots) s_draggedSkill = kNoSkillSlot;
    dropItemHandling();
    s_hoverOwner = kHoverNone;
}

void endPlayHolds() {
    endPanelHolds();
    s_draggedSkill = kNoSkillSlot;
    resetHudSelection();
}

const char* holdWithoutOwner() {
    for (const HoldRow& row : kRows)
        if (row.held() && !row.ownerOpen()) return row.name;
    return nullptr;
}
