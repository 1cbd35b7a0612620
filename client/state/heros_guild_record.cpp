/*
 * Compares the hero's guild id with the record's, with kNoGuild as the id for none.
 */
#include "client/state/heros_guild_record.h"

#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "engine/core/known_id.h"

bool guildRecordIsHeros() { return sameKnownId(s_hero.m_guildId, g_guild.m_wGuildId, kNoGuild); }
