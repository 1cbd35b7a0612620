// Hostile timetable frames (0x11eb, 0x11ed, 0x11ec) through their decoders and handlers into
// an open guild timetable. The input is one frame whose length field is set to the input's
// size in a buffer of exactly that size; its opcode is taken from the three by its third
// byte, so every input reaches a timetable handler. Afterwards the panel's rows keep their
// names terminated and its button group inside its capacity.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/field/open_panel.h"
#include "client/hero/guild_links.h"
#include "client/net/messages/guild_messages.h"
#include "client/panels/guild_timetable.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "tests/fuzz/message_world.h"

namespace {

void requireTerminated(const char* text, size_t size) {
    if (strnlen(text, size) < size) return;
    std::fprintf(stderr, "a timetable name is not terminated\n");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> frame = fuzzFrame(data, size);
    if (frame.empty()) return 0;
    static const uint16_t kOpcodes[3] = {0x11eb, 0x11ed, 0x11ec};
    writeU16LE(frame.data() + 2, kOpcodes[frame[2] % 3]);
    prepareMessageWorld();
    static const bool installed = [] {
        installGuildServices();
        installGuildTimetable();
        return true;
    }();
    (void)installed;
    s_screenWidth = 800;
    s_playfieldHeight = 516;
    resetGuildTimetable();
    resetPanelState();
    openGuildTimetable(20, 0, 30, 6);

    static GuildTimetableOpenRecord open;
    static GuildTimetableRecord table;
    static GuildTimetableRowRecord row;
    decodeGuildTimetableOpen(frame.data(), open);
    decodeGuildTimetable(frame.data(), table);
    decodeGuildTimetableRow(frame.data(), row);
    deliverFrame(frame);
    updateGuildTimetable();

    const GuildTimetable& t = s_guildTimetable;
    for (const TimetableRow& r : t.rows) {
        requireTerminated(r.nameA, sizeof r.nameA);
        requireTerminated(r.nameB, sizeof r.nameB);
    }
    if (t.rowButtons.m_uCount > t.rowButtons.m_uCapacity) std::abort();
    return 0;
}
