/*
 * Keeps guild emblems in an array indexed by guild id; set() fills an entry, and get() hides those
 * still marked free.
 */
#include "client/state/guild_name_table.h"

#include <cstring>

#include "engine/core/text_log.h"

// Static storage starts zeroed, and zero is not the free mark, so clear() must run before the
// first get().
GuildNameTable s_guildNameTable;

void GuildNameTable::set(uint16_t id, const uint8_t* emblem, int blink, int mark, int level) {
    if (id >= kGuildNameEntries) {
        if (id != kGuildEntryFree) writeLog("guild emblem of id %u refused, the table holds %d", id, kGuildNameEntries);
        return;
    }
    GuildNameEntry& e = entries[id];
    std::memcpy(e.emblem, emblem, sizeof e.emblem);
    e.id = id;
    // Level 3, mark 5 and blink 1 pack to 3 + 40 + 2048 = 0x82b.
    e.packed = static_cast<uint16_t>((e.packed & 0xf000u) | (level & 7) | ((mark & 0xff) << 3) | ((blink & 1) << 11));
}

const GuildNameEntry* GuildNameTable::get(uint16_t id) const {
    if (id >= kGuildNameEntries || entries[id].id == kGuildEntryFree) return nullptr;
    return &entries[id];
}

void GuildNameTable::clear() {
    for (GuildNameEntry& e : entries) e.id = kGuildEntryFree;
}
