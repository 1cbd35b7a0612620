// Hostile guild storage (0x127a) and level track (0x1281) frames through their handlers with
// the guild storage and the track panel behind them. The frame's length field is the input's
// size, in a buffer of exactly that size, so a read past the frame is caught. The first byte
// chooses the page and scroll row the storage meets. Afterwards every cell of every page at
// every scroll row maps to a slot inside the 200 or to no slot, and back to the same cell; and
// every track's capacity lies between 0 and 10 x the last level.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "client/hero/guild_links.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/guild_track_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/state/guild_info.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "engine/ui/scroll_bar.h"

namespace {

void fail(const char* what, int a, int b) {
    std::fprintf(stderr, "%s (%d, %d)\n", what, a, b);
    std::abort();
}

void checkCells() {
    for (int page = 0; page < kGuildStoragePages; ++page) {
        s_guildStoragePanel.page = page;
        for (int row = 0; row <= kGuildStorageRows - kGuildStorageVisibleRows; ++row) {
            s_panelScrollB.m_iPosition = row;
            for (int i = 0; i < kGuildStorageVisibleCells; ++i) {
                const uint16_t slot = guildStorageSlotOfCell(i);
                if (slot == kGuildStorageNothing) continue;
                if (slot >= kGuildStorageSlots) fail("a cell maps past the storage", page, slot);
                int back = -1;
                if (g_guild.getPageCell(slot, &back) != i + kGuildStorageColumns * row || back != page)
                    fail("a slot maps back to another cell", page, slot);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        registerPacketHandlers();
        installWorldNetServices();
        installGuildStoragePanel();
        installGuildTrackPanel();
        return true;
    }();
    (void)ready;
    if (size < 5 || size > 0xffff) return 0;
    const uint8_t choice = data[0];
    ++data;
    --size;
    std::vector<uint8_t> frame(data, data + size);
    writeU16LE(frame.data(), static_cast<uint16_t>(size));
    resetTextLogs();
    resetPanelState();
    resetGuildStoragePanel();
    const uint16_t opcode = readU16LE(frame.data() + 2);
    if (opcode != 0x127a && opcode != 0x1281) writeU16LE(frame.data() + 2, choice & 1 ? 0x1281 : 0x127a);
    packetHandler(readU16LE(frame.data() + 2))(frame.data());
    s_guildStoragePanel.page = choice % kGuildStoragePages;
    checkCells();
    for (const GuildTrack& t : g_guild.m_tracks) {
        const int capacity = guildTrackCapacity(t.points, t.value);
        if (capacity < 0 || capacity > 10 * static_cast<int>(kLevelTrackLast)) fail("track capacity", t.points, t.value);
    }
    return 0;
}
