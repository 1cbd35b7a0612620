#pragma once
// The guild timetable's and the emblem editor's messages as the demo server and the seeds
// send them: a timetable of the demo guild's block with names that fill their fields, the
// row messages (one row, every row freed, a row past the table) and the emblem editor's
// opening and results.
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/messages/guild_messages.h"
#include "testkit/net_frames.h"

namespace testkit {

// The demo timetable of block `block`: rows alternate free, half-taken and full places on
// maps 2, 3 and 4; guild `ownGuild` ("ownName") holds guild A's place of rows 2 and 7.
GuildTimetableRecord demoGuildTimetable(uint16_t block, uint16_t ownGuild, const char* ownName);
// A frame of each timetable message, and the cases the panel must refuse or clamp.
std::vector<Frame> sampleGuildTimetableMessages();

// The emblem pictures under gameFolder/data/interface/game (guild_emblem_pictures.cpp): the
// eight badge sets of 100 glyphs ("guild_icon_shape00.sd" .. "07"; 20 x 20, drawn about their
// middle, in palette indices 1-7 so the part palettes recolour them; kinds 6 and 7 carry
// colours of their own), the ten base shapes as 24 x 38 masks and as outlines drawn about the
// emblem's point with the palette swatch after them, the forty two-colour patterns (indices 1
// and 2), the 30 part palettes of 8 colours and the 256 guild colours (RGB565). False when a
// file could not be written.
bool writeGuildEmblemPictures(const std::string& gameFolder);

}  // namespace testkit
