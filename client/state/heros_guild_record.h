#pragma once
// Whether the guild record holds the hero's own guild. A leave keeps the record's rows (only its
// id goes), and the join empties it until the next guild data: a window that shows the rows asks
// this first, so a hero without a guild is shown none of a former guild's hall, gold or items.
// Both ids' "none" is 0xFFFF, which never counts as a match.
bool guildRecordIsHeros();
