// Hostile guild list and name form messages (0x1279 hall list, 0x1284 ranking list, 0x1283
// map choice list, 0x11ca names) through their handlers into the panels, and the same bytes
// through the hall walk and the list copies directly. The frame's length field is the input's
// size, in a buffer of exactly that size, so a read past the frame is caught. Afterwards every
// kept name must be terminated and no list may claim more than its room.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/field/open_panel.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/panels/guild_hall_list.h"
#include "client/panels/name_forms.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

namespace {

constexpr uint16_t kOpcodes[] = {0x1279, 0x1284, 0x1283, 0x11ca};

bool terminated(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        registerPacketHandlers();
        installWorldNetServices();
        installGuildHallLists();
        installNameForms();
        return true;
    }();
    (void)ready;
    if (size < 6 || size > 0xffff) return 0;
    std::vector<uint8_t> frame(data, data + size);
    writeU16LE(frame.data(), static_cast<uint16_t>(size));
    // The opcode is one of the four, chosen by the input's own opcode bytes.
    writeU16LE(frame.data() + 2, kOpcodes[readU16LE(data + 2) % 4]);
    resetTextLogs();
    resetPanelState();
    resetGuildHallLists();
    packetHandler(readU16LE(frame.data() + 2))(frame.data());

    // The walk and the copies straight over the body, with the count the input gives.
    const uint8_t* body = frame.data() + 6;
    const uint32_t bodySize = static_cast<uint32_t>(size - 6);
    static GuildHallEntry halls[kGuildHallCapacity];
    const int kept = readGuildHalls(body, bodySize, readU16LE(frame.data() + 4), halls);
    static RankingEntry ranking[kRankingListEntries];
    const int ranked = readRankingEntries(frame.data(), static_cast<uint32_t>(size), ranking);
    static char names[kNameChoiceNames][kNameChoiceNameSize];
    readNameChoices(body, bodySize, names);

    if (kept < 0 || kept > kGuildHallCapacity || ranked < 0 || ranked > kRankingListEntries) std::abort();
    for (int i = 0; i < kept; ++i)
        if (!terminated(halls[i].name, sizeof halls[i].name)) std::abort();
    for (const RankingEntry& e : ranking)
        if (!terminated(e.name, sizeof e.name)) std::abort();
    for (const auto& n : names)
        if (!terminated(n, sizeof n)) std::abort();
    if (s_guildHallList.count > kGuildHallCapacity || s_rankingList.count > kRankingListEntries ||
        s_mapChoiceList.count > kMapChoiceCapacity)
        std::abort();
    for (int i = 0; i < s_guildHallList.count; ++i)
        if (!terminated(s_guildHallList.entries[i].name, kGuildHallNameSize)) std::abort();
    for (const auto& n : s_nameChoiceForm.names)
        if (!terminated(n, sizeof n)) std::abort();
    return 0;
}
