/*
 * Connects the item-service panels to the rest of the client. Installing runs each panel's own
 * install function and then fills the hook tables, through which other code opens, closes or
 * updates a panel without calling it directly. A select list built by the hero's item code is
 * copied into the panel's own state here before it opens.
 */
#include "client/panels/item_service_panels.h"

#include "client/field/open_panel.h"
#include "client/hero/item_use.h"
#include "client/net/messages/item_use_messages.h"

namespace {

// The hero's item uses build their lists in their own record; the window takes them over.
void showHeroSelectList(const ItemSelectList& list) {
    clearSelectList();
    setSelectListTexts(list.title, list.subtitle, list.description);
    const int kind = list.kind;
    // Kind 0 takes its context value from context[1], all other kinds from context[0]; context[2]
    // is copied for every kind.
    s_selectList.contextValue = kind == 0 ? list.context[1] : list.context[0];
    s_selectList.kind0Context = list.context[2];
    // Rows beyond kSelectRows are dropped, so the loop stays within what the window holds.
    const int rows = list.rowCount < kSelectRows ? list.rowCount : kSelectRows;
    for (int r = 0; r < rows; ++r) {
        const auto& row = list.rows[r];
        addSelectListRow(row.text, row.values[0], row.values[1], row.values[2], row.values[3]);
    }
    openSelectList(kind, list.argA, list.argB);
}

}  // namespace

void installItemServicePanels() {
    installItemChoiceList();
    installOptionRemover();
    installPieceCombiner();
    installMarkedItemList();
    installItemFusion();
    installSelectList();
    installUpgradeShop();
    installOptionEditor();
    s_panelHooks.openMarkedItemList = openMarkedItemList;
    s_panelHooks.openPieceCombiner = openPieceCombiner;
    s_panelHooks.openOptionRemover = openOptionRemover;
    s_panelHooks.openOptionEditor = openOptionEditor;
    s_panelHooks.openUpgradeShop = openUpgradeShop;
    s_panelHooks.closeUpgradeShop = closeUpgradeShop;
    s_panelHooks.closeOptionRemover = closeOptionRemover;
    s_panelHooks.markPieceSetCombined = markPieceSetCombined;
    // The block is loaded before the window opens, so the list is filled from this call's data.
    s_itemUseServices.serviceWindowData = [](uint16_t context, const uint8_t* block) {
        loadItemChoiceList(context, block);
        openItemChoiceList();
    };
    s_itemUseServices.itemSelection = openEquipmentSelection;
    s_itemUseHooks.showSelectList = showHeroSelectList;
}

void resetItemServicePanels() {
    resetItemChoiceList();
    resetOptionRemover();
    resetPieceCombiner();
    resetMarkedItemList();
    resetItemFusion();
    resetSelectList();
    resetUpgradeShop();
    resetOptionEditor();
}
