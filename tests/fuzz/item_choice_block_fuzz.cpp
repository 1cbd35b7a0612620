// Hostile item choice blocks (0x1285) through the handler into panel 31: the list opens with
// at most 100 rows whatever count the block claims, and is then drawn over a screen of its
// own and hovered, pressed and confirmed at every row, so hostile row counts, templates,
// option entries and bound words meet the panel's drawing, tooltips and request. The input
// is one frame whose length field is set to the input's size and whose bytes sit in a buffer
// of exactly that size, so a read past the frame is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/data/item_model.h"
#include "client/field/open_panel.h"
#include "client/panels/item_service_panels.h"
#include "client/state/config_record.h"
#include "engine/display/input_device.h"
#include "engine/render/render_target.h"
#include "tests/fuzz/message_world.h"

namespace {

void setUpTemplates() {
    resetItemTables();
    for (uint16_t index : {0, 1, 2}) {
        ItemTemplate& t = itemTemplateTable()[index];
        t.setU32(kTplId, index);
        t.setU16(kTplClass, index == 1 ? 20 : 43);
        t.setU16(kTplMaxStack, index == 0 ? 100 : 1);
        for (int k = 0; k < 4; ++k) t.setU16(kTplOptions + kItemOptionEntrySize * k, 0xffff);
        for (int k = 0; k < 6; ++k) t.setU16(kTplFixedOptions + kItemFixedOptionSize * k, 0xffff);
    }
    itemTemplateTable()[2].setU32(kTplNoExtendedData, 1);
    g_itemTemplateCount = 3;
}

void drawAndTouchEveryRow() {
    static uint16_t pixels[800 * 600];
    setRenderTarget(pixels, 800, 600);
    if (!isItemChoiceListOpen()) return;
    const ItemChoiceList& l = s_itemChoiceList;
    for (int y = l.y; y < l.y + 488; y += 8) {
        s_mousePos = {l.x + 40, y};
        s_leftPressed = 1;
        updateItemChoiceList();
        s_leftPressed = 0;
        if (l.selectedRow >= itemChoiceRowCount() || l.selectedRow < -1) std::abort();
        drawItemChoiceList();
        (void)confirmItemChoice();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> frame = fuzzFrame(data, size);
    if (frame.empty()) return 0;
    static const bool ready = [] {
        setUpTemplates();
        setScreenLayout(false);
        return true;
    }();
    (void)ready;
    prepareMessageWorld();
    installItemServicePanels();
    resetItemServicePanels();
    resetPanelState();
    deliverFrame(frame);
    if (itemChoiceRowCount() > kItemChoiceMaxRows) std::abort();
    drawAndTouchEveryRow();
    resetPanelState();
    return 0;
}
