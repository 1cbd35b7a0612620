#pragma once
// The emblems of every guild the client has heard of, by guild id: the name plates of other
// characters draw their guild's emblem from here. Entries arrive one by one from the server
// and are all marked free while the client loads.
#include <cstdint>

constexpr int kGuildNameEntries = 4000;
constexpr uint16_t kGuildEntryFree = 0xffff;

struct GuildNameEntry {
    uint8_t emblem[16];  // the guild's emblem descriptor
    uint16_t id;         // kGuildEntryFree = not received
    uint16_t packed;     // bits 0-2 level, 3-10 mark number, 11 blinking frame, 12-15 kept
};

struct GuildNameTable {
    GuildNameEntry entries[kGuildNameEntries];

    // Stores the entry of a guild id; an id past the table is dropped.
    void set(uint16_t id, const uint8_t* emblem, int blink, int mark, int level);
    // The entry, or null when it has not been received (or the id lies past the table).
    const GuildNameEntry* get(uint16_t id) const;
    // Every entry free.
    void clear();
};
extern GuildNameTable s_guildNameTable;
