#pragma once
// The guild messages applied to the hero's guild record (g_guild), the hero and the guild
// emblems by id: fills s_guildServices and the relay's guild-online entry of
// s_netServices. installWorldNetServices calls it; tests that drive the guild messages
// call it too.
#include <cstdint>

void installGuildServices();

// A member's rank name (text slot 4): the guild window, the guild storage and the rank lines
// of the guild messages show it; empty past the table.
const char* guildRankName(int rank);

// Bits of CHero::m_pendingFlags the guild requests set and their answers clear.
constexpr uint32_t kPendingGuildData = 0x1;
constexpr uint32_t kPendingGuildRequest = 0x80;
constexpr uint32_t kPendingGuildHeader = 0x100;
